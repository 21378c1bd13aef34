// Currency-linked options (Reiner; the takeover call by Schnabel and Wei): options on a
// foreign equity struck in domestic currency, quantos, equity-linked foreign-exchange
// options and takeover foreign-exchange calls, each with its implied volatility.
// Exchange rates are domestic currency per unit of foreign currency.
#include <algorithm>
#include <cmath>

#include "ExoticFrame.h"
#include "qvshared/BivariateNormal.h"

namespace qvmod::exotic {

using qvshared::BivariateCumNormal;

namespace {

// The figures in the foreign currency are the domestic ones over the spot exchange rate.
double Stated(bool foreignValue, double domestic, double spotExchangeRate) {
  return foreignValue ? domestic / spotExchangeRate : domestic;
}

// ----------------------------------------------------------------------------------
// On a foreign equity struck in domestic currency: E S is a domestic asset with yield q
// and the volatility of the product.

struct TForeignEquityDeal {
  bool call, foreignValue;
  double spot, strike, riskFree, exchangeRate, dividendYield, assetVolatility, rateVolatility;
  double expiryTime, correlation;
};

constexpr TSingleAssetRoles<TForeignEquityDeal> kForeignEquityRoles = {
    &TForeignEquityDeal::spot,     &TForeignEquityDeal::assetVolatility,
    &TForeignEquityDeal::riskFree, &TForeignEquityDeal::dividendYield,
    &TForeignEquityDeal::expiryTime, &LengthenExpiry<TForeignEquityDeal>};

double ForeignEquityValue(const TForeignEquityDeal& d) {
  const double sS = d.assetVolatility, sE = d.rateVolatility;
  const double v = std::sqrt(std::max(0.0, sS * sS + sE * sE + 2.0 * d.correlation * sS * sE));
  const double domestic = Gbs(d.call, d.exchangeRate * d.spot, d.strike, d.expiryTime,
                              d.riskFree, d.riskFree - d.dividendYield, v);
  return Stated(d.foreignValue, domestic, d.exchangeRate);
}

TForeignEquityDeal CheckedForeignEquity(bool call, bool foreignValue, double spot,
                                        double strike, double riskFree, double exchangeRate,
                                        double dividendYield, double assetVolatility,
                                        double rateVolatility, double expiryTime,
                                        double correlation, bool checkAssetVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckFinite(riskFree, "RiskFree");
  CheckPositive(exchangeRate, "ExchangeRate");
  CheckFinite(dividendYield, "DividendYield");
  if (checkAssetVolatility) CheckVolatility(assetVolatility, "AssetVolatility");
  CheckVolatility(rateVolatility, "RateVolatility");
  CheckExpiryTime(expiryTime);
  CheckCorrelation(correlation);
  return {call,           foreignValue,    spot,           strike,     riskFree,   exchangeRate,
          dividendYield,  assetVolatility, rateVolatility, expiryTime, correlation};
}

// ----------------------------------------------------------------------------------
// Quanto: the foreign payoff paid at a fixed rate; the equity drifts at rf - q less the
// covariance under the domestic measure.

struct TQuantoDeal {
  bool call, foreignValue;
  double spot, strike, riskFreeDomestic, riskFreeForeign, dividendYield, assetVolatility;
  double rateVolatility, expiryTime, correlation, fxRateFixed, fxRateSpot;
};

constexpr TSingleAssetRoles<TQuantoDeal> kQuantoRoles = {
    &TQuantoDeal::spot,           &TQuantoDeal::assetVolatility,
    &TQuantoDeal::riskFreeDomestic, &TQuantoDeal::dividendYield,
    &TQuantoDeal::expiryTime,     &LengthenExpiry<TQuantoDeal>};

double QuantoValue(const TQuantoDeal& d) {
  const double carry = d.riskFreeForeign - d.dividendYield -
                       d.correlation * d.assetVolatility * d.rateVolatility;
  const double domestic = d.fxRateFixed * Gbs(d.call, d.spot, d.strike, d.expiryTime,
                                              d.riskFreeDomestic, carry, d.assetVolatility);
  return Stated(d.foreignValue, domestic, d.fxRateSpot);
}

TQuantoDeal CheckedQuanto(bool call, bool foreignValue, double spot, double strike,
                          double riskFreeDomestic, double riskFreeForeign, double dividendYield,
                          double assetVolatility, double rateVolatility, double expiryTime,
                          double correlation, double fxRateFixed, double fxRateSpot,
                          bool checkAssetVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckFinite(riskFreeDomestic, "RiskFreeD");
  CheckFinite(riskFreeForeign, "RiskFreeF");
  CheckFinite(dividendYield, "DividendYield");
  if (checkAssetVolatility) CheckVolatility(assetVolatility, "AssetVolatility");
  CheckVolatility(rateVolatility, "RateVolatility");
  CheckExpiryTime(expiryTime);
  CheckCorrelation(correlation);
  CheckPositive(fxRateFixed, "FXRateFixed");
  CheckPositive(fxRateSpot, "FXRateSpot");
  return {call,           foreignValue, spot,        strike,      riskFreeDomestic,
          riskFreeForeign, dividendYield, assetVolatility, rateVolatility, expiryTime,
          correlation,    fxRateFixed,  fxRateSpot};
}

// ----------------------------------------------------------------------------------
// Equity-linked foreign exchange: S_T max(+-(E_T - X), 0). With the equity's value as
// numeraire the exchange rate drifts at rd - rf + rho sE sS, and the payoff is S times a
// Garman-Kohlhagen option at rate rd - rf + q + rho sE sS.

struct TEquityLinkedDeal {
  bool call, foreignValue;
  double spot, strike, riskFreeDomestic, riskFreeForeign, dividendYield, assetVolatility;
  double rateVolatility, expiryTime, correlation, exchangeRate;
};

constexpr TSingleAssetRoles<TEquityLinkedDeal> kEquityLinkedRoles = {
    &TEquityLinkedDeal::exchangeRate,     &TEquityLinkedDeal::rateVolatility,
    &TEquityLinkedDeal::riskFreeDomestic, &TEquityLinkedDeal::riskFreeForeign,
    &TEquityLinkedDeal::expiryTime,       &LengthenExpiry<TEquityLinkedDeal>};

double EquityLinkedValue(const TEquityLinkedDeal& d) {
  const double covariance = d.correlation * d.assetVolatility * d.rateVolatility;
  const double carry = d.riskFreeDomestic - d.riskFreeForeign + covariance;
  const double domestic = d.spot * Gbs(d.call, d.exchangeRate, d.strike, d.expiryTime,
                                       carry + d.dividendYield, carry, d.rateVolatility);
  return Stated(d.foreignValue, domestic, d.exchangeRate);
}

TEquityLinkedDeal CheckedEquityLinked(bool call, bool foreignValue, double spot, double strike,
                                      double riskFreeDomestic, double riskFreeForeign,
                                      double dividendYield, double assetVolatility,
                                      double rateVolatility, double expiryTime,
                                      double correlation, double exchangeRate,
                                      bool checkRateVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckFinite(riskFreeDomestic, "RiskFreeD");
  CheckFinite(riskFreeForeign, "RiskFreeF");
  CheckFinite(dividendYield, "DividendYield");
  CheckVolatility(assetVolatility, "AssetVolatility");
  if (checkRateVolatility) CheckVolatility(rateVolatility, "RateVolatility");
  CheckExpiryTime(expiryTime);
  CheckCorrelation(correlation);
  CheckPositive(exchangeRate, "ExchangeRate");
  return {call,           foreignValue,  spot,            strike,         riskFreeDomestic,
          riskFreeForeign, dividendYield, assetVolatility, rateVolatility, expiryTime,
          correlation,    exchangeRate};
}

// ----------------------------------------------------------------------------------
// Takeover call: N max(E_T - X, 0), paid only if the company's foreign value V ends
// below the bid N (the takeover succeeds).

struct TTakeoverDeal {
  double units, strike, companyValue, riskFreeDomestic, riskFreeForeign, assetVolatility;
  double rateVolatility, expiryTime, correlation, exchangeRate;
};

constexpr TSingleAssetRoles<TTakeoverDeal> kTakeoverRoles = {
    &TTakeoverDeal::exchangeRate,     &TTakeoverDeal::rateVolatility,
    &TTakeoverDeal::riskFreeDomestic, &TTakeoverDeal::riskFreeForeign,
    &TTakeoverDeal::expiryTime,       &LengthenExpiry<TTakeoverDeal>};

double TakeoverValue(const TTakeoverDeal& d) {
  const double N = d.units, X = d.strike, V = d.companyValue, E = d.exchangeRate;
  const double rd = d.riskFreeDomestic, rf = d.riskFreeForeign, T = d.expiryTime;
  const double sV = d.assetVolatility, sE = d.rateVolatility, rho = d.correlation;
  if (T <= 0.0) return V < N ? N * std::max(E - X, 0.0) : 0.0;
  const double sdV = sV * std::sqrt(T), sdE = sE * std::sqrt(T);
  const double a1 = (std::log(V / N) + (rf - rho * sE * sV - 0.5 * sV * sV) * T) / sdV;
  const double a2 = (std::log(E / X) + (rd - rf - 0.5 * sE * sE) * T) / sdE;
  return N * (E * std::exp(-rf * T) * BivariateCumNormal(a2 + sdE, -a1 - rho * sdE, -rho) -
              X * std::exp(-rd * T) * BivariateCumNormal(a2, -a1, -rho));
}

TTakeoverDeal CheckedTakeover(double units, double strike, double companyValue,
                              double riskFreeDomestic, double riskFreeForeign,
                              double assetVolatility, double rateVolatility, double expiryTime,
                              double correlation, double exchangeRate,
                              bool checkRateVolatility) {
  CheckPositive(units, "Units");
  CheckPositive(strike, "Strike");
  CheckPositive(companyValue, "CompanyValue");
  CheckFinite(riskFreeDomestic, "RiskFreeD");
  CheckFinite(riskFreeForeign, "RiskFreeF");
  CheckVolatility(assetVolatility, "AssetVolatility");
  if (checkRateVolatility) CheckVolatility(rateVolatility, "RateVolatility");
  CheckExpiryTime(expiryTime);
  CheckCorrelation(correlation);
  CheckPositive(exchangeRate, "ExchangeRate");
  return {units,          strike,     companyValue, riskFreeDomestic, riskFreeForeign,
          assetVolatility, rateVolatility, expiryTime, correlation,  exchangeRate};
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool ForeignEquityOption(bool call, bool foreignValue, double spot, double strike,
                                   double riskFree, double exchangeRate, double dividendYield,
                                   double assetVolatility, double rateVolatility,
                                   double expiryTime, double correlation,
                                   QvExoticFigures* figures, char* errorText,
                                   int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TForeignEquityDeal deal =
        CheckedForeignEquity(call, foreignValue, spot, strike, riskFree, exchangeRate,
                             dividendYield, assetVolatility, rateVolatility, expiryTime,
                             correlation, true);
    WriteSingleAssetFigures(request, deal, ForeignEquityValue, kForeignEquityRoles);
  });
}

QVMOD_API bool ForeignEquityOptionImp(bool call, bool foreignValue, double spot,
                                      double strike, double riskFree, double exchangeRate,
                                      double dividendYield, double, double rateVolatility,
                                      double expiryTime, double correlation,
                                      double optionValue, double* impliedValue,
                                      char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TForeignEquityDeal deal =
        CheckedForeignEquity(call, foreignValue, spot, strike, riskFree, exchangeRate,
                             dividendYield, 0.0, rateVolatility, expiryTime, correlation, false);
    request.Solve(deal, &TForeignEquityDeal::assetVolatility, ImpliedInput::Volatility,
                  ForeignEquityValue);
  });
}

