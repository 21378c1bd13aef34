/*
 * Prices a swap leg, maps its cash flows or lists its schedule dates, and shows the result on the
 * worksheet. Apart from a refused date flag, the path is the same throughout: local storage is set
 * up, one export fills it, and a show step reads it, so that step must come last. The leg
 * functions reach their export through the header's templates, which supply the schedule and zero
 * curve, while the date lists pass their arguments directly.
 */
#include "SwapLegCalls.h"

#include "BriskletUtility.h"

namespace quorvane {

void ShowFloatingLegPrice(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& pastResetRates,
                          const IRatePtr& margin, int32_t output) {
  double annuity = 0.0;
  BondPriceResult bpr = {};
  // Flags 0, 3 and 4 ask for the shifted curves; flag 2, for example, passes false here.
  InvokeFloatingLeg<QV_EXPORT(FloatingLegPrice)>(call, in, pastResetRates, margin, FloatingLegNeedsCurveShift(output),
                                                 /*shift the forecast curve with the discount curve*/ true,
                                                 &annuity, &bpr);
  // The list must keep the order of EFloatingLegFigure because flags select by position: flag 3
  // shows index 2, the annuity.
  call.ShowFigures(output, kFloatingLegOutputs, {bpr.DirtyAmount, bpr.AccruedAmount, annuity, bpr.PVBP});
}

void ShowFixedLegPrice(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& couponRate, int32_t output) {
  double annuity = 0.0, ratio = 0.0;
  BondPriceResult bpr = {};
  InvokeFixedLeg<QV_EXPORT(FixedLegPrice)>(call, in, couponRate, FixedLegNeedsCurveShift(output), &annuity, &ratio, &bpr);
  // The order is that of EFixedLegFigure, not that of the export's arguments: flag 7 picks indexes
  // 5 and 6, so annuity and ratio stay last.
  call.ShowFigures(output, kFixedLegOutputs,
                   {bpr.DirtyAmount, bpr.AccruedAmount, bpr.MacaulayDuration, bpr.Convexity, bpr.PVBP, annuity,
                    ratio});
}

void ShowFloatingLegMap(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& pastResetRates,
                        const IRatePtr& margin) {
  CTableRows<TLegCashflowRow> table(call, kCashflowMapColumns);
  InvokeFloatingLeg<QV_EXPORT(FloatingLegCFM)>(call, in, pastResetRates, margin, table.Buffer(), table.Count());
  table.Show(ShowCashflowRow);
}

void ShowFixedLegMap(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& couponRate) {
  CTableRows<TLegCashflowRow> table(call, kCashflowMapColumns);
  InvokeFixedLeg<QV_EXPORT(FixedLegCFM)>(call, in, couponRate, table.Buffer(), table.Count());
  table.Show(ShowCashflowRow);
}

void ShowResetOrCouponDates(CWorksheetCall& call, const TScheduleDates& d, const TScheduleCodes& c,
                            const HolidaysPtr& holidays, int32_t output) {
  if (output == 0 || output == 1) {
    CTableRows<TResetDateRow> table(call, kResetDateColumns);
    call.Invoke<QV_EXPORT(SwapResetDates)>(d.value, d.settlement, d.effective, d.first, d.penultimate, d.maturity,
                                           c.resetFrequency, c.paymentFrequency, c.businessDayConvention,
                                           c.resetOffset, c.buildForward, holidays, table.Buffer(), table.Count(),
                                           call.ErrorText());
    table.Show(ShowResetDateRow);
  } else if (output == 2) {
    CTableRows<TCouponDateRow> table(call, kCouponDateColumns);
    // SwapCouponDates takes no reset offset, so c.resetOffset has no effect on this list.
    call.Invoke<QV_EXPORT(SwapCouponDates)>(d.value, d.settlement, d.effective, d.first, d.penultimate,
                                            d.maturity, c.resetFrequency, c.paymentFrequency,
                                            c.businessDayConvention, c.buildForward, holidays, table.Buffer(),
                                            table.Count(), call.ErrorText());
    table.Show(ShowCouponDateRow);
  } else {
    call.CallerRows();  // the calling range first: without one, its message
    call.ShowText("Error - the Output Flag must be either 1 or 2");
  }
}

}  // namespace quorvane
