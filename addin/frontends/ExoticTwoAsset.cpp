// Options on two correlated assets: on the maximum or minimum of the two, European
// futures spread options and two-asset correlation options, each with its implied-value
// twin (every one solves the Correlation). The module's order keeps the worksheet's,
// except that the time to expiry goes before the correlation.
#include <cstdint>

#include "ExoticFrame.h"
#include "ExoticFunctions.h"

namespace quorvane {

namespace {

using exotic::CRequest;
using exotic::Flag;
using exotic::kVariousFamily;

// The dates, T and the checks of a two-asset deal.
double ExpiryTime(CWorksheetCall& call, const CRequest& request, XLOPER* valueDate, XLOPER* expiryDate,
                  double volatilityOne, double volatilityTwo, double correlation) {
  const exotic::TExpiryDates e = exotic::ReadExpiryDates(valueDate, expiryDate);
  request.Checks(call, e.value, e.expiry)
      .Volatility(volatilityOne, "VolatilityOne")
      .Volatility(volatilityTwo, "VolatilityTwo")
      .Correlation(correlation, "Correlation");
  return e.t;
}

void MaxMin(CWorksheetCall& call, const CRequest& request, int32_t callPut, int32_t maxMin, XLOPER* valueDate,
            XLOPER* expiryDate, double spotOne, double spotTwo, double strike, double riskFree, double carryOne,
            double carryTwo, double volatilityOne, double volatilityTwo, double correlation) {
  const bool isCall = Flag(callPut, "CallPut");
  const bool onMaximum = Flag(maxMin, "MaxMin");
  const double t = ExpiryTime(call, request, valueDate, expiryDate, volatilityOne, volatilityTwo, correlation);
  request.Price<QV_EXPORT(MaxMinOption), QV_EXPORT(MaxMinOptionImp)>(call, isCall, onMaximum, spotOne, spotTwo,
                                                                    strike, riskFree, carryOne, carryTwo,
                                                                    volatilityOne, volatilityTwo, t, correlation);
}

// Futures carry nothing: one rate and the two volatilities.
void FuturesSpread(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
                   XLOPER* expiryDate, double priceOne, double priceTwo, double strike, double riskFree,
                   double volatilityOne, double volatilityTwo, double correlation) {
  const bool isCall = Flag(callPut, "CallPut");
  const double t = ExpiryTime(call, request, valueDate, expiryDate, volatilityOne, volatilityTwo, correlation);
  request.Price<QV_EXPORT(FuturesSpreadOption), QV_EXPORT(FuturesSpreadOptionImp)>(
      call, isCall, priceOne, priceTwo, strike, riskFree, volatilityOne, volatilityTwo, t, correlation);
}

void TwoAssetCorrelation(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
                         XLOPER* expiryDate, double spotOne, double spotTwo, double strikeOne, double strikeTwo,
                         double riskFree, double carryOne, double carryTwo, double volatilityOne,
                         double volatilityTwo, double correlation) {
  const bool isCall = Flag(callPut, "CallPut");
  const double t = ExpiryTime(call, request, valueDate, expiryDate, volatilityOne, volatilityTwo, correlation);
  request.Price<QV_EXPORT(TwoAssetCorrelationOption), QV_EXPORT(TwoAssetCorrelationOptionImp)>(
      call, isCall, spotOne, spotTwo, strikeOne, strikeTwo, riskFree, carryOne, carryTwo, volatilityOne,
      volatilityTwo, t, correlation);
}

}  // namespace

QV_FUNCTION_ROW(oX_MaxMin, "oX_MaxMin", "RJJPPBBBBBBBBBJ",
                "CallPut,MaxMin,ValueDate,ExpiryDate,SpotOne,SpotTwo,Strike,RiskFree,CarryOne,"
                "CarryTwo,VolatilityOne,VolatilityTwo,Correlation,OutputFlag",
                kCategoryExotic,
                "Calculates the option value and Greeks for an option on the maximum or minimum "
                "of two assets",
                QV_NO_HELPS, 2687, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_MaxMin(int32_t callPut, int32_t maxMin, XLOPER* valueDate, XLOPER* expiryDate,
                                     double spotOne, double spotTwo, double strike, double riskFree, double carryOne,
                                     double carryTwo, double volatilityOne, double volatilityTwo, double correlation,
                                     int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    MaxMin(call, CRequest::Valuation(outputFlag), callPut, maxMin, valueDate, expiryDate, spotOne, spotTwo, strike,
           riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo, correlation);
  });
}

