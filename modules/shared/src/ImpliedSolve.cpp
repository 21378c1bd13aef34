#include "qvmod/ImpliedSolve.h"

#include <algorithm>
#include <cmath>

#include "qvshared/BracketedSolve.h"
#include "tovic/TamberError.h"

namespace qvmod {

double SolveImplied(const std::function<double(double)>& f, double target,
                    const TImpliedBounds& bounds, const std::string& failureMessage,
                    const std::string& source, double relativeTolerance) {
  auto g = [&](double x) { return f(x) - target; };
  if (!std::isfinite(target)) throw CFailedToConverge(failureMessage, source);
  double lo = bounds.low, hi = bounds.high;
  double glo = g(lo), ghi = g(hi);
  // Widen towards the hard bounds until the value straddles the target.
  for (int i = 0; i < 200 && std::isfinite(glo) && std::isfinite(ghi) && glo * ghi > 0.0; ++i) {
    const bool canLow = lo > bounds.hardLow, canHigh = hi < bounds.hardHigh;
    if (!canLow && !canHigh) break;
    // Move the end whose value is nearer the target's side.
    if (canHigh && (std::fabs(ghi) <= std::fabs(glo) || !canLow)) {
      lo = hi;
      glo = ghi;
      hi = std::min(bounds.hardHigh, hi > 0.0 ? hi * 2.0 : hi + (hi - bounds.low) + 1.0);
      ghi = g(hi);
    } else {
      hi = lo;
      ghi = glo;
      lo = std::max(bounds.hardLow, lo > 0.0 ? lo * 0.5 : lo - (bounds.high - lo) - 1.0);
      glo = g(lo);
    }
  }
  if (!std::isfinite(glo) || !std::isfinite(ghi)) throw CFailedToConverge(failureMessage, source);
  return qvshared::SolveBracketed(g, lo, hi, glo, ghi, {failureMessage, source}, relativeTolerance);
}

}  // namespace qvmod
