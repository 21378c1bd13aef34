#include "qvmod/GeneralizedBlackScholes.h"

#include <algorithm>
#include <cmath>

#include "tovic/Normal.h"

namespace qvmod {

TGbsFigures GbsFigures(const TGbsInputs& in) noexcept {
  TGbsFigures f;
  const double S = in.spot, X = in.strike, T = in.time, r = in.rate, b = in.carry;
  const double carryDf = std::exp((b - r) * T);  // e^{(b-r)T}
  const double df = std::exp(-r * T);            // e^{-rT}
  const double sd = in.vol * std::sqrt(T);
  if (!(sd > 0.0)) {
    // No diffusion left: the option is its discounted intrinsic value on the forward.
    const double fwdPart = S * carryDf, strikePart = X * df;
    const double intrinsic = in.call ? fwdPart - strikePart : strikePart - fwdPart;
    if (intrinsic > 0.0) {
      const double sign = in.call ? 1.0 : -1.0;
      f.price = intrinsic;
      f.delta = sign * carryDf;
      f.rhoRate = -T * intrinsic;
      f.rhoCarry = sign * T * fwdPart;
      f.theta = sign * ((b - r) * fwdPart + r * strikePart);
    }
    return f;
  }
  const double d1 = (std::log(S / X) + (b + 0.5 * in.vol * in.vol) * T) / sd;
  const double d2 = d1 - sd;
  const double nd1 = NormalDensity(d1);
  const double sqrtT = std::sqrt(T);
  f.gamma = carryDf * nd1 / (S * sd);
  f.vega = S * carryDf * nd1 * sqrtT;
  const double decay = -S * carryDf * nd1 * in.vol / (2.0 * sqrtT);
  if (in.call) {
    const double Nd1 = CumNormal(d1), Nd2 = CumNormal(d2);
    f.price = S * carryDf * Nd1 - X * df * Nd2;
    f.delta = carryDf * Nd1;
    f.theta = decay - (b - r) * S * carryDf * Nd1 - r * X * df * Nd2;
    f.rhoCarry = T * S * carryDf * Nd1;
  } else {
    const double Nm1 = CumNormal(-d1), Nm2 = CumNormal(-d2);
    f.price = X * df * Nm2 - S * carryDf * Nm1;
    f.delta = -carryDf * Nm1;
    f.theta = decay + (b - r) * S * carryDf * Nm1 + r * X * df * Nm2;
    f.rhoCarry = -T * S * carryDf * Nm1;
  }
  f.rhoRate = -T * f.price;
  return f;
}

double GbsPrice(const TGbsInputs& in) noexcept { return GbsFigures(in).price; }

}  // namespace qvmod
