#include <gtest/gtest.h>

#include <cmath>

#include "tovic/RootFinder.h"
#include "tovic/TamberError.h"

namespace
{
// f(x) = x^2 + c, counting evaluations.
class Quadratic : public INewtonRaphsonable
{
public:
    explicit Quadratic(double c) : m_C(c) {}
    double Evaluate(double x, int32_t) override { ++calls; return x * x + m_C; }
    double Derivative(double x, int32_t) override { return 2.0 * x; }
    int calls = 0;

private:
    double m_C;
};

class Cubic : public IRootFinderEvaluatable
{
public:
    double Evaluate(double x, int32_t) override { return x * x * x - 2.0 * x - 5.0; }
};

class Shifted : public IRootFinderEvaluatable
{
public:
    explicit Shifted(double r) : m_R(r) {}
    double Evaluate(double x, int32_t) override { return x - m_R; }

private:
    double m_R;
};

TEST(NewtonRaphson, FindsSquareRoot)
{
    Quadratic f(0.0);
    CNewtonRaphson solver;
    const double x = solver.Solve(&f, 1.0, 2.0, 1e-12, 5, 40, 0);
    EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
    EXPECT_LE(solver.LastErrorAmount(), 1e-12);
}

TEST(NewtonRaphson, ReportsNonConvergence)
{
    // x^2 + 1 has no real root: the iterates wander and the solver must say so.
    Quadratic f(1.0);
    CNewtonRaphson solver;
    try
    {
        solver.Solve(&f, 0.5, 0.0, 1e-9, 5, 20, 0);
        ADD_FAILURE() << "no error";
    }
    catch (const CFailedToConverge& e)
    {
        EXPECT_EQ(e.GetCode(), 13);
        EXPECT_EQ(e.GetMessage(), STR_FailedToConverge);
    }
    EXPECT_GT(solver.LastErrorAmount(), 0.5);
    // A zero derivative at the start cannot step.
    EXPECT_THROW(solver.Solve(&f, 0.0, 0.0, 1e-9, 5, 20, 0), CFailedToConverge);
    EXPECT_THROW(solver.Solve(nullptr, 0.0, 0.0, 1e-9, 5, 20, 0), CNullPointerError);
}

TEST(Bisection, FindsTheClassicCubicRoot)
{
    // x^3 - 2x - 5 = 0 has its real root at 2.0945514815423265 (Newton's own example).
    Cubic f;
    CBisection solver;
    EXPECT_NEAR(solver.Solve(&f, 2.0, 3.0, false, 0.0, false, 0.0, 0.0, 1e-12, 200, 0), 2.0945514815423265, 1e-11);
}

TEST(Bisection, WidensTheBracketWithinItsLimits)
{
    CBisection solver;
    Shifted three(3.0);
    // Starting bracket [0, 0.5] misses the root; the upper limit 10 allows reaching it.
    EXPECT_NEAR(solver.Solve(&three, 0.0, 0.5, false, 0.0, true, 10.0, 0.0, 1e-10, 200, 0), 3.0, 1e-9);
    // Limits may come upper first (as 10 then -10): a root at -4.
    Shifted minusFour(-4.0);
    EXPECT_NEAR(solver.Solve(&minusFour, 1.0, 0.0, true, 10.0, true, -10.0, 0.0, 1e-9, 100, 1), -4.0, 1e-8);
    // A root beyond the limit is reported, not guessed.
    Shifted twenty(20.0);
    EXPECT_THROW(solver.Solve(&twenty, 0.0, 0.5, false, 0.0, true, 10.0, 0.0, 1e-10, 200, 0), CFailedToConverge);
}

TEST(Bisection, ReportsTooFewIterations)
{
    Cubic f;
    CBisection solver;
    EXPECT_THROW(solver.Solve(&f, 2.0, 3.0, false, 0.0, false, 0.0, 0.0, 1e-14, 5, 0), CFailedToConverge);
}

class Exp : public IRootFinderEvaluatable
{
public:
    double Evaluate(double x, int32_t) override { return std::exp(x); }
};

// Flat at 0 below 2, then rising with slope 1.
class Ramp : public IRootFinderEvaluatable
{
public:
    double Evaluate(double x, int32_t) override { return x > 2.0 ? x - 2.0 : 0.0; }
};

TEST(Secant, FindsLogarithm)
{
    Exp f;
    CSecant solver;
    EXPECT_NEAR(solver.Solve(&f, 0.0, false, 0.0, 1.0, false, 0.0, 5.0, 1e-12, 100, true, 0), std::log(5.0), 1e-12);
    EXPECT_NEAR(solver.Solve(&f, 0.0, false, 0.0, 1.0, false, 0.0, 5.0, 1e-13, 100, false, 0), std::log(5.0), 1e-12);
}

TEST(Secant, RecoversFromAFlatStartOnlyWhenAllowed)
{
    Ramp f;
    CSecant solver;
    EXPECT_NEAR(solver.Solve(&f, 0.5, true, 4.0, 1.0, true, 4.0, 1.0, 1e-10, 100, true, 0), 3.0, 1e-9);
    EXPECT_THROW(solver.Solve(&f, 0.5, false, 4.0, 1.0, false, 4.0, 1.0, 1e-10, 100, true, 0), CFailedToConverge);
}

TEST(Secant, ReportsNonConvergence)
{
    Quadratic f(1.0);
    CSecant solver;
    EXPECT_THROW(solver.Solve(&f, 0.5, false, 0.0, 1.0, false, 0.0, 0.0, 1e-9, 50, true, 0), CFailedToConverge);
}
}  // namespace
