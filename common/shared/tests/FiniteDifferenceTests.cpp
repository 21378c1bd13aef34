// The finite-difference rule: the steps, each difference against the derivative known in
// closed form with the truncation error its order allows, and the one-sided branches
// that keep an input inside its domain.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qvshared/FiniteDifference.h"

namespace {

using qvshared::kParameterStep;

TEST(FiniteDifference, TheTimeStepStaysSmallBesideTheLife)
{
    struct TCase
    {
        double years, step;
    };
    const TCase cases[] = {{30.0, 1e-4}, {1.0, 1e-4}, {0.1, 1e-4},   {0.05, 5e-5},
                           {1.0 / 365, 1e-3 / 365}, {1e-4, 1e-7}, {1e-9, 1e-7}};
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(qvshared::TimeStep(c.years), c.step) << c.years;
    // Down to a life of 1e-4 years (53 minutes) a central step stays well inside it.
    for (double years = 1e-4; years < 50.0; years *= 1.7)
        EXPECT_LE(qvshared::TimeStep(years), 1.0001e-3 * years) << years;
}

// f = exp(a x): every derivative known; the central and one-sided second-order errors are
// h^2 f''' / 6 and h^2 f''' / 3.
TEST(FiniteDifference, EachBranchIsSecondOrderAccurate)
{
    const double a = 1.3, x = 0.4, h = kParameterStep;
    const auto f = [a](double t) { return std::exp(a * t); };
    const double exact = a * f(x), third = a * a * a * f(x);
    struct TCase
    {
        const char* what;
        double slope, bound;
    };
    const TCase cases[] = {
        {"central", qvshared::CentralDifference(f, x, h), h * h * third / 6.0},
        {"central through Slope", qvshared::Slope(f, x, h, f(x)), h * h * third / 6.0},
        {"one-sided above a floor", qvshared::Slope(f, x, h, f(x), x - h), h * h * third / 3.0},
        {"one-sided below a ceiling", qvshared::Slope(f, x, h, f(x), -HUGE_VAL, x + h), h * h * third / 3.0},
        {"forward move", qvshared::ForwardSlope([&](double s) { return f(x + s); }, h, f(x)), h * h * third / 3.0},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(c.slope, exact, 1.5 * c.bound + 1e-12) << c.what;
}

TEST(FiniteDifference, OneSidedBranchesNeverEvaluateOutsideTheDomain)
{
    std::vector<double> visited;
    const auto f = [&visited](double t) {
        visited.push_back(t);
        return t * t;
    };
    // A volatility of 1e-4 with a step of 1e-4: the central step would reach 0.
    const double vol = 1e-4;
    EXPECT_NEAR(qvshared::Slope(f, vol, kParameterStep, f(vol), qvshared::VolatilityFloor(vol)), 2.0 * vol, 1e-15);
    for (double t : visited)
        EXPECT_GE(t, vol);
    // A correlation at 0.99995 with a ceiling of 1.
    visited.clear();
    const double rho = 0.99995;
    EXPECT_NEAR(qvshared::Slope(f, rho, kParameterStep, f(rho), -1.0, 1.0), 2.0 * rho, 1e-11);
    for (double t : visited)
        EXPECT_LE(t, 1.0);
}

}  // namespace
