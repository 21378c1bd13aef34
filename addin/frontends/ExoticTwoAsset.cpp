// Options on two correlated assets: on the maximum or minimum of the two, European
// futures spread options and two-asset correlation options, each with its implied-value
// twin (every one solves the Correlation). The module's order keeps the worksheet's,
// except that the time to expiry goes before the correlation.
#include <cstdint>

#include "ExoticArguments.h"
#include "ExoticFrame.h"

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

void MaxMinOption(CWorksheetCall& call, const CRequest& request, int32_t callPut, int32_t maxMin, XLOPER* valueDate,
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

// The arguments of oX_MaxMin and of its implied twin, which takes OptionValue first.
#define QV_X_MAXMIN_ARGUMENTS                                                                               \
  QV_XARG_CALL_PUT QV_XARG_MAX_MIN QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT_ONE QV_XARG_SPOT_TWO \
  QV_XARG_STRIKE QV_XARG_RISK_FREE QV_XARG_CARRY_ONE QV_XARG_CARRY_TWO QV_XARG_VOLATILITY_ONE               \
  QV_XARG_VOLATILITY_TWO QV_XARG_CORRELATION QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_MaxMin, kExoticOptionsCategory, 2687, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for an option on the maximum or minimum of two assets",
            R, QV_X_MAXMIN_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    MaxMinOption(call, CRequest::Valuation(OutputFlag), CallPut, MaxMin, ValueDate, ExpiryDate, SpotOne, SpotTwo,
                 Strike, RiskFree, CarryOne, CarryTwo, VolatilityOne, VolatilityTwo, Correlation);
  });
}

QV_FUNCTION(oX_MaxMin_Imp, kExoticOptionsCategory, 2688, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for an option on the maximum or minimum of "
            "two assets",
            R, QV_XARG_OPTION_VALUE QV_X_MAXMIN_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    MaxMinOption(call, CRequest::Implied(OptionValue, OutputFlag, "Correlation"), CallPut, MaxMin, ValueDate,
                 ExpiryDate, SpotOne, SpotTwo, Strike, RiskFree, CarryOne, CarryTwo, VolatilityOne, VolatilityTwo,
                 Correlation);
  });
}

// The arguments of oX_FuturesSpread and of its implied twin, which takes OptionValue first.
#define QV_X_FUTURESSPREAD_ARGUMENTS                                                                         \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_PRICE_ONE QV_XARG_PRICE_TWO QV_XARG_STRIKE \
  QV_XARG_RISK_FREE QV_XARG_VOLATILITY_ONE QV_XARG_VOLATILITY_TWO QV_XARG_CORRELATION QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_FuturesSpread, kExoticOptionsCategory, 2689, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for a European futures spread option using Kirk's (1995) "
            "method",
            R, QV_X_FUTURESSPREAD_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FuturesSpread(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, ExpiryDate, PriceOne, PriceTwo, Strike,
                  RiskFree, VolatilityOne, VolatilityTwo, Correlation);
  });
}

QV_FUNCTION(oX_FuturesSpread_Imp, kExoticOptionsCategory, 2690, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a European futures spread option using "
            "Kirk's (1995) method",
            R, QV_XARG_OPTION_VALUE QV_X_FUTURESSPREAD_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FuturesSpread(call, CRequest::Implied(OptionValue, OutputFlag, "Correlation"), CallPut, ValueDate, ExpiryDate,
                  PriceOne, PriceTwo, Strike, RiskFree, VolatilityOne, VolatilityTwo, Correlation);
  });
}

// The arguments of oX_TwoAssetCorrelation and of its implied twin, which takes OptionValue first.
#define QV_X_TWOASSETCORRELATION_ARGUMENTS                                                    \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT_ONE QV_XARG_SPOT_TWO   \
  QV_XARG_STRIKE_ONE QV_XARG_STRIKE_TWO QV_XARG_RISK_FREE QV_XARG_CARRY_ONE QV_XARG_CARRY_TWO \
  QV_XARG_VOLATILITY_ONE QV_XARG_VOLATILITY_TWO QV_XARG_CORRELATION QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_TwoAssetCorrelation, kExoticOptionsCategory, 2691, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for a two-asset correlation option using Zhang's (1995) "
            "method",
            R, QV_X_TWOASSETCORRELATION_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    TwoAssetCorrelation(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, ExpiryDate, SpotOne, SpotTwo,
                        StrikeOne, StrikeTwo, RiskFree, CarryOne, CarryTwo, VolatilityOne, VolatilityTwo,
                        Correlation);
  });
}

QV_FUNCTION(oX_TwoAssetCorrelation_Imp, kExoticOptionsCategory, 2692, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a two-asset correlation option using "
            "Zhang's (1995) method",
            R, QV_XARG_OPTION_VALUE QV_X_TWOASSETCORRELATION_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    TwoAssetCorrelation(call, CRequest::Implied(OptionValue, OutputFlag, "Correlation"), CallPut, ValueDate,
                        ExpiryDate, SpotOne, SpotTwo, StrikeOne, StrikeTwo, RiskFree, CarryOne, CarryTwo,
                        VolatilityOne, VolatilityTwo, Correlation);
  });
}

}  // namespace quorvane
