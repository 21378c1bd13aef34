#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tovic/Rounding.h"

namespace
{
TEST(Rounding, SwedishHalvesAwayFromZero)
{
    struct Row
    {
        double x;
        int32_t places;
        double expected;
    };
    const std::vector<Row> rows = {
        {2.5, 0, 3.0},        {-2.5, 0, -3.0},     {2.4999, 0, 2.0},   {2.675, 2, 2.68},
        {1.005, 2, 1.01},     {-1.005, 2, -1.01},  {1.0049, 2, 1.0},   {1234.5, -1, 1230.0},
        {1235.0, -1, 1240.0}, {99.9999, 3, 100.0}, {0.125, 2, 0.13},   {101.234567, 4, 101.2346},
    };
    CSwedishRounding r;
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(r.Round(row.x, row.places), row.expected) << row.x << " " << row.places;
    EXPECT_EQ(r.Round(2.5), 3.0);
    EXPECT_EQ(r.Round(-0.4), 0.0);
}

TEST(Rounding, PlacesBeyondPrecisionLeaveTheValue)
{
    CSwedishRounding r;
    const double x = 1234567.123456789;
    EXPECT_EQ(r.Round(x, 12), x);
    EXPECT_TRUE(std::isnan(r.Round(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(r.Round(1e300, -400), 1e300);
}

TEST(Rounding, NoRoundingIsIdentity)
{
    CNoRounding r;
    EXPECT_EQ(r.Round(2.675, 2), 2.675);
    EXPECT_EQ(r.Round(-2.5), -2.5);
}
}  // namespace
