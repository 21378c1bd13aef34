// The vanilla interest-rate swap functions: the whole swap with its curve-shift risk
// figures, each leg alone, each leg's cash-flow map and the coupon dates, priced through
// Belmund. Schedules come from the effective and maturity dates (the swap itself may
// also name a first and a penultimate coupon date).
#include <algorithm>
#include <cstdint>
#include <utility>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "SwapArguments.h"
#include "SwapHelpers.h"
#include "SwapLegCalls.h"
#include "SwapOutputTables.h"
#include "WorksheetFrame.h"

namespace quorvane {

namespace {

// ---- what the family reads --------------------------------------------------------------------

// The arguments every leg function has, as the worksheet gives them.
struct TLegArguments {
  // The dates here, and the curve and holidays at the end, are raw worksheet values that ReadLeg
  // turns into numbers and objects. The four leg functions fill this struct by position in a brace
  // list, so the field order is part of the contract with them.
  const XLOPER* valueDate;
  const XLOPER* settlementDate;
  const XLOPER* effectiveDate;
  const XLOPER* maturityDate;
  double notional;
  // Six int32_t codes in a row start here. Two of them swapped in a caller's brace list would
  // still compile and each would then be read as the other, so a new field must go into the struct
  // and the callers' lists at the same place.
  int32_t notionalPayment;
  int32_t paymentFrequency;
  int32_t businessDays;
  int32_t accrualBasis;
  int32_t dateGeneration;
  int32_t interpMethod;
  const XLOPER* zeroCurve;
  const XLOPER* holidays;
};

// One leg function's schedule record and curve, read and checked in the family's order:
// the dates, the curve, the holidays, then NotionalPayment, the day count, the frequency,
// the interpolation, the date generation and the notional.
TLegInputs ReadLeg(const TLegArguments& a) {
  // The value date has to be known before the curve is read, because ReadZeroCurve takes it as an
  // argument. The other three dates only go on to the schedule.
  const double value = ReadDateArgument(a.valueDate);
  const double settlement = ReadDateArgument(a.settlementDate);
  const double effective = ReadDateArgument(a.effectiveDate);
  const double maturity = ReadDateArgument(a.maturityDate);
  TLegInputs in;
  in.zeroCurve = ReadZeroCurve(a.zeroCurve, CTamberDate(value));
  const HolidaysPtr holidays = ReadHolidays(a.holidays);
  SetCurveInterpolation(in.zeroCurve, a.interpMethod);
  // None of these calls returns anything that is used, so a bad code can stop the read only by
  // throwing. With two bad arguments, the one checked first is the one reported, so reordering the
  // lines changes what the worksheet user sees.
  ValidateNotionalPayment(a.notionalPayment);
  CheckAccrualBasis(a.accrualBasis);
  ValidateSwapFrequency(a.paymentFrequency);
  CheckInterpolationMethod(a.interpMethod);
  CheckDateGeneration(a.dateGeneration, "DateGeneration");
  CheckNotionalAmount(a.notional, "Notional");
  // The codes are filled by name. dateGenerationName keeps its default here, while the whole swap
  // sets it because its own argument is called DateGen.
  TLegCodes codes;
  codes.paymentFrequency = a.paymentFrequency;
  codes.businessDayConvention = a.businessDays;
  codes.dayCount = a.accrualBasis;
  codes.notionalPayment = a.notionalPayment;
  codes.dateGeneration = a.dateGeneration;
  // The two 0.0 values stand where the whole swap passes its first and penultimate coupon dates. A
  // leg function has no such arguments, so zero marks a date that was not given. The notional goes
  // in as a flat rate object rather than a number.
  in.schedule = ReadLegSchedule(value, settlement, effective, 0.0, 0.0, maturity, codes, MakeFlatRate(a.notional),
                                holidays);
  return in;
}

// ---- the whole swap ---------------------------------------------------------------------------

// oSWPir1_Price's arguments as the worksheet gives them.
struct TSwapArguments {
  int32_t swapType;
  const XLOPER* dates;
  // Rates are plain fractions, so 5% arrives as 0.05. Only marginBasisPoints below uses another
  // unit, and it is scaled when the terms are built.
  double fixedRate;
  // The caller sets just these three codes. The notional payment and date generation are common to
  // both legs and are copied in by ReadInterestRateSwap, so this record is not complete until
  // then.
  TLegCodes fixed;  // frequency, business days, day count
  double pastRate;
  double marginBasisPoints;
  TLegCodes floating;
  double notional;
  int32_t notionalPayment;
  int32_t dateGeneration;
  int32_t interpMethod;
  const XLOPER* zeroCurve;
  const XLOPER* holidays;
};

// The swap's terms, read and checked in the family's order: the dates, the curve, the
// holidays, then NotionalPayment, the fixed and the floating day count, the fixed and
// the floating frequency, the interpolation, the date generation and the notional; each
// leg's record from the one leg reader.
TInterestRateSwapTerms ReadInterestRateSwap(TSwapArguments a) {
  TInterestRateSwapTerms t;
  // First and penultimate start at 0.0, the same value ReadLeg passes for coupon dates it does not
  // have, so a swap given without them describes its schedule in the same way as a single leg.
  double value = 0.0, settlement = 0.0, effective = 0.0, first = 0.0, penultimate = 0.0, maturity = 0.0;
  ReadFourOrSixDates(a.dates, value, settlement, effective, first, penultimate, maturity);
  t.zeroCurve = ReadZeroCurve(a.zeroCurve, CTamberDate(value));
  const HolidaysPtr holidays = ReadHolidays(a.holidays);
  SetCurveInterpolation(t.zeroCurve, a.interpMethod);
  ValidateNotionalPayment(a.notionalPayment);
  CheckAccrualBasis(a.fixed.dayCount);
  CheckAccrualBasis(a.floating.dayCount);
  ValidateSwapFrequency(a.fixed.paymentFrequency);
  ValidateSwapFrequency(a.floating.paymentFrequency);
  CheckInterpolationMethod(a.interpMethod);
  CheckDateGeneration(a.dateGeneration, "DateGen");
  CheckNotionalAmount(a.notional, "Notional");
  // One notional object serves both legs, so their schedules are built on the same amount.
  const IRatePtr notional = MakeFlatRate(a.notional);
  // The loop goes through pointers so that the writes land in the two records inside a; looping
  // over copies would lose them. The struct was passed by value, so the caller's arguments stay as
  // they were. This must run before the schedules are read, since ReadLegSchedule takes these
  // records.
  for (TLegCodes* leg : {&a.floating, &a.fixed}) {
    leg->notionalPayment = a.notionalPayment;
    leg->dateGeneration = a.dateGeneration;
    leg->dateGenerationName = "DateGen";
  }
  // The floating leg first, as it is priced first.
  t.floatingLeg =
      ReadLegSchedule(value, settlement, effective, first, penultimate, maturity, a.floating, notional, holidays);
  // Only the codes differ from the floating call: the dates, notional and holidays are the same,
  // while frequency, business day convention and day count may differ between the legs.
  t.fixedLeg = ReadLegSchedule(value, settlement, effective, first, penultimate, maturity, a.fixed, notional, holidays);
  t.fixedRate = MakeFlatRate(a.fixedRate);
  t.pastResetRate = MakeFlatRate(a.pastRate);
  // Basis points become a fraction here: a margin of 25 gives 25 * 0.0001 = 0.0025. The fixed rate
  // and the past reset rate above are fractions already and must not be scaled.
  t.margin = MakeFlatRate(a.marginBasisPoints * 0.0001);
  t.swapType = a.swapType;
  return t;
}

// The swap's figures, with the curve-shift ones when asked.
struct TSwapPrice {
  TwoLegSwapFigures legs;
  // The zeros are what remains when no curve shift was asked for, so a zero here can mean "not
  // computed" as well as a true zero.
  TCurveShiftFigures risk = {0.0, 0.0, 0.0};
};

// Values the swap once on the given curve and, if risk is set, hands ShiftedCurveFigures that
// value and a function that values the same swap on a shifted curve. The extra valuations are
// skipped when no risk figure is wanted.
TSwapPrice PriceInterestRateSwap(CWorksheetCall& call, const TInterestRateSwapTerms& t, bool risk) {
  TSwapPrice p;
  // This has to come first, because its swapValue is the base that the shifted values are set
  // against.
  p.legs = PriceInterestRateSwapLegs(call, t);
  if (risk)
    p.risk = ShiftedCurveFigures(t.zeroCurve, p.legs.swapValue, [&](const IRatePtr& shifted) {
      // The terms are copied and only the curve is replaced, so schedules, rates and margin stay
      // fixed and the change in value comes from the curve alone. The original terms stay
      // untouched for the next shift.
      TInterestRateSwapTerms moved = t;
      moved.zeroCurve = shifted;
      return PriceInterestRateSwapLegs(call, moved).swapValue;
    });
  return p;
}

}  // namespace

// ---- oSWPir1_Price --------------------------------------------------------------------------

QV_FUNCTION(oSWPir1_Price, kSwapPricingCategory, 2013, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for a standard (Vanilla) interest rate swap.",
            R, QV_SWAP_TYPE_ARGUMENT
               QV_SWAP_DATES_ARGUMENT
               (B, FX_Rate, "The fixed coupon rate (0.05 is 5%)")
               (J, FX_PayFreq, "Fixed leg payment frequency: " QV_SWAP_FREQUENCY_HELP)
               (J, FX_BusDayConv, "Fixed leg business day convention: " QV_BUSINESS_DAY_HELP)
               (J, FX_Accrual, "Fixed leg day count: " QV_DAY_COUNT_HELP)
               (B, FL_PastRate, "The floating rate already fixed for the current period")
               (B, FL_Margin, "The floating leg's margin, in basis points")
               (J, FL_PayFreq, "Floating leg payment frequency: " QV_SWAP_FREQUENCY_HELP)
               (J, FL_BusDayConv, "Floating leg business day convention: " QV_BUSINESS_DAY_HELP)
               (J, FL_Accrual, "Floating leg day count: " QV_DAY_COUNT_HELP)
               (B, Notional, "The notional of both legs")
               (J, NotionalPayment, "Notional flows: " QV_NOTIONAL_PAYMENT_HELP)
               (J, DateGen, QV_DATE_GENERATION_HELP)
               (J, InterpMethod, QV_INTERP_HELP)
               (R, ZeroCurve, QV_ZERO_CURVE_HELP)
               (R, Holidays, QV_HOLIDAYS_HELP)
               QV_SWAP_OUTPUT_ARGUMENT) {
  // The lambda holds the worksheet arguments by reference, so it has to run before this function
  // returns.
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TInterestRateSwapTerms t = ReadInterestRateSwap(
        {SwapType, Dates, FX_Rate, TLegCodes{FX_PayFreq, FX_BusDayConv, FX_Accrual}, FL_PastRate, FL_Margin,
         TLegCodes{FL_PayFreq, FL_BusDayConv, FL_Accrual}, Notional, NotionalPayment, DateGen, InterpMethod, ZeroCurve,
         Holidays});
    // The output choice decides whether the shifted valuations run at all, which is why it is
    // consulted before pricing and again when the figures are shown.
    const TSwapPrice p = PriceInterestRateSwap(call, t, TwoLegSwapNeedsCurveShift(Output));
    // The figures are passed by position, without names, next to kTwoLegSwapOutputs. A figure
    // added or moved here needs the same change in that table, or a value would appear under
    // another's label.
    call.ShowFigures(Output, kTwoLegSwapOutputs,
                     {p.legs.swapValue, p.legs.swapAccrued, p.risk.Duration, p.risk.Convexity, p.risk.ValueChange,
                      p.legs.parRate, p.legs.fixedLegValue, p.legs.fixedLegAccrued, p.legs.floatingLegValue,
                      p.legs.floatingLegAccrued});
  });
}