QVMOD_API bool Quanto(bool call, bool foreignValue, double spot, double strike,
                      double riskFreeDomestic, double riskFreeForeign, double dividendYield,
                      double assetVolatility, double rateVolatility, double expiryTime,
                      double correlation, double fxRateFixed, double fxRateSpot,
                      QvExoticFigures* figures, char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TQuantoDeal deal =
        CheckedQuanto(call, foreignValue, spot, strike, riskFreeDomestic, riskFreeForeign,
                      dividendYield, assetVolatility, rateVolatility, expiryTime, correlation,
                      fxRateFixed, fxRateSpot, true);
    WriteSingleAssetFigures(request, deal, QuantoValue, kQuantoRoles);
  });
}

QVMOD_API bool QuantoImp(bool call, bool foreignValue, double spot, double strike,
                         double riskFreeDomestic, double riskFreeForeign,
                         double dividendYield, double, double rateVolatility,
                         double expiryTime, double correlation, double fxRateFixed,
                         double fxRateSpot, double optionValue, double* impliedValue,
                         char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TQuantoDeal deal =
        CheckedQuanto(call, foreignValue, spot, strike, riskFreeDomestic, riskFreeForeign,
                      dividendYield, 0.0, rateVolatility, expiryTime, correlation, fxRateFixed,
                      fxRateSpot, false);
    request.Solve(deal, &TQuantoDeal::assetVolatility, ImpliedInput::Volatility, QuantoValue);
  });
}

