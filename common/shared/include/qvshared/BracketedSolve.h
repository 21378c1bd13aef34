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
// ends are within relativeTolerance of each other (relative to the larger, plus 1e-300).
double SolveBracketed(const std::function<double(double)>& f, double low, double high, double fLow, double fHigh,
                      const TSolveFailure& failure, double relativeTolerance = 1e-14);

// The same, valuing f at both ends first.
double SolveBracketed(const std::function<double(double)>& f, double low, double high,
                      const TSolveFailure& failure, double relativeTolerance = 1e-14);

}  // namespace qvshared
