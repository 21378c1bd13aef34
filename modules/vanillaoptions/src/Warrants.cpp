// Warrants adjusted for dilution: exercise of M warrants issues k M new shares at X each, so
// a warrant is worth k N / (N + k M) calls on the equity per share before dilution,
// S + (M / N) w, which holds the warrants' own value w. The fixed point is found by
// Newton's method: w - scale * c(S + dilution * w) is increasing and concave in w, so
// starting from scale * c(S), below the root, the steps climb to it without overshooting.
#include <cmath>

#include "Models.h"
#include "tovic/TamberError.h"

namespace qvmod {
namespace vanilla {

TWarrantValue WarrantValue(const TWarrantDeal& d) {
  TWarrantValue out;
  out.scale = d.perWarrant * d.shares / (d.shares + d.perWarrant * d.warrants);
  out.dilution = d.warrants / d.shares;
  TGbsInputs call = StockCall(d.spot, d.strike, d.time, d.rate, d.vol);
  double w = out.scale * GbsPrice(call);
  bool settled = false;
  for (int i = 0; i < 100; ++i) {
    call.spot = d.spot + out.dilution * w;
    const TGbsFigures f = GbsFigures(call);
    const double g = w - out.scale * f.price;
    const double slope = 1.0 - out.scale * out.dilution * f.delta;
    const double next = w - g / slope;
    if (!std::isfinite(next)) break;
    const bool close = std::fabs(next - w) <= 1e-15 * std::fabs(next) || next == w;
    w = next;
    if (close) {
      settled = true;
      break;
    }
  }
  if (!settled)
    throw CFailedToConverge("Error - the diluted warrant value could not be found", kSource);
  call.spot = d.spot + out.dilution * w;
  out.call = GbsFigures(call);
  out.price = w;
  out.feedback = 1.0 - out.scale * out.dilution * out.call.delta;
  return out;
}

}  // namespace vanilla
}  // namespace qvmod
