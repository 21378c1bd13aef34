// Options to exchange one asset for another: European (Margrabe) and American
// (Bjerksund and Stensland's 1993 approximation), with their implied correlations. Both
// are a call on Q1 S1 struck at Q2 S2 in units of asset two: rate r - b2, carry b1 - b2
// and the volatility of the ratio, sqrt(s1^2 + s2^2 - 2 rho s1 s2).
#include <algorithm>
#include <cmath>

#include "ExoticFrame.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {
namespace {

struct TExchangeDeal {
  double spotOne, spotTwo, quantityOne, quantityTwo, riskFree, carryOne, carryTwo;
  double volatilityOne, volatilityTwo, expiryTime, correlation;
};

constexpr auto kExchangeRoles = PlainTwoAssetRoles<TExchangeDeal>();

double RatioVolatility(const TExchangeDeal& d) {
  const double s1 = d.volatilityOne, s2 = d.volatilityTwo;
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - 2.0 * d.correlation * s1 * s2));
}

double EuropeanExchangeValue(const TExchangeDeal& d) {
  return Gbs(true, d.quantityOne * d.spotOne, d.quantityTwo * d.spotTwo, d.expiryTime,
             d.riskFree - d.carryTwo, d.carryOne - d.carryTwo, RatioVolatility(d));
}

// Bjerksund and Stensland (1993): an American call as the value of exercising at a flat
// trigger I, I = B0 + (B_inf - B0)(1 - e^{h}) with the 1993 paper's
// h = -(bT + 2 sigma sqrt(T)) B0 / (B_inf - B0). beta is the root above 1 of
// sigma^2 beta (beta - 1) / 2 + b beta - r = 0, which exists whenever b < r (at beta = 1
// the quadratic is b - r < 0), a rate of 0 or below included.
double BjerksundStensland1993Call(double S, double X, double T, double r, double b,
                                  double v) {
  const double v2 = v * v, sd = v * std::sqrt(T);
  const double beta = (0.5 - b / v2) + std::sqrt((b / v2 - 0.5) * (b / v2 - 0.5) + 2.0 * r / v2);
  const double bInfinity = beta / (beta - 1.0) * X;
  const double b0 = std::max(X, r / (r - b) * X);
  // The trigger's heuristic needs h < 0 (I above B0): with a carry below -2 sigma / sqrt(T)
  // it would put I under B0, where the formula is no longer an exercise strategy's value.
  if (!(b * T + 2.0 * sd > 0.0) || !(bInfinity > b0))
    Refuse("Error - Bjerksund and Stensland's approximation does not apply to this exchange: the carry of "
           "asset one over asset two over the life is at or below twice the ratio's standard deviation below 0");
  const double h = -(b * T + 2.0 * sd) * b0 / (bInfinity - b0);
  const double I = b0 + (bInfinity - b0) * (1.0 - std::exp(h));
  if (S >= I) return S - X;
  const double alpha = (I - X) * std::pow(I, -beta);
  auto phi = [&](double gamma, double H) {
    const double lambda = (-r + gamma * b + 0.5 * gamma * (gamma - 1.0) * v2) * T;
    const double dd = -(std::log(S / H) + (b + (gamma - 0.5) * v2) * T) / sd;
    const double kappa = 2.0 * b / v2 + (2.0 * gamma - 1.0);
    return std::exp(lambda) * std::pow(S, gamma) *
           (CumNormal(dd) - std::pow(I / S, kappa) * CumNormal(dd - 2.0 * std::log(I / S) / sd));
  };
  return alpha * std::pow(S, beta) - alpha * phi(beta, I) + phi(1.0, I) - phi(1.0, X) -
         X * phi(0.0, I) + X * phi(0.0, X);
}

double AmericanExchangeValue(const TExchangeDeal& d) {
  const double S = d.quantityOne * d.spotOne, X = d.quantityTwo * d.spotTwo;
  const double r = d.riskFree - d.carryTwo, b = d.carryOne - d.carryTwo, T = d.expiryTime;
  const double v = RatioVolatility(d);
  // Never exercised early while asset one carries at least the rate: the European value.
  if (b >= r || T <= 0.0) return EuropeanExchangeValue(d);
  if (v > 0.0) return BjerksundStensland1993Call(S, X, T, r, b, v);
  // A ratio without volatility moves with its carry alone: exercise at the best time,
  // now, at expiry, or where e^{bt} = r X / ((r - b) S).
  auto at = [&](double t) { return S * std::exp((b - r) * t) - X * std::exp(-r * t); };
  double best = std::max({0.0, at(0.0), at(T)});
  if (b != 0.0) {
    const double t = std::log(r * X / ((r - b) * S)) / b;
    if (t > 0.0 && t < T) best = std::max(best, at(t));
  }
  return best;
}

