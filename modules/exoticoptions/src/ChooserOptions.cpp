// Simple and complex chooser options (Rubinstein), with their implied volatilities.
#include <algorithm>
#include <cmath>

#include "ChooserSolves.h"
#include "ExoticFrame.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {

using qvshared::BivariateCumNormal;

namespace {

constexpr char kChoiceTime[] = "time to the choice (ValueDate to ChoiceDate)";

// ----------------------------------------------------------------------------------
// Simple chooser: at the choice the holder takes the call or the put, both struck at X
// and expiring at T.

struct TSimpleChooserDeal {
  double spot, strike, riskFree, carry, volatility, choiceTime, expiryTime;
};

constexpr auto kSimpleChooserRoles = PlainSingleAssetRoles<TSimpleChooserDeal>(
    &LengthenTimes<TSimpleChooserDeal, &TSimpleChooserDeal::choiceTime,
                   &TSimpleChooserDeal::expiryTime>);

double SimpleChooserValue(const TSimpleChooserDeal& d) {
  const double S = d.spot, X = d.strike, r = d.riskFree, b = d.carry, v = d.volatility;
  const double t = d.choiceTime, T = d.expiryTime;
  if (t <= 0.0) return std::max(Gbs(true, S, X, T, r, b, v), Gbs(false, S, X, T, r, b, v));
  // The call at T plus the put that the choice adds: struck at X e^{-b(T - t)},
  // expiring at the choice, on the same forward.
  const double sdT = v * std::sqrt(T), sdt = v * std::sqrt(t);
  const double d1 = (std::log(S / X) + (b + 0.5 * v * v) * T) / sdT;
  const double y = (std::log(S / X) + b * T + 0.5 * v * v * t) / sdt;
  const double carryDf = std::exp((b - r) * T), df = std::exp(-r * T);
  return S * carryDf * CumNormal(d1) - X * df * CumNormal(d1 - sdT) -
         S * carryDf * CumNormal(-y) + X * df * CumNormal(-y + sdt);
}

TSimpleChooserDeal CheckedSimpleChooser(double spot, double strike, double riskFree,
                                        double carry, double volatility, double choiceTime,
                                        double expiryTime, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckTime(choiceTime, kChoiceTime);
  CheckExpiryTime(expiryTime);
  if (choiceTime > expiryTime) Refuse("Error - the ChoiceDate must not be after the ExpiryDate");
  return {spot, strike, riskFree, carry, volatility, choiceTime, expiryTime};
}

// ----------------------------------------------------------------------------------
// Complex chooser: at the choice the holder takes a call (Xc, Tc) or a put (Xp, Tp).

struct TComplexChooserDeal {
  double spot, strikeCall, strikePut, riskFree, carry, volatility;
  double choiceTime, callExpiryTime, putExpiryTime;
};

constexpr TSingleAssetRoles<TComplexChooserDeal> kComplexChooserRoles = {
    &TComplexChooserDeal::spot,     &TComplexChooserDeal::volatility,
    &TComplexChooserDeal::riskFree, &TComplexChooserDeal::carry,
    &TComplexChooserDeal::callExpiryTime,
    &LengthenTimes<TComplexChooserDeal,
                   &TComplexChooserDeal::choiceTime,
                   &TComplexChooserDeal::callExpiryTime,
                   &TComplexChooserDeal::putExpiryTime>};

double ComplexChooserValue(const TComplexChooserDeal& d) {
  const double S = d.spot, Xc = d.strikeCall, Xp = d.strikePut;
  const double r = d.riskFree, b = d.carry, v = d.volatility;
  const double t = d.choiceTime, Tc = d.callExpiryTime, Tp = d.putExpiryTime;
  if (t <= 0.0)
    return std::max(Gbs(true, S, Xc, Tc, r, b, v), Gbs(false, S, Xp, Tp, r, b, v));
  // The spot at the choice above which the call is worth more than the put: the call
  // less the put rises from -Xp e^{-r(Tp - t)} to infinity in the spot, so there is one.
  const double tc = Tc - t, tp = Tp - t;
  const double I = CriticalSpot(
      [&](double x) { return Gbs(true, x, Xc, tc, r, b, v) - Gbs(false, x, Xp, tp, r, b, v); },
      0.5 * (Xc + Xp), "critical spot price at the ChoiceDate",
      "the call and the put are never worth the same");
  const double sdt = v * std::sqrt(t), sdc = v * std::sqrt(Tc), sdp = v * std::sqrt(Tp);
  const double d1 = (std::log(S / I) + (b + 0.5 * v * v) * t) / sdt, d2 = d1 - sdt;
  const double y1 = (std::log(S / Xc) + (b + 0.5 * v * v) * Tc) / sdc;
  const double y2 = (std::log(S / Xp) + (b + 0.5 * v * v) * Tp) / sdp;
  const double rho1 = std::sqrt(t / Tc), rho2 = std::sqrt(t / Tp);
  return S * std::exp((b - r) * Tc) * BivariateCumNormal(d1, y1, rho1) -
         Xc * std::exp(-r * Tc) * BivariateCumNormal(d2, y1 - sdc, rho1) -
         S * std::exp((b - r) * Tp) * BivariateCumNormal(-d1, -y2, rho2) +
         Xp * std::exp(-r * Tp) * BivariateCumNormal(-d2, -y2 + sdp, rho2);
}

TComplexChooserDeal CheckedComplexChooser(double spot, double strikeCall, double strikePut,
                                          double riskFree, double carry, double volatility,
                                          double choiceTime, double callExpiryTime,
                                          double putExpiryTime, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strikeCall, "StrikeCall");
  CheckPositive(strikePut, "StrikePut");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckTime(choiceTime, kChoiceTime);
  CheckTime(callExpiryTime, "time to the call's expiry (ValueDate to ExpiryDateCall)");
  CheckTime(putExpiryTime, "time to the put's expiry (ValueDate to ExpiryDatePut)");
  if (choiceTime > callExpiryTime || choiceTime > putExpiryTime)
    Refuse("Error - the ChoiceDate must not be after the ExpiryDateCall or the ExpiryDatePut");
  return {spot,   strikeCall, strikePut,      riskFree,     carry,
          volatility, choiceTime, callExpiryTime, putExpiryTime};
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool SimpleChooserOption(double spot, double strike, double riskFree, double carry,
                                   double volatility, double choiceTime, double expiryTime,
                                   QvExoticFigures* figures, char* errorText,
                                   int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TSimpleChooserDeal deal = CheckedSimpleChooser(spot, strike, riskFree, carry,
                                                         volatility, choiceTime, expiryTime,
                                                         true);
    WriteSingleAssetFigures(request, deal, SimpleChooserValue, kSimpleChooserRoles);
  });
}

