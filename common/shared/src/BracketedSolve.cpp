#include "qvshared/BracketedSolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include <boost/math/tools/roots.hpp>

#include "tovic/TamberError.h"

namespace qvshared {

double SolveBracketed(const std::function<double(double)>& f, double low, double high, double fLow, double fHigh,
                      const TSolveFailure& failure, double relativeTolerance, double absoluteTolerance)
{
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(fLow) || !std::isfinite(fHigh))
        throw CFailedToConverge(failure.message, failure.source);
    if (fLow == 0.0)
        return low;
    if (fHigh == 0.0)
        return high;
    if ((fLow > 0.0) == (fHigh > 0.0))
        throw CFailedToConverge(failure.message, failure.source);
    const double eps = relativeTolerance;
    const double floor = std::max(absoluteTolerance, 1e-300);
    const auto settled = [eps, floor](double a, double b) {
        return std::fabs(a - b) <= eps * std::max(std::fabs(a), std::fabs(b)) + floor;
    };
    std::uintmax_t iterations = kBracketedSolveIterations;
    std::pair<double, double> bracket;
    try
    {
        bracket = boost::math::tools::toms748_solve(f, low, high, fLow, fHigh, settled, iterations);
    }
    catch (const std::exception&)
    {
        // Boost's own report (a value that is not a number, a lost bracket) is no text for
        // a caller; a CTamberError of f's own passes through.
        throw CFailedToConverge(failure.message, failure.source);
    }
    if (iterations >= static_cast<std::uintmax_t>(kBracketedSolveIterations))
        throw CFailedToConverge(failure.message, failure.source);
    const double x = 0.5 * (bracket.first + bracket.second);
    if (!std::isfinite(x))
        throw CFailedToConverge(failure.message, failure.source);
    return x;
}

double SolveBracketed(const std::function<double(double)>& f, double low, double high,
                      const TSolveFailure& failure, double relativeTolerance)
{
    return SolveBracketed(f, low, high, f(low), f(high), failure, relativeTolerance);
}

double SolveFalling(const std::function<double(double)>& value, double target, const TFallingSearch& search,
                    const TSolveFailure& failure, double relativeTolerance, double absoluteTolerance)
{
    if (!std::isfinite(target))
        throw CFailedToConverge(failure.message, failure.source);
    const auto excess = [&](double x) {
        const double v = value(x);
        return std::isfinite(v) ? v - target : std::numeric_limits<double>::quiet_NaN();
    };
    double inner = search.start;
    double innerExcess = excess(inner);
    if (!std::isfinite(innerExcess))
        throw CFailedToConverge(failure.message, failure.source);
    if (innerExcess == 0.0)
        return inner;
    // Above the target the root lies further up.
    const double direction = innerExcess > 0.0 ? 1.0 : -1.0;
    double step = search.firstStep;
    double outer = inner;
    double outerExcess = innerExcess;
    for (;;)
    {
        if (inner >= search.highest || inner <= search.lowest)
            throw CFailedToConverge(failure.message, failure.source);
        outer = std::max(search.lowest, std::min(search.highest, inner + direction * step));
        outerExcess = excess(outer);
        for (int halvings = 0; !std::isfinite(outerExcess) && halvings < 60; ++halvings)
        {
            outer = 0.5 * (inner + outer);
            outerExcess = excess(outer);
        }
        if (!std::isfinite(outerExcess))
            throw CFailedToConverge(failure.message, failure.source);
        if ((outerExcess > 0.0) != (innerExcess > 0.0) || outerExcess == 0.0)
            break;
        if (outer == inner)
            throw CFailedToConverge(failure.message, failure.source);
        inner = outer;
        innerExcess = outerExcess;
        step *= 2.0;
    }
    return inner < outer
        ? SolveBracketed(excess, inner, outer, innerExcess, outerExcess, failure, relativeTolerance, absoluteTolerance)
        : SolveBracketed(excess, outer, inner, outerExcess, innerExcess, failure, relativeTolerance, absoluteTolerance);
}

}  // namespace qvshared