QVMOD_API bool EquityLinkedForExOption(bool call, bool foreignValue, double spot,
                                       double strike, double riskFreeDomestic,
                                       double riskFreeForeign, double dividendYield,
                                       double assetVolatility, double rateVolatility,
                                       double expiryTime, double correlation,
                                       double exchangeRate, QvExoticFigures* figures,
                                       char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TEquityLinkedDeal deal =
        CheckedEquityLinked(call, foreignValue, spot, strike, riskFreeDomestic,
                            riskFreeForeign, dividendYield, assetVolatility, rateVolatility,
                            expiryTime, correlation, exchangeRate, true);
    WriteSingleAssetFigures(request, deal, EquityLinkedValue, kEquityLinkedRoles);
  });
}

QVMOD_API bool EquityLinkedForExOptionImp(bool call, bool foreignValue, double spot,
                                          double strike, double riskFreeDomestic,
                                          double riskFreeForeign, double dividendYield,
                                          double assetVolatility, double, double expiryTime,
                                          double correlation, double exchangeRate,
                                          double optionValue, double* impliedValue,
                                          char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TEquityLinkedDeal deal =
        CheckedEquityLinked(call, foreignValue, spot, strike, riskFreeDomestic,
                            riskFreeForeign, dividendYield, assetVolatility, 0.0, expiryTime,
                            correlation, exchangeRate, false);
    request.Solve(deal, &TEquityLinkedDeal::rateVolatility, ImpliedInput::Volatility,
                  EquityLinkedValue);
  });
}

