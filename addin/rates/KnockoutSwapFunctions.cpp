// The knock-out swap functions: an interest-rate swap whose coupons, on both legs, are
// knocked out for a period whose floating rate plus margin reaches the knock-out rate. The
// whole swap with its curve-shift figures, each leg alone with the leg's own risk figures,
// and each leg's cash-flow map, priced through Belmund; both legs take the knock-out rate,
// the floating leg's last fixing and its margin.
#include <cmath>
#include <cstdint>
#include <string>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "SwapArguments.h"
#include "SwapHelpers.h"
#include "SwapOutputTables.h"
#include "SwapTermReaders.h"
#include "WorksheetFrame.h"

namespace quorvane {

namespace {

#define QV_KNOCKOUT_RATE_HELP "The knock-out rate: a period whose floating rate plus margin reaches it pays no coupon"

// The leg functions' arguments: the dates first, the rates between, the terms last.
#define QV_KNOCKOUT_LEG_TERMS                  \
  (B, KnockoutRate, QV_KNOCKOUT_RATE_HELP)     \
  QV_LEG_TERMS_ARGUMENTS

// The arguments of each leg's price function, which its map takes without the output flag.
#define QV_KNOCKOUT_FLOATING_LEG_ARGUMENTS                                     \
  QV_LEG_DATES_ARGUMENTS                                                        \
  (B, PastResetRate, "The floating rate already fixed for the current period") \
  (B, CouponMargin, "The margin, in basis points")                             \
  QV_KNOCKOUT_LEG_TERMS
#define QV_KNOCKOUT_FIXED_LEG_ARGUMENTS                                                  \
  QV_LEG_DATES_ARGUMENTS                                                                  \
  (B, CouponRate, "The fixed coupon rate (0.05 is 5%)")                                  \
  (B, FL_PastRate, "The floating leg's rate already fixed for the current period")       \
  (B, FL_Margin, "The floating leg's margin, in basis points")                           \
  QV_KNOCKOUT_LEG_TERMS

// A knock-out swap's or leg's arguments besides its dates, as the worksheet gives them.
struct TKnockoutArguments {
  const XLOPER* zeroCurve;
  const XLOPER* holidays;
  double couponRate;     // the fixed leg's
  double pastResetRate;  // the floating leg's last fixing
  double marginPoints;   // the floating margin, in basis points
  double knockoutRate;
  const char* knockoutRateName;
  double notional;
  int32_t notionalPayment;
  int32_t paymentFrequency;
  int32_t businessDays;
  const char* businessDaysName;
  int32_t accrualBasis;
  int32_t dateGeneration;
  int32_t interpMethod;
  const char* dateGenerationName;
};

// What Belmund prices both legs of a knock-out swap on.
struct TKnockoutTerms {
  TSwapDates dates;
  int32_t paymentFrequency = 0;
  int32_t notionalPayment = 1;
  int32_t basis = 0;  // Belmund's day count: the worksheet's less one
  int32_t businessDays = 0;
  bool buildForward = true;
  IRatePtr fixedRate;
  IRatePtr margin;
  IRatePtr notional;
  IRatePtr pastResetRate;
  IRatePtr knockoutRate;
  IRatePtr zeroCurve;  // discounts both legs and projects the floating rates
  HolidaysPtr holidays;
};

// Reads the curve, the holidays and the rates, sets the interpolation, then checks the
// codes in the family's order (the business-day convention last), the notional and the
// knock-out rate.
TKnockoutTerms ReadKnockoutTerms(const TSwapDates& dates, const TKnockoutArguments& a) {
  TKnockoutTerms t;
  t.dates = dates;
  t.zeroCurve = ReadZeroCurve(a.zeroCurve, CTamberDate(dates.valueDate));
  t.holidays = ReadHolidays(a.holidays);
  t.fixedRate = MakeFlatRate(a.couponRate);
  t.pastResetRate = MakeFlatRate(a.pastResetRate);
  t.margin = MakeFlatRate(a.marginPoints * 0.0001);
  t.knockoutRate = MakeFlatRate(a.knockoutRate);
  t.notional = MakeFlatRate(a.notional);
  SetCurveInterpolation(t.zeroCurve, a.interpMethod);
  ValidateNotionalPayment(a.notionalPayment);
  CheckAccrualBasis(a.accrualBasis);
  ValidateSwapFrequency(a.paymentFrequency);
  CheckInterpolationMethod(a.interpMethod);
  CheckDateGeneration(a.dateGeneration, a.dateGenerationName);
  CheckBusinessDayCode(a.businessDays, a.businessDaysName);
  CheckNotionalAmount(a.notional, "Notional");
  // A rate at or below -100% is no rate: every period would be knocked out, a swap of
  // nothing (a knock-out rate meant as a percentage typed as a whole number).
  if (!(a.knockoutRate > -1.0) || !std::isfinite(a.knockoutRate))
    throw CInvalidParameterError(std::string("Error - the ") + a.knockoutRateName + " must be greater than -1 (-100%)",
                                 kSwapHelpersSource);
  t.paymentFrequency = a.paymentFrequency;
  t.notionalPayment = a.notionalPayment;
  t.basis = a.accrualBasis - 1;
  t.businessDays = a.businessDays;
  t.buildForward = BuildForward(a.dateGeneration);
  return t;
}

// A leg function's terms: its four dates, then as the swap's.
TKnockoutTerms ReadFloatingLeg(QV_ARGUMENT_LIST(QV_KNOCKOUT_FLOATING_LEG_ARGUMENTS)) {
  return ReadKnockoutTerms(ReadLegDates(ValueDate, SettlementDate, EffectiveDate, MaturityDate),
                           {ZeroCurve, HolidaySchedule, 0.0, PastResetRate, CouponMargin, KnockoutRate, "KnockoutRate",
                            Notional, NotionalPayment, PaymentFreq, BusinessDayConv, "BusinessDayConv", AccrualBasis,
                            DateGeneration, InterpMethod, "DateGeneration"});
}
TKnockoutTerms ReadFixedLeg(QV_ARGUMENT_LIST(QV_KNOCKOUT_FIXED_LEG_ARGUMENTS)) {
  return ReadKnockoutTerms(ReadLegDates(ValueDate, SettlementDate, EffectiveDate, MaturityDate),
                           {ZeroCurve, HolidaySchedule, CouponRate, FL_PastRate, FL_Margin, KnockoutRate, "KnockoutRate",
                            Notional, NotionalPayment, PaymentFreq, BusinessDayConv, "BusinessDayConv", AccrualBasis,
                            DateGeneration, InterpMethod, "DateGeneration"});
}

// KnockoutFloatingLegPrice, the reset offset 0, the forecast curve shifted with the
// discount curve when Belmund works out the risk figures.
void PriceKnockoutFloatingLeg(CWorksheetCall& call, const TKnockoutTerms& t, bool risk, double& annuity,
                              BondPriceResult& bpr) {
  const TSwapDates& d = t.dates;
  call.Invoke<QV_EXPORT(KnockoutFloatingLegPrice)>(
      d.valueDate, d.settlementDate, d.effectiveDate, d.firstCouponDate, d.penultimateCouponDate, d.maturityDate,
      t.paymentFrequency, t.paymentFrequency, t.notionalPayment, t.basis, t.businessDays, /*reset offset*/ 0,
      t.margin, t.notional, t.pastResetRate, t.zeroCurve, t.zeroCurve, t.knockoutRate, t.holidays, t.buildForward,
      risk, /*shift the forecast curve*/ true, &annuity, &bpr, call.ErrorText());
}

void PriceKnockoutFixedLeg(CWorksheetCall& call, const TKnockoutTerms& t, bool risk, double& annuity, double& ratio,
                           BondPriceResult& bpr) {
  const TSwapDates& d = t.dates;
  call.Invoke<QV_EXPORT(KnockoutFixedLegPrice)>(
      d.valueDate, d.settlementDate, d.effectiveDate, d.firstCouponDate, d.penultimateCouponDate, d.maturityDate,
      t.paymentFrequency, t.paymentFrequency, t.notionalPayment, t.basis, t.businessDays, t.buildForward, risk,
      t.fixedRate, t.margin, t.notional, t.pastResetRate, t.zeroCurve, t.zeroCurve, t.knockoutRate, t.holidays,
      &annuity, &ratio, &bpr, call.ErrorText());
}

// The floating leg and then the fixed leg (not after a failed floating leg), combined by
// the swap type.
TwoLegSwapFigures PriceKnockoutSwapLegs(CWorksheetCall& call, const TKnockoutTerms& t, int32_t swapType) {
  double floatingAnnuity = 0.0;
  BondPriceResult floating = {};
  PriceKnockoutFloatingLeg(call, t, false, floatingAnnuity, floating);
  double fixedAnnuity = 0.0, fixedRatio = 0.0;
  BondPriceResult fixed = {};
  PriceKnockoutFixedLeg(call, t, false, fixedAnnuity, fixedRatio, fixed);
  return CombineSwapLegs(fixed, fixedAnnuity, fixedRatio, floating, floatingAnnuity, swapType);
}

// The leg functions ask Belmund for the risk figures only for the flags that show them.

}  // namespace

// ---- oSWPknockout1_Price ----------------------------------------------------------------------

QV_FUNCTION(oSWPknockout1_Price, kSwapPricingCategory, 2155, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for a standard (Vanilla) knockout swap.",
            R, QV_SWAP_TYPE_ARGUMENT
               QV_SWAP_DATES_ARGUMENT
               (B, FX_Rate, "The fixed coupon rate (0.05 is 5%)")
               (J, PayFreq, "Payment frequency of both legs: " QV_SWAP_FREQUENCY_HELP)
               (J, BusDayConv, "Business day convention of both legs: " QV_BUSINESS_DAY_HELP)
               (J, Accrual, "Day count of both legs: " QV_DAY_COUNT_HELP)
               (B, FL_PastRate, "The floating rate already fixed for the current period")
               (B, FL_Margin, "The floating leg's margin, in basis points")
               (B, FL_KnockoutRate, QV_KNOCKOUT_RATE_HELP)
               (B, Notional, "The notional of both legs")
               (J, NotionalPayment, "Notional flows: " QV_NOTIONAL_PAYMENT_HELP)
               (J, DateGen, QV_DATE_GENERATION_HELP)
               (J, InterpMethod, QV_INTERP_HELP)
               (R, ZeroCurve, QV_ZERO_CURVE_HELP)
               (R, Holidays, QV_HOLIDAYS_HELP)
               QV_SWAP_OUTPUT_ARGUMENT) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TKnockoutTerms t =
        ReadKnockoutTerms(ReadSwapDates(Dates), {ZeroCurve, Holidays, FX_Rate, FL_PastRate, FL_Margin,
                                                 FL_KnockoutRate, "FL_KnockoutRate", Notional, NotionalPayment,
                                                 PayFreq, BusDayConv, "BusDayConv", Accrual, DateGen, InterpMethod,
                                                 "DateGen"});
    const TwoLegSwapFigures s = PriceKnockoutSwapLegs(call, t, SwapType);
    TCurveShiftFigures risk;
    if (TwoLegSwapNeedsCurveShift(Output))
      risk = ShiftedCurveFigures(t.zeroCurve, s.swapValue, [&](const IRatePtr& shifted) {
        TKnockoutTerms moved = t;
        moved.zeroCurve = shifted;
        return PriceKnockoutSwapLegs(call, moved, SwapType).swapValue;
      });
    call.ShowFigures(Output, kTwoLegSwapOutputs,
                     {s.swapValue, s.swapAccrued, risk.Duration, risk.Convexity, risk.ValueChange, s.parRate,
                      s.fixedLegValue, s.fixedLegAccrued, s.floatingLegValue, s.floatingLegAccrued});
  });
}

