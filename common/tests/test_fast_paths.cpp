// The fast paths of the date, calendar and curve primitives against straightforward
// references: a day-by-day walk with a full civil conversion for business days, a
// civil week-day formula, month arithmetic one month at a time, and a linear scan of the
// curve rows with the general interpolation call. Every date must agree exactly and every
// rate and discount factor to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "tovic/BusinessDay.h"
#include "tovic/DaysBasis.h"
#include "tovic/Frequency.h"
#include "tovic/Interpolation.h"
#include "tovic/Rate.h"
#include "tovic/TamberDate.h"
#include "tovic/ZeroCurve.h"

namespace
{
CTamberDate D(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d); }

struct Civil
{
    int32_t y, m, d;
};

// A fresh split of the serial: the fields any returned date must agree with.
Civil CivilOf(double serial)
{
    const CTamberDate fresh(serial);
    return Civil{fresh.GetYear(), fresh.GetMonth(), fresh.GetDay()};
}

// Week day 1 Sunday .. 7 Saturday from the civil date (Sakamoto's formula), not from
// the serial.
int32_t CivilWeekDay(const Civil& c)
{
    static const int32_t t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int32_t y = c.m < 3 ? c.y - 1 : c.y;
    return (y + y / 4 - y / 100 + y / 400 + t[c.m - 1] + c.d) % 7 + 1;
}

// The reference calendar: week days by the civil formula, holidays by a linear scan.
struct RefCalendar
{
    CWeekDays weekDays;
    std::vector<int32_t> holidays;

    bool IsBusinessDay(int32_t serial) const
    {
        if (!weekDays.IsWeekDay(CivilWeekDay(CivilOf(serial))))
            return false;
        for (int32_t h : holidays)
            if (h == serial)
                return false;
        return true;
    }
    int32_t Next(int32_t s) const
    {
        while (!IsBusinessDay(s))
            ++s;
        return s;
    }
    int32_t Previous(int32_t s) const
    {
        while (!IsBusinessDay(s))
            --s;
        return s;
    }
    static bool SameMonth(int32_t a, int32_t b)
    {
        const Civil x = CivilOf(a), y = CivilOf(b);
        return x.m == y.m && x.y == y.y;
    }
    // The conventions as the code table states them, one plain rule at a time.
    int32_t Adjust(int32_t code, int32_t s) const
    {
        switch (code)
        {
        case 1: return s;
        case 2: return Next(s);
        case 3: return SameMonth(Next(s), s) ? Next(s) : Previous(s);
        case 4: return Previous(s);
        case 5: return SameMonth(Previous(s), s) ? Previous(s) : Next(s);
        default:
        {
            const Civil c = CivilOf(s);
            if (c.d == LastDayOfMonth(c.m, c.y))
                return SameMonth(Previous(s), s) ? Previous(s) : Next(s);
            return Adjust(code - 4, s);
        }
        }
    }
};

struct HolidayCase
{
    const char* name;
    std::vector<CTamberDate> holidays;
};

std::vector<HolidayCase> HolidayCases()
{
    std::vector<HolidayCase> cases;
    cases.push_back({"none", {}});
    // Christmas, New Year and 1 May over the years of the table.
    HolidayCase common{"yearly holidays", {}};
    for (int32_t y = 2023; y <= 2029; ++y)
        for (const CTamberDate& d : {D(y, 1, 1), D(y, 5, 1), D(y, 12, 25), D(y, 12, 26)})
            common.holidays.push_back(d);
    cases.push_back(common);
    // The last two calendar days of every month: month-end walks must come back or
    // leave the month.
    HolidayCase ends{"holidays at month ends", {}};
    for (int32_t y = 2023; y <= 2029; ++y)
        for (int32_t m = 1; m <= 12; ++m)
        {
            ends.holidays.push_back(D(y, m, 31));
            ends.holidays.push_back(D(y, m, 31).AddDays(-1));
        }
    cases.push_back(ends);
    // Holidays on weekend days only change nothing.
    HolidayCase weekend{"weekend-only holidays", {}};
    for (double s = D(2024, 1, 1).GetSerial(); s < D(2025, 1, 1).GetSerial(); ++s)
        if (CTamberDate(s).GetWeekDay() == 1 || CTamberDate(s).GetWeekDay() == 7)
            weekend.holidays.push_back(CTamberDate(s));
    cases.push_back(weekend);
    // A whole month of holidays (February of a leap year): no business day in it.
    HolidayCase month{"a month without business days", {}};
    for (int32_t d = 1; d <= 29; ++d)
        month.holidays.push_back(D(2028, 2, d));
    month.holidays.push_back(D(2028, 3, 1));
    cases.push_back(month);
    return cases;
}

