// Options on options (Geske): an option expiring at t1, struck at X2, on a call or put
// struck at X1 expiring at T2 > t1; with its implied volatility.
#include <algorithm>
#include <cmath>

#include "ChooserSolves.h"
#include "ExoticFrame.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {

using qvshared::BivariateCumNormal;

namespace {

struct TCompoundDeal {
  bool call, callUnderlying;
  double spot, underlyingStrike, strike, riskFree, carry, volatility;
  double expiryTime, underlyingExpiryTime;
};

constexpr TSingleAssetRoles<TCompoundDeal> kCompoundRoles = {
    &TCompoundDeal::spot,     &TCompoundDeal::volatility,
    &TCompoundDeal::riskFree, &TCompoundDeal::carry,
    &TCompoundDeal::underlyingExpiryTime,
    &LengthenTimes<TCompoundDeal,
                   &TCompoundDeal::expiryTime, &TCompoundDeal::underlyingExpiryTime>};

constexpr char kCritical[] = "critical spot price at the ExpiryDate";

double CompoundValue(const TCompoundDeal& d) {
  const double S = d.spot, X1 = d.underlyingStrike, X2 = d.strike;
  const double r = d.riskFree, b = d.carry, v = d.volatility;
  const double t1 = d.expiryTime, T2 = d.underlyingExpiryTime, tau = T2 - t1;
  const double eta = d.call ? 1.0 : -1.0, omega = d.callUnderlying ? 1.0 : -1.0;
  if (t1 <= 0.0)
    return std::max(eta * (Gbs(d.callUnderlying, S, X1, T2, r, b, v) - X2), 0.0);

  // The spot at t1 at which the underlying option is worth the strike. A call's value
  // rises from 0 without bound, so it always has one; a put's falls from X1 e^{-r tau}:
  // at or below X2 there is none, and the formula's limit (I at 0) holds: a call on that
  // put is never exercised, a put on it always.
  if (!d.callUnderlying && X2 >= X1 * std::exp(-r * tau))
    return d.call ? 0.0 : X2 * std::exp(-r * t1) - Gbs(false, S, X1, T2, r, b, v);
  const double I = CriticalSpot(
      [&](double x) { return Gbs(d.callUnderlying, x, X1, tau, r, b, v) - X2; },
      d.callUnderlying ? X1 + X2 : X1, kCritical,
      "the underlying option is never worth the Strike");

  // Exercised where the underlying is worth more (a call on it) or less (a put) than
  // X2: above I when s = +1, below it when s = -1.
  const double s = eta * omega;
  const double sd1 = v * std::sqrt(t1), sd2 = v * std::sqrt(T2), rho = std::sqrt(t1 / T2);
  const double y1 = (std::log(S / I) + (b + 0.5 * v * v) * t1) / sd1, y2 = y1 - sd1;
  const double z1 = (std::log(S / X1) + (b + 0.5 * v * v) * T2) / sd2, z2 = z1 - sd2;
  const double underlyingInRegion =
      omega * (S * std::exp((b - r) * T2) * BivariateCumNormal(omega * z1, s * y1, omega * s * rho) -
               X1 * std::exp(-r * T2) * BivariateCumNormal(omega * z2, s * y2, omega * s * rho));
  return eta * (underlyingInRegion - X2 * std::exp(-r * t1) * CumNormal(s * y2));
}

TCompoundDeal CheckedCompound(bool call, bool callUnderlying, double spot,
                              double underlyingStrike, double strike, double riskFree,
                              double carry, double volatility, double expiryTime,
                              double underlyingExpiryTime, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(underlyingStrike, "StrikeUL");
  CheckPositive(strike, "Strike");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckExpiryTime(expiryTime);
  CheckTime(underlyingExpiryTime,
            "time to the underlying expiry (ValueDate to ExpiryDateUL)");
  if (!(underlyingExpiryTime > expiryTime))
    Refuse("Error - The ExpiryDate must be earlier than the underlying expiry date");
  return {call,     callUnderlying, spot,       underlyingStrike, strike,
          riskFree, carry,          volatility, expiryTime,       underlyingExpiryTime};
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool OptionOnOption(bool call, bool callUnderlying, double spot,
                              double underlyingStrike, double strike, double riskFree,
                              double carry, double volatility, double expiryTime,
                              double underlyingExpiryTime, QvExoticFigures* figures,
                              char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TCompoundDeal deal =
        CheckedCompound(call, callUnderlying, spot, underlyingStrike, strike, riskFree, carry,
                        volatility, expiryTime, underlyingExpiryTime, true);
    WriteSingleAssetFigures(request, deal, CompoundValue, kCompoundRoles);
  });
}

QVMOD_API bool OptionOnOptionImp(bool call, bool callUnderlying, double spot,
                                 double underlyingStrike, double strike, double riskFree,
                                 double carry, double, double expiryTime,
                                 double underlyingExpiryTime, double optionValue,
                                 double* impliedValue, char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TCompoundDeal deal =
        CheckedCompound(call, callUnderlying, spot, underlyingStrike, strike, riskFree, carry,
                        0.0, expiryTime, underlyingExpiryTime, false);
    request.Solve(deal, &TCompoundDeal::volatility, ImpliedInput::Volatility, CompoundValue);
  });
}
