// Interpolation methods: each method's rule between, on and beyond the points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tovic/Interpolation.h"
#include "tovic/TamberError.h"

namespace {

const std::vector<double> kX = {10.0, 20.0, 40.0};
const std::vector<double> kY = {1.0, 3.0, 2.0};

struct TCase {
    const char* name;
    double at;
    double linear, none, previous, next;
};

// Hand values: linear 10->20 rises 0.2 a unit, 20->40 falls 0.05 a unit; beyond the ends
// the outer segment goes on (before 10: slope 0.2; after 40: slope -0.05).
const TCase kCases[] = {
    {"before first", 5.0, 0.0, 0.0, 1.0, 1.0},
    {"on first", 10.0, 1.0, 1.0, 1.0, 1.0},
    {"between first two", 15.0, 2.0, 0.0, 1.0, 3.0},
    {"on middle", 20.0, 3.0, 3.0, 3.0, 3.0},
    {"between last two", 30.0, 2.5, 0.0, 3.0, 2.0},
    {"on last", 40.0, 2.0, 2.0, 2.0, 2.0},
    {"after last", 60.0, 1.0, 0.0, 2.0, 2.0},
};

TEST(Interpolation, EachMethodFollowsItsRule)
{
    const CLinearInterpolation linear;
    const CNoInterpolation none;
    const CPreviousItemInterpolation previous;
    const CNextItemInterpolation next;
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(linear.Interpolate(kX, kY, c.at), c.linear, 1e-15);
        EXPECT_EQ(none.Interpolate(kX, kY, c.at), c.none);
        EXPECT_EQ(previous.Interpolate(kX, kY, c.at), c.previous);
        EXPECT_EQ(next.Interpolate(kX, kY, c.at), c.next);
    }
}

TEST(Interpolation, OnePointAnswersItsValueEverywhere)
{
    const std::vector<double> x = {5.0}, y = {0.07};
    const CLinearInterpolation linear;
    for (double at : {0.0, 5.0, 9.0})
    {
        EXPECT_EQ(linear.Interpolate(x, y, at), 0.07);
        EXPECT_EQ(CPreviousItemInterpolation().Interpolate(x, y, at), 0.07);
        EXPECT_EQ(CNextItemInterpolation().Interpolate(x, y, at), 0.07);
    }
}

TEST(Interpolation, EmptyOrMismatchedPointsAreRefused)
{
    const std::vector<double> none;
    const std::vector<double> two = {1.0, 2.0}, one = {1.0};
    EXPECT_THROW(CLinearInterpolation().Interpolate(none, none, 1.0), CCollectionEmptyError);
    EXPECT_THROW(CNextItemInterpolation().Interpolate(two, one, 1.0), CInvalidParameterError);
}

TEST(BestFit, FitsTheLeastSquaresLine)
{
    // Points (0,1), (1,3), (2,2), (3,5): n = 4, mean x 1.5, mean y 2.75,
    // Sxx = 5, Sxy = (-1.5)(-1.75)+(-0.5)(0.25)+(0.5)(-0.75)+(1.5)(2.25) = 5.5,
    // slope 1.1, intercept 2.75 - 1.65 = 1.1.
    const std::vector<double> x = {0.0, 1.0, 2.0, 3.0}, y = {1.0, 3.0, 2.0, 5.0};
    double slope = 0.0, intercept = 0.0;
    BestFitInterpolationMethod::FitLine(x, y, slope, intercept);
    EXPECT_NEAR(slope, 1.1, 1e-15);
    EXPECT_NEAR(intercept, 1.1, 1e-15);
}

TEST(BestFit, ReadsTheLineAtLargeSerials)
{
    // A straight line on date serials near 45000 comes back exactly: the fit is centred,
    // so the large x cancel no digits of the slope.
    std::vector<double> x, y;
    for (int i = 0; i < 5; ++i)
    {
        x.push_back(45000.0 + 30.0 * i);
        y.push_back(0.02 + 1e-5 * 30.0 * i);
    }
    boost::shared_ptr<const CRateCurve> noCurve;
    EXPECT_THROW(BestFitInterpolationMethod{noCurve}, CInvalidParameterError);
    double slope = 0.0, intercept = 0.0;
    BestFitInterpolationMethod::FitLine(x, y, slope, intercept);
    EXPECT_NEAR(slope, 1e-5, 1e-15);
}

}  // namespace