std::vector<CWeekDays> WeekDaySets()
{
    return {
        CWeekDays(true, true, true, true, true, false, false),   // Monday to Friday
        CWeekDays(true, true, true, true, false, false, true),   // Sunday to Thursday
        CWeekDays(false, false, true, false, false, false, false),  // Wednesdays only
        CWeekDays(true, true, true, true, true, true, true),     // every day
    };
}

// Every day from 2023 to 2029, the leap days around 1900, 2000 and 2100, and each day
// also as a fractional serial.
std::vector<double> DateTable()
{
    std::vector<double> serials;
    for (double s = D(2023, 1, 1).GetSerial(); s <= D(2029, 12, 31).GetSerial(); ++s)
        serials.push_back(s);
    for (int32_t y : {1900, 2000, 2100})
        for (double s = D(y, 2, 20).GetSerial(); s <= D(y, 3, 8).GetSerial(); ++s)
            serials.push_back(s);
    const size_t whole = serials.size();
    for (size_t i = 0; i < whole; i += 5)
        serials.push_back(serials[i] + 0.75);
    return serials;
}

class DefaultWeekDaysRestored : public ::testing::Test
{
protected:
    void SetUp() override { saved = GetDefaultWeekDays(); }
    void TearDown() override { SetDefaultWeekDays(saved); }
    CWeekDays saved;
};

TEST_F(DefaultWeekDaysRestored, EveryConventionMatchesTheDayByDayWalk)
{
    const std::vector<double> table = DateTable();
    for (const CWeekDays& weekDays : WeekDaySets())
    {
        SetDefaultWeekDays(weekDays);
        for (const HolidayCase& hc : HolidayCases())
        {
            CDateVectorPtr set = boost::make_shared<CDateVector>();
            RefCalendar ref{weekDays, {}};
            for (const CTamberDate& h : hc.holidays)
            {
                set->Add(h);
                ref.holidays.push_back(h.GetWholeSerial());
            }
            for (int32_t code = 1; code <= 8; ++code)
            {
                const IBusinessDayConventionPtr bdc = GetBDC(code, set);
                int32_t failures = 0;
                for (double serial : table)
                {
                    const int32_t whole = static_cast<int32_t>(serial);
                    // Fresh and already-split inputs take the same path to the same day.
                    const CTamberDate fresh(serial);
                    CTamberDate split(serial);
                    split.GetDay();
                    const CTamberDate got = bdc->GetAdjustedBusinessDay(fresh);
                    const CTamberDate gotSplit = bdc->GetAdjustedBusinessDay(split);
                    const int32_t want = ref.Adjust(code, whole);
                    const Civil c = CivilOf(want);
                    const bool ok = got.GetSerial() == want && gotSplit.GetSerial() == want &&
                                    got.GetYear() == c.y && got.GetMonth() == c.m && got.GetDay() == c.d &&
                                    gotSplit.GetYear() == c.y && gotSplit.GetMonth() == c.m &&
                                    gotSplit.GetDay() == c.d &&
                                    bdc->IsBusinessDay(fresh) == ref.IsBusinessDay(whole);
                    if (!ok && ++failures <= 3)
                        ADD_FAILURE() << hc.name << ", code " << code << ", " << fresh.ToText() << " ("
                                      << serial << "): got " << got.GetSerial() << ", want " << want;
                }
            }
        }
    }
}

