// The options that join an asset and an exchange rate: an option on a foreign equity, a
// fixed exchange-rate foreign-equity option (quanto), an equity-linked foreign-exchange
// option and a takeover foreign-exchange call, each with its implied-value twin. The
// module's order differs from the worksheet's: the asset volatility goes before the rate
// volatility everywhere, and the exchange rates move behind the correlation (for the
// foreign equity, between RiskFree and DividendYield).
#include <cstdint>

#include "ExoticFrame.h"
#include "ExoticFunctions.h"

namespace quorvane {

namespace {

using exotic::CRequest;
using exotic::Flag;
using exotic::kVariousFamily;

// The flags, dates, T and the checks shared by the family (CallPut and ForeignValue are
// not read by the takeover call).
struct TCurrencyDeal {
  bool isCall = true;
  bool foreignValue = true;
  double t = 0.0;
};

TCurrencyDeal ReadDeal(CWorksheetCall& call, const CRequest& request, const int32_t* callPut,
                       const int32_t* foreignValue, XLOPER* valueDate, XLOPER* expiryDate, double rateVolatility,
                       double assetVolatility, double correlation) {
  TCurrencyDeal d;
  if (callPut) d.isCall = Flag(*callPut, "CallPut");
  if (foreignValue) d.foreignValue = Flag(*foreignValue, "ForeignValue");
  const exotic::TExpiryDates e = exotic::ReadExpiryDates(valueDate, expiryDate);
  d.t = e.t;
  request.Checks(call, e.value, e.expiry)
      .Volatility(rateVolatility, "RateVolatility")
      .Volatility(assetVolatility, "AssetVolatility")
      .Correlation(correlation, "Correlation");
  return d;
}

void ForeignEquity(CWorksheetCall& call, const CRequest& request, int32_t callPut, int32_t foreignValue,
                   double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
                   double riskFree, double dividendYield, double rateVolatility, double assetVolatility,
                   double correlation) {
  const TCurrencyDeal d = ReadDeal(call, request, &callPut, &foreignValue, valueDate, expiryDate, rateVolatility,
                                   assetVolatility, correlation);
  request.Price<QV_EXPORT(ForeignEquityOption), QV_EXPORT(ForeignEquityOptionImp)>(
      call, d.isCall, d.foreignValue, spot, strike, riskFree, exchangeRate, dividendYield, assetVolatility,
      rateVolatility, d.t, correlation);
}

void FixedRateForeignEquity(CWorksheetCall& call, const CRequest& request, int32_t callPut, int32_t foreignValue,
                            double fxRateSpot, double fxRateFixed, XLOPER* valueDate, XLOPER* expiryDate,
                            double spot, double strike, double riskFreeD, double riskFreeF, double dividendYield,
                            double rateVolatility, double assetVolatility, double correlation) {
  const TCurrencyDeal d = ReadDeal(call, request, &callPut, &foreignValue, valueDate, expiryDate, rateVolatility,
                                   assetVolatility, correlation);
  request.Price<QV_EXPORT(Quanto), QV_EXPORT(QuantoImp)>(call, d.isCall, d.foreignValue, spot, strike, riskFreeD,
                                                        riskFreeF, dividendYield, assetVolatility, rateVolatility,
                                                        d.t, correlation, fxRateFixed, fxRateSpot);
}

void EquityLinked(CWorksheetCall& call, const CRequest& request, int32_t callPut, int32_t foreignValue,
                  double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
                  double riskFreeD, double riskFreeF, double dividendYield, double rateVolatility,
                  double assetVolatility, double correlation) {
  const TCurrencyDeal d = ReadDeal(call, request, &callPut, &foreignValue, valueDate, expiryDate, rateVolatility,
                                   assetVolatility, correlation);
  request.Price<QV_EXPORT(EquityLinkedForExOption), QV_EXPORT(EquityLinkedForExOptionImp)>(
      call, d.isCall, d.foreignValue, spot, strike, riskFreeD, riskFreeF, dividendYield, assetVolatility,
      rateVolatility, d.t, correlation, exchangeRate);
}

// Units is a whole number on the sheet and a double for the module; Strike goes before
// CompanyValue.
void Takeover(CWorksheetCall& call, const CRequest& request, int32_t units, double companyValue,
              double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double strike, double riskFreeD,
              double riskFreeF, double rateVolatility, double assetVolatility, double correlation) {
  const TCurrencyDeal d = ReadDeal(call, request, nullptr, nullptr, valueDate, expiryDate, rateVolatility,
                                   assetVolatility, correlation);
  const double bid = static_cast<double>(units);
  request.Price<QV_EXPORT(TakeoverForExCallOption), QV_EXPORT(TakeoverForExCallOptionImp)>(
      call, bid, strike, companyValue, riskFreeD, riskFreeF, assetVolatility, rateVolatility, d.t, correlation,
      exchangeRate);
}

}  // namespace

// ---- foreign equity (the implied value is the AssetVolatility) ---------------------------------

QV_FUNCTION_ROW(oX_ForeignEquity, "oX_ForeignEquity", "RJJBPPBBBBBBBJ",
                "CallPut,ForeignValue,ExchangeRate,ValueDate,ExpiryDate,Spot,Strike,RiskFree,"
                "DividendYield,RateVolatility,AssetVolatility,Correlation,OutputFlag",
                kCategoryExotic,
                "Calculates the option value and various Greeks for an option on a foreign equity "
                "using Reiner's (1992) method",
                QV_NO_HELPS, 2675, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_ForeignEquity(int32_t callPut, int32_t foreignValue, double exchangeRate,
                                            XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
                                            double riskFree, double dividendYield, double rateVolatility,
                                            double assetVolatility, double correlation, int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ForeignEquity(call, CRequest::Valuation(outputFlag), callPut, foreignValue, exchangeRate, valueDate, expiryDate,
                  spot, strike, riskFree, dividendYield, rateVolatility, assetVolatility, correlation);
  });
}