QVMOD_API bool SimpleChooserOptionImp(double spot, double strike, double riskFree,
                                      double carry, double, double choiceTime,
                                      double expiryTime, double optionValue,
                                      double* impliedValue, char* errorText,
                                      int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TSimpleChooserDeal deal = CheckedSimpleChooser(spot, strike, riskFree, carry, 0.0,
                                                         choiceTime, expiryTime, false);
    request.Solve(deal, &TSimpleChooserDeal::volatility, ImpliedInput::Volatility,
                  SimpleChooserValue);
  });
}

QVMOD_API bool ComplexChooserOption(double spot, double strikeCall, double strikePut,
                                    double riskFree, double carry, double volatility,
                                    double choiceTime, double callExpiryTime,
                                    double putExpiryTime, QvExoticFigures* figures,
                                    char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TComplexChooserDeal deal =
        CheckedComplexChooser(spot, strikeCall, strikePut, riskFree, carry, volatility,
                              choiceTime, callExpiryTime, putExpiryTime, true);
    WriteSingleAssetFigures(request, deal, ComplexChooserValue, kComplexChooserRoles);
  });
}

QVMOD_API bool ComplexChooserOptionImp(double spot, double strikeCall, double strikePut,
                                       double riskFree, double carry, double,
                                       double choiceTime, double callExpiryTime,
                                       double putExpiryTime, double optionValue,
                                       double* impliedValue, char* errorText,
                                       int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TComplexChooserDeal deal =
        CheckedComplexChooser(spot, strikeCall, strikePut, riskFree, carry, 0.0, choiceTime,
                              callExpiryTime, putExpiryTime, false);
    request.Solve(deal, &TComplexChooserDeal::volatility, ImpliedInput::Volatility,
                  ComplexChooserValue);
  });
}
