// Binary options: gap (Reiner and Rubinstein), cash-or-nothing, asset-or-nothing,
// two-asset cash-or-nothing (Heynen and Kat) and supershare (Hakansson), each with its
// implied volatility (correlation for the two-asset option).
#include <cmath>

#include "BarrierReflection.h"
#include "ExoticFrame.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {

using qvshared::BivariateCumNormal;

namespace {

enum class BinaryKind { Gap, Cash, Asset };

struct TBinaryDeal {
  BinaryKind kind;
  bool call;
  double spot, strike, strikeTwo, payoff, riskFree, carry, volatility, expiryTime;
};

constexpr auto kBinaryRoles = PlainSingleAssetRoles<TBinaryDeal>();

double BinaryValue(const TBinaryDeal& d) {
  const double S = d.spot, r = d.riskFree, b = d.carry, sigma = d.volatility, T = d.expiryTime;
  // Gap: triggered at the strike, struck at the second strike.
  const double trigger = d.strike;
  const double struck = d.kind == BinaryKind::Gap ? d.strikeTwo : d.strike;
  if (T <= 0.0) {
    const bool paid = d.call ? S > trigger : S < trigger;
    if (!paid) return 0.0;
    switch (d.kind) {
      case BinaryKind::Gap: return d.call ? S - struck : struck - S;
      case BinaryKind::Cash: return d.payoff;
      case BinaryKind::Asset: return S;
    }
  }
  const double cash = CashDigital(d.call, S, trigger, r, b, sigma, T);
  const double asset = AssetDigital(d.call, S, trigger, r, b, sigma, T);
  switch (d.kind) {
    case BinaryKind::Gap: return d.call ? asset - struck * cash : struck * cash - asset;
    case BinaryKind::Cash: return d.payoff * cash;
    case BinaryKind::Asset: return asset;
  }
  return 0.0;
}

TBinaryDeal CheckedBinary(BinaryKind kind, bool call, double spot, double strike,
                          double strikeTwo, double payoff, double riskFree, double carry,
                          double volatility, double expiryTime, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  if (kind == BinaryKind::Gap) CheckFinite(strikeTwo, "StrikeTwo");
  CheckFinite(payoff, "Payoff");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckExpiryTime(expiryTime);
  return {kind, call, spot, strike, strikeTwo, payoff, riskFree, carry, volatility, expiryTime};
}

bool ValueBinary(BinaryKind kind, bool call, double spot, double strike, double strikeTwo,
                 double payoff, double riskFree, double carry, double volatility,
                 double expiryTime, QvExoticFigures* figures, char* errorText,
                 int32_t outputFlag) {
  return GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, kExoticSingleAssetLayout);
    const TBinaryDeal deal = CheckedBinary(kind, call, spot, strike, strikeTwo, payoff,
                                           riskFree, carry, volatility, expiryTime, true);
    WriteSingleAssetFigures(request, deal, BinaryValue, kBinaryRoles);
  });
}

bool ImplyBinary(BinaryKind kind, bool call, double spot, double strike, double strikeTwo,
                 double payoff, double riskFree, double carry, double expiryTime,
                 double optionValue, double* impliedValue, char* errorText,
                 int32_t outputFlag) {
  return GuardedExport(errorText, [&] {
    const TBinaryDeal deal = CheckedBinary(kind, call, spot, strike, strikeTwo, payoff,
                                           riskFree, carry, 0.0, expiryTime, false);
    WriteImpliedVolatility(deal, BinaryValue, optionValue, impliedValue, outputFlag);
  });
}

// ----------------------------------------------------------------------------------
// Supershare: pays S_T / XL for XL <= S_T < XH.

struct TSupershareDeal {
  double spot, lower, upper, riskFree, carry, volatility, expiryTime;
};

constexpr auto kSupershareRoles = PlainSingleAssetRoles<TSupershareDeal>();

double SupershareValue(const TSupershareDeal& d) {
  const double S = d.spot, T = d.expiryTime;
  if (T <= 0.0) return (S >= d.lower && S < d.upper) ? S / d.lower : 0.0;
  const double inBand =
      AssetDigital(true, S, d.lower, d.riskFree, d.carry, d.volatility, T) -
      AssetDigital(true, S, d.upper, d.riskFree, d.carry, d.volatility, T);
  return inBand / d.lower;
}