TExchangeDeal CheckedExchange(double spotOne, double spotTwo, double quantityOne,
                              double quantityTwo, double riskFree, double carryOne,
                              double carryTwo, double volatilityOne, double volatilityTwo,
                              double expiryTime, double correlation, bool checkCorrelation) {
  CheckPositive(spotOne, "SpotOne");
  CheckPositive(spotTwo, "SpotTwo");
  CheckPositive(quantityOne, "QuantityOne");
  CheckPositive(quantityTwo, "QuantityTwo");
  const TExchangeDeal deal = {spotOne,  spotTwo,       quantityOne,   quantityTwo, riskFree,   carryOne,
                              carryTwo, volatilityOne, volatilityTwo, expiryTime,  correlation};
  CheckTwoAssetMarket(deal, checkCorrelation);
  return deal;
}

bool ValueExchange(double (*model)(const TExchangeDeal&), double spotOne, double spotTwo,
                   double quantityOne, double quantityTwo, double riskFree, double carryOne,
                   double carryTwo, double volatilityOne, double volatilityTwo,
                   double expiryTime, double correlation, QvExoticFigures* figures,
                   char* errorText, int32_t outputFlag) {
  return GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, kExoticTwoAssetLayout);
    const TExchangeDeal deal =
        CheckedExchange(spotOne, spotTwo, quantityOne, quantityTwo, riskFree, carryOne,
                        carryTwo, volatilityOne, volatilityTwo, expiryTime, correlation, true);
    WriteTwoAssetFigures(request, deal, model, kExchangeRoles);
  });
}

bool ImplyExchange(double (*model)(const TExchangeDeal&), double spotOne, double spotTwo,
                   double quantityOne, double quantityTwo, double riskFree, double carryOne,
                   double carryTwo, double volatilityOne, double volatilityTwo,
                   double expiryTime, double optionValue, double* impliedValue,
                   char* errorText, int32_t outputFlag) {
  return GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TExchangeDeal deal =
        CheckedExchange(spotOne, spotTwo, quantityOne, quantityTwo, riskFree, carryOne,
                        carryTwo, volatilityOne, volatilityTwo, expiryTime, 0.0, false);
    request.Solve(deal, &TExchangeDeal::correlation, ImpliedInput::Correlation, model);
  });
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool EuropeanAssetExchangeCall(double spotOne, double spotTwo, double quantityOne,
                                         double quantityTwo, double riskFree,
                                         double carryOne, double carryTwo,
                                         double volatilityOne, double volatilityTwo,
                                         double expiryTime, double correlation,
                                         QvExoticFigures* figures, char* errorText,
                                         int32_t outputFlag) {
  return ValueExchange(EuropeanExchangeValue, spotOne, spotTwo, quantityOne, quantityTwo,
                       riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo, expiryTime,
                       correlation, figures, errorText, outputFlag);
}

QVMOD_API bool EuropeanAssetExchangeCallImp(double spotOne, double spotTwo,
                                            double quantityOne, double quantityTwo,
                                            double riskFree, double carryOne,
                                            double carryTwo, double volatilityOne,
                                            double volatilityTwo, double expiryTime, double,
                                            double optionValue, double* impliedValue,
                                            char* errorText, int32_t outputFlag) {
  return ImplyExchange(EuropeanExchangeValue, spotOne, spotTwo, quantityOne, quantityTwo,
                       riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo, expiryTime,
                       optionValue, impliedValue, errorText, outputFlag);
}

QVMOD_API bool AmericanAssetExchangeCall(double spotOne, double spotTwo, double quantityOne,
                                         double quantityTwo, double riskFree,
                                         double carryOne, double carryTwo,
                                         double volatilityOne, double volatilityTwo,
                                         double expiryTime, double correlation,
                                         QvExoticFigures* figures, char* errorText,
                                         int32_t outputFlag) {
  return ValueExchange(AmericanExchangeValue, spotOne, spotTwo, quantityOne, quantityTwo,
                       riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo, expiryTime,
                       correlation, figures, errorText, outputFlag);
}

QVMOD_API bool AmericanAssetExchangeCallImp(double spotOne, double spotTwo,
                                            double quantityOne, double quantityTwo,
                                            double riskFree, double carryOne,
                                            double carryTwo, double volatilityOne,
                                            double volatilityTwo, double expiryTime, double,
                                            double optionValue, double* impliedValue,
                                            char* errorText, int32_t outputFlag) {
  return ImplyExchange(AmericanExchangeValue, spotOne, spotTwo, quantityOne, quantityTwo,
                       riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo, expiryTime,
                       optionValue, impliedValue, errorText, outputFlag);
}