TEST_F(DefaultWeekDaysRestored, TheWalksMatchTheReferenceAndStayWhole)
{
    const std::vector<double> table = DateTable();
    const HolidayCase hc = HolidayCases()[2];
    CDateVectorPtr set = boost::make_shared<CDateVector>();
    RefCalendar ref{GetDefaultWeekDays(), {}};
    for (const CTamberDate& h : hc.holidays)
    {
        set->Add(h);
        ref.holidays.push_back(h.GetWholeSerial());
    }
    const CBDC_Following bdc(set);
    for (double serial : table)
    {
        const int32_t whole = static_cast<int32_t>(serial);
        EXPECT_EQ(bdc.NextBusinessDay(CTamberDate(serial)).GetSerial(), ref.Next(whole)) << serial;
        EXPECT_EQ(bdc.PreviousBusinessDay(CTamberDate(serial)).GetSerial(), ref.Previous(whole)) << serial;
    }
}

TEST(FastPaths, BadDatesAreRefusedAsBefore)
{
    for (int32_t code = 1; code <= 8; ++code)
    {
        const IBusinessDayConventionPtr bdc = GetBDC(code, CDateVectorPtr());
        for (double bad : {CTamberDate::MinSerial - 1.0, CTamberDate::MaxSerial + 1.0, std::nan("")})
        {
            EXPECT_THROW(bdc->GetAdjustedBusinessDay(CTamberDate(bad)), CInvalidParameterError) << code;
            EXPECT_THROW(bdc->IsBusinessDay(CTamberDate(bad)), CInvalidParameterError) << code;
        }
    }
    // The last day of the calendar is a Friday; a following walk from the Saturday
    // after the last business day has nowhere to go.
    const CTamberDate last(CTamberDate::MaxSerial);
    EXPECT_EQ(last.GetWeekDay(), 6);
    const IBusinessDayConventionPtr following = GetBDC(BDC_Following, CDateVectorPtr());
    EXPECT_EQ(following->GetAdjustedBusinessDay(last).GetSerial(), CTamberDate::MaxSerial);
    CDateVectorPtr lastIsHoliday = boost::make_shared<CDateVector>();
    lastIsHoliday->Add(last);
    EXPECT_THROW(GetBDC(BDC_Following, lastIsHoliday)->GetAdjustedBusinessDay(last), CInvalidParameterError);
    EXPECT_EQ(GetBDC(BDC_ModifiedFollowing, lastIsHoliday)->GetAdjustedBusinessDay(last.AddDays(-1)).GetSerial(),
              CTamberDate::MaxSerial - 1.0);
}

TEST(FastPaths, WeekDayFromTheSerialMatchesTheCivilDate)
{
    // Every day of the calendar, negative serials included.
    int32_t failures = 0;
    for (double s = CTamberDate::MinSerial; s <= CTamberDate::MaxSerial; ++s)
    {
        const CTamberDate d(s);
        if (d.GetWeekDay() != CivilWeekDay(Civil{d.GetYear(), d.GetMonth(), d.GetDay()}) && ++failures <= 3)
            ADD_FAILURE() << d.ToText();
    }
    EXPECT_EQ(D(2024, 3, 15).GetWeekDay(), 6);  // a Friday
    EXPECT_EQ(D(1899, 12, 30).GetWeekDay(), 7);  // serial 0, a Saturday
}

// The split in signed 64-bit arithmetic, era by era, as first written.
Civil WideSplit(int32_t s)
{
    const int64_t z = static_cast<int64_t>(s) + 693899;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int32_t month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    return Civil{static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month,
                 static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1)};
}