TSupershareDeal CheckedSupershare(double spot, double lower, double upper, double riskFree,
                                  double carry, double volatility, double expiryTime,
                                  bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(lower, "LowerBoundary");
  CheckPositive(upper, "UpperBoundary");
  if (!(lower < upper)) Refuse("Error - the LowerBoundary must be below the UpperBoundary");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckExpiryTime(expiryTime);
  return {spot, lower, upper, riskFree, carry, volatility, expiryTime};
}

// ----------------------------------------------------------------------------------
// Two-asset cash-or-nothing.

struct TTwoAssetCashDeal {
  bool upOne, upTwo;
  double spotOne, spotTwo, strikeOne, strikeTwo, payoff, riskFree, carryOne, carryTwo;
  double volatilityOne, volatilityTwo, expiryTime, correlation;
};

constexpr auto kTwoAssetCashRoles = PlainTwoAssetRoles<TTwoAssetCashDeal>();

double TwoAssetCashValue(const TTwoAssetCashDeal& d) {
  const double T = d.expiryTime;
  if (T <= 0.0) {
    const bool one = d.upOne ? d.spotOne > d.strikeOne : d.spotOne < d.strikeOne;
    const bool two = d.upTwo ? d.spotTwo > d.strikeTwo : d.spotTwo < d.strikeTwo;
    return one && two ? d.payoff : 0.0;
  }
  auto d2 = [T](double S, double X, double b, double sigma) {
    return (std::log(S / X) + (b - 0.5 * sigma * sigma) * T) / (sigma * std::sqrt(T));
  };
  const double e1 = d.upOne ? 1.0 : -1.0, e2 = d.upTwo ? 1.0 : -1.0;
  const double a = e1 * d2(d.spotOne, d.strikeOne, d.carryOne, d.volatilityOne);
  const double c = e2 * d2(d.spotTwo, d.strikeTwo, d.carryTwo, d.volatilityTwo);
  return d.payoff * std::exp(-d.riskFree * T) * BivariateCumNormal(a, c, e1 * e2 * d.correlation);
}

TTwoAssetCashDeal CheckedTwoAssetCash(bool upOne, bool upTwo, double spotOne, double spotTwo,
                                      double strikeOne, double strikeTwo, double payoff,
                                      double riskFree, double carryOne, double carryTwo,
                                      double volatilityOne, double volatilityTwo,
                                      double expiryTime, double correlation,
                                      bool checkCorrelation) {
  CheckPositive(spotOne, "SpotOne");
  CheckPositive(spotTwo, "SpotTwo");
  CheckPositive(strikeOne, "StrikeOne");
  CheckPositive(strikeTwo, "StrikeTwo");
  CheckFinite(payoff, "Payoff");
  const TTwoAssetCashDeal deal = {upOne,    upTwo,    spotOne,  spotTwo,       strikeOne,     strikeTwo,  payoff,
                                  riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo, expiryTime, correlation};
  CheckTwoAssetMarket(deal, checkCorrelation);
  return deal;
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool GapOption(bool call, double spot, double strike, double strikeTwo,
                         double riskFree, double carry, double volatility, double expiryTime,
                         QvExoticFigures* figures, char* errorText, int32_t outputFlag) {
  return ValueBinary(BinaryKind::Gap, call, spot, strike, strikeTwo, 0.0, riskFree, carry,
                     volatility, expiryTime, figures, errorText, outputFlag);
}

QVMOD_API bool GapOptionImp(bool call, double spot, double strike, double strikeTwo,
                            double riskFree, double carry, double, double expiryTime,
                            double optionValue, double* impliedValue, char* errorText,
                            int32_t outputFlag) {
  return ImplyBinary(BinaryKind::Gap, call, spot, strike, strikeTwo, 0.0, riskFree, carry,
                     expiryTime, optionValue, impliedValue, errorText, outputFlag);
}

QVMOD_API bool CashOrNothingOption(bool call, double spot, double strike, double payoff,
                                   double riskFree, double carry, double volatility,
                                   double expiryTime, QvExoticFigures* figures,
                                   char* errorText, int32_t outputFlag) {
  return ValueBinary(BinaryKind::Cash, call, spot, strike, 0.0, payoff, riskFree, carry,
                     volatility, expiryTime, figures, errorText, outputFlag);
}

QVMOD_API bool CashOrNothingOptionImp(bool call, double spot, double strike, double payoff,
                                      double riskFree, double carry, double,
                                      double expiryTime, double optionValue,
                                      double* impliedValue, char* errorText,
                                      int32_t outputFlag) {
  return ImplyBinary(BinaryKind::Cash, call, spot, strike, 0.0, payoff, riskFree, carry,
                     expiryTime, optionValue, impliedValue, errorText, outputFlag);
}

QVMOD_API bool AssetOrNothingOption(bool call, double spot, double strike, double riskFree,
                                    double carry, double volatility, double expiryTime,
                                    QvExoticFigures* figures, char* errorText,
                                    int32_t outputFlag) {
  return ValueBinary(BinaryKind::Asset, call, spot, strike, 0.0, 0.0, riskFree, carry,
                     volatility, expiryTime, figures, errorText, outputFlag);
}

QVMOD_API bool AssetOrNothingOptionImp(bool call, double spot, double strike,
                                       double riskFree, double carry, double,
                                       double expiryTime, double optionValue,
                                       double* impliedValue, char* errorText,
                                       int32_t outputFlag) {
  return ImplyBinary(BinaryKind::Asset, call, spot, strike, 0.0, 0.0, riskFree, carry,
                     expiryTime, optionValue, impliedValue, errorText, outputFlag);
}

QVMOD_API bool SupershareOption(double spot, double lowerBoundary, double upperBoundary,
                                double riskFree, double carry, double volatility,
                                double expiryTime, QvExoticFigures* figures,
                                char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TSupershareDeal deal = CheckedSupershare(spot, lowerBoundary, upperBoundary,
                                                   riskFree, carry, volatility, expiryTime,
                                                   true);
    WriteSingleAssetFigures(request, deal, SupershareValue, kSupershareRoles);
  });
}