// ---- oSWPknockout1_Price_FL and oSWPknockout1_CFM_FL ------------------------------------------

QV_FUNCTION(oSWPknockout1_Price_FL, kSwapPricingCategory, 2156, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the floating leg of a standard (Vanilla) knockout swap.",
            R, QV_KNOCKOUT_FLOATING_LEG_ARGUMENTS
               (J, OutputFlag, QV_FLOATING_LEG_OUTPUT_HELP)) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TKnockoutTerms t = ReadFloatingLeg(QV_FORWARD_ARGUMENTS(QV_KNOCKOUT_FLOATING_LEG_ARGUMENTS));
    double annuity = 0.0;
    BondPriceResult bpr = {};
    PriceKnockoutFloatingLeg(call, t, FloatingLegNeedsCurveShift(OutputFlag), annuity, bpr);
    call.ShowFigures(OutputFlag, kFloatingLegOutputs, {bpr.DirtyAmount, bpr.AccruedAmount, annuity, bpr.PVBP});
  });
}

QV_FUNCTION(oSWPknockout1_CFM_FL, kSwapPricingCategory, 2157, kSwapPricingBit, kNeedsNothing,
            "Generates the cashflow map for the floating leg of a standard (Vanilla) knockout swap.",
            R, QV_KNOCKOUT_FLOATING_LEG_ARGUMENTS) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TKnockoutTerms t = ReadFloatingLeg(QV_FORWARD_ARGUMENTS(QV_KNOCKOUT_FLOATING_LEG_ARGUMENTS));
    const TSwapDates& d = t.dates;
    CTableRows<TLegCashflowRow> table(call, kCashflowMapColumns);
    call.Invoke<QV_EXPORT(KnockoutFloatingLegCFM)>(
        d.valueDate, d.settlementDate, d.effectiveDate, 0.0, 0.0, d.maturityDate, t.paymentFrequency,
        t.paymentFrequency, t.notionalPayment, t.basis, t.businessDays, t.buildForward, t.margin, t.notional,
        t.pastResetRate, t.zeroCurve, t.zeroCurve, t.knockoutRate, t.holidays, table.Buffer(), table.Count(),
        call.ErrorText());
    table.Show(ShowCashflowRow);
  });
}

