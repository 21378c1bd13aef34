#include "tovic/RootFinder.h"

#include <cmath>
#include <limits>

#include "tovic/TamberError.h"

namespace
{
const double kEps = std::numeric_limits<double>::epsilon();

// A step too small to change x any further.
bool AtMachinePrecision(double step, double x)
{
    return std::fabs(step) <= 4.0 * kEps * std::fmax(1.0, std::fabs(x));
}

// At machine precision a residual small against the function's own size is the best a
// double can do; a large one (a jump, a pole) is no root.
bool StalledNearRoot(double step, double x, double residual, double target)
{
    const double scale = std::fmax(1.0, std::fabs(target) + residual);
    return AtMachinePrecision(step, x) && residual <= 1e-8 * scale;
}

void CheckFunction(const void* f, const char* source)
{
    if (f == nullptr)
        throw CNullPointerError(source);
}

void CheckCount(int32_t count, const char* source)
{
    if (count < 1)
        throw CInvalidParameterError("Error - the root finder needs at least one iteration", source);
}
}  // namespace

double CNewtonRaphson::Solve(INewtonRaphsonable* f, double x0, double target, double tolerance,
                             int32_t maxHalvings, int32_t maxIterations, int32_t id)
{
    static const char* const kSource = "NewtonRaphson";
    CheckFunction(f, kSource);
    CheckCount(maxIterations, kSource);
    m_Iterations = 0;
    double x = x0;
    double g = f->Evaluate(x, id) - target;
    m_LastError = std::fabs(g);
    if (!std::isfinite(g))
        throw CFailedToConverge(kSource);
    if (m_LastError <= tolerance)
        return x;
    for (int32_t i = 0; i < maxIterations; ++i)
    {
        m_Iterations = i + 1;
        const double slope = f->Derivative(x, id);
        if (slope == 0.0 || !std::isfinite(slope))
            throw CFailedToConverge(kSource);
        double step = -g / slope;
        double xNew = x + step;
        double gNew = f->Evaluate(xNew, id) - target;
        // Halve a step that overshoots (or leaves the function's domain).
        for (int32_t h = 0; h < maxHalvings && (!std::isfinite(gNew) || std::fabs(gNew) > std::fabs(g)); ++h)
        {
            step *= 0.5;
            xNew = x + step;
            gNew = f->Evaluate(xNew, id) - target;
        }
        if (!std::isfinite(gNew))
            throw CFailedToConverge(kSource);
        x = xNew;
        g = gNew;
        m_LastError = std::fabs(g);
        if (m_LastError <= tolerance || StalledNearRoot(step, x, m_LastError, target))
            return x;
    }
    throw CFailedToConverge(kSource);
}