TEST(FastPaths, SplitMatchesTheWideSplitAndRoundTripsOnEveryDay)
{
    int32_t failures = 0;
    for (int32_t s = static_cast<int32_t>(CTamberDate::MinSerial); s <= static_cast<int32_t>(CTamberDate::MaxSerial);
         ++s)
    {
        const CTamberDate d(static_cast<double>(s));
        const Civil want = WideSplit(s);
        const bool ok = d.GetYear() == want.y && d.GetMonth() == want.m && d.GetDay() == want.d &&
                        CTamberDate::SerialFromYMD(want.y, want.m, want.d) == s && want.m >= 1 && want.m <= 12 &&
                        want.d >= 1 && want.d <= LastDayOfMonth(want.m, want.y);
        if (!ok && ++failures <= 3)
            ADD_FAILURE() << s << ": " << d.ToText();
    }
    EXPECT_EQ(CTamberDate(CTamberDate::MinSerial).ToText(), "1/01/01");
    EXPECT_EQ(CTamberDate(CTamberDate::MaxSerial + 0.5).ToText(), "9999/12/31");
    EXPECT_EQ(CTamberDate(-0.5).ToText(), "1899/12/30");  // cut toward zero
}

// Month arithmetic one month at a time, the day cut to each month's end.
Civil StepMonths(Civil c, int64_t months)
{
    const int32_t day = c.d;
    int32_t y = c.y, m = c.m;
    for (int64_t i = 0; i < months; ++i)
        if (++m > 12)
        {
            m = 1;
            ++y;
        }
    for (int64_t i = 0; i > months; --i)
        if (--m < 1)
        {
            m = 12;
            --y;
        }
    const int32_t last = LastDayOfMonth(m, y);
    return Civil{y, m, day > last ? last : day};
}

TEST(FastPaths, MonthStepsMatchOneMonthAtATime)
{
    const std::vector<IPeriodFrequencyPtr> frequencies = {
        GetFrequency(Freq_Monthly), GetFrequency(Freq_Quarterly), GetFrequency(Freq_SemiAnnual),
        GetFrequency(Freq_Annual), GetFrequency(Freq_Term)};
    std::vector<double> anchors;
    for (double s = D(2023, 1, 1).GetSerial(); s <= D(2025, 12, 31).GetSerial(); ++s)
        anchors.push_back(s);
    for (int32_t y : {1900, 2000, 2100})
        anchors.push_back(D(y, 2, 28).GetSerial()), anchors.push_back(D(y, 2, 29).GetSerial());
    anchors.push_back(D(2013, 8, 31).GetSerial() + 0.5);
    int32_t failures = 0;
    for (const IPeriodFrequencyPtr& f : frequencies)
    {
        const int32_t step = dynamic_cast<const CMonthStepFrequency&>(*f).GetMonthsInPeriod();
        for (double a : anchors)
            for (int32_t n : {-121, -60, -13, -2, -1, 0, 1, 2, 3, 7, 12, 59, 60, 120, 121})
            {
                if (step == 1200 && (n < -2 || n > 2))
                    continue;
                const CTamberDate anchor(a);
                const Civil want = StepMonths(CivilOf(a), static_cast<int64_t>(n) * step);
                const CTamberDate got = f->GetNthNextPeriodStartDate(anchor, n);
                const Civil fresh = CivilOf(got.GetSerial());
                const bool ok = got.GetSerial() == CTamberDate::SerialFromYMD(want.y, want.m, want.d) &&
                                got.GetYear() == want.y && got.GetMonth() == want.m && got.GetDay() == want.d &&
                                fresh.y == want.y && fresh.m == want.m && fresh.d == want.d;
                if (!ok && ++failures <= 3)
                    ADD_FAILURE() << anchor.ToText() << " step " << step << " n " << n << ": " << got.ToText();
            }
        // The one-period forms are the n = -1 and n = 1 steps.
        const CTamberDate end = D(2024, 2, 29);
        EXPECT_EQ(f->GetThisPeriodStartDate(end), f->GetNthNextPeriodStartDate(end, -1));
        EXPECT_EQ(f->GetThisPeriodEndDate(end), f->GetNthNextPeriodStartDate(end, 1));
    }
}

// The general path: a subclass of the linear method is not the plain linear method, so
// the curve asks it through the virtual call and its own search.
class GeneralLinear : public CLinearInterpolation
{
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A linear scan of the rows, then the linear method's formula and (1 + r)^(-d/365).
double ScanRate(const std::vector<double>& x, const std::vector<double>& y, double at)
{
    size_t hi = 1;
    while (hi + 1 < x.size() && x[hi] < at)
        ++hi;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] == at)
            return y[i];
    return y[hi - 1] + (y[hi] - y[hi - 1]) * (at - x[hi - 1]) / (x[hi] - x[hi - 1]);
}