// ---- oSWPknockout1_Price_FX and oSWPknockout1_CFM_FX ------------------------------------------

QV_FUNCTION(oSWPknockout1_Price_FX, kSwapPricingCategory, 2158, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the fixed leg of a standard (Vanilla) knockout swap.",
            R, QV_KNOCKOUT_FIXED_LEG_ARGUMENTS
               (J, OutputFlag, QV_FIXED_LEG_OUTPUT_HELP)) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TKnockoutTerms t = ReadFixedLeg(QV_FORWARD_ARGUMENTS(QV_KNOCKOUT_FIXED_LEG_ARGUMENTS));
    double annuity = 0.0, ratio = 0.0;
    BondPriceResult bpr = {};
    PriceKnockoutFixedLeg(call, t, FixedLegNeedsCurveShift(OutputFlag), annuity, ratio, bpr);
    call.ShowFigures(OutputFlag, kFixedLegOutputs,
                     {bpr.DirtyAmount, bpr.AccruedAmount, bpr.MacaulayDuration, bpr.Convexity, bpr.PVBP, annuity,
                      ratio});
  });
}

QV_FUNCTION(oSWPknockout1_CFM_FX, kSwapPricingCategory, 2159, kSwapPricingBit, kNeedsNothing,
            "Generates the cashflow map for the fixed leg of a standard (Vanilla) knockout swap.",
            R, QV_KNOCKOUT_FIXED_LEG_ARGUMENTS) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TKnockoutTerms t = ReadFixedLeg(QV_FORWARD_ARGUMENTS(QV_KNOCKOUT_FIXED_LEG_ARGUMENTS));
    const TSwapDates& d = t.dates;
    CTableRows<TLegCashflowRow> table(call, kCashflowMapColumns);
    call.Invoke<QV_EXPORT(KnockoutFixedLegCFM)>(
        d.valueDate, d.settlementDate, d.effectiveDate, 0.0, 0.0, d.maturityDate, t.paymentFrequency,
        t.paymentFrequency, t.notionalPayment, t.basis, t.businessDays, t.buildForward, t.fixedRate, t.margin,
        t.notional, t.pastResetRate, t.zeroCurve, t.zeroCurve, t.knockoutRate, t.holidays, table.Buffer(),
        table.Count(), call.ErrorText());
    table.Show(ShowCashflowRow);
  });
}

}  // namespace quorvane
