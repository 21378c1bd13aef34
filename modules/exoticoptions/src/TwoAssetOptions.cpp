// Options on two correlated assets: on the maximum or minimum of two (Stulz), spread
// options on two futures (Kirk's approximation) and two-asset correlation options
// (Zhang), each with its implied correlation.
#include <algorithm>
#include <cmath>

#include "ExoticFrame.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {

using qvshared::BivariateCumNormal;

namespace {

double ClampCorrelation(double rho) { return std::min(1.0, std::max(-1.0, rho)); }

// ----------------------------------------------------------------------------------
// On the maximum or the minimum.

struct TMaxMinDeal {
  bool call, onMaximum;
  double spotOne, spotTwo, strike, riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo;
  double expiryTime, correlation;
};

constexpr auto kMaxMinRoles = PlainTwoAssetRoles<TMaxMinDeal>();

// The call on the maximum or minimum struck at X (X = 0: the maximum or minimum itself).
double StulzCall(const TMaxMinDeal& d, double X) {
  const double S1 = d.spotOne, S2 = d.spotTwo, r = d.riskFree, b1 = d.carryOne, b2 = d.carryTwo;
  const double v1 = d.volatilityOne, v2 = d.volatilityTwo, rho = d.correlation, T = d.expiryTime;
  const double v = std::sqrt(std::max(0.0, v1 * v1 + v2 * v2 - 2.0 * rho * v1 * v2));
  const double f1 = S1 * std::exp((b1 - r) * T), f2 = S2 * std::exp((b2 - r) * T);
  const double df = std::exp(-r * T), sd = v * std::sqrt(T);
  if (!(sd > 0.0)) {
    // The ratio of the two is fixed: one asset is always the larger.
    const bool oneLarger = std::log(S1 / S2) + (b1 - b2) * T >= 0.0;
    const bool onOne = oneLarger == d.onMaximum;
    return X > 0.0 ? Gbs(true, onOne ? S1 : S2, X, T, r, onOne ? b1 : b2, onOne ? v1 : v2)
                   : (onOne ? f1 : f2);
  }
  const double dd = (std::log(S1 / S2) + (b1 - b2 + 0.5 * v * v) * T) / sd;
  if (X <= 0.0)
    return d.onMaximum ? f2 + f1 * CumNormal(dd) - f2 * CumNormal(dd - sd)
                       : f1 - f1 * CumNormal(dd) + f2 * CumNormal(dd - sd);
  const double sd1 = v1 * std::sqrt(T), sd2 = v2 * std::sqrt(T);
  const double y1 = (std::log(S1 / X) + (b1 + 0.5 * v1 * v1) * T) / sd1;
  const double y2 = (std::log(S2 / X) + (b2 + 0.5 * v2 * v2) * T) / sd2;
  const double rho1 = ClampCorrelation((v1 - rho * v2) / v);
  const double rho2 = ClampCorrelation((v2 - rho * v1) / v);
  if (d.onMaximum)
    return f1 * BivariateCumNormal(y1, dd, rho1) + f2 * BivariateCumNormal(y2, -dd + sd, rho2) -
           X * df * (1.0 - BivariateCumNormal(-y1 + sd1, -y2 + sd2, rho));
  return f1 * BivariateCumNormal(y1, -dd, -rho1) + f2 * BivariateCumNormal(y2, dd - sd, -rho2) -
         X * df * BivariateCumNormal(y1 - sd1, y2 - sd2, rho);
}

double MaxMinValue(const TMaxMinDeal& d) {
  const double X = d.strike, T = d.expiryTime;
  if (T <= 0.0) {
    const double extreme = d.onMaximum ? std::max(d.spotOne, d.spotTwo)
                                       : std::min(d.spotOne, d.spotTwo);
    return std::max(d.call ? extreme - X : X - extreme, 0.0);
  }
  if (d.call) return StulzCall(d, X);
  // Put-call parity on the extreme.
  return X * std::exp(-d.riskFree * T) - StulzCall(d, 0.0) + StulzCall(d, X);
}

TMaxMinDeal CheckedMaxMin(bool call, bool onMaximum, double spotOne, double spotTwo,
                          double strike, double riskFree, double carryOne, double carryTwo,
                          double volatilityOne, double volatilityTwo, double expiryTime,
                          double correlation, bool checkCorrelation) {
  CheckPositive(spotOne, "SpotOne");
  CheckPositive(spotTwo, "SpotTwo");
  CheckPositive(strike, "Strike");
  const TMaxMinDeal deal = {call,     onMaximum, spotOne,       spotTwo,       strike,     riskFree,
                            carryOne, carryTwo,  volatilityOne, volatilityTwo, expiryTime, correlation};
  CheckTwoAssetMarket(deal, checkCorrelation);
  return deal;
}

// ----------------------------------------------------------------------------------
// Spread on two futures: F1 - F2 - X as F1 against the strike F2 + X, whose volatility
// Kirk freezes at F2's share of it.

struct TSpreadDeal {
  bool call;
  double priceOne, priceTwo, strike, riskFree, volatilityOne, volatilityTwo, expiryTime;
  double correlation;
};

constexpr TTwoAssetRoles<TSpreadDeal> kSpreadRoles = {
    &TSpreadDeal::priceOne,      &TSpreadDeal::priceTwo,    &TSpreadDeal::volatilityOne,
    &TSpreadDeal::volatilityTwo, &TSpreadDeal::correlation, &TSpreadDeal::riskFree,
    nullptr,                     nullptr,                   &TSpreadDeal::expiryTime,
    &LengthenExpiry<TSpreadDeal>};

double KirkValue(const TSpreadDeal& d) {
  const double strikeTwo = d.priceTwo + d.strike;
  if (!(strikeTwo > 0.0))
    Refuse("Error - the PriceTwo plus the Strike must be greater than zero");
  const double w = d.priceTwo / strikeTwo, v1 = d.volatilityOne, v2 = d.volatilityTwo * w;
  const double v = std::sqrt(std::max(0.0, v1 * v1 + v2 * v2 - 2.0 * d.correlation * v1 * v2));
  return strikeTwo * Gbs(d.call, d.priceOne / strikeTwo, 1.0, d.expiryTime, d.riskFree, 0.0, v);
}

TSpreadDeal CheckedSpread(bool call, double priceOne, double priceTwo, double strike,
                          double riskFree, double volatilityOne, double volatilityTwo,
                          double expiryTime, double correlation, bool checkCorrelation) {
  CheckPositive(priceOne, "PriceOne");
  CheckPositive(priceTwo, "PriceTwo");
  CheckFinite(strike, "Strike");
  if (!(priceTwo + strike > 0.0))
    Refuse("Error - the PriceTwo plus the Strike must be greater than zero");
  CheckFinite(riskFree, "RiskFree");
  CheckVolatility(volatilityOne, "VolatilityOne");
  CheckVolatility(volatilityTwo, "VolatilityTwo");
  CheckExpiryTime(expiryTime);
  if (checkCorrelation) CheckCorrelation(correlation);
  return {call,          priceOne,      priceTwo,   strike,     riskFree,
          volatilityOne, volatilityTwo, expiryTime, correlation};
}

// ----------------------------------------------------------------------------------
// Two-asset correlation: the option on asset two, paid only if asset one ends beyond its
// own strike on the same side.

struct TCorrelationDeal {
  bool call;
  double spotOne, spotTwo, strikeOne, strikeTwo, riskFree, carryOne, carryTwo;
  double volatilityOne, volatilityTwo, expiryTime, correlation;
};

constexpr auto kCorrelationRoles = PlainTwoAssetRoles<TCorrelationDeal>();

double ZhangValue(const TCorrelationDeal& d) {
  const double S1 = d.spotOne, S2 = d.spotTwo, X1 = d.strikeOne, X2 = d.strikeTwo;
  const double r = d.riskFree, T = d.expiryTime, rho = d.correlation;
  if (T <= 0.0) {
    if (d.call) return S1 > X1 ? std::max(S2 - X2, 0.0) : 0.0;
    return S1 < X1 ? std::max(X2 - S2, 0.0) : 0.0;
  }
  const double sd1 = d.volatilityOne * std::sqrt(T), sd2 = d.volatilityTwo * std::sqrt(T);
  const double y1 = (std::log(S1 / X1) + (d.carryOne - 0.5 * d.volatilityOne * d.volatilityOne) * T) / sd1;
  const double y2 = (std::log(S2 / X2) + (d.carryTwo - 0.5 * d.volatilityTwo * d.volatilityTwo) * T) / sd2;
  const double forward = S2 * std::exp((d.carryTwo - r) * T), df = X2 * std::exp(-r * T);
  if (d.call)
    return forward * BivariateCumNormal(y2 + sd2, y1 + rho * sd2, rho) -
           df * BivariateCumNormal(y2, y1, rho);
  return df * BivariateCumNormal(-y2, -y1, rho) -
         forward * BivariateCumNormal(-y2 - sd2, -y1 - rho * sd2, rho);
}

TCorrelationDeal CheckedCorrelation(bool call, double spotOne, double spotTwo,
                                    double strikeOne, double strikeTwo, double riskFree,
                                    double carryOne, double carryTwo, double volatilityOne,
                                    double volatilityTwo, double expiryTime,
                                    double correlation, bool checkCorrelation) {
  CheckPositive(spotOne, "SpotOne");
  CheckPositive(spotTwo, "SpotTwo");
  CheckPositive(strikeOne, "StrikeOne");
  CheckPositive(strikeTwo, "StrikeTwo");
  const TCorrelationDeal deal = {call,     spotOne,  spotTwo,       strikeOne,     strikeTwo,  riskFree,
                                 carryOne, carryTwo, volatilityOne, volatilityTwo, expiryTime, correlation};
  CheckTwoAssetMarket(deal, checkCorrelation);
  return deal;
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool MaxMinOption(bool call, bool onMaximum, double spotOne, double spotTwo,
                            double strike, double riskFree, double carryOne, double carryTwo,
                            double volatilityOne, double volatilityTwo, double expiryTime,
                            double correlation, QvExoticFigures* figures, char* errorText,
                            int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticTwoAssetLayout);
    const TMaxMinDeal deal =
        CheckedMaxMin(call, onMaximum, spotOne, spotTwo, strike, riskFree, carryOne, carryTwo,
                      volatilityOne, volatilityTwo, expiryTime, correlation, true);
    WriteTwoAssetFigures(request, deal, MaxMinValue, kMaxMinRoles);
  });
}

