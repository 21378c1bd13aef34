// The lookback options, fixed and floating strike, each choosing between a full-period
// and a partial-period export by where its lookback date lies, and the extreme-spread
// option. Every time is measured from ValueDate.
#include <cstdint>

#include "ExoticFrame.h"
#include "ExoticFunctions.h"

namespace quorvane {

namespace {

using exotic::CRequest;
using exotic::Flag;
using exotic::kVariousFamily;
using exotic::YearFraction;

// The extreme is watched from LookbackStart: when that is later than ValueDate, the
// partial-period export (without ObservedLimit); otherwise the full-period one, which
// takes Strike before ObservedLimit.
void FixedStrike(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
                 XLOPER* lookbackStart, XLOPER* expiryDate, double spot, double observedLimit, double strike,
                 double riskFree, double carry, double volatility) {
  const bool isCall = Flag(callPut, "CallPut");
  const double value = ReadDateArgument(valueDate);
  const double expiry = ReadDateArgument(expiryDate);
  const double start = ReadDateArgument(lookbackStart);
  const double t = YearFraction(value, expiry);
  request.Checks(call, value, expiry).Volatility(volatility, "Volatility");
  if (start > value) {
    const double ts = YearFraction(value, start);
    request.Price<QV_EXPORT(PartialTimeFixedStrikeLookbackOption), QV_EXPORT(PartialTimeFixedStrikeLookbackOptionImp)>(
        call, isCall, spot, strike, riskFree, carry, volatility, t, ts);
  } else {
    request.Price<QV_EXPORT(FixedStrikeLookbackOption), QV_EXPORT(FixedStrikeLookbackOptionImp)>(
        call, isCall, spot, strike, observedLimit, riskFree, carry, volatility, t);
  }
}

}  // namespace

QV_FUNCTION_ROW(oX_Lookback_FXStrike, "oX_Lookback_FXStrike", "RJPPPBBBBBBJ",
                "CallPut,ValueDate,LookbackStart,ExpiryDate,Spot,ObservedLimit,Strike,RiskFree,"
                "Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates the value of a fixed-strike lookback option using either Conze and "
                "Viswanathan's (1991) method for full-period options, or Heynan and Kat's (1994) "
                "method for partial-period options",
                QV_NO_HELPS, 2683, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Lookback_FXStrike(int32_t callPut, XLOPER* valueDate, XLOPER* lookbackStart,
                                                XLOPER* expiryDate, double spot, double observedLimit,
                                                double strike, double riskFree, double carry, double volatility,
                                                int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FixedStrike(call, CRequest::Valuation(outputFlag), callPut, valueDate, lookbackStart, expiryDate, spot,
                observedLimit, strike, riskFree, carry, volatility);
  });
}

QV_FUNCTION_ROW(oX_Lookback_FXStrike_Imp, "oX_Lookback_FXStrike_Imp", "RBJPPPBBBBBBJ",
                "OptionValue,CallPut,ValueDate,LookbackStart,ExpiryDate,Spot,ObservedLimit,"
                "Strike,RiskFree,Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for a fixed-strike lookback "
                "option using either Conze and Viswanathan's (1991) method for full-period "
                "options, or Heynan and Kat's (1994) method for partial-period options",
                QV_NO_HELPS, 2685, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Lookback_FXStrike_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
                                                    XLOPER* lookbackStart, XLOPER* expiryDate, double spot,
                                                    double observedLimit, double strike, double riskFree,
                                                    double carry, double volatility, int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FixedStrike(call, CRequest::Implied(optionValue, outputFlag, "Volatility"), callPut, valueDate, lookbackStart,
                expiryDate, spot, observedLimit, strike, riskFree, carry, volatility);
  });
}

// The extreme is watched until LookbackEnd: when that is earlier than ExpiryDate, the
// partial-period export with TE and a strike multiplier of 1.0; otherwise the full one.
QV_FUNCTION_ROW(oX_Lookback_FLStrike, "oX_Lookback_FLStrike", "RJPPPBBBBBJ",
                "CallPut,ValueDate,LookbackEnd,ExpiryDate,Spot,ObservedLimit,RiskFree,Carry,"
                "Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates the value of a floating-strike lookback option using either Goldman, "
                "Sosin and Gatto's (1979) method for full-period options, or Heynan and Kat's "
                "(1994) method for partial-period options",
                QV_NO_HELPS, 2684, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Lookback_FLStrike(int32_t callPut, XLOPER* valueDate, XLOPER* lookbackEnd,
                                                XLOPER* expiryDate, double spot, double observedLimit,
                                                double riskFree, double carry, double volatility,
                                                int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(outputFlag);
    const bool isCall = Flag(callPut, "CallPut");
    const double value = ReadDateArgument(valueDate);
    const double expiry = ReadDateArgument(expiryDate);
    const double end = ReadDateArgument(lookbackEnd);
    const double t = YearFraction(value, expiry);
    request.Checks(call, value, expiry).Volatility(volatility, "Volatility");
    if (end < expiry) {
      const double te = YearFraction(value, end);
      const double lambda = 1.0;
      request.Price<QV_EXPORT(PartialTimeFloatingStrikeLookbackOption), void>(
          call, isCall, spot, observedLimit, riskFree, carry, volatility, t, te, lambda);
    } else {
      request.Price<QV_EXPORT(FloatingStrikeLookbackOption), void>(call, isCall, spot, observedLimit, riskFree,
                                                                   carry, volatility, t);
    }
  });
}

QV_FUNCTION_ROW(oX_ExtremeSpread, "oX_ExtremeSpread", "RJJPPPBBBBBBJ",
                "CallPut,Reverse,ValueDate,ExpiryDate,FirstPeriodEndDate,Spot,ObservedMin,"
                "ObservedMax,RiskFree,Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates the option value and Greeks for an extreme spread option using "
                "Bermin's (1996) method",
                QV_NO_HELPS, 2686, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_ExtremeSpread(int32_t callPut, int32_t reverse, XLOPER* valueDate, XLOPER* expiryDate,
                                            XLOPER* firstPeriodEndDate, double spot, double observedMin,
                                            double observedMax, double riskFree, double carry, double volatility,
                                            int32_t outputFlag) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(outputFlag);
    const bool isCall = Flag(callPut, "CallPut");
    const bool reversed = Flag(reverse, "Reverse");
    const double value = ReadDateArgument(valueDate);
    const double expiry = ReadDateArgument(expiryDate);
    const double firstPeriodEnd = ReadDateArgument(firstPeriodEndDate);
    const double tp = YearFraction(value, firstPeriodEnd);
    const double t = YearFraction(value, expiry);
    request.Checks(call, value, expiry).Volatility(volatility, "Volatility");
    request.Price<QV_EXPORT(ExtremeSpreadOption), void>(call, isCall, reversed, spot, observedMin, observedMax,
                                                        riskFree, carry, volatility, tp, t);
  });
}

}  // namespace quorvane
