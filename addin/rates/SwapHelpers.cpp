#include "SwapHelpers.h"

#include "FRNHelpers.h"
#include "tovic/TamberError.h"

namespace quorvane {

void ValidateSwapFrequency(int32_t code) {
  if (code < 1 || code > 8)
    throw CInvalidParameterError("Error - The Frequency must be between 1 and 8, inclusive", kSwapHelpersSource);
}

void ValidateNotionalPayment(int32_t code) {
  if (code < 1 || code > 3)
    throw CInvalidParameterError("Error - the NotionalPayment parameter must be either 1, 2 or 3",
                                 kSwapHelpersSource);
}

void SetCurveInterpolation(const IRatePtr& zeroCurve, int32_t interpMethod) {
  if (const boost::shared_ptr<CZeroCurve> curve = boost::dynamic_pointer_cast<CZeroCurve>(zeroCurve))
    curve->SetInterpolateDiscountFactors(interpMethod == 2);
}

TwoLegSwapFigures PriceInterestRateSwapLegs(CWorksheetCall& call, const TInterestRateSwapTerms& t) {
  // The codes are worksheet integers: each is refused outside its range before any of
  // them is used, so that no arithmetic sees one (INT_MIN less 1 would overflow).
  for (const TSwapLegSchedule* leg : {&t.fixedLeg, &t.floatingLeg}) {
    ValidateNotionalPayment(leg->notionalPayment);
    ValidateSwapFrequency(leg->paymentFrequency);
  }
  for (const int32_t code : t.dayCounts) CheckAccrualBasis(code);
  CheckResetCycle(t.dateGeneration);
  // Belmund takes day counts 0-based.
  int32_t basis[7];
  for (int i = 0; i < 7; ++i) basis[i] = t.dayCounts[i] - 1;
  const bool buildForward = BuildForward(t.dateGeneration);
  const TSwapLegSchedule& fl = t.floatingLeg;
  const TSwapLegSchedule& fx = t.fixedLeg;

  double floatingAnnuity = 0.0;
  BondPriceResult floating = {};
  call.Invoke<QV_EXPORT(FloatingLegPrice)>(
      t.valueDate, t.settlementDate, fl.effectiveDate, fl.firstCouponDate, fl.penultimateCouponDate,
      fl.maturityDate, fl.paymentFrequency, fl.paymentFrequency, t.margin, fl.notional, fl.notionalPayment,
      t.pastResetRate, t.zeroCurve, t.zeroCurve, basis[0], basis[2], basis[4], basis[6],
      fl.businessDayConvention, t.resetOffset, buildForward, t.holidays, /*risk*/ false,
      /*shift the forecast curve with the discount curve*/ true, &floatingAnnuity, &floating, call.ErrorText());

  double fixedAnnuity = 0.0, fixedRatio = 0.0;
  BondPriceResult fixed = {};
  call.Invoke<QV_EXPORT(FixedLegPrice)>(
      t.valueDate, t.settlementDate, fx.effectiveDate, fx.firstCouponDate, fx.penultimateCouponDate,
      fx.maturityDate, fx.paymentFrequency, fx.paymentFrequency, fx.notional, fx.notionalPayment, t.fixedRate,
      t.zeroCurve, basis[1], basis[3], basis[5], fx.businessDayConvention, /*equal coupons*/ false, buildForward,
      t.holidays, /*risk*/ false, &fixedAnnuity, &fixedRatio, &fixed, call.ErrorText());

  const double a = t.swapType == 1 ? -1.0 : 1.0;  // the fixed leg's sign
  const double b = -a;
  TwoLegSwapFigures s;
  s.fixedLegValue = fixed.DirtyAmount;
  s.floatingLegValue = floating.DirtyAmount;
  s.swapValue = a * s.fixedLegValue + b * s.floatingLegValue;
  s.fixedLegAccrued = fixed.AccruedAmount;
  s.floatingLegAccrued = floating.AccruedAmount;
  s.swapAccrued = a * s.fixedLegAccrued + b * s.floatingLegAccrued;
  s.parRate = fixedAnnuity != 0.0 ? floatingAnnuity / fixedAnnuity - fixedRatio : 0.0;
  return s;
}

TCurveShiftFigures CurveShiftFigures(double v0, double vUp, double vDown) noexcept {
  TCurveShiftFigures f;
  f.valueChange = (vDown - vUp) * 0.5;
  f.duration = f.valueChange / (v0 * 0.0001);
  f.convexity = (vDown - 2.0 * v0 + vUp) / (v0 * 0.00000001);
  return f;
}

void ShowCashflowRow(const TLegCashflowRow& row, CTableLine& line) {
  line.Int(row.PeriodNumber)
      .Number(row.AccrualStart)
      .Number(row.PaymentDate)
      .Number(row.RateUsed)
      .Number(row.FaceValue)
      .Number(row.CouponAmount)
      .Number(row.CashFlow)
      .Number(row.PresentValue);
}

void ShowCouponDateRow(const TCouponDateRow& row, CTableLine& line) {
  line.Int(row.PeriodNumber).Number(row.AccrualStart).Number(row.AccrualEnd);
}

}  // namespace quorvane
