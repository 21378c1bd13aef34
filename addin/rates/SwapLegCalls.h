// What the interest-rate swap leg functions share once their arguments are read: a leg's
// record and zero curve given to Belmund's leg exports field by field, the output flags
// that ask the price exports for their risk figures, what each flag shows of a leg's
// figures, the cash-flow maps, and the reset- and coupon-date lists.
#pragma once

#include <cstdint>
#include <utility>

#include "SwapHelpers.h"
#include "SwapOutputTables.h"

namespace quorvane {

// A leg as its functions price it: the schedule record from the one leg reader and the
// zero curve that discounts it (and projects a floating leg's resets).
struct TLegInputs {
  TLegSchedule schedule;
  IRatePtr zeroCurve;
};

// FloatingLegPrice and FloatingLegCFM: the leg's record as both take it, its past reset
// rates and margin (as rates), then what the export adds (`tail`) and the error text.
template <class Export, class... Tail>
void InvokeFloatingLeg(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& pastResetRates,
                       const IRatePtr& margin, Tail&&... tail) {
  const TLegSchedule& s = in.schedule;
  const TLegExportCodes c = ExportCodesOf(s);
  call.Invoke<Export>(s.ValueDate, s.SettlementDate, s.EffectiveDate, s.FirstCouponDate, s.PenultimateCouponDate,
                      s.MaturityDate, c.resetFrequency, c.paymentFrequency, margin, s.NotionalSchedule,
                      s.NotionalPayment, pastResetRates, in.zeroCurve, in.zeroCurve, c.resetBasis, c.accrualBasis,
                      c.couponBasis, c.yieldBasis, c.businessDayConvention, s.ResetOffsetDays, s.BuildForward,
                      s.Holidays, std::forward<Tail>(tail)..., call.ErrorText());
}

// FixedLegPrice and FixedLegCFM, likewise, with the coupon rate; coupons by accrual.
template <class Export, class... Tail>
void InvokeFixedLeg(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& couponRate, Tail&&... tail) {
  const TLegSchedule& s = in.schedule;
  const TLegExportCodes c = ExportCodesOf(s);
  call.Invoke<Export>(s.ValueDate, s.SettlementDate, s.EffectiveDate, s.FirstCouponDate, s.PenultimateCouponDate,
                      s.MaturityDate, c.resetFrequency, c.paymentFrequency, s.NotionalSchedule, s.NotionalPayment,
                      couponRate, in.zeroCurve, c.accrualBasis, c.couponBasis, c.yieldBasis,
                      c.businessDayConvention, /*equal coupons*/ false, s.BuildForward, s.Holidays,
                      std::forward<Tail>(tail)..., call.ErrorText());
}

// A leg priced (with its risk figures when the flag asks) and the flag's figures shown.
void ShowFloatingLegPrice(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& pastResetRates,
                          const IRatePtr& margin, int32_t output);
void ShowFixedLegPrice(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& couponRate, int32_t output);

// A leg's cash-flow map, the calling range's rows by 8 columns.
void ShowFloatingLegMap(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& pastResetRates,
                        const IRatePtr& margin);
void ShowFixedLegMap(CWorksheetCall& call, const TLegInputs& in, const IRatePtr& couponRate);

// The six dates of a leg's schedule (first and penultimate coupon 0: none) and how the
// date lists build it.
struct TScheduleDates {
  double value = 0.0, settlement = 0.0, effective = 0.0, first = 0.0, penultimate = 0.0, maturity = 0.0;
};
struct TScheduleCodes {
  int32_t resetFrequency = 0, paymentFrequency = 0, businessDayConvention = 1, resetOffset = 0;
  bool buildForward = true;
};

// The leg's reset dates (output 0 or 1: SwapResetDates, 5 columns) or its coupon dates
// (2: SwapCouponDates, 3 columns), the calling range's rows; any other flag the text
// "Error - the Output Flag must be either 1 or 2", once the calling range is known and
// without a pricing call.
void ShowResetOrCouponDates(CWorksheetCall& call, const TScheduleDates& dates, const TScheduleCodes& codes,
                            const HolidaysPtr& holidays, int32_t output);

}  // namespace quorvane
