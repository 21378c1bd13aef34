/*
 * Checks coupon schedule dates and ex-dividend offset dates against answers worked out by hand.
 * Tables of cases go through the schedule functions as whole day serials, and through the offset
 * conventions as date objects whose Apply writes its result into an out parameter. Refused input
 * is checked by exception type or by exact message text, so rewording some errors breaks tests
 * here. Holiday lists are held by shared pointer and in places extended halfway through a test, so
 * the order of statements there decides the expected dates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tovic/BusinessDay.h>
#include <tovic/TamberError.h>

#include "framework/Bond.h"
#include "framework/FrameworkErrors.h"
#include "framework/OffsetConventions.h"
#include "framework/ScheduleDates.h"

namespace {

CTamberDate D(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d); }
// Whole serial of a calendar date, the integer form the schedule functions take and return.
int32_t S(int32_t y, int32_t m, int32_t d) { return D(y, m, d).GetWholeSerial(); }

} // namespace

TEST(ScheduleDates, MonthArithmetic)
{
    // The day is cut to the length of the target month: 31 March less one month gives 28 February.
    EXPECT_EQ(S(2013, 2, 28), AddMonths(D(2013, 3, 31), -1).GetWholeSerial());
    EXPECT_EQ(S(2014, 1, 15), AddMonths(D(2013, 11, 15), 2).GetWholeSerial());
    EXPECT_EQ(S(2012, 5, 10), AddMonths(D(2013, 5, 10), -12).GetWholeSerial());
    // Going back five months from March crosses the year end, so the month must wrap to October
    // and the year drop by one.
    EXPECT_EQ(S(2012, 10, 10), AddMonths(D(2013, 3, 10), -5).GetWholeSerial());
    EXPECT_EQ(S(2012, 12, 10), AddMonths(D(2013, 1, 10), -1).GetWholeSerial());
    // The time of day, here a quarter of a day, must survive the month step.
    EXPECT_DOUBLE_EQ(D(2013, 2, 10).GetSerial() + 0.25, AddMonths(CTamberDate(D(2013, 1, 10).GetSerial() + 0.25), 1).GetSerial());
    // The nearer month end wins, and the cut-off depends on the month: in the 29 days of February
    // 2012 the 14th goes back to 31 January, while the 15th goes on to the 29th.
    EXPECT_EQ(S(2012, 1, 31), EndOfMonthDate(D(2012, 2, 14)).GetWholeSerial());
    EXPECT_EQ(S(2012, 2, 29), EndOfMonthDate(D(2012, 2, 15)).GetWholeSerial());
}

TEST(ScheduleDates, GeneratedSchedules)
{
    const IPeriodFrequencyPtr semi(new CSemiAnnualFrequency());
    // Rows are filled by position, in the order GenerateCouponDates takes its arguments. The five
    // serials share one type, so swapping two of them would still compile.
    struct Case {
        const char* name;
        int32_t W, Dd, C, P, M;
        bool forward, first, last, eom;
        std::vector<int32_t> expected;
    };
    // C is given just where first is true, and P where last is true; elsewhere 0 stands for no
    // date. The lists hold regular period dates, so they may overrun a stub: a first stub from 1
    // June 2013 starts at 15 March 2013, and a maturity of 1 May 2020 is closed by 15 September
    // 2020. Built backward, a list starts at the last period date on or before W: 1 March 2015
    // gives 15 January 2015. In the end-of-month row 10 November becomes 31 October, and the list
    // stops at 30 April, short of maturity.
    const std::vector<Case> cases = {
        {"backward from dated", S(2013, 1, 15), S(2013, 1, 15), 0, 0, S(2016, 1, 15), false, false, false, false,
         {S(2013, 1, 15), S(2013, 7, 15), S(2014, 1, 15), S(2014, 7, 15), S(2015, 1, 15), S(2015, 7, 15), S(2016, 1, 15)}},
        {"backward window", S(2015, 3, 1), S(2013, 1, 15), 0, 0, S(2016, 1, 15), false, false, false, false,
         {S(2015, 1, 15), S(2015, 7, 15), S(2016, 1, 15)}},
        {"forward ignores window", S(2015, 3, 1), S(2013, 1, 15), 0, 0, S(2016, 1, 15), true, false, false, false,
         {S(2013, 1, 15), S(2013, 7, 15), S(2014, 1, 15), S(2014, 7, 15), S(2015, 1, 15), S(2015, 7, 15), S(2016, 1, 15)}},
        {"short first stub", S(2013, 6, 1), S(2013, 6, 1), S(2013, 9, 15), 0, S(2014, 9, 15), false, true, false, false,
         {S(2013, 3, 15), S(2013, 9, 15), S(2014, 3, 15), S(2014, 9, 15)}},
        {"long first stub", S(2013, 6, 1), S(2013, 6, 1), S(2014, 3, 15), 0, S(2014, 9, 15), false, true, false, false,
         {S(2013, 3, 15), S(2013, 9, 15), S(2014, 3, 15), S(2014, 9, 15)}},
        {"short last stub", S(2019, 3, 15), S(2019, 3, 15), 0, S(2020, 3, 15), S(2020, 5, 1), false, false, true, false,
         {S(2019, 3, 15), S(2019, 9, 15), S(2020, 3, 15), S(2020, 9, 15)}},
        {"long last stub forward", S(2019, 3, 15), S(2019, 3, 15), 0, S(2019, 9, 15), S(2020, 5, 1), true, false, true, false,
         {S(2019, 3, 15), S(2019, 9, 15), S(2020, 3, 15), S(2020, 9, 15)}},
        // Maturity on a quasi date ends the stub there: no date beyond it.
        {"long last stub ending on a quasi date", S(2018, 3, 15), S(2018, 3, 15), 0, S(2019, 3, 15), S(2020, 3, 15),
         false, false, true, false, {S(2018, 3, 15), S(2018, 9, 15), S(2019, 3, 15), S(2019, 9, 15), S(2020, 3, 15)}},
        {"end of month", S(2013, 5, 10), S(2013, 5, 10), 0, 0, S(2014, 5, 31), true, false, false, true,
         {S(2013, 5, 10), S(2013, 10, 31), S(2014, 4, 30)}},
    };
    for (const Case& c : cases) {
        const TCouponSchedule s =
            GenerateCouponDates(c.W, c.Dd, c.C, c.P, c.M, c.forward, c.first, c.last, c.eom, semi);
        EXPECT_EQ(c.expected, std::vector<int32_t>(s.begin(), s.end())) << c.name;
    }
    // End-of-month steps: 10 June becomes 31 May, 20 June becomes 30 June.
    const IPeriodFrequencyPtr monthly(new CMonthlyFrequency());
    EXPECT_EQ(S(2013, 5, 31), ScheduleStep(*monthly, S(2013, 5, 10), 1, true));
    EXPECT_EQ(S(2013, 6, 30), ScheduleStep(*monthly, S(2013, 5, 20), 1, true));
    EXPECT_EQ(S(2013, 2, 28), ScheduleStep(*monthly, S(2013, 1, 31), 1, false));
    // Steps count from the anchor, not from the previous date: two months from 31 January is 31
    // March, where chaining through 28 February would lose the 31st.
    EXPECT_EQ(S(2013, 3, 31), ScheduleStep(*monthly, S(2013, 1, 31), 2, false));
}

// A schedule refuses what it cannot lay, saying why: more periods than any real schedule
// holds, a frequency whose steps do not move, and a calendar with no business day over the
// whole life (every date would move onto the one business day past it).
namespace {

// Steps that stay on the anchor.
class CStalledFrequency : public IPeriodFrequency {
public:
    // Ignores the step count, so a schedule loop without its own check would never reach maturity.
    CTamberDate GetNthNextPeriodStartDate(const CTamberDate& anchor, int32_t) const override { return anchor; }
    double GetPeriodsInYear(double) const override { return 12.0; }
    int32_t GetFrequency() const override { return Freq_Monthly; }
};

// Runs the call and returns the message of the CTamberError it throws, or an empty string if it
// returns normally. Exceptions of other types pass through and fail the test.
std::string Refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CTamberError& e) {
        return e.GetMessage();
    }
    return "";
}

} // namespace

TEST(ScheduleDates, RefusalsSayWhatIsWrong)
{
    const std::string tooMany =
        "Error - the schedule would hold more than 100000 coupon periods: its frequency is too short for its life";
    const std::string stalled = "Error - the coupon frequency does not advance the schedule";
    const IPeriodFrequencyPtr daily = GetFrequency(Freq_Daily);
    const IPeriodFrequencyPtr still(new CStalledFrequency());
    // 376 years of daily periods is about 137,000, well past the limit of 100,000. The accepted
    // case below ends 99,999 days after the start, which makes 100,000 dates counting both ends.
    const int32_t d = S(2024, 3, 15), m = S(2400, 3, 15);
    EXPECT_EQ(tooMany, Refusal([&] { GenerateCouponDates(d, d, 0, 0, m, true, false, false, false, daily); }));
    EXPECT_EQ(tooMany, Refusal([&] { GenerateCouponDates(d, d, 0, 0, m, false, false, false, false, daily); }));
    // 100,000 days from 15 March 2024 is fine.
    EXPECT_EQ("", Refusal([&] { GenerateCouponDates(d, d, 0, 0, d + 99999, true, false, false, false, daily); }));
    // The same refusals must come out through a bond. Frequency and direction are set first
    // because SetDates is the call expected to throw; the setters run outside Refusal, so an
    // exception from them would fail the test.
    for (bool forward : {true, false}) {
        BondPtr bond(new CBond());
        bond->SetCouponFrequency(daily);
        bond->SetBuildForward(forward);
        EXPECT_EQ(tooMany, Refusal([&] { bond->SetDates(D(2024, 3, 15), CTamberDate(0.0), CTamberDate(0.0),
                                                        D(2400, 3, 15)); }));
        // The bond is reused after a refused SetDates, so it must still accept a new frequency.
        // The life is now two years, which keeps the period limit out of play and leaves the
        // stalled step as the reason.
        bond->SetCouponFrequency(still);
        EXPECT_EQ(stalled, Refusal([&] { bond->SetDates(D(2024, 3, 15), CTamberDate(0.0), CTamberDate(0.0),
                                                        D(2026, 3, 15)); }));
    }

    // Holidays on every week day from the start to maturity and a week beyond.
    const CDateVectorPtr holidays(new CDateVector());
    // The last holiday, 22 March 2026, is a Sunday, so Monday the 23rd is the first business day
    // after the start.
    for (int32_t day = S(2024, 3, 15); day <= S(2026, 3, 22); ++day)
        holidays->Add(CTamberDate(static_cast<double>(day)));
    const std::string none = "Error - the holidays and week-ends cover every day from the start of the schedule to "
                             "its maturity: its dates have no business day to move to";
    // Codes 2 to 8 must all be refused over this range; code 1, checked below, leaves dates where
    // they are and so needs no business day.
    for (int32_t code : {2, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(none, Refusal([&] {
            CheckScheduleHasBusinessDay(*GetBDC(code, holidays), S(2024, 3, 15), S(2026, 3, 15), "Test");
        })) << "code " << code;
    // Dates that stay as they are move nowhere; one business day is enough.
    EXPECT_EQ("", Refusal([&] { CheckScheduleHasBusinessDay(*GetBDC(1, holidays), S(2024, 3, 15), S(2026, 3, 15), "Test"); }));
    // Moving the end from 15 to 23 March 2026 brings that one Monday into the range, and the check
    // passes.
    EXPECT_EQ("", Refusal([&] { CheckScheduleHasBusinessDay(*GetBDC(2, holidays), S(2024, 3, 15), S(2026, 3, 23), "Test"); }));
}

TEST(OffsetConventions, CalendarAndBusinessDays)
{
    // The count is subtracted, so a negative one moves forward: 40000.7 with -10 gives 40010.0,
    // the fraction being dropped as well.
    CCalendarDaysOffsetConvention cal(-10);
    CTamberDate out;
    cal.Apply(out, CTamberDate(40000.7));
    EXPECT_EQ(40010.0, out.GetSerial());

    const CDateVectorPtr holidays(new CDateVector());
    const IBusinessDayConventionPtr none(new CBDC_No_Adjustment(holidays));
    const CTamberDate friday = D(2013, 3, 1), saturday = D(2013, 3, 2), sunday = D(2013, 3, 3);
    struct Case { int32_t count; CTamberDate from, expected; };
    // Counting from a Saturday gives the same Monday as counting from the Friday before it. A
    // count of 0 leaves even a Sunday alone.
    const Case cases[] = {
        {-1, friday, D(2013, 3, 4)}, {-1, saturday, D(2013, 3, 4)}, {0, sunday, sunday}, {1, D(2013, 3, 4), friday},
    };
    for (const Case& c : cases) {
        CBusinessDaysOffsetConvention b(none, c.count);
        b.Apply(out, c.from);
        EXPECT_EQ(c.expected.GetSerial(), out.GetSerial()) << c.count;
    }
    // Added after the convention was built, which must see it through the shared list. Two
    // business days on from Friday 1 March then skip Monday the 4th and land on Wednesday the 6th;
    // a private copy of the list would give the 5th.
    holidays->Add(D(2013, 3, 4));
    CBusinessDaysOffsetConvention two(none, -2);
    two.Apply(out, friday);
    EXPECT_EQ(D(2013, 3, 6).GetSerial(), out.GetSerial());
}

// A count of business days at either end of the 32-bit range walks off the calendar
// and is refused; its negation is never taken in 32 bits.
TEST(OffsetConventions, ACountBeyondTheCalendarIsRefused)
{
    const CDateVectorPtr holidays(new CDateVector());
    const IBusinessDayConventionPtr following = GetBDC(2, holidays);
    // The lowest value has no 32-bit negative, so flipping its sign to walk forward would
    // overflow. The constructor sits outside EXPECT_THROW: the refusal must come from Apply.
    for (const int32_t count : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        CBusinessDaysOffsetConvention b(following, count);
        CTamberDate out;
        EXPECT_THROW(b.Apply(out, D(2013, 3, 1)), CTamberError) << count;
    }
}

TEST(OffsetConventions, ExDividendConventions)
{
    const CDateVectorPtr holidays(new CDateVector());
    CTamberDate out;
    MakeExDividendConvention(1, 0, holidays)->Apply(out, D(2013, 3, 2));
    EXPECT_EQ(D(2013, 3, 2).GetSerial(), out.GetSerial());
    // Seven calendar days back from 11 March is Monday the 4th. Once the 4th is a holiday, the
    // result moves further back, to Friday the 1st.
    MakeExDividendConvention(2, 7, holidays)->Apply(out, D(2013, 3, 11));
    EXPECT_EQ(D(2013, 3, 4).GetSerial(), out.GetSerial());
    holidays->Add(D(2013, 3, 4));
    MakeExDividendConvention(2, 7, holidays)->Apply(out, D(2013, 3, 11));
    EXPECT_EQ(D(2013, 3, 1).GetSerial(), out.GetSerial());
    struct Case { int32_t type, unit; CTamberDate from, expected; };
    // Type 4 finds the latest given day of the month strictly before the date, so the 15th itself
    // goes back a month; day 31 is cut to shorter months. Type 5 goes one month further: 20 May
    // gives 15 April, not 15 May. Type 6 steps back whole months and keeps a month end: 30 April
    // gives 31 March, but 30 May less two months stays on the 30th. Types 4 and 6 do not avoid
    // week-ends, as 31 March 2013 is a Sunday.
    const Case cases[] = {
        {4, 15, D(2013, 3, 15), D(2013, 2, 15)}, {4, 15, D(2013, 3, 16), D(2013, 3, 15)},
        {4, 31, D(2013, 4, 30), D(2013, 3, 31)}, {4, 31, D(2013, 3, 1), D(2013, 2, 28)},
        {5, 15, D(2013, 5, 20), D(2013, 4, 15)}, {5, 15, D(2013, 5, 10), D(2013, 3, 15)},
        {6, 1, D(2013, 4, 30), D(2013, 3, 31)}, {6, 1, D(2013, 3, 31), D(2013, 2, 28)},
        {6, 1, D(2013, 5, 15), D(2013, 4, 15)}, {6, 2, D(2013, 5, 31), D(2013, 3, 31)},
        {6, 2, D(2013, 5, 30), D(2013, 3, 30)},
    };
    for (const Case& c : cases) {
        MakeExDividendConvention(c.type, c.unit, holidays)->Apply(out, c.from);
        EXPECT_EQ(c.expected.GetSerial(), out.GetSerial()) << c.type << "/" << c.unit << " " << c.from.ToText();
    }
    try {
        MakeExDividendConvention(7, 0, holidays);
        // Reached when nothing was thrown; without it a missing refusal would pass unnoticed.
        ADD_FAILURE();
    } catch (const CInvalidParameterError& e) {
        EXPECT_EQ("Error - the Ex-Dividend Type parameter must be between 1 and 5, inclusive", e.GetMessage());
    }
    try {
        MakeExDividendConvention(3, -1, holidays);
        ADD_FAILURE();
    } catch (const CInvalidParameterError& e) {
        EXPECT_EQ("Error - the Ex-Date Unit cannot be negative", e.GetMessage());
    }
    // Settlement on the offset date is no longer before it.
    const OffsetConventionPtr none = MakeExDividendConvention(1, 0, holidays);
    // The settlement date comes first and the coupon date second; the convention works out the
    // offset date from the coupon.
    EXPECT_TRUE(none->IsBeforeOffsetDate(D(2013, 3, 10), D(2013, 3, 11)));
    EXPECT_FALSE(none->IsBeforeOffsetDate(D(2013, 3, 11), D(2013, 3, 11)));
}

// The ex-dividend flag: set, settlement on the offset date itself is still before it, on
// a convention with no offset and on one of business days alike; a day later is not.
TEST(OffsetConventions, TheExDividendFlagTakesInTheOffsetDate)
{
    const CDateVectorPtr holidays(new CDateVector());
    struct Case { const char* name; OffsetConventionPtr convention; CTamberDate coupon, offset; };
    // The last two dates are the coupon and the offset date expected for it. The second row goes
    // back from 11 to 4 March.
    const Case cases[] = {
        {"no offset", OffsetConventionPtr(new CNoOffsetConvention()), D(2013, 3, 11), D(2013, 3, 11)},
        {"seven business days", MakeExDividendConvention(2, 7, holidays), D(2013, 3, 11), D(2013, 3, 4)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.convention->IsInclusive()) << c.name;
        EXPECT_FALSE(c.convention->IsBeforeOffsetDate(c.offset, c.coupon)) << c.name;
        // The flag lives in the convention object and can be changed through the pointer although
        // the row is const. It is cleared again at the end of the loop to show that the strict
        // comparison returns.
        c.convention->SetInclusive(true);
        EXPECT_TRUE(c.convention->IsInclusive()) << c.name;
        EXPECT_TRUE(c.convention->IsBeforeOffsetDate(c.offset, c.coupon)) << c.name;
        EXPECT_TRUE(c.convention->IsBeforeOffsetDate(c.offset.AddDays(-1), c.coupon)) << c.name;
        EXPECT_FALSE(c.convention->IsBeforeOffsetDate(c.offset.AddDays(1), c.coupon)) << c.name;
        c.convention->SetInclusive(false);
        EXPECT_FALSE(c.convention->IsBeforeOffsetDate(c.offset, c.coupon)) << c.name;
    }
}

TEST(EndOfMonthCheck, FrequencyAndConventionCodes)
{
    // The two codes are judged as a pair: 5 is accepted with 5 but refused with 6.
    EXPECT_NO_THROW(CheckEndOfMonthConvention(4, 8));
    EXPECT_NO_THROW(CheckEndOfMonthConvention(5, 5));
    EXPECT_THROW(CheckEndOfMonthConvention(5, 6), CInvalidParameterError);
    EXPECT_THROW(CheckEndOfMonthConvention(12, 6), CInvalidParameterError);
}
