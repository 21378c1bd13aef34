// The closed-form split and the table-driven serial must agree with the plain stepwise
// reckoning (sum the months, then walk years and months) on every day the type accepts.
#include <gtest/gtest.h>

#include "tovic/TamberDate.h"

namespace {

int32_t StepwiseSerial(int32_t year, int32_t month, int32_t day)
{
    int32_t d = day;
    for (int32_t m = 1; m < month && m <= 12; ++m)
        d += LastDayOfMonth(m, year);
    const int32_t y = year - 1;
    return 365 * year + y / 4 - y / 100 + y / 400 + d - 693959;
}

}  // namespace

TEST(DateSplit, SerialFromYmdMatchesMonthByMonthSum)
{
    for (int32_t year : {1, 4, 100, 400, 1899, 1900, 2000, 2012, 2100, 9999})
        for (int32_t month = 0; month <= 14; ++month)
            for (int32_t day : {-3, 0, 1, 15, 28, 29, 31, 40})
                EXPECT_EQ(CTamberDate::SerialFromYMD(year, month, day), StepwiseSerial(year, month, day))
                    << year << "-" << month << "-" << day;
}

TEST(DateSplit, EveryDayRoundTripsThroughItsCalendarFields)
{
    // Walk the calendar forward day by day and check each split against the walk.
    int32_t year = 1, month = 1, day = 1;
    for (int32_t s = static_cast<int32_t>(CTamberDate::MinSerial); s <= static_cast<int32_t>(CTamberDate::MaxSerial); ++s)
    {
        CTamberDate date(static_cast<double>(s));
        ASSERT_EQ(date.GetYear(), year) << s;
        ASSERT_EQ(date.GetMonth(), month) << s;
        ASSERT_EQ(date.GetDay(), day) << s;
        if (++day > LastDayOfMonth(month, year))
        {
            day = 1;
            if (++month > 12)
            {
                month = 1;
                ++year;
            }
        }
    }
    EXPECT_EQ(year, 10000);
}