// ---- oSWPir1_Price_FL and oSWPir1_CFM_FL ------------------------------------------------------

QV_FUNCTION(oSWPir1_Price_FL, kSwapPricingCategory, 2014, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the floating leg of a standard (Vanilla) interest rate swap.",
            R, QV_LEG_DATES_ARGUMENTS
               (B, PastResetRate, "The floating rate already fixed for the current period")
               (B, CouponMargin, "The margin, in basis points")
               QV_LEG_TERMS_ARGUMENTS
               (J, OutputFlag, QV_FLOATING_LEG_OUTPUT_HELP)) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TLegInputs in = ReadLeg({ValueDate, SettlementDate, EffectiveDate, MaturityDate, Notional, NotionalPayment,
                                   PaymentFreq, BusinessDayConv, AccrualBasis, DateGeneration, InterpMethod,
                                   ZeroCurve, HolidaySchedule});
    // The margin is scaled as in the whole swap, so 25 basis points become 0.0025, while the past
    // reset rate is passed on as typed.
    ShowFloatingLegPrice(call, in, MakeFlatRate(PastResetRate), MakeFlatRate(CouponMargin * 0.0001), OutputFlag);
  });
}

QV_FUNCTION(oSWPir1_CFM_FL, kSwapPricingCategory, 2017, kSwapPricingBit, kNeedsNothing,
            "Generates the cashflow map for the floating leg of a standard (Vanilla) interest rate swap.",
            R, QV_LEG_DATES_ARGUMENTS
               (B, PastResetRate, "The floating rate already fixed for the current period")
               (B, CouponMargin, "The margin, in basis points")
               QV_LEG_TERMS_ARGUMENTS) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TLegInputs in = ReadLeg({ValueDate, SettlementDate, EffectiveDate, MaturityDate, Notional, NotionalPayment,
                                   PaymentFreq, BusinessDayConv, AccrualBasis, DateGeneration, InterpMethod,
                                   ZeroCurve, HolidaySchedule});
    // The map uses the same reader and the same margin scaling as the price function, so for equal
    // arguments it describes the leg that was priced.
    ShowFloatingLegMap(call, in, MakeFlatRate(PastResetRate), MakeFlatRate(CouponMargin * 0.0001));
  });
}

