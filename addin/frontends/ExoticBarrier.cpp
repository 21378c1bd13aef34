// The barrier options: standard (with a rebate), double (with curved barriers), soft and
// look-barrier options, the implied strike of a soft barrier option, and the shift of a
// discretely monitored barrier to its continuous equivalent. The barrier Style 1 to 4
// reaches the module as two style flags (ExoticFrame.h); the soft and look-barrier
// functions have no CallPut: the style is all the module receives of the option's kind.
#include <cstdint>

#include "ExoticFrame.h"
#include "ExoticFunctions.h"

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

QV_FUNCTION_ROW(oX_Barrier, "oX_Barrier", "RJJJPPBBBBBBBJ",
                "CallPut,Style,RebateTiming,ValueDate,ExpiryDate,Spot,Strike,Barrier,Rebate,"
                "RiskFree,Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates the fair value and Greeks for a standard barrier option",
                QV_NO_HELPS, 2651, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Barrier(int32_t callPut, int32_t style, int32_t rebateTiming, XLOPER* valueDate,
                                      XLOPER* expiryDate, double spot, double strike, double barrier, double rebate,
                                      double riskFree, double carry, double volatility, int32_t outputFlag) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(outputFlag);
    const bool isCall = Flag(callPut, "CallPut");
    const TBarrierStyle s = BarrierStyle(style);
    const bool rebateAtHit = Flag(rebateTiming, "RebateTiming");
    const double t = ExpiryTime(call, request, valueDate, expiryDate, volatility);
    request.Price<QV_EXPORT(StandardBarrierOption), void>(call, isCall, s.first, s.second, rebateAtHit, spot, strike,
                                                          barrier, rebate, riskFree, carry, volatility, t);
  });
}

QV_FUNCTION_ROW(oX_DoubleBarrier, "oX_DoubleBarrier", "RJJPPBBBBBBBBBJ",
                "CallPut,InOut,ValueDate,ExpiryDate,Spot,Strike,LowerBarrier,UpperBarrier,"
                "RiskFree,Carry,Volatility,LowerCurvature,UpperCurvature,OutputFlag",
                kCategoryExotic,
                "Calculates the fair value and Greeks for a double barrier option",
                QV_NO_HELPS, 2652, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_DoubleBarrier(int32_t callPut, int32_t inOut, XLOPER* valueDate, XLOPER* expiryDate,
                                            double spot, double strike, double lowerBarrier, double upperBarrier,
                                            double riskFree, double carry, double volatility, double lowerCurvature,
                                            double upperCurvature, int32_t outputFlag) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(outputFlag);
    const bool isCall = Flag(callPut, "CallPut");
    const bool in = Flag(inOut, "InOut");
    const double t = ExpiryTime(call, request, valueDate, expiryDate, volatility);
    request.Price<QV_EXPORT(DoubleBarrierOption), void>(call, isCall, in, spot, strike, lowerBarrier, upperBarrier,
                                                        riskFree, carry, volatility, t, lowerCurvature,
                                                        upperCurvature);
  });
}

QV_FUNCTION_ROW(oX_SoftBarrier, "oX_SoftBarrier", "RJPPBBBBBBBJ",
                "Style,ValueDate,ExpiryDate,Spot,Strike,LowerBarrier,UpperBarrier,RiskFree,"
                "Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates the fair value and Greeks for a soft barrier option using Hart and "
                "Ross's (1994) method",
                QV_NO_HELPS, 2653, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_SoftBarrier(int32_t style, XLOPER* valueDate, XLOPER* expiryDate, double spot,
                                          double strike, double lowerBarrier, double upperBarrier, double riskFree,
                                          double carry, double volatility, int32_t outputFlag) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(outputFlag);
    const TBarrierStyle s = BarrierStyle(style);
    const double t = ExpiryTime(call, request, valueDate, expiryDate, volatility);
    request.Price<QV_EXPORT(SoftBarrierOption), void>(call, s.first, s.second, spot, strike, lowerBarrier,
                                                      upperBarrier, riskFree, carry, volatility, t);
  });
}

// Solves the Strike, which the function therefore does not take; nor does it take an
// OutputFlag.
QV_FUNCTION_ROW(oX_SoftBarrier_Imp, "oX_SoftBarrier_Imp", "RBJPPBBBBBB",
                "OptionValue,Style,ValueDate,ExpiryDate,Spot,LowerBarrier,UpperBarrier,"
                "RiskFree,Carry,Volatility",
                kCategoryExotic,
                "Given the option value, calculates the implied strike for a soft barrier option "
                "using Hart and Ross's (1994) method",
                QV_NO_HELPS, 2654, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_SoftBarrier_Imp(double optionValue, int32_t style, XLOPER* valueDate,
                                              XLOPER* expiryDate, double spot, double lowerBarrier,
                                              double upperBarrier, double riskFree, double carry,
                                              double volatility) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Implied(optionValue, 0, "Strike");
    const TBarrierStyle s = BarrierStyle(style);
    const double t = ExpiryTime(call, request, valueDate, expiryDate, volatility);
    double implied = 0.0;
    call.Invoke<QV_EXPORT(SoftBarrierOptionImp)>(s.first, s.second, spot, lowerBarrier, upperBarrier, riskFree,
                                                 carry, volatility, t, optionValue, &implied, call.ErrorText());
    call.ShowFigure(implied);
  });
}

// The module reads the function's own Barrier argument and overwrites it with the
// adjusted barrier, which is the result.
QV_FUNCTION_ROW(oX_AdjustBarrier, "oX_AdjustBarrier", "RJBBB",
                "MonitoringFreq,Spot,Barrier,Volatility",
                kCategoryExotic,
                "Adjusts the barrier to take into account the monitoring frequency for options "
                "that are not continuously monitored",
                QV_NO_HELPS, 2655, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_AdjustBarrier(int32_t monitoringFreq, double spot, double barrier, double volatility) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    exotic::CDealChecks(exotic::kBarrierUnit, nullptr).Volatility(volatility, "Volatility");
    call.Invoke<QV_EXPORT(AdjustBarrier)>(monitoringFreq, spot, volatility, &barrier, call.ErrorText());
    call.ShowFigure(barrier);
  });
}

QV_FUNCTION_ROW(oX_LookBarrier, "oX_LookBarrier", "RJPPPBBBBBBJ",
                "Style,ValueDate,BarrierEndDate,ExpiryDate,Spot,Strike,Barrier,RiskFree,Carry,"
                "Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates the fair value and Greeks for a look-barrier option using Bermin's "
                "(1996) method",
                QV_NO_HELPS, 2656, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_LookBarrier(int32_t style, XLOPER* valueDate, XLOPER* barrierEndDate,
                                          XLOPER* expiryDate, double spot, double strike, double barrier,
                                          double riskFree, double carry, double volatility, int32_t outputFlag) {
  return WorksheetBody(kExoticBarrierFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(outputFlag);
    const TBarrierStyle s = BarrierStyle(style);
    const double value = ReadDateArgument(valueDate);
    const double barrierEnd = ReadDateArgument(barrierEndDate);
    const double expiry = ReadDateArgument(expiryDate);
    const double tb = YearFraction(value, barrierEnd);
    const double t = YearFraction(value, expiry);
    request.Checks(call, value, expiry).Volatility(volatility, "Volatility");
    request.Price<QV_EXPORT(LookBarrierOption), void>(call, s.first, s.second, spot, strike, barrier, riskFree,
                                                      carry, volatility, tb, t);
  });
}

}  // namespace quorvane
