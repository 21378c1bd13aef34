// The lookback options, fixed and floating strike, each choosing between a full-period
// and a partial-period export by where its lookback date lies, and the extreme-spread
// option. Every time is measured from ValueDate.
#include <cstdint>

#include "ExoticArguments.h"
#include "ExoticFrame.h"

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

// The arguments of oX_Lookback_FXStrike and of its implied twin, which takes OptionValue first.
#define QV_X_LOOKBACK_FXSTRIKE_ARGUMENTS                                                      \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_LOOKBACK_START QV_XARG_EXPIRY_DATE QV_XARG_SPOT \
  QV_XARG_OBSERVED_LIMIT QV_XARG_STRIKE QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY    \
  QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Lookback_FXStrike, kExoticOptionsCategory, 2683, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of a fixed-strike lookback option using either Conze and Viswanathan's "
            "(1991) method for full-period options, or Heynan and Kat's (1994) method for partial-period "
            "options",
            R, QV_X_LOOKBACK_FXSTRIKE_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FixedStrike(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, LookbackStart, ExpiryDate, Spot,
                ObservedLimit, Strike, RiskFree, Carry, Volatility);
  });
}

QV_FUNCTION(oX_Lookback_FXStrike_Imp, kExoticOptionsCategory, 2685, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a fixed-strike lookback option using "
            "either Conze and Viswanathan's (1991) method for full-period options, or Heynan and Kat's (1994) "
            "method for partial-period options",
            R, QV_XARG_OPTION_VALUE QV_X_LOOKBACK_FXSTRIKE_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FixedStrike(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate, LookbackStart,
                ExpiryDate, Spot, ObservedLimit, Strike, RiskFree, Carry, Volatility);
  });
}

// The extreme is watched until LookbackEnd: when that is earlier than ExpiryDate, the
// partial-period export with TE and a strike multiplier of 1.0; otherwise the full one.
QV_FUNCTION(oX_Lookback_FLStrike, kExoticOptionsCategory, 2684, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of a floating-strike lookback option using either Goldman, Sosin and Gatto's "
            "(1979) method for full-period options, or Heynan and Kat's (1994) method for partial-period "
            "options",
            R, QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_LOOKBACK_END QV_XARG_EXPIRY_DATE QV_XARG_SPOT
               QV_XARG_OBSERVED_LIMIT QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    const bool isCall = Flag(CallPut, "CallPut");
    const double value = ReadDateArgument(ValueDate);
    const double expiry = ReadDateArgument(ExpiryDate);
    const double end = ReadDateArgument(LookbackEnd);
    const double t = YearFraction(value, expiry);
    request.Checks(call, value, expiry).Date(end, "LookbackEnd").Volatility(Volatility, "Volatility");
    if (end < expiry) {
      const double te = YearFraction(value, end);
      const double lambda = 1.0;
      request.Price<QV_EXPORT(PartialTimeFloatingStrikeLookbackOption), void>(
          call, isCall, Spot, ObservedLimit, RiskFree, Carry, Volatility, t, te, lambda);
    } else {
      request.Price<QV_EXPORT(FloatingStrikeLookbackOption), void>(call, isCall, Spot, ObservedLimit, RiskFree,
                                                                   Carry, Volatility, t);
    }
  });
}

QV_FUNCTION(oX_ExtremeSpread, kExoticOptionsCategory, 2686, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for an extreme spread option using Bermin's (1996) method",
            R, QV_XARG_CALL_PUT QV_XARG_REVERSE QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE
               QV_XARG_FIRST_PERIOD_END_DATE QV_XARG_SPOT QV_XARG_OBSERVED_MIN QV_XARG_OBSERVED_MAX
               QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    const bool isCall = Flag(CallPut, "CallPut");
    const bool reversed = Flag(Reverse, "Reverse");
    const double value = ReadDateArgument(ValueDate);
    const double expiry = ReadDateArgument(ExpiryDate);
    const double firstPeriodEnd = ReadDateArgument(FirstPeriodEndDate);
    const double tp = YearFraction(value, firstPeriodEnd);
    const double t = YearFraction(value, expiry);
    request.Checks(call, value, expiry).Date(firstPeriodEnd, "FirstPeriodEndDate").Volatility(Volatility, "Volatility");
    request.Price<QV_EXPORT(ExtremeSpreadOption), void>(call, isCall, reversed, Spot, ObservedMin, ObservedMax,
                                                        RiskFree, Carry, Volatility, tp, t);
  });
}

}  // namespace quorvane
