// The barrier options: standard (with a rebate), double (with curved barriers), soft and
// look-barrier options, the implied strike of a soft barrier option, and the shift of a
// discretely monitored barrier to its continuous equivalent. The barrier Style 1 to 4
// reaches the module as two style flags (ExoticFrame.h); the soft and look-barrier
// functions have no CallPut: the style is all the module receives of the option's kind.
#include <cstdint>

#include "ExoticArguments.h"
#include "ExoticFrame.h"

namespace quorvane {

namespace {

using exotic::BarrierStyle;
using exotic::CRequest;
using exotic::Flag;
using exotic::kExoticBarrierFamily;
using exotic::TBarrierStyle;
using exotic::YearFraction;

// The dates and the time to expiry T of a barrier option, then the checks of the deal.
double ExpiryTime(CWorksheetCall& call, const CRequest& request, XLOPER* valueDate, XLOPER* expiryDate,
                  double volatility) {
  const exotic::TExpiryDates e = exotic::ReadExpiryDates(valueDate, expiryDate);
  request.Checks(call, e.value, e.expiry).Volatility(volatility, "Volatility");
  return e.t;
}

}  // namespace

QV_FUNCTION(oX_Barrier, kExoticOptionsCategory, 2651, kExoticOptionsBit, kNeedsNothing,
            "Calculates the fair value and Greeks for a standard barrier option",
            R, QV_XARG_CALL_PUT QV_XARG_STYLE QV_XARG_REBATE_TIMING QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE
               QV_XARG_SPOT QV_XARG_STRIKE QV_XARG_BARRIER QV_XARG_REBATE QV_XARG_RISK_FREE QV_XARG_CARRY
               QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    const bool isCall = Flag(CallPut, "CallPut");
    const TBarrierStyle s = BarrierStyle(Style);
    const bool rebateAtHit = Flag(RebateTiming, "RebateTiming");
    const double t = ExpiryTime(call, request, ValueDate, ExpiryDate, Volatility);
    request.Price<QV_EXPORT(StandardBarrierOption), void>(call, isCall, s.first, s.second, rebateAtHit, Spot, Strike,
                                                          Barrier, Rebate, RiskFree, Carry, Volatility, t);
  });
}

QV_FUNCTION(oX_DoubleBarrier, kExoticOptionsCategory, 2652, kExoticOptionsBit, kNeedsNothing,
            "Calculates the fair value and Greeks for a double barrier option",
            R, QV_XARG_CALL_PUT QV_XARG_IN_OUT QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT
               QV_XARG_STRIKE QV_XARG_LOWER_BARRIER QV_XARG_UPPER_BARRIER QV_XARG_RISK_FREE QV_XARG_CARRY
               QV_XARG_VOLATILITY QV_XARG_LOWER_CURVATURE QV_XARG_UPPER_CURVATURE QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    const bool isCall = Flag(CallPut, "CallPut");
    const bool in = Flag(InOut, "InOut");
    const double t = ExpiryTime(call, request, ValueDate, ExpiryDate, Volatility);
    request.Price<QV_EXPORT(DoubleBarrierOption), void>(call, isCall, in, Spot, Strike, LowerBarrier, UpperBarrier,
                                                        RiskFree, Carry, Volatility, t, LowerCurvature,
                                                        UpperCurvature);
  });
}

QV_FUNCTION(oX_SoftBarrier, kExoticOptionsCategory, 2653, kExoticOptionsBit, kNeedsNothing,
            "Calculates the fair value and Greeks for a soft barrier option using Hart and Ross's (1994) method",
            R, QV_XARG_STYLE QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_STRIKE
               QV_XARG_LOWER_BARRIER QV_XARG_UPPER_BARRIER QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY
               QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    const TBarrierStyle s = BarrierStyle(Style);
    const double t = ExpiryTime(call, request, ValueDate, ExpiryDate, Volatility);
    request.Price<QV_EXPORT(SoftBarrierOption), void>(call, s.first, s.second, Spot, Strike, LowerBarrier,
                                                      UpperBarrier, RiskFree, Carry, Volatility, t);
  });
}

// Solves the Strike, which the function therefore does not take; nor does it take an
// OutputFlag.
QV_FUNCTION(oX_SoftBarrier_Imp, kExoticOptionsCategory, 2654, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates the implied strike for a soft barrier option using Hart and "
            "Ross's (1994) method",
            R, QV_XARG_OPTION_VALUE QV_XARG_STYLE QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT
               QV_XARG_LOWER_BARRIER QV_XARG_UPPER_BARRIER QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Implied(OptionValue, 0, "Strike");
    const TBarrierStyle s = BarrierStyle(Style);
    const double t = ExpiryTime(call, request, ValueDate, ExpiryDate, Volatility);
    double implied = 0.0;
    call.Invoke<QV_EXPORT(SoftBarrierOptionImp)>(s.first, s.second, Spot, LowerBarrier, UpperBarrier, RiskFree,
                                                 Carry, Volatility, t, OptionValue, &implied, call.ErrorText());
    call.ShowFigure(implied);
  });
}

// The module reads the function's own Barrier argument and overwrites it with the
// adjusted barrier, which is the result.
QV_FUNCTION(oX_AdjustBarrier, kExoticOptionsCategory, 2655, kExoticOptionsBit, kNeedsNothing,
            "Adjusts the barrier to take into account the monitoring frequency for options that are not "
            "continuously monitored",
            R, QV_XARG_MONITORING_FREQ QV_XARG_SPOT QV_XARG_BARRIER QV_XARG_VOLATILITY) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    exotic::CDealChecks(exotic::kBarrierUnit, nullptr).Volatility(Volatility, "Volatility");
    call.Invoke<QV_EXPORT(AdjustBarrier)>(MonitoringFreq, Spot, Volatility, &Barrier, call.ErrorText());
    call.ShowFigure(Barrier);
  });
}

QV_FUNCTION(oX_LookBarrier, kExoticOptionsCategory, 2656, kExoticOptionsBit, kNeedsNothing,
            "Calculates the fair value and Greeks for a look-barrier option using Bermin's (1996) method",
            R, QV_XARG_STYLE QV_XARG_VALUE_DATE QV_XARG_BARRIER_END_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT
               QV_XARG_STRIKE QV_XARG_BARRIER QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY
               QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    const TBarrierStyle s = BarrierStyle(Style);
    const double value = ReadDateArgument(ValueDate);
    const double barrierEnd = ReadDateArgument(BarrierEndDate);
    const double expiry = ReadDateArgument(ExpiryDate);
    const double tb = YearFraction(value, barrierEnd);
    const double t = YearFraction(value, expiry);
    request.Checks(call, value, expiry).Date(barrierEnd, "BarrierEndDate").Volatility(Volatility, "Volatility");
    request.Price<QV_EXPORT(LookBarrierOption), void>(call, s.first, s.second, Spot, Strike, Barrier, RiskFree,
                                                      Carry, Volatility, tb, t);
  });
}

}  // namespace quorvane