QV_FUNCTION_ROW(oX_ForeignEquity_Imp, "oX_ForeignEquity_Imp", "RBJJBPPBBBBBBBJ",
                "OptionValue,CallPut,ForeignValue,ExchangeRate,ValueDate,ExpiryDate,Spot,"
                "Strike,RiskFree,DividendYield,RateVolatility,AssetVolatility,Correlation,"
                "OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for an option on a foreign "
                "equity using Reiner's (1992) method",
                QV_NO_HELPS, 2679, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_ForeignEquity_Imp(double optionValue, int32_t callPut, int32_t foreignValue,
                                                double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate,
                                                double spot, double strike, double riskFree, double dividendYield,
                                                double rateVolatility, double assetVolatility, double correlation,
                                                int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ForeignEquity(call, CRequest::Implied(optionValue, outputFlag, "AssetVolatility"), callPut, foreignValue,
                  exchangeRate, valueDate, expiryDate, spot, strike, riskFree, dividendYield, rateVolatility,
                  assetVolatility, correlation);
  });
}

// ---- quanto (the implied value is the AssetVolatility) ---------------------------------------

QV_FUNCTION_ROW(oX_Quanto, "oX_Quanto", "RJJBBPPBBBBBBBBJ",
                "CallPut,ForeignValue,FXRateSpot,FXRateFixed,ValueDate,ExpiryDate,Spot,Strike,"
                "RiskFreeD,RiskFreeF,DividendYield,RateVolatility,AssetVolatility,Correlation,"
                "OutputFlag",
                kCategoryExotic,
                "Values a fixed exchange-rate foreign-equity option (quanto)",
                QV_NO_HELPS, 2676, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Quanto(int32_t callPut, int32_t foreignValue, double fxRateSpot, double fxRateFixed,
                                     XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
                                     double riskFreeD, double riskFreeF, double dividendYield, double rateVolatility,
                                     double assetVolatility, double correlation, int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FixedRateForeignEquity(call, CRequest::Valuation(outputFlag), callPut, foreignValue, fxRateSpot, fxRateFixed,
                           valueDate, expiryDate, spot, strike, riskFreeD, riskFreeF, dividendYield, rateVolatility,
                           assetVolatility, correlation);
  });
}

QV_FUNCTION_ROW(oX_Quanto_Imp, "oX_Quanto_Imp", "RBJJBBPPBBBBBBBBJ",
                "OptionValue,CallPut,ForeignValue,FXRateSpot,FXRateFixed,ValueDate,ExpiryDate,"
                "Spot,Strike,RiskFreeD,RiskFreeF,DividendYield,RateVolatility,AssetVolatility,"
                "Correlation,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for a fixed exchange-rate "
                "foreign-equity option (quanto)",
                QV_NO_HELPS, 2680, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Quanto_Imp(double optionValue, int32_t callPut, int32_t foreignValue,
                                         double fxRateSpot, double fxRateFixed, XLOPER* valueDate,
                                         XLOPER* expiryDate, double spot, double strike, double riskFreeD,
                                         double riskFreeF, double dividendYield, double rateVolatility,
                                         double assetVolatility, double correlation, int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FixedRateForeignEquity(call, CRequest::Implied(optionValue, outputFlag, "AssetVolatility"), callPut,
                           foreignValue, fxRateSpot, fxRateFixed, valueDate, expiryDate, spot, strike, riskFreeD,
                           riskFreeF, dividendYield, rateVolatility, assetVolatility, correlation);
  });
}

