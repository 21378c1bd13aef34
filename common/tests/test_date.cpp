/*
 * Tests CTamberDate in both directions, from a serial day number to year, month and day and back,
 * along with the week-day codes and the calendar helpers. Serial 0 is 30 December 1899 and
 * negative serials run back before it. A date made from a serial works out its calendar fields on
 * first use, while one made from year, month and day has them at once, after clamping. The edges
 * tested include leap days, century years and both ends of the calendar.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tovic/BusinessDay.h"
#include "tovic/Calendar.h"
#include "tovic/TamberDate.h"

namespace
{
struct SerialCase
{
    double serial;
    int32_t year, month, day;
};

class SerialSplit : public ::testing::TestWithParam<SerialCase> {};

// Only the whole part of the serial picks the day: 41547.99 is still 30 September 2013.
TEST_P(SerialSplit, SplitsToCalendarDate)
{
    const SerialCase c = GetParam();
    CTamberDate d(c.serial);
    EXPECT_EQ(d.GetYear(), c.year);
    EXPECT_EQ(d.GetMonth(), c.month);
    EXPECT_EQ(d.GetDay(), c.day);
}

// The rows cover the start of the count, the day before it, a leap day in a century year and 31
// December 9999, the last day accepted, as year 10000 is refused.
INSTANTIATE_TEST_SUITE_P(EdgeSerials, SerialSplit,
                         ::testing::Values(SerialCase{0, 1899, 12, 30}, SerialCase{1, 1899, 12, 31},
                                           SerialCase{2, 1900, 1, 1}, SerialCase{61, 1900, 3, 1},
                                           SerialCase{60, 1900, 2, 28},  // no 29 Feb 1900
                                           SerialCase{41547, 2013, 9, 30},
                                           SerialCase{36585, 2000, 2, 29},
                                           SerialCase{-1, 1899, 12, 29},
                                           SerialCase{2958465, 9999, 12, 31},
                                           SerialCase{41547.99, 2013, 9, 30}));

TEST(TamberDate, SerialFromYMDCheckValues)
{
    EXPECT_EQ(CTamberDate::SerialFromYMD(1900, 1, 1), 2);
    EXPECT_EQ(CTamberDate::SerialFromYMD(2013, 9, 30), 41547);
    EXPECT_EQ(CTamberDate::SerialFromYMD(1899, 12, 30), 0);
    // SerialFromYMD does not clamp: 31 February 2013 is 3 March.
    EXPECT_EQ(CTamberDate::SerialFromYMD(2013, 2, 31), CTamberDate::SerialFromYMD(2013, 3, 3));
}

TEST(TamberDate, SplitAndYMDAgreeOverAWideRange)
{
    // Every day from 1800 to 2200: the split of a serial rebuilds the same serial.
    for (int32_t s = -36522; s <= 110000; ++s)
    {
        CTamberDate d(static_cast<double>(s));
        ASSERT_EQ(CTamberDate::SerialFromYMD(d.GetYear(), d.GetMonth(), d.GetDay()), s) << s;
    }
}

struct ClampCase
{
    int32_t y, m, d;
    int32_t ey, em, ed;
};

class YMDClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(YMDClamp, ClampsMonthAndDay)
{
    const ClampCase c = GetParam();
    CTamberDate d(c.y, c.m, c.d);
    EXPECT_TRUE(d.IsSplit());
    EXPECT_EQ(d.GetYear(), c.ey);
    EXPECT_EQ(d.GetMonth(), c.em);
    EXPECT_EQ(d.GetDay(), c.ed);
    // The serial must come from the clamped fields: 31 February 2013 gives the serial of 28
    // February here, while SerialFromYMD with the raw fields gives that of 3 March.
    EXPECT_EQ(d.GetSerial(), CTamberDate::SerialFromYMD(c.ey, c.em, c.ed));
}

// Too large a month becomes December and too large a day the month's last. 2100 has no 29
// February, being divisible by 100 but not by 400; 2000 has one.
INSTANTIATE_TEST_SUITE_P(Cases, YMDClamp,
                         ::testing::Values(ClampCase{2012, 2, 30, 2012, 2, 29}, ClampCase{2100, 2, 29, 2100, 2, 28},
                                           ClampCase{2000, 2, 29, 2000, 2, 29}, ClampCase{2013, 2, 31, 2013, 2, 28},
                                           ClampCase{2013, 14, 5, 2013, 12, 5}, ClampCase{2013, 4, 31, 2013, 4, 30}));

TEST(TamberDate, DayBelowOneCountsBackAndStaysConsistent)
{
    // A day below 1 is not raised to 1. Day 0 of March is the day before 1 March, and the month
    // field must follow the serial back to February.
    CTamberDate d(2013, 3, 0);
    EXPECT_EQ(d.GetSerial(), CTamberDate::SerialFromYMD(2013, 2, 28));
    EXPECT_EQ(d.GetDay(), 28);
    EXPECT_EQ(d.GetMonth(), 2);
}

TEST(TamberDate, SplitsLazily)
{
    CTamberDate d(39818.0);  // 5 January 2009
    EXPECT_FALSE(d.IsSplit());
    EXPECT_EQ(d.ToText(), "2009/01/05");
    EXPECT_TRUE(d.IsSplit());
    EXPECT_EQ(d.GetDay(), 5);
    EXPECT_EQ(d.DebugText(), "(Date) { 2009/01/05 }");
    const CTamberDate c(39818.0);
    c.SplitSerial();  // splits through a constant date
    EXPECT_TRUE(c.IsSplit());
}

TEST(TamberDate, TextForm)
{
    EXPECT_EQ(CTamberDate(41547.0).ToText(), "2013/09/30");
    EXPECT_EQ(CTamberDate(2013, 12, 25).ToText(), "2013/12/25");
    EXPECT_EQ(CTamberDate(1.0).ToText(), "1899/12/31");
}

TEST(TamberDate, AddAndSubtractDays)
{
    CTamberDate d(41547.0);
    // 41547 less 1.5 is 41545.5. The serial keeps its half day, while the fields come from 41545,
    // which is 28 September.
    CTamberDate e = d.SubtractDays(1.5);
    EXPECT_DOUBLE_EQ(e.GetSerial(), 41545.5);
    EXPECT_FALSE(e.IsSplit());
    EXPECT_EQ(e.GetDay(), 28);
    EXPECT_EQ(e.GetMonth(), 9);
    // Gives 41549 only because SubtractDays left d itself unchanged.
    CTamberDate f = d.AddDays(2);
    EXPECT_DOUBLE_EQ(f.GetSerial(), 41549.0);
    EXPECT_FALSE(f.IsSplit());
    EXPECT_EQ(f.ToText(), "2013/10/02");
    EXPECT_EQ(d.AddDays(-41547).GetSerial(), 0.0);
}

TEST(TamberDate, CopyKeepsAllFields)
{
    CTamberDate a(2013, 9, 30);
    CTamberDate b(a);
    EXPECT_TRUE(b.IsSplit());
    EXPECT_EQ(b.GetSerial(), a.GetSerial());
    CTamberDate c;
    c = a;
    EXPECT_EQ(c.GetDay(), 30);
    EXPECT_TRUE(a == c);
    EXPECT_TRUE(CTamberDate(1.0) < CTamberDate(2.0));
}

// Codes run from 1 for Sunday to 7 for Saturday: the serial modulo 7, with 0 written as 7. In C++
// -1 % 7 is -1, so a negative remainder has to be lifted into range: -1 becomes 6.
TEST(TamberDate, WeekDayCodes)
{
    EXPECT_EQ(CTamberDate(41547.0).GetWeekDay(), 2);  // 30 September 2013, a Monday
    EXPECT_EQ(CTamberDate(41545.0).GetWeekDay(), 7);  // Saturday: serial mod 7 is 0
    EXPECT_EQ(CTamberDate(41546.0).GetWeekDay(), 1);  // Sunday
    EXPECT_EQ(CTamberDate(-1.0).GetWeekDay(), 6);     // 29 December 1899, a Friday
}

// The week day of a serial, before 30 December 1899 too, against the proleptic Gregorian
// calendar (serials and ISO week days worked out apart from this library), and every
// caller of it agreeing: the date's own code and the business-day test.
TEST(TamberDate, WeekDayOfSerialAcrossTheWholeCalendar)
{
    const struct { double serial; int32_t code; const char* date; } table[] = {
        {-693593, 2, "0001-01-01 Monday"},   {-115858, 6, "1582-10-15 Friday"},
        {-45103, 5, "1776-07-04 Thursday"},  {-36522, 4, "1800-01-01 Wednesday"},
        {-7, 7, "1899-12-23 Saturday"},      {-6, 1, "1899-12-24 Sunday"},
        {-1, 6, "1899-12-29 Friday"},        {0, 7, "1899-12-30 Saturday"},
        {1, 1, "1899-12-31 Sunday"},         {2, 2, "1900-01-01 Monday"},
        {60, 4, "1900-02-28 Wednesday"},     {61, 5, "1900-03-01 Thursday"},
        {41547, 2, "2013-09-30 Monday"},     {45351, 5, "2024-02-29 Thursday"},
        {2958465, 6, "9999-12-31 Friday"},
    };
    CBDC_Following following(CDateVectorPtr(new CDateVector()));
    // Sets its own week instead of relying on the default, so that a business day is exactly a day
    // whose code is neither 1 nor 7.
    following.SetWeekDays(CWeekDays(true, true, true, true, true, false, false));
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.date);
        EXPECT_EQ(row.code, WeekDayOfSerial(static_cast<int64_t>(row.serial)));
        EXPECT_EQ(row.code, CTamberDate(row.serial).GetWeekDay());
        EXPECT_EQ(row.code != 1 && row.code != 7, following.IsBusinessDay(CTamberDate(row.serial)));
    }
    // The cycle never breaks: every serial is the day after the one before it.
    for (int64_t s = -800000; s < 3000000; ++s)
        ASSERT_EQ(WeekDayOfSerial(s) % 7 + 1, WeekDayOfSerial(s + 1)) << s;
}

TEST(TamberDate, OutOfRangeIsRefusedNotOverflowed)
{
    // A day far outside its month counts days from the month's start until the serial
    // would leave 32 bits; beyond that it is refused, not wrapped round.
    EXPECT_EQ(CTamberDate::SerialFromYMD(2024, 1, 0), CTamberDate::SerialFromYMD(2023, 12, 31));
    // Day 0 of March 2024 is 29 February, and 28 days before that is 1 February.
    EXPECT_EQ(CTamberDate::SerialFromYMD(2024, 3, -28), CTamberDate::SerialFromYMD(2024, 2, 1));
    // At the start of year 1 the serial is already near -693,600, so these days would take it
    // below the 32-bit minimum.
    for (int32_t day : {INT32_MIN, INT32_MIN + 1})
        EXPECT_THROW(CTamberDate::SerialFromYMD(1, 1, day), CInvalidParameterError) << day;
    EXPECT_THROW(CTamberDate::SerialFromYMD(9999, 12, INT32_MAX), CInvalidParameterError);
    EXPECT_THROW(CTamberDate(1, 6, INT32_MIN), CInvalidParameterError);
    // Within 32 bits such a serial is no date of the calendar: refused where it is used.
    EXPECT_THROW(CTamberDate(2024, 6, INT32_MIN).ToText(), CInvalidParameterError);
    EXPECT_THROW(CTamberDate(1e12).ToText(), CInvalidParameterError);
    // NaN compares false with every number, so a plain test for below the minimum or above the
    // maximum would let it through; it has to be refused on purpose.
    EXPECT_THROW(CTamberDate(std::numeric_limits<double>::quiet_NaN()).GetDay(), CInvalidParameterError);
    EXPECT_THROW(CTamberDate(10000, 1, 1), CInvalidParameterError);
    EXPECT_THROW(CTamberDate(0, 1, 1), CInvalidParameterError);
    // Month 0 is refused, whereas a month above 12 is clamped to December.
    EXPECT_THROW(CTamberDate(2013, 0, 1), CInvalidParameterError);
}

TEST(Calendar, LastDayOfMonth)
{
    const int32_t days2013[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int32_t m = 1; m <= 12; ++m)
        EXPECT_EQ(LastDayOfMonth(m, 2013), days2013[m - 1]);
    EXPECT_EQ(LastDayOfMonth(2, 2012), 29);
    EXPECT_EQ(LastDayOfMonth(2, 1900), 28);
    EXPECT_EQ(LastDayOfMonth(2, 2000), 29);
    // This helper refuses month 13, which the date constructor would clamp.
    EXPECT_THROW(LastDayOfMonth(13, 2013), CInvalidParameterError);
}

TEST(Calendar, DateVectorComparesWholeDays)
{
    CDateVector v;
    EXPECT_TRUE(v.IsEmpty());
    v.Add(41547.7);
    v.Add(CTamberDate(2013, 12, 25));
    v.Add(41547.0);  // same day again
    // 41547.7 and 41547.0 are one day, so three additions leave two dates.
    EXPECT_EQ(v.Count(), 2);
    EXPECT_TRUE(v.Exists(CTamberDate(41547.0)));
    EXPECT_TRUE(v.Exists(CTamberDate(41547.2)));
    EXPECT_FALSE(v.Exists(CTamberDate(41548.0)));
    v.Erase(CTamberDate(41547.9));
    EXPECT_FALSE(v.Exists(CTamberDate(41547.0)));
    EXPECT_EQ(v.GetDates().front().ToText(), "2013/12/25");
    v.Clear();
    EXPECT_TRUE(v.IsEmpty());
}

TEST(Calendar, WeekDays)
{
    CWeekDays days(true, true, true, true, true, false, false);
    EXPECT_TRUE(days.IsWeekDay(2));
    EXPECT_FALSE(days.IsWeekDay(1));
    EXPECT_FALSE(days.IsWeekDay(7));
    // Codes 0 and 8 are simply no week day when asked about, but setting a code out of range, such
    // as 9 below, throws.
    EXPECT_FALSE(days.IsWeekDay(0));
    EXPECT_FALSE(days.IsWeekDay(8));
    days.Saturday(true);
    EXPECT_TRUE(days.IsWeekDay(7));
    EXPECT_THROW(days.SetWeekDay(9, true), CInvalidParameterError);
    CWeekDays none(false, false, false, false, false, false, false);
    EXPECT_FALSE(none.HasAnyWeekDay());
}
}  // namespace