boost::shared_ptr<CZeroCurve> Curve(const boost::shared_ptr<IInterpolationMethod>& method, bool factors,
                                    std::vector<double>& x, std::vector<double>& rates)
{
    boost::shared_ptr<CZeroCurve> curve = boost::make_shared<CZeroCurve>(D(2024, 3, 13), method);
    curve->SetInterpolateDiscountFactors(factors);
    x.clear();
    rates.clear();
    // Uneven spacing, a first row after the base date and a rate that falls and rises.
    for (int32_t point = 0; point < 40; ++point)
    {
        const int32_t day = 7 + point * 292 + (point % 3) * 31;
        const double rate = 0.030 + 0.0004 * point - 0.002 * (point % 4 == 1);
        curve->Add(CZeroCurveRow(day, rate, true));
        x.push_back(day);
        rates.push_back(rate);
    }
    curve->SetStartExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    return curve;
}

TEST(FastPaths, ZeroCurveMatchesTheGeneralPathToTheBit)
{
    for (bool factors : {false, true})
        for (double shift : {0.0, 25.0})
        {
            std::vector<double> x, rates, xg, ratesg;
            boost::shared_ptr<CZeroCurve> fast =
                Curve(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()), factors, x, rates);
            boost::shared_ptr<CZeroCurve> general =
                Curve(boost::shared_ptr<IInterpolationMethod>(new GeneralLinear()), factors, xg, ratesg);
            if (shift != 0.0)
            {
                fast->ShiftCurve(shift);
                general->ShiftCurve(shift);
                for (double& r : rates)
                    r += shift * 0.0001;
            }
            const CTamberDate base = fast->GetBaseDate();
            int32_t failures = 0;
            for (int32_t day = -400; day <= 12600; ++day)
            {
                const CTamberDate date(base.GetSerial() + day);
                const CTamberDate from(base.GetSerial() + day / 2);
                const double df = fast->DiscountFactor(date), dfg = general->DiscountFactor(date);
                const double r = fast->Rate(date), rg = general->Rate(date);
                const double dft = fast->DiscountFactor(from, date), dftg = general->DiscountFactor(from, date);
                bool ok = SameBits(df, dfg) && SameBits(r, rg) && SameBits(dft, dftg);
                if (!factors && day > x.front() && day < x.back())
                {
                    // Inside the rows the rate is the scan's, and the factor its power.
                    const double scan = ScanRate(x, rates, day);
                    ok = ok && SameBits(r, scan);
                    if (shift == 0.0)
                        ok = ok && SameBits(df, std::pow(1.0 + scan, -day / 365.0));
                }
                if (!ok && ++failures <= 3)
                    ADD_FAILURE() << "factors " << factors << " shift " << shift << " day " << day << ": " << df
                                  << " vs " << dfg << ", " << r << " vs " << rg;
            }
            // Forward rates over quarterly periods.
            for (int32_t day = 0; day + 91 <= 12600; day += 13)
            {
                const CTamberDate s(base.GetSerial() + day), e(base.GetSerial() + day + 91);
                EXPECT_TRUE(SameBits(fast->ForwardRate(base, s, e, 91.0, 360.0),
                                     general->ForwardRate(base, s, e, 91.0, 360.0)))
                    << day;
            }
        }
}

TEST(FastPaths, ZeroCurveMethodSwitchesKeepTheirOwnAnswers)
{
    // After a switch to a method that is not linear, the curve answers through it.
    std::vector<double> x, rates;
    boost::shared_ptr<CZeroCurve> curve =
        Curve(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()), false, x, rates);
    const CTamberDate inside(curve->GetBaseDate().GetSerial() + 400);
    curve->SetInterpolation(boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation()));
    EXPECT_EQ(curve->Rate(inside), rates[1]);
    curve->SetInterpolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    EXPECT_TRUE(SameBits(curve->Rate(inside), ScanRate(x, rates, 400.0)));
    // A shifted copy keeps the fast path and its own shifted rows.
    const boost::shared_ptr<IRate> up = curve->Shift(1.0);
    for (double& r : rates)
        r += 0.0001;
    EXPECT_TRUE(SameBits(up->Rate(inside), ScanRate(x, rates, 400.0)));
}

