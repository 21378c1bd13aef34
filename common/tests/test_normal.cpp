#include <gtest/gtest.h>

#include <cmath>

#include "tovic/Normal.h"
#include "tovic/TamberError.h"

namespace
{
TEST(Normal, PublishedTableValues)
{
    // Standard normal table values (to 16 digits from the error function).
    EXPECT_DOUBLE_EQ(CumNormal(0.0), 0.5);
    EXPECT_NEAR(CumNormal(1.0), 0.8413447460685429, 1e-15);
    EXPECT_NEAR(CumNormal(1.96), 0.9750021048517795, 1e-15);
    EXPECT_NEAR(CumNormal(-1.96), 0.0249978951482204, 1e-15);
    EXPECT_NEAR(NormalDensity(0.0), 0.3989422804014327, 1e-15);
}

TEST(Normal, NegativeArgumentsAndTails)
{
    for (double x = -6.0; x <= 6.0; x += 0.25)
        EXPECT_NEAR(CumNormal(x) + CumNormal(-x), 1.0, 1e-15) << x;
    // N(-10) = 7.619853024160527e-24: kept to relative accuracy.
    EXPECT_NEAR(CumNormal(-10.0) / 7.619853024160527e-24, 1.0, 1e-12);
}

TEST(Normal, Inverse)
{
    EXPECT_NEAR(InverseCumNormal(0.975), 1.959963984540054, 1e-12);
    EXPECT_NEAR(CumNormal(InverseCumNormal(0.01)), 0.01, 1e-15);
    EXPECT_THROW(InverseCumNormal(0.0), CInvalidParameterError);
    EXPECT_THROW(InverseCumNormal(1.0), CInvalidParameterError);
}
}  // namespace