QVMOD_API bool TakeoverForExCallOption(double units, double strike, double companyValue,
                                       double riskFreeDomestic, double riskFreeForeign,
                                       double assetVolatility, double rateVolatility,
                                       double expiryTime, double correlation,
                                       double exchangeRate, QvExoticFigures* figures,
                                       char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TTakeoverDeal deal =
        CheckedTakeover(units, strike, companyValue, riskFreeDomestic, riskFreeForeign,
                        assetVolatility, rateVolatility, expiryTime, correlation, exchangeRate,
                        true);
    WriteSingleAssetFigures(request, deal, TakeoverValue, kTakeoverRoles);
  });
}

QVMOD_API bool TakeoverForExCallOptionImp(double units, double strike, double companyValue,
                                          double riskFreeDomestic, double riskFreeForeign,
                                          double assetVolatility, double, double expiryTime,
                                          double correlation, double exchangeRate,
                                          double optionValue, double* impliedValue,
                                          char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TTakeoverDeal deal =
        CheckedTakeover(units, strike, companyValue, riskFreeDomestic, riskFreeForeign,
                        assetVolatility, 0.0, expiryTime, correlation, exchangeRate, false);
    request.Solve(deal, &TTakeoverDeal::rateVolatility, ImpliedInput::Volatility,
                  TakeoverValue);
  });
}
