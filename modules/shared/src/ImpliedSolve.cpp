#include "qvmod/ImpliedSolve.h"

#include <cmath>
#include <cstdint>

#include <boost/math/tools/roots.hpp>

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
  if (glo == 0.0) return lo;
  if (ghi == 0.0) return hi;
  if (glo * ghi > 0.0) throw CFailedToConverge(failureMessage, source);
  std::uintmax_t iterations = 200;
  const double eps = relativeTolerance;
  auto tol = [eps](double a, double b) { return std::fabs(a - b) <= eps * std::max(std::fabs(a), std::fabs(b)) + 1e-300; };
  std::pair<double, double> r;
  try {
    r = boost::math::tools::toms748_solve(g, lo, hi, glo, ghi, tol, iterations);
  } catch (const std::exception&) {
    throw CFailedToConverge(failureMessage, source);
  }
  if (iterations >= 200) throw CFailedToConverge(failureMessage, source);
  const double x = 0.5 * (r.first + r.second);
  if (!std::isfinite(x)) throw CFailedToConverge(failureMessage, source);
  return x;
}

}  // namespace qvmod