QV_FUNCTION_ROW(oX_MaxMin_Imp, "oX_MaxMin_Imp", "RBJJPPBBBBBBBBBJ",
                "OptionValue,CallPut,MaxMin,ValueDate,ExpiryDate,SpotOne,SpotTwo,Strike,"
                "RiskFree,CarryOne,CarryTwo,VolatilityOne,VolatilityTwo,Correlation,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for an option on the maximum "
                "or minimum of two assets",
                QV_NO_HELPS, 2688, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_MaxMin_Imp(double optionValue, int32_t callPut, int32_t maxMin, XLOPER* valueDate,
                                         XLOPER* expiryDate, double spotOne, double spotTwo, double strike,
                                         double riskFree, double carryOne, double carryTwo, double volatilityOne,
                                         double volatilityTwo, double correlation, int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    MaxMin(call, CRequest::Implied(optionValue, outputFlag, "Correlation"), callPut, maxMin, valueDate, expiryDate,
           spotOne, spotTwo, strike, riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo, correlation);
  });
}

QV_FUNCTION_ROW(oX_FuturesSpread, "oX_FuturesSpread", "RJPPBBBBBBBJ",
                "CallPut,ValueDate,ExpiryDate,PriceOne,PriceTwo,Strike,RiskFree,VolatilityOne,"
                "VolatilityTwo,Correlation,OutputFlag",
                kCategoryExotic,
                "Calculates the option value and Greeks for a European futures spread option "
                "using Kirk's (1995) method",
                QV_NO_HELPS, 2689, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_FuturesSpread(int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate, double priceOne,
                                            double priceTwo, double strike, double riskFree, double volatilityOne,
                                            double volatilityTwo, double correlation, int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FuturesSpread(call, CRequest::Valuation(outputFlag), callPut, valueDate, expiryDate, priceOne, priceTwo, strike,
                  riskFree, volatilityOne, volatilityTwo, correlation);
  });
}

QV_FUNCTION_ROW(oX_FuturesSpread_Imp, "oX_FuturesSpread_Imp", "RBJPPBBBBBBBJ",
                "OptionValue,CallPut,ValueDate,ExpiryDate,PriceOne,PriceTwo,Strike,RiskFree,"
                "VolatilityOne,VolatilityTwo,Correlation,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for a European futures "
                "spread option using Kirk's (1995) method",
                QV_NO_HELPS, 2690, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_FuturesSpread_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
                                                XLOPER* expiryDate, double priceOne, double priceTwo, double strike,
                                                double riskFree, double volatilityOne, double volatilityTwo,
                                                double correlation, int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FuturesSpread(call, CRequest::Implied(optionValue, outputFlag, "Correlation"), callPut, valueDate, expiryDate,
                  priceOne, priceTwo, strike, riskFree, volatilityOne, volatilityTwo, correlation);
  });
}

QV_FUNCTION_ROW(oX_TwoAssetCorrelation, "oX_TwoAssetCorrelation", "RJPPBBBBBBBBBBJ",
                "CallPut,ValueDate,ExpiryDate,SpotOne,SpotTwo,StrikeOne,StrikeTwo,RiskFree,"
                "CarryOne,CarryTwo,VolatilityOne,VolatilityTwo,Correlation,OutputFlag",
                kCategoryExotic,
                "Calculates the option value and Greeks for a two-asset correlation option using "
                "Zhang's (1995) method",
                QV_NO_HELPS, 2691, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_TwoAssetCorrelation(int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate,
                                                  double spotOne, double spotTwo, double strikeOne,
                                                  double strikeTwo, double riskFree, double carryOne,
                                                  double carryTwo, double volatilityOne, double volatilityTwo,
                                                  double correlation, int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    TwoAssetCorrelation(call, CRequest::Valuation(outputFlag), callPut, valueDate, expiryDate, spotOne, spotTwo,
                        strikeOne, strikeTwo, riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo,
                        correlation);
  });
}

QV_FUNCTION_ROW(oX_TwoAssetCorrelation_Imp, "oX_TwoAssetCorrelation_Imp", "RBJPPBBBBBBBBBBJ",
                "OptionValue,CallPut,ValueDate,ExpiryDate,SpotOne,SpotTwo,StrikeOne,StrikeTwo,"
                "RiskFree,CarryOne,CarryTwo,VolatilityOne,VolatilityTwo,Correlation,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for a two-asset correlation "
                "option using Zhang's (1995) method",
                QV_NO_HELPS, 2692, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_TwoAssetCorrelation_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
                                                      XLOPER* expiryDate, double spotOne, double spotTwo,
                                                      double strikeOne, double strikeTwo, double riskFree,
                                                      double carryOne, double carryTwo, double volatilityOne,
                                                      double volatilityTwo, double correlation,
                                                      int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    TwoAssetCorrelation(call, CRequest::Implied(optionValue, outputFlag, "Correlation"), callPut, valueDate,
                        expiryDate, spotOne, spotTwo, strikeOne, strikeTwo, riskFree, carryOne, carryTwo,
                        volatilityOne, volatilityTwo, correlation);
  });
}

}  // namespace quorvane