QVMOD_API bool MaxMinOptionImp(bool call, bool onMaximum, double spotOne, double spotTwo,
                               double strike, double riskFree, double carryOne,
                               double carryTwo, double volatilityOne, double volatilityTwo,
                               double expiryTime, double, double optionValue,
                               double* impliedValue, char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TMaxMinDeal deal =
        CheckedMaxMin(call, onMaximum, spotOne, spotTwo, strike, riskFree, carryOne, carryTwo,
                      volatilityOne, volatilityTwo, expiryTime, 0.0, false);
    request.Solve(deal, &TMaxMinDeal::correlation, ImpliedInput::Correlation, MaxMinValue);
  });
}

QVMOD_API bool FuturesSpreadOption(bool call, double priceOne, double priceTwo,
                                   double strike, double riskFree, double volatilityOne,
                                   double volatilityTwo, double expiryTime,
                                   double correlation, QvExoticFigures* figures,
                                   char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSpreadLayout);
    const TSpreadDeal deal = CheckedSpread(call, priceOne, priceTwo, strike, riskFree,
                                           volatilityOne, volatilityTwo, expiryTime,
                                           correlation, true);
    WriteTwoAssetFigures(request, deal, KirkValue, kSpreadRoles);
  });
}

QVMOD_API bool FuturesSpreadOptionImp(bool call, double priceOne, double priceTwo,
                                      double strike, double riskFree, double volatilityOne,
                                      double volatilityTwo, double expiryTime, double,
                                      double optionValue, double* impliedValue,
                                      char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TSpreadDeal deal = CheckedSpread(call, priceOne, priceTwo, strike, riskFree,
                                           volatilityOne, volatilityTwo, expiryTime, 0.0, false);
    request.Solve(deal, &TSpreadDeal::correlation, ImpliedInput::Correlation, KirkValue);
  });
}

