/*
 * Exercises the business-day conventions that GetBDC builds from a code of 1 to 8 and a holiday
 * set, mostly by adjusting known 2013 dates and comparing the results. A convention takes its
 * holidays from the caller and its working week from a shared default, which it reads when it is
 * built. Tests that change that default therefore run in a fixture that puts it back, since the
 * others count on a Saturday and Sunday weekend.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tovic/BusinessDay.h"

namespace
{
CTamberDate D(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d); }

struct AdjustCase
{
    int32_t code;
    CTamberDate in, out;
    const char* why;
};

// Christmas 2013: Wednesday 25 and Thursday 26 December are holidays.
CDateVectorPtr Holidays()
{
    CDateVectorPtr h(new CDateVector());
    h->Add(D(2013, 12, 25));
    h->Add(D(2013, 12, 26));
    return h;
}

TEST(BusinessDay, EachCodeAcrossWeekendHolidayAndMonthEnd)
{
    // Codes 3 and 5 turn round when the plain search would end in another month. From 31 August
    // 2013 code 2 reaches 2 September, so code 3 goes back to Friday 30 August instead.
    const std::vector<AdjustCase> cases = {
        // Saturday 15 June 2013, mid-month.
        {1, D(2013, 6, 15), D(2013, 6, 15), "no adjustment"},
        {2, D(2013, 6, 15), D(2013, 6, 17), "following: Monday"},
        {3, D(2013, 6, 15), D(2013, 6, 17), "modified following stays in June"},
        {4, D(2013, 6, 15), D(2013, 6, 14), "preceding: Friday"},
        {5, D(2013, 6, 15), D(2013, 6, 14), "modified preceding"},
        // Saturday 31 August 2013, month end.
        {2, D(2013, 8, 31), D(2013, 9, 2), "following leaves the month"},
        {3, D(2013, 8, 31), D(2013, 8, 30), "modified following comes back"},
        {4, D(2013, 8, 31), D(2013, 8, 30), "preceding"},
        // Sunday 1 September 2013, month start.
        {4, D(2013, 9, 1), D(2013, 8, 30), "preceding leaves the month"},
        {5, D(2013, 9, 1), D(2013, 9, 2), "modified preceding comes forward"},
        // Holidays on Wednesday and Thursday.
        {2, D(2013, 12, 25), D(2013, 12, 27), "following skips both holidays"},
        {4, D(2013, 12, 26), D(2013, 12, 24), "preceding skips both holidays"},
        {1, D(2013, 12, 25), D(2013, 12, 25), "none ignores holidays"},
        // End-of-month forms: a month's last day goes to its last business day.
        {6, D(2013, 8, 31), D(2013, 8, 30), "EOM following at a Saturday month end"},
        {6, D(2013, 6, 29), D(2013, 7, 1), "EOM following off the month end acts as following"},
        {6, D(2013, 9, 30), D(2013, 9, 30), "a business-day month end stays"},
        {7, D(2013, 11, 30), D(2013, 11, 29), "EOM modified following"},
        {7, D(2013, 6, 15), D(2013, 6, 17), "EOM modified following mid-month"},
        {8, D(2013, 11, 30), D(2013, 11, 29), "EOM preceding at month end"},
        {8, D(2013, 6, 15), D(2013, 6, 14), "EOM preceding mid-month"},
    };
    const CDateVectorPtr holidays = Holidays();
    for (const AdjustCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.in.ToText() + ": " + c.why);
        IBusinessDayConventionPtr bdc = GetBDC(c.code, holidays);
        EXPECT_EQ(bdc->GetCode(), c.code);
        EXPECT_EQ(bdc->GetAdjustedBusinessDay(c.in).GetSerial(), c.out.GetSerial());
    }
}

TEST(BusinessDay, NonEOMFormsMapToTheirPlainCodes)
{
    const CDateVectorPtr none;
    // Codes 6, 7 and 8 become 2, 3 and 4; a code that is already plain, such as 3 below, comes
    // back unchanged.
    for (int32_t code = 6; code <= 8; ++code)
        EXPECT_EQ(GetNonEOMBDC(code, none)->GetCode(), code - 4);
    EXPECT_EQ(GetNonEOMBDC(3, none)->GetCode(), 3);
    // 31 August 2013 (Saturday) under the plain following rule leaves the month.
    EXPECT_EQ(GetNonEOMBDC(6, none)->GetAdjustedBusinessDay(D(2013, 8, 31)).ToText(), "2013/09/02");
}

TEST(BusinessDay, FractionalDatesComeBackAsWholeDays)
{
    IBusinessDayConventionPtr bdc = GetBDC(2, CDateVectorPtr());
    // 41547 is Monday 30 September 2013, so the rule has no day to move and only the fraction is
    // dropped.
    EXPECT_EQ(bdc->GetAdjustedBusinessDay(CTamberDate(41547.6)).GetSerial(), 41547.0);
    // 41545.5 falls on a Saturday. Code 1 leaves it there but still cuts it to 41545.
    EXPECT_EQ(GetBDC(1, CDateVectorPtr())->GetAdjustedBusinessDay(CTamberDate(41545.5)).GetSerial(), 41545.0);
}

TEST(BusinessDay, HolidaysAndWeekDays)
{
    IBusinessDayConventionPtr bdc = GetBDC(2, Holidays());
    EXPECT_FALSE(bdc->IsBusinessDay(D(2013, 12, 25)));
    EXPECT_FALSE(bdc->IsBusinessDay(D(2013, 12, 28)));  // Saturday
    EXPECT_TRUE(bdc->IsBusinessDay(D(2013, 12, 27)));
    EXPECT_TRUE(bdc->Holidays()->Exists(D(2013, 12, 26)));
    EXPECT_TRUE(bdc->WeekDays().IsWeekDay(2));
    // A null holiday set is an empty one.
    EXPECT_TRUE(GetBDC(4, CDateVectorPtr())->Holidays()->IsEmpty());
}

TEST(BusinessDay, CodesOutOfRangeAreRefused)
{
    // 0 and 9 lie just outside the accepted codes 1 to 8.
    for (int32_t bad : {0, 9, -3})
        EXPECT_THROW(GetBDC(bad, CDateVectorPtr()), CInvalidParameterError) << bad;
}

class DefaultWeekDays : public ::testing::Test
{
protected:
    void SetUp() override { saved = GetDefaultWeekDays(); }
    // Runs after the test body even when an assertion in it has failed, so a changed week does not
    // reach later tests.
    void TearDown() override { SetDefaultWeekDays(saved); }
    CWeekDays saved;
};

TEST_F(DefaultWeekDays, ApplyToConventionsBuiltAfterwards)
{
    // Built before the default changes, this convention must keep its Monday to Friday week.
    IBusinessDayConventionPtr before = GetBDC(2, CDateVectorPtr());
    CWeekDays withSaturday(true, true, true, true, true, true, false);
    SetDefaultWeekDays(withSaturday);
    IBusinessDayConventionPtr after = GetBDC(2, CDateVectorPtr());
    // 15 June 2013 is a Saturday, now a business day, so it stays; the earlier convention still
    // moves it to Monday the 17th.
    EXPECT_EQ(after->GetAdjustedBusinessDay(D(2013, 6, 15)).ToText(), "2013/06/15");
    EXPECT_EQ(before->GetAdjustedBusinessDay(D(2013, 6, 15)).ToText(), "2013/06/17");
}

TEST_F(DefaultWeekDays, AWeekWithoutBusinessDaysIsAClearError)
{
    SetDefaultWeekDays(CWeekDays(false, false, false, false, false, false, false));
    for (int32_t code = 2; code <= 8; ++code)
    {
        // Building the convention succeeds even with no business day in the week; the error comes
        // only when a date is adjusted.
        IBusinessDayConventionPtr bdc = GetBDC(code, CDateVectorPtr());
        try
        {
            bdc->GetAdjustedBusinessDay(D(2013, 6, 14));
            ADD_FAILURE() << code;
        }
        catch (const CInvalidParameterError& e)
        {
            EXPECT_EQ(e.GetMessage(), STR_NoBusinessDays);
        }
    }
    // No adjustment needs no business day.
    EXPECT_NO_THROW(GetBDC(1, CDateVectorPtr())->GetAdjustedBusinessDay(D(2013, 6, 14)));
}
}  // namespace
