// The implied-value solve of every module: finds x in [low, high] with f(x) = target by
// the shared bracketed solve (qvshared/BracketedSolve.h). The bracket is widened geometrically inside
// [hardLow, hardHigh] until the value straddles the target; a target that no x in the
// hard bounds reaches, or a solve that does not settle, throws CFailedToConverge with
// the caller's message. Never returns a guess.
#pragma once

#include <functional>
#include <string>

namespace qvmod {

struct TImpliedBounds {
  double low;       // first bracket
  double high;
  double hardLow;   // the bracket never leaves [hardLow, hardHigh]
  double hardHigh;
};

double SolveImplied(const std::function<double(double)>& f, double target,
                    const TImpliedBounds& bounds, const std::string& failureMessage,
                    const std::string& source, double relativeTolerance = 1e-14);

}  // namespace qvmod
