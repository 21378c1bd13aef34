// One-dimensional root finders. Each solves f(x) = target for a function the caller
// implements, and reports a solve that does not converge with CFailedToConverge
// rather than returning a guess.
#pragma once

#include <cstdint>

#include "tovic/Export.h"

class TOVIC_API IRootFinderEvaluatable
{
public:
    virtual ~IRootFinderEvaluatable() {}
    virtual double Evaluate(double x, int32_t id) = 0;
};

class TOVIC_API INewtonRaphsonable : public IRootFinderEvaluatable
{
public:
    virtual double Derivative(double x, int32_t id) = 0;
};

// Newton-Raphson with step halving.
class TOVIC_API CNewtonRaphson
{
public:
    CNewtonRaphson() : m_LastError(0.0), m_Iterations(0) {}
    // Starts at x0. maxHalvings: how many times a step that does not reduce |f - target|
    // is halved before it is taken anyway; maxIterations: Newton steps allowed.
    // Converged when |f(x) - target| <= tolerance, or when the step is below machine
    // precision of x with a residual within 1e-8 of the function's size. A zero or non-finite derivative, a non-finite value, or the
    // iterations running out: CFailedToConverge (source NewtonRaphson).
    double Solve(INewtonRaphsonable* f, double x0, double target, double tolerance,
                 int32_t maxHalvings, int32_t maxIterations, int32_t id);
    // |f(root) - target| of the last solve (of the last iterate when it failed).
    double LastErrorAmount() const { return m_LastError; }
    int32_t LastIterations() const { return m_Iterations; }

private:
    double m_LastError;
    int32_t m_Iterations;
};

// Bisection on a bracket. x1 and x2 are the starting points; when f - target has the
// same sign at both, the bracket is widened outward (by 1.6 times its width, on the side
// of the smaller |f - target|) up to 50 times. An active limit bounds the widening: a
// limit at or above both starting points is an upper bound, one at or below both a
// lower bound (so the two limits may come in either order); a limit between the
// starting points is ignored. Converged when |f - target| <= tolerance or the bracket is
// narrower than tolerance. No bracket, or maxIterations halvings without convergence:
// CFailedToConverge (source Bisection).
class TOVIC_API CBisection
{
public:
    CBisection() : m_LastError(0.0), m_Iterations(0) {}
    double Solve(IRootFinderEvaluatable* f, double x1, double x2, bool useLimit1, double limit1,
                 bool useLimit2, double limit2, double target, double tolerance,
                 int32_t maxIterations, int32_t id);
    double LastErrorAmount() const { return m_LastError; }
    int32_t LastIterations() const { return m_Iterations; }

private:
    double m_LastError;
    int32_t m_Iterations;
};

// The secant method from two starting points x0 and x1. Each starting point carries a
// recovery setting (flag, factor): when two iterates give the same value (a flat stretch
// where the secant is undefined), the older point is moved to factor times itself (or
// to factor when it is 0) if its flag is set, at most 10 times in a solve; without the
// flag the solve fails. valueTolerance true: converged when |f - target| <= tolerance;
// false: when the step |dx| <= tolerance. A step below machine precision of x with a residual
// within 1e-8 of the function's size also ends the solve as converged. Non-finite values or maxIterations steps without convergence:
// CFailedToConverge (source Secant).
class TOVIC_API CSecant
{
public:
    CSecant() : m_LastError(0.0), m_Iterations(0) {}
    double Solve(IRootFinderEvaluatable* f, double x0, bool recover0, double factor0, double x1,
                 bool recover1, double factor1, double target, double tolerance,
                 int32_t maxIterations, bool valueTolerance, int32_t id);
    double LastErrorAmount() const { return m_LastError; }
    int32_t LastIterations() const { return m_Iterations; }

private:
    double m_LastError;
    int32_t m_Iterations;
};