// ---- oSWPir1_Price_FX and oSWPir1_CFM_FX ------------------------------------------------------

QV_FUNCTION(oSWPir1_Price_FX, kSwapPricingCategory, 2015, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the fixed leg of a standard (Vanilla) interest rate swap.",
            R, QV_LEG_DATES_ARGUMENTS
               (B, CouponRate, "The fixed coupon rate (0.05 is 5%)")
               QV_LEG_TERMS_ARGUMENTS
               (J, OutputFlag, QV_FIXED_LEG_OUTPUT_HELP)) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TLegInputs in = ReadLeg({ValueDate, SettlementDate, EffectiveDate, MaturityDate, Notional, NotionalPayment,
                                   PaymentFreq, BusinessDayConv, AccrualBasis, DateGeneration, InterpMethod,
                                   ZeroCurve, HolidaySchedule});
    // CouponRate is already a fraction, 0.05 for 5%, so it takes no basis-point factor, unlike the
    // floating leg's margin.
    ShowFixedLegPrice(call, in, MakeFlatRate(CouponRate), OutputFlag);
  });
}

QV_FUNCTION(oSWPir1_CFM_FX, kSwapPricingCategory, 2016, kSwapPricingBit, kNeedsNothing,
            "Generates the cashflow map for the fixed leg of a standard (Vanilla) interest rate swap.",
            R, QV_LEG_DATES_ARGUMENTS
               (B, CouponRate, "The fixed coupon rate (0.05 is 5%)")
               QV_LEG_TERMS_ARGUMENTS) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TLegInputs in = ReadLeg({ValueDate, SettlementDate, EffectiveDate, MaturityDate, Notional, NotionalPayment,
                                   PaymentFreq, BusinessDayConv, AccrualBasis, DateGeneration, InterpMethod,
                                   ZeroCurve, HolidaySchedule});
    ShowFixedLegMap(call, in, MakeFlatRate(CouponRate));
  });
}

