#include "qvshared/BracketedSolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

#include <boost/math/tools/roots.hpp>

#include "tovic/TamberError.h"

namespace qvshared {

double SolveBracketed(const std::function<double(double)>& f, double low, double high, double fLow, double fHigh,
                      const TSolveFailure& failure, double relativeTolerance)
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
    const auto settled = [eps](double a, double b) {
        return std::fabs(a - b) <= eps * std::max(std::fabs(a), std::fabs(b)) + 1e-300;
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

}  // namespace qvshared
