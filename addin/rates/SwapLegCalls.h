// What the interest-rate swap leg functions share once their arguments are read: a leg's
// record and zero curve given to Belmund's leg exports field by field, the output flags
// that ask the price exports for their risk figures, what each flag shows of a leg's
// figures, the cash-flow maps, and the reset- and coupon-date lists.
#pragma once

#include <cstdint>
#include <utility>

#include "SwapHelpers.h"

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

// The leg price functions show the risk figures for these flags (Belmund prices twice more).
inline bool LegRiskFlag(int32_t output) noexcept { return output == 0 || (output >= 3 && output <= 7); }

// What each output flag of a floating leg's price shows: 0 all, 1 the value, 2 the
// accrued amount, 3 the annuity figure, 4 the value change for one basis point.
enum FloatingFigure : int32_t { kFlValue, kFlAccrued, kFlAnnuity, kFlBasisPoint };
inline constexpr TFlagFigures kFloatingFlags[] = {
    {kFlValue, kFlAccrued, kFlAnnuity, kFlBasisPoint}, {kFlValue}, {kFlAccrued}, {kFlAnnuity}, {kFlBasisPoint},
};
inline constexpr TOutputTable kFloatingOutputs =
    OutputTable(kFloatingFlags, "Error - The Output Flag must be between 0 and 4, inclusive");

// A fixed leg's: 0 all, 1 value, 2 accrued, 3 the risk figures, 4 to 6 each of them, 7
// the annuity and ratio.
enum FixedFigure : int32_t { kFxValue, kFxAccrued, kFxDuration, kFxConvexity, kFxBasisPoint, kFxAnnuity, kFxRatio };
inline constexpr TFlagFigures kFixedFlags[] = {
    {kFxValue, kFxAccrued, kFxDuration, kFxConvexity, kFxBasisPoint, kFxAnnuity, kFxRatio},
    {kFxValue},
    {kFxAccrued},
    {kFxDuration, kFxConvexity, kFxBasisPoint},
    {kFxDuration},
    {kFxConvexity},
    {kFxBasisPoint},
    {kFxAnnuity, kFxRatio},
};
inline constexpr TOutputTable kFixedOutputs =
    OutputTable(kFixedFlags, "Error - The Output Flag must be between 0 and 7, inclusive");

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