QVMOD_API bool SupershareOptionImp(double spot, double lowerBoundary, double upperBoundary,
                                   double riskFree, double carry, double, double expiryTime,
                                   double optionValue, double* impliedValue,
                                   char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const TSupershareDeal deal = CheckedSupershare(spot, lowerBoundary, upperBoundary,
                                                   riskFree, carry, 0.0, expiryTime, false);
    WriteImpliedVolatility(deal, SupershareValue, optionValue, impliedValue, outputFlag);
  });
}

QVMOD_API bool TwoAssetCashOrNothingOption(bool upOne, bool upTwo, double spotOne,
                                           double spotTwo, double strikeOne,
                                           double strikeTwo, double payoff, double riskFree,
                                           double carryOne, double carryTwo,
                                           double volatilityOne, double volatilityTwo,
                                           double expiryTime, double correlation,
                                           QvExoticFigures* figures, char* errorText,
                                           int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticTwoAssetLayout);
    const TTwoAssetCashDeal deal = CheckedTwoAssetCash(
        upOne, upTwo, spotOne, spotTwo, strikeOne, strikeTwo, payoff, riskFree, carryOne,
        carryTwo, volatilityOne, volatilityTwo, expiryTime, correlation, true);
    WriteTwoAssetFigures(request, deal, TwoAssetCashValue, kTwoAssetCashRoles);
  });
}

QVMOD_API bool TwoAssetCashOrNothingOptionImp(bool upOne, bool upTwo, double spotOne,
                                              double spotTwo, double strikeOne,
                                              double strikeTwo, double payoff,
                                              double riskFree, double carryOne,
                                              double carryTwo, double volatilityOne,
                                              double volatilityTwo, double expiryTime,
                                              double, double optionValue,
                                              double* impliedValue, char* errorText,
                                              int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TTwoAssetCashDeal deal = CheckedTwoAssetCash(
        upOne, upTwo, spotOne, spotTwo, strikeOne, strikeTwo, payoff, riskFree, carryOne,
        carryTwo, volatilityOne, volatilityTwo, expiryTime, 0.0, false);
    request.Solve(deal, &TTwoAssetCashDeal::correlation, ImpliedInput::Correlation,
                  TwoAssetCashValue);
  });
}