// ---- equity-linked foreign exchange (the implied value is the RateVolatility) -----------------

QV_FUNCTION_ROW(oX_EquityLinkedForEx, "oX_EquityLinkedForEx", "RJJBPPBBBBBBBBJ",
                "CallPut,ForeignValue,ExchangeRate,ValueDate,ExpiryDate,Spot,Strike,RiskFreeD,"
                "RiskFreeF,DividendYield,RateVolatility,AssetVolatility,Correlation,OutputFlag",
                kCategoryExotic,
                "Values an equity-linked foreign-exchange option using Reiner's (1992) method",
                QV_NO_HELPS, 2677, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_EquityLinkedForEx(int32_t callPut, int32_t foreignValue, double exchangeRate,
                                                XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
                                                double riskFreeD, double riskFreeF, double dividendYield,
                                                double rateVolatility, double assetVolatility, double correlation,
                                                int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    EquityLinked(call, CRequest::Valuation(outputFlag), callPut, foreignValue, exchangeRate, valueDate, expiryDate,
                 spot, strike, riskFreeD, riskFreeF, dividendYield, rateVolatility, assetVolatility, correlation);
  });
}

QV_FUNCTION_ROW(oX_EquityLinkedForEx_Imp, "oX_EquityLinkedForEx_Imp", "RBJJBPPBBBBBBBBJ",
                "OptionValue,CallPut,ForeignValue,ExchangeRate,ValueDate,ExpiryDate,Spot,"
                "Strike,RiskFreeD,RiskFreeF,DividendYield,RateVolatility,AssetVolatility,"
                "Correlation,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for an equity-linked "
                "foreign-exchange option using Reiner's (1992) method",
                QV_NO_HELPS, 2681, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_EquityLinkedForEx_Imp(double optionValue, int32_t callPut, int32_t foreignValue,
                                                    double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate,
                                                    double spot, double strike, double riskFreeD, double riskFreeF,
                                                    double dividendYield, double rateVolatility,
                                                    double assetVolatility, double correlation,
                                                    int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    EquityLinked(call, CRequest::Implied(optionValue, outputFlag, "RateVolatility"), callPut, foreignValue,
                 exchangeRate, valueDate, expiryDate, spot, strike, riskFreeD, riskFreeF, dividendYield,
                 rateVolatility, assetVolatility, correlation);
  });
}

// ---- takeover foreign-exchange call (the implied value is the RateVolatility) -----------------

QV_FUNCTION_ROW(oX_TakeOverForEx, "oX_TakeOverForEx", "RJBBPPBBBBBBJ",
                "Units,CompanyValue,ExchangeRate,ValueDate,ExpiryDate,Strike,RiskFreeD,"
                "RiskFreeF,RateVolatility,AssetVolatility,Correlation,OutputFlag",
                kCategoryExotic,
                "Values a takeover foreign-exchange call using Schnabel and Wei's (1994) method",
                QV_NO_HELPS, 2678, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_TakeOverForEx(int32_t units, double companyValue, double exchangeRate,
                                            XLOPER* valueDate, XLOPER* expiryDate, double strike, double riskFreeD,
                                            double riskFreeF, double rateVolatility, double assetVolatility,
                                            double correlation, int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    Takeover(call, CRequest::Valuation(outputFlag), units, companyValue, exchangeRate, valueDate, expiryDate, strike,
             riskFreeD, riskFreeF, rateVolatility, assetVolatility, correlation);
  });
}

QV_FUNCTION_ROW(oX_TakeOverForEx_Imp, "oX_TakeOverForEx_Imp", "RBJBBPPBBBBBBJ",
                "OptionValue,Units,CompanyValue,ExchangeRate,ValueDate,ExpiryDate,Strike,"
                "RiskFreeD,RiskFreeF,RateVolatility,AssetVolatility,Correlation,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for a takeover "
                "foreign-exchange call using Schnabel and Wei's (1994) method",
                QV_NO_HELPS, 2682, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_TakeOverForEx_Imp(double optionValue, int32_t units, double companyValue,
                                                double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate,
                                                double strike, double riskFreeD, double riskFreeF,
                                                double rateVolatility, double assetVolatility, double correlation,
                                                int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    Takeover(call, CRequest::Implied(optionValue, outputFlag, "RateVolatility"), units, companyValue, exchangeRate,
             valueDate, expiryDate, strike, riskFreeD, riskFreeF, rateVolatility, assetVolatility, correlation);
  });
}

}  // namespace quorvane