QVMOD_API bool TwoAssetCorrelationOption(bool call, double spotOne, double spotTwo,
                                         double strikeOne, double strikeTwo, double riskFree,
                                         double carryOne, double carryTwo,
                                         double volatilityOne, double volatilityTwo,
                                         double expiryTime, double correlation,
                                         QvExoticFigures* figures, char* errorText,
                                         int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticTwoAssetLayout);
    const TCorrelationDeal deal =
        CheckedCorrelation(call, spotOne, spotTwo, strikeOne, strikeTwo, riskFree, carryOne,
                           carryTwo, volatilityOne, volatilityTwo, expiryTime, correlation, true);
    WriteTwoAssetFigures(request, deal, ZhangValue, kCorrelationRoles);
  });
}

QVMOD_API bool TwoAssetCorrelationOptionImp(bool call, double spotOne, double spotTwo,
                                            double strikeOne, double strikeTwo,
                                            double riskFree, double carryOne,
                                            double carryTwo, double volatilityOne,
                                            double volatilityTwo, double expiryTime, double,
                                            double optionValue, double* impliedValue,
                                            char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TCorrelationDeal deal =
        CheckedCorrelation(call, spotOne, spotTwo, strikeOne, strikeTwo, riskFree, carryOne,
                           carryTwo, volatilityOne, volatilityTwo, expiryTime, 0.0, false);
    request.Solve(deal, &TCorrelationDeal::correlation, ImpliedInput::Correlation, ZhangValue);
  });
}