// ---- oSWPir1_Dates ----------------------------------------------------------------------------

QV_FUNCTION(oSWPir1_Dates, kSwapPricingCategory, 2018, kSwapPricingBit, kNeedsNothing,
            "Generates the coupon dates for a standard (Vanilla) interest rate swap.",
            R, QV_LEG_DATES_ARGUMENTS
               (J, PaymentFreq, "Payment frequency: " QV_SWAP_FREQUENCY_HELP)
               (J, BusinessDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)
               (J, ResetOffset, "Not used")
               (J, DateGeneration, QV_DATE_GENERATION_HELP)
               (R, HolidaySchedule, QV_HOLIDAYS_HELP)) {
  // ResetOffset is accepted and not used.
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    // No curve, notional or day count is read, because the dates depend on none of them. The
    // reading therefore does not go through ReadLeg, which would require them.
    const double value = ReadDateArgument(ValueDate);
    const double settlement = ReadDateArgument(SettlementDate);
    const double effective = ReadDateArgument(EffectiveDate);
    const double maturity = ReadDateArgument(MaturityDate);
    const HolidaysPtr days = ReadHolidays(HolidaySchedule);
    CheckDateGeneration(DateGeneration, "DateGeneration");
    ValidateSwapFrequency(PaymentFreq);
    // The table must exist before the call, which writes into its buffer and is told its size, and
    // it can be shown only after the call has filled it.
    CTableRows<TCouponDateRow> table(call, kCouponDateColumns);
    // The zeros again stand for absent first and penultimate coupon dates. PaymentFreq goes in
    // twice because this function has one frequency for two adjacent slots, and the date
    // generation code is passed through BuildForward rather than raw.
    call.Invoke<QV_EXPORT(SwapCouponDates)>(value, settlement, effective, 0.0, 0.0, maturity, PaymentFreq,
                                            PaymentFreq, BusinessDayConv, BuildForward(DateGeneration), days,
                                            table.Buffer(), table.Count(), call.ErrorText());
    table.Show(ShowCouponDateRow);
  });
}

}  // namespace quorvane
