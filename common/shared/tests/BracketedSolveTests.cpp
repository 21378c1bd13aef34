// The bracketed solve: roots known in closed form to the tolerance asked, an end that is
// itself the root, and the failures that must never become a guess.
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

}  // namespace