// A flat rate's discount factor measures its period once for both the year fraction
// and the compounding: against the convention written out (t = days / basis year,
// n = the frequency's periods in that year, growth (1 + r/n)^(n t), exp(r t) or
// 1 + r t, a period backwards the inverse of the one forwards), to the bit, on every
// basis and frequency and both ways round.
TEST(FastPaths, FlatRateDiscountFactorsMatchTheConventionToTheBit)
{
    const auto growth = [](double r, int32_t kind, double n, double t, auto&& self) -> double {
        if (t < 0.0)
            return 1.0 / self(r, kind, n, -t, self);
        if (kind == Freq_Continuous)
            return std::exp(r * t);
        return n > 0.0 ? std::pow(1.0 + r / n, n * t) : 1.0 + r * t;
    };
    const CTamberDate dates[] = {D(2024, 1, 31), D(2024, 2, 29), D(2024, 8, 31), D(2025, 3, 1), D(2031, 12, 31)};
    int32_t compared = 0;
    for (int32_t basisCode = 0; basisCode <= 12; ++basisCode)
        for (int32_t code : {0, 1, 2, 3, 4, 5, 6, 7, 8})
        {
            const boost::shared_ptr<IPeriodFrequency> f = GetFrequency(code);
            const boost::shared_ptr<IDaysBasis> basis = CDaysBasisFactory::GetDaysBasis(basisCode);
            const CRate rate(0.0437, f, basis);
            for (const CTamberDate& from : dates)
                for (const CTamberDate& to : dates)
                {
                    double want = 1.0;
                    if (from != to)
                    {
                        const bool back = to < from;
                        const CTamberDate& a = back ? to : from;
                        const CTamberDate& b = back ? from : to;
                        const double year = basis->BasisDaysInYear(a, b);
                        const double t = basis->DaysBetween(a, b) / year;
                        double n = f->GetFrequency() == Freq_Continuous ? 0.0 : f->GetPeriodsInYear(year);
                        if (!(n >= 0.0) || !std::isfinite(n))
                            n = 0.0;
                        want = 1.0 / growth(0.0437, f->GetFrequency(), n, back ? -t : t, growth);
                    }
                    EXPECT_TRUE(SameBits(want, rate.DiscountFactor(from, to)))
                        << "basis " << basisCode << " frequency " << code << " " << from.GetSerial() << " to "
                        << to.GetSerial();
                    // The period measured once serves every shift of the rate.
                    if (from != to)
                        for (double bp : {-350.0, 25.0})
                        {
                            const boost::shared_ptr<IRate> shifted = rate.Shift(bp);
                            EXPECT_TRUE(SameBits(shifted->DiscountFactor(from, to),
                                                 static_cast<const CRate&>(*shifted).DiscountFactorOver(
                                                     rate.Period(from, to))))
                                << "shift " << bp << " basis " << basisCode << " frequency " << code;
                        }
                    ++compared;
                }
        }
    EXPECT_EQ(13 * 9 * 25, compared);
}

TEST(FastPaths, DefaultRatesShareTheirCompoundingButNotTheirShift)
{
    CRate a(0.05), b(0.04);
    EXPECT_EQ(a.GetCompoundingFrequency()->GetFrequency(), Freq_Annual);
    EXPECT_EQ(a.GetDaysBasis()->GetBasis(), Basis_Act_365F);
    a.ShiftCurve(10.0);
    EXPECT_DOUBLE_EQ(a.Rate(D(2024, 1, 1)), 0.051);
    EXPECT_EQ(b.Rate(D(2024, 1, 1)), 0.04);
    EXPECT_TRUE(SameBits(b.DiscountFactor(D(2024, 1, 1), D(2025, 1, 1)), 1.0 / std::pow(1.04, 366.0 / 365.0)));
}
}  // namespace
