// The bracketed root search of every pricing library: Boost's TOMS 748 on a bracket whose
// ends the function values straddle. It fails rather than guesses: no bracket, a value
// that is not a number, or a search that does not settle throws CFailedToConverge with
// the caller's message.
#pragma once

#include <functional>
#include <string>

namespace qvshared {

// What a solve reports when it finds no root: the message and the source of the
// CFailedToConverge.
struct TSolveFailure
{
    std::string message;
    std::string source;
};

// The iterations a solve may take before it counts as not settled.
inline constexpr int kBracketedSolveIterations = 200;

// x in [low, high] with f(x) = 0, where fLow = f(low) and fHigh = f(high) have opposite
// signs (or one is 0, whose end is the root): the midpoint of the last bracket, once its
// ends are within relativeTolerance of each other (relative to the larger) plus
// absoluteTolerance, which a root at 0 needs.
double SolveBracketed(const std::function<double(double)>& f, double low, double high, double fLow, double fHigh,
                      const TSolveFailure& failure, double relativeTolerance = 1e-14,
                      double absoluteTolerance = 1e-300);

// The same, valuing f at both ends first.
double SolveBracketed(const std::function<double(double)>& f, double low, double high,
                      const TSolveFailure& failure, double relativeTolerance = 1e-14);

// Where SolveFalling looks: from start, in steps away from it of firstStep, then each twice
// the last, never beyond [lowest, highest].
struct TFallingSearch
{
    double start;
    double firstStep;
    double lowest;
    double highest;
};

// x with value(x) = target, for a value that falls as x rises (a price by its yield or its
// margin). The bracket is stepped out from the start towards the target; a value that is
// not a finite number marks an x outside the value's domain, and a step that lands there
// is halved back towards the last x valued, so that the bracket reaches the domain's edge
// but never crosses it. A target that the value meets nowhere in reach throws
// CFailedToConverge with the caller's message.
double SolveFalling(const std::function<double(double)>& value, double target, const TFallingSearch& search,
                    const TSolveFailure& failure, double relativeTolerance = 1e-14,
                    double absoluteTolerance = 1e-300);

}  // namespace qvshared
