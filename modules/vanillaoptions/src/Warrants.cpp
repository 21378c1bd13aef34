// Warrants adjusted for dilution: exercise of M warrants issues k M new shares at X each, so
// a warrant is worth k N / (N + k M) calls on the equity per share before dilution,
// S + (M / N) w, which holds the warrants' own value w. The fixed point is the root of
//   F(w) = w - scale * c(S + dilution * w),
// whose slope 1 - scale * dilution * delta is at least 1 - k M / (N + k M) > 0, so the root
// is unique, and it lies in a bracket known before any search: F(scale * c(S)) <= 0 (the
// call grows with its spot), and F >= 0 at scale * S / (1 - scale * dilution), since the
// call is worth less than its spot.
#include <cmath>

#include "Models.h"
#include "qvshared/BracketedSolve.h"
#include "tovic/TamberError.h"

namespace qvmod {
namespace vanilla {

TWarrantValue WarrantValue(const TWarrantDeal& d) {
  TWarrantValue out;
  out.scale = d.perWarrant * d.shares / (d.shares + d.perWarrant * d.warrants);
  out.dilution = d.warrants / d.shares;
  TGbsInputs call = StockCall(d.spot, d.strike, d.time, d.rate, d.vol);
  const auto excess = [&](double w) {
    TGbsInputs at = call;
    at.spot = d.spot + out.dilution * w;
    return w - out.scale * GbsPrice(at);
  };
  const double low = out.scale * GbsPrice(call);
  // F(low) <= 0 exactly; a value above 0 is the call's rounding (far out of the money its
  // two terms cancel), and the root is low to within it.
  const double fLow = excess(low);
  double high = out.scale * d.spot / (1.0 - out.scale * out.dilution);
  // Rounding in a call worth nearly its spot may leave F a hair below 0 at the bound.
  double fHigh = excess(high);
  for (int i = 0; i < 64 && fHigh < 0.0; ++i) fHigh = excess(high *= 2.0);
  const double w = fLow >= 0.0
                       ? low
                       : qvshared::SolveBracketed(excess, low, high, fLow, fHigh,
                                                  {"Error - the diluted warrant value could not be found", kSource},
                                                  1e-15);
  call.spot = d.spot + out.dilution * w;
  out.call = GbsFigures(call);
  out.price = w;
  out.feedback = 1.0 - out.scale * out.dilution * out.call.delta;
  return out;
}

}  // namespace vanilla
}  // namespace qvmod
