// The bracketed solve: roots known in closed form to the tolerance asked, an end that is
// itself the root, and the failures that must never become a guess; the search for the root
// of a falling value, out to the edge of the value's domain and no further.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "qvshared/BracketedSolve.h"
#include "tovic/TamberError.h"

namespace {

const qvshared::TSolveFailure kFailure{"Error - no root", "Test"};

TEST(BracketedSolve, FindsRootsKnownInClosedForm)
{
    struct TCase
    {
        const char* what;
        std::function<double(double)> f;
        double low, high, root, tolerance;
    };
    const TCase cases[] = {
        {"square root of 2", [](double x) { return x * x - 2.0; }, 0.0, 2.0, std::sqrt(2.0), 1e-14},
        {"log of 10, decreasing", [](double x) { return 10.0 - std::exp(x); }, -5.0, 5.0, std::log(10.0), 1e-14},
        {"a negative root", [](double x) { return std::sinh(x) + 0.5; }, -3.0, 1.0, std::asinh(-0.5), 1e-14},
        {"a tiny root", [](double x) { return x - 1e-12; }, 0.0, 1.0, 1e-12, 1e-14},
        {"a loose tolerance", [](double x) { return std::cbrt(x) - 1.5; }, 0.0, 10.0, 3.375, 1e-6},
        {"a kink at the root", [](double x) { return x < 0.7 ? 3.0 * (x - 0.7) : 1e-3 * (x - 0.7); }, 0.0, 5.0, 0.7,
         1e-14},
    };
    for (const TCase& c : cases)
    {
        const double x = qvshared::SolveBracketed(c.f, c.low, c.high, kFailure, c.tolerance);
        EXPECT_NEAR(x, c.root, 2.0 * c.tolerance * std::fabs(c.root) + 1e-300) << c.what;
    }
}

TEST(BracketedSolve, AnEndThatIsTheRootIsReturnedAsItIs)
{
    const auto f = [](double x) { return x * (x - 3.0); };
    EXPECT_EQ(qvshared::SolveBracketed(f, 0.0, 1.0, kFailure), 0.0);
    EXPECT_EQ(qvshared::SolveBracketed(f, 2.0, 3.0, kFailure), 3.0);
}

TEST(BracketedSolve, FailsWithTheCallersMessageInsteadOfGuessing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase
    {
        const char* what;
        std::function<double(double)> f;
        double low, high;
    };
    const TCase cases[] = {
        {"no sign change", [](double x) { return x * x + 1.0; }, -1.0, 1.0},
        {"a value that is not a number at an end", [nan](double x) { return x > 0.5 ? nan : x - 0.25; }, 0.0, 1.0},
        {"a value that is not a number inside",
         [nan](double x) { return (x > 0.3 && x < 0.7) ? nan : x - 0.5; }, 0.0, 1.0},
        {"an infinite end", [](double x) { return x; }, -HUGE_VAL, 1.0},
    };
    for (const TCase& c : cases)
    {
        try
        {
            const double x = qvshared::SolveBracketed(c.f, c.low, c.high, kFailure);
            ADD_FAILURE() << c.what << ": returned " << x;
        }
        catch (const CFailedToConverge& e)
        {
            EXPECT_EQ(e.GetMessage(), "Error - no root") << c.what;
            EXPECT_EQ(e.GetSource(), "Test") << c.what;
        }
    }
}

TEST(BracketedSolve, TheFunctionsOwnFailurePassesThrough)
{
    const auto f = [](double x) -> double {
        if (x > 0.6)
            throw CInvalidParameterError("Error - the model has no value here", "Model");
        return x - 0.5;
    };
    try
    {
        qvshared::SolveBracketed(f, 0.0, 0.55, kFailure);
        qvshared::SolveBracketed(f, 0.0, 1.0, kFailure);
        ADD_FAILURE() << "no failure";
    }
    catch (const CInvalidParameterError& e)
    {
        EXPECT_EQ(e.GetMessage(), "Error - the model has no value here");
    }
}

const double kInf = std::numeric_limits<double>::infinity();

// A price by its yield: 100 (1 + y)^-10 above y = -1, no value at or below it.
double TenPeriodPrice(double y)
{
    return y > -1.0 ? 100.0 * std::pow(1.0 + y, -10.0) : std::numeric_limits<double>::quiet_NaN();
}

// A falling value's root, from a start on either side of it, at the edge of a domain that
// the value marks by not being a number.
TEST(SolveFalling, FindsTheRootFromEitherSideUpToTheDomainsEdge)
{
    struct TCase
    {
        const char* what;
        double target, start, root;
    };
    const TCase cases[] = {
        {"an ordinary yield, from below", 100.0 * std::pow(1.05, -10.0), 0.0, 0.05},
        {"an ordinary yield, from above", 100.0 * std::pow(1.05, -10.0), 0.9, 0.05},
        {"a negative yield", 100.0 * std::pow(0.999, -10.0), 0.05, -0.001},
        {"a yield of 0 exactly", 100.0, 0.05, 0.0},
        {"a yield near -100%", 100.0 * std::pow(0.01, -10.0), 0.05, -0.99},
        {"from the root itself", 100.0, 0.0, 0.0},
    };
    for (const TCase& c : cases)
    {
        const double y =
            qvshared::SolveFalling(TenPeriodPrice, c.target, {c.start, 1e-4, -kInf, kInf}, kFailure, 1e-15, 1e-17);
        EXPECT_NEAR(c.root, y, 1e-13) << c.what;
        EXPECT_NEAR(c.target, TenPeriodPrice(y), 1e-12 * c.target) << c.what;
    }
}

TEST(SolveFalling, ATargetOutOfReachFailsWithTheCallersMessage)
{
    struct TCase
    {
        const char* what;
        double target;
        qvshared::TFallingSearch search;
    };
    const TCase cases[] = {
        {"beyond every yield a double holds", 1e300, {0.05, 1e-4, -kInf, kInf}},
        {"no value at the start", 100.0, {-2.0, 1e-4, -kInf, kInf}},
        {"beyond the highest allowed", 10.0, {0.05, 1e-4, -kInf, 0.2}},
        {"beyond the lowest allowed", 200.0, {0.05, 1e-4, -0.05, kInf}},
        {"a target that is not a number", std::numeric_limits<double>::quiet_NaN(), {0.05, 1e-4, -kInf, kInf}},
    };
    for (const TCase& c : cases)
    {
        try
        {
            const double y = qvshared::SolveFalling(TenPeriodPrice, c.target, c.search, kFailure);
            ADD_FAILURE() << c.what << ": returned " << y;
        }
        catch (const CFailedToConverge& e)
        {
            EXPECT_EQ(e.GetMessage(), "Error - no root") << c.what;
        }
    }
}

}  // namespace
