// The interest-rate barrier cap and floor functions of "Quorvane - IRO Pricing": value and
// risk figures, and the optlets' cash-flow map, priced through Korrint. OptionType 1 to 16
// is the barrier style (Korrint's 0 to 15); Barrier is one level for both barriers, or the
// upper barrier and then the lower.
#include <cmath>
#include <cstdint>
#include <utility>

#include <boost/make_shared.hpp>

#include "BriskletUtility.h"
#include "IROHelpers.h"
#include "RateArguments.h"
#include "WorksheetFrame.h"
#include "korrint/KorrintExports.h"
#include "tovic/RateList.h"

namespace quorvane {

namespace {

// Korrint's messages show in the Function Arguments dialog too; a map without a calling
// range is the pointer-conversion failure.
constexpr TBodyPolicy kBarrierTables = kBarrierFamily.WhenNoCallerRange(ECallerRangeFailure::PointerConversion);

struct TBarrierDeal : TOptletDeal {
  int32_t style = 0;
  boost::shared_ptr<CRateList> strike;
  IRatePtr lower;
  IRatePtr upper;
};

// The family's arguments, read by name.
#define QV_BARRIER_ARGUMENTS                                                                                    \
  (J, OptionType, "")(P, ValueDate, "")(P, EffectiveDate, "")(P, MaturityDate, "")(B, NotionalPrincipal, "")   \
  (B, StrikeRate, "")(R, Barrier, "")(J, ResetFrequency, "")(J, AccrualBasis, "")(J, BusDayConv, "")           \
  (J, InterpMethod, "")(B, Volatility, "")(J, ResetCycle, "")(J, PaymentTiming, "")(R, PastRates, "")          \
  (R, ResetCurve, "")(R, DiscountingCurve, "")(R, Holidays, "")

// The arguments in the family's order; then the style, the day count and the business-day
// code, each refused out of range by its argument's name before Korrint is called.
TBarrierDeal ReadBarrierDeal(QV_ARGUMENT_LIST(QV_BARRIER_ARGUMENTS)) {
  TBarrierDeal d;
  const TValuePair levels =
      QV_READ_FLAT_OPTLET_DEAL(d, Barrier,
                               "Error - The Barrier should be either a single value, or a pair of values with the "
                               "upper barrier rate first and the lower barrier rate second");
  d.upper = MakeFlatRate(levels.first);
  d.lower = MakeFlatRate(levels.second);
  d.strike = OneValueList(StrikeRate);
  d.style = CheckIntegerRange(OptionType, 1, 16, "OptionType") - 1;
  CheckOptletCodes(AccrualBasis, BusDayConv);
  SetOptletTerms(d, 0, ResetFrequency, AccrualBasis, BusDayConv, ResetCycle, PaymentTiming == 2);
  // The value date is the settlement date: from the maturity on no optlet is left to value
  // (Korrint refuses it too, naming its own Settlement Date).
  if (std::trunc(d.valueDate) >= std::trunc(d.maturityDate))
    throw CInvalidParameterError("Error - The option has expired (the ValueDate is on or after the MaturityDate)",
                                 kBarrierFamily.source);
  return d;
}

// The export's arguments of both functions up to the holidays, then its own.
template <class Export, class... Tail>
void InvokeBarrier(CWorksheetCall& call, const TBarrierDeal& d, Tail&&... tail) {
  call.Invoke<Export>(d.valueDate, d.valueDate, d.effectiveDate, d.firstDate, d.penultimateDate, d.maturityDate,
                      d.style, d.accrualBasis - 1, d.businessDays, d.resetFrequency, d.resetOffset, d.forward,
                      d.atEnd, d.notional, d.strike, d.lower, d.upper, d.volatility, d.curves.pastRates,
                      d.curves.resetCurve, d.curves.discountCurve, d.curves.holidays, std::forward<Tail>(tail)...,
                      call.ErrorText());
}

}  // namespace

#define QV_READ_BARRIER ReadBarrierDeal(QV_FORWARD_ARGUMENTS(QV_BARRIER_ARGUMENTS))

QV_FUNCTION(oIRbarrier1_Price, kIROPricingCategory, 0, kIROPricingBit, kNeedsNothing,
            "Calculates fair value and risk statistics for a standard interest rate barrier cap or floor",
            R, QV_BARRIER_ARGUMENTS(J, Output, "")) {
  return WorksheetBody(kBarrierFamily, [&](CWorksheetCall& call) {
    const TBarrierDeal d = QV_READ_BARRIER;
    COptionResultSet results;
    InvokeBarrier<QV_EXPORT(IROBarrierPrice)>(call, d, &results);
    call.ShowFigures(Output, kOptletOutputs, ReadOptletFigures(results).figure);
  });
}

QV_FUNCTION(oIRbarrier1_CFM, kIROPricingCategory, 0, kIROPricingBit, kNeedsNothing,
            "Displays the cashflow map for a standard interest rate barrier cap or floor.",
            R, QV_BARRIER_ARGUMENTS) {
  return WorksheetBody(kBarrierTables, [&](CWorksheetCall& call) {
    const TBarrierDeal d = QV_READ_BARRIER;
    CTableRows<OptletCashflowRow> table(call, 14);
    InvokeBarrier<QV_EXPORT(IROBarrierCFM)>(call, d, table.Buffer(), table.Count());
    table.Show([](const OptletCashflowRow& r, CTableLine& line) {
      line.Int(r.RowNumber).Number(r.ResetDate).Number(r.PeriodEnd).Number(r.DaysInPeriod).Number(r.DaysToReset);
      line.Number(r.StrikeRate).Number(r.ResetRate).Number(r.FaceValue).Number(r.DiscountFactor);
      line.Number(r.OptletValue).Number(r.Delta).Number(r.Gamma).Number(r.Theta).Number(r.Vega);
    });
  });
}

}  // namespace quorvane