double CBisection::Solve(IRootFinderEvaluatable* f, double x1, double x2, bool useLimit1, double limit1,
                         bool useLimit2, double limit2, double target, double tolerance,
                         int32_t maxIterations, int32_t id)
{
    static const char* const kSource = "Bisection";
    CheckFunction(f, kSource);
    CheckCount(maxIterations, kSource);
    m_Iterations = 0;
    double lo = std::fmin(x1, x2);
    double hi = std::fmax(x1, x2);
    double lowerBound = -std::numeric_limits<double>::infinity();
    double upperBound = std::numeric_limits<double>::infinity();
    const bool use[2] = {useLimit1, useLimit2};
    const double limit[2] = {limit1, limit2};
    for (int k = 0; k < 2; ++k)
    {
        if (!use[k])
            continue;
        if (limit[k] >= hi)
            upperBound = std::fmin(upperBound, limit[k]);
        else if (limit[k] <= lo)
            lowerBound = std::fmax(lowerBound, limit[k]);
    }
    double glo = f->Evaluate(lo, id) - target;
    double ghi = f->Evaluate(hi, id) - target;
    if (!std::isfinite(glo) || !std::isfinite(ghi))
        throw CFailedToConverge(kSource);
    m_LastError = std::fmin(std::fabs(glo), std::fabs(ghi));
    if (std::fabs(glo) <= tolerance)
    {
        m_LastError = std::fabs(glo);
        return lo;
    }
    if (std::fabs(ghi) <= tolerance)
    {
        m_LastError = std::fabs(ghi);
        return hi;
    }
    // Widen until the sign changes, never past the bounds.
    for (int32_t widen = 0; (glo > 0.0) == (ghi > 0.0); ++widen)
    {
        const bool canLower = lo > lowerBound;
        const bool canRaise = hi < upperBound;
        if (widen >= 50 || (!canLower && !canRaise))
            throw CFailedToConverge(kSource);
        const double width = std::fmax(hi - lo, 1e-8 * std::fmax(1.0, std::fabs(lo)));
        const bool lowerSide = canLower && (!canRaise || std::fabs(glo) < std::fabs(ghi));
        if (lowerSide)
        {
            lo = std::fmax(lo - 1.6 * width, lowerBound);
            glo = f->Evaluate(lo, id) - target;
        }
        else
        {
            hi = std::fmin(hi + 1.6 * width, upperBound);
            ghi = f->Evaluate(hi, id) - target;
        }
        if (!std::isfinite(glo) || !std::isfinite(ghi))
            throw CFailedToConverge(kSource);
    }
    for (int32_t i = 0; i < maxIterations; ++i)
    {
        m_Iterations = i + 1;
        const double mid = 0.5 * (lo + hi);
        const double gmid = f->Evaluate(mid, id) - target;
        if (!std::isfinite(gmid))
            throw CFailedToConverge(kSource);
        m_LastError = std::fabs(gmid);
        if (m_LastError <= tolerance || 0.5 * (hi - lo) <= tolerance || mid == lo || mid == hi)
            return mid;
        if ((gmid > 0.0) == (glo > 0.0))
        {
            lo = mid;
            glo = gmid;
        }
        else
        {
            hi = mid;
        }
    }
    throw CFailedToConverge(kSource);
}

double CSecant::Solve(IRootFinderEvaluatable* f, double x0, bool recover0, double factor0, double x1,
                      bool recover1, double factor1, double target, double tolerance,
                      int32_t maxIterations, bool valueTolerance, int32_t id)
{
    static const char* const kSource = "Secant";
    CheckFunction(f, kSource);
    CheckCount(maxIterations, kSource);
    m_Iterations = 0;
    // prev is the older point; each point keeps its own recovery setting.
    double prev = x0, cur = x1;
    bool recoverPrev = recover0, recoverCur = recover1;
    double factorPrev = factor0, factorCur = factor1;
    double gPrev = f->Evaluate(prev, id) - target;
    double gCur = f->Evaluate(cur, id) - target;
    if (!std::isfinite(gPrev) || !std::isfinite(gCur))
        throw CFailedToConverge(kSource);
    if (std::fabs(gPrev) < std::fabs(gCur) && valueTolerance && std::fabs(gPrev) <= tolerance)
    {
        m_LastError = std::fabs(gPrev);
        return prev;
    }
    m_LastError = std::fabs(gCur);
    if (valueTolerance && m_LastError <= tolerance)
        return cur;
    int32_t recoveries = 0;
    for (int32_t i = 0; i < maxIterations; ++i)
    {
        m_Iterations = i + 1;
        if (gCur == gPrev || prev == cur)
        {
            if (!recoverPrev || recoveries >= 10)
                throw CFailedToConverge(kSource);
            ++recoveries;
            prev = prev == 0.0 ? factorPrev : prev * factorPrev;
            gPrev = f->Evaluate(prev, id) - target;
            if (!std::isfinite(gPrev))
                throw CFailedToConverge(kSource);
            continue;
        }
        const double step = -gCur * (cur - prev) / (gCur - gPrev);
        prev = cur;
        gPrev = gCur;
        recoverPrev = recoverCur;
        factorPrev = factorCur;
        cur += step;
        gCur = f->Evaluate(cur, id) - target;
        if (!std::isfinite(gCur) || !std::isfinite(cur))
            throw CFailedToConverge(kSource);
        m_LastError = std::fabs(gCur);
        const bool converged = valueTolerance ? m_LastError <= tolerance : std::fabs(step) <= tolerance;
        if (converged || StalledNearRoot(step, cur, m_LastError, target))
            return cur;
    }
    throw CFailedToConverge(kSource);
}
