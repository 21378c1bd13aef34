// Roll (1977), Geske (1979) and Whaley (1981): an American call on a stock with one cash
// dividend is exercised, if at all, just before the dividend, when the ex-dividend price
// is above I*, where the call then left is worth I* + D - X. The value is a compound
// option on the escrowed stock S - D e^{-r t}.
#include <cmath>

#include "Models.h"
#include "qvshared/BivariateNormal.h"
#include "qvmod/ImpliedSolve.h"
#include "tovic/Normal.h"
#include "tovic/TamberError.h"

namespace qvmod {
namespace vanilla {

using qvshared::BivariateCumNormal;

TRgwValue RgwValue(const TRgwDeal& d) {
  const double S = d.spot, X = d.strike, T = d.time, r = d.rate, v = d.vol;
  const double t = d.divTime, D = d.divAmount;
  const double escrowed = EscrowedSpot(S, D * std::exp(-r * t));
  const TGbsInputs european = StockCall(escrowed, X, T, r, v);
  TRgwValue out;
  // Early exercise pays only when the dividend exceeds the interest saved on the strike
  // by waiting from the dividend to expiry.
  if (D <= -X * std::expm1(-r * (T - t))) {
    const TGbsFigures f = GbsFigures(european);
    out.price = f.price;
    out.delta = f.delta;
    return out;
  }
  if (D >= X) {
    // Exercise before the dividend always pays: the holder gets S less the strike at t.
    out.price = S - X * std::exp(-r * t);
    out.delta = 1.0;
    return out;
  }
  // I*: the ex-dividend price at which the remaining call equals I* + D - X.
  TGbsInputs rest = european;
  rest.time = T - t;
  const double critical = SolveImplied(
      [&](double i) {
        TGbsInputs at = rest;
        at.spot = i;
        return GbsPrice(at) - i;
      },
      D - X, {X, 2.0 * X, 1e-12 * X, 1e12 * X},
      "Error - the early-exercise price of the dividend date could not be found", kSource);
  const double sdT = v * std::sqrt(T), sdt = v * std::sqrt(t);
  const double a1 = (std::log(escrowed / X) + (r + 0.5 * v * v) * T) / sdT;
  const double a2 = a1 - sdT;
  const double b1 = (std::log(escrowed / critical) + (r + 0.5 * v * v) * t) / sdt;
  const double b2 = b1 - sdt;
  const double rho = -std::sqrt(t / T);
  const double m1 = BivariateCumNormal(a1, -b1, rho);
  const double m2 = BivariateCumNormal(a2, -b2, rho);
  out.price = escrowed * CumNormal(b1) + escrowed * m1 - X * std::exp(-r * T) * m2 -
              (X - D) * std::exp(-r * t) * CumNormal(b2);
  out.delta = CumNormal(b1) + m1;
  return out;
}

}  // namespace vanilla
}  // namespace qvmod
