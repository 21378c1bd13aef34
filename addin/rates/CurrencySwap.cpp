/*
 * Prices a two-currency swap for one worksheet function. The flag cells are read first, the
 * remaining arguments are turned into one terms record, both legs are priced from that record, and
 * their values are signed, converted to the pay currency and added. Reading and checking finish
 * before any pricing starts, so a refused argument costs no pricing call. When the chosen output
 * shows curve-shift figures, the whole swap is priced again on moved curves through the same
 * pricing routine, so base and shifted values share one sign and conversion rule.
 */
#include "CurrencySwap.h"

#include <cmath>
#include <limits>

#include "BriskletUtility.h"
#include "CustomSwapLegs.h"
#include "FRNHelpers.h"
#include "SwapArguments.h"
#include "WorksheetFrame.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

// A flag cell counts as set when it truncates to 1 (1.7 does, 2 and 0 do not).
bool IsSet(double cell) noexcept { return std::trunc(cell) == 1.0; }

// A code cell truncated to a whole number; one beyond 32 bits (or not a number) becomes
// a code that every check refuses, so it gets its argument's message where it is checked.
int32_t WholeCode(double cell) noexcept {
  // The bounds lie one beyond the 32-bit limits because the cast drops the fraction: 2147483647.9
  // still gives 2147483647, while 2147483648 is refused. The test is written as a negated "inside
  // the range" so that a NaN, which fails both comparisons, is caught too. Casting such a value
  // would be undefined behaviour.
  if (!(cell > -2147483649.0 && cell < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(cell);
}

}  // namespace

TPricingFlags ReadPricingFlags(const XLOPER* flags) {
  const qvxll::CXlValue values = brisklet::CoerceArgument(brisklet::ArgumentOrMissing(flags), kSwapCCY1Source);
  // The shape is settled before any cell is read, as the loop below takes exactly six.
  if (brisklet::LineLength(values) != 6)
    throw CInvalidParameterError("Error - the PricingFlags parameter must be a row or a column of six cells",
                                 kSwapCCY1Source);
  double cell[6];
  for (int32_t i = 0; i < 6; ++i) cell[i] = brisklet::LenientNumber(brisklet::LineCell(values, i));
  TPricingFlags f;
  // The cells (1, 0, 1.7, 2, 2, 0) give a pay leg that is paid and floating, a fixed receive leg,
  // dates built backward (2 is not set), notional payment 2 and output 0.
  f.direction = IsSet(cell[0]);
  f.payLegFixed = IsSet(cell[1]);
  f.receiveLegFixed = IsSet(cell[2]);
  f.buildForward = IsSet(cell[3]);
  // Neither code is range-checked here. ReadCurrencySwap checks the notional payment, and the
  // output flag travels on to the risk test and the output table.
  f.notionalPayment = WholeCode(cell[4]);
  f.outputFlag = WholeCode(cell[5]);
  return f;
}

namespace {

// One leg's value and accrued amount through its export. The fixed leg's annuity and
// ratio figures each have their own scratch (one double for both made the export write
// its two outputs through one address).
BondPriceResult PriceLeg(CWorksheetCall& call, const TCurrencyLeg& leg) {
  // Zeroed first, so a field the export leaves unwritten reads as 0 and not as stack garbage.
  BondPriceResult bpr = {};
  if (leg.fixed) {
    double annuity = 0.0, ratio = 0.0;
    // Risk is off because the curve-shift figures come from repricing the whole swap, not from the
    // single legs. The annuity and ratio are received and dropped.
    InvokeFixedLeg<QV_EXPORT(FixedLegPrice)>(call, leg.in, leg.rate, /*risk*/ false, &annuity, &ratio, &bpr);
  } else {
    double annuity = 0.0;
    InvokeFloatingLeg<QV_EXPORT(FloatingLegPrice)>(call, leg.in, leg.rate, leg.margin, /*risk*/ false,
                                                   /*shift the forecast curve with the discount curve*/ true,
                                                   &annuity, &bpr);
  }
  return bpr;
}

}  // namespace

TCurrencySwapFigures PriceCurrencySwapLegs(CWorksheetCall& call, const TCurrencySwapTerms& t) {
  const BondPriceResult pay = PriceLeg(call, t.pay);
  const BondPriceResult receive = PriceLeg(call, t.receive);
  // With the pay leg paid, a spot rate of 1.25 and leg amounts of 100 and 90, the pay leg shows
  // -100, the receive leg 1.25 * 90 = 112.5 and the swap 12.5. With direction false each sign
  // flips and the swap shows -12.5. The two signs must stay opposite, or the legs would add up
  // instead of offsetting.
  const double paySign = t.direction ? -1.0 : 1.0;
  const double receiveFactor = t.direction ? t.spotRate : -t.spotRate;
  TCurrencySwapFigures f;
  // The values rest on the dirty amounts alone. The accrued figures are reported beside them and
  // are not added in.
  f.payLegValue = paySign * pay.DirtyAmount;
  f.receiveLegValue = receiveFactor * receive.DirtyAmount;
  f.swapValue = f.payLegValue + f.receiveLegValue;
  f.payLegAccrued = paySign * pay.AccruedAmount;
  f.receiveLegAccrued = receiveFactor * receive.AccruedAmount;
  f.swapAccrued = f.payLegAccrued + f.receiveLegAccrued;
  return f;
}

namespace {

inline constexpr TBodyPolicy kCurrencySwapFamily = FrontEndPolicy(kSwapCCY1Source);

// The swap's terms, read and checked in the function's order: the flags, the dates, the
// notionals, both curves, both holiday lists, both margins, both rates, the day counts,
// the frequencies and the business-day conventions; then NotionalPayment, the day
// counts, the frequencies (1 to 6), InterpMethod, the business-day codes, the notionals
// and the spot rate.
struct TCurrencySwapArguments {
  // The function fills this record by position from a braced list. Many neighbouring fields are
  // the same pointer type, so a field moved here but not there would still compile and swap two
  // arguments silently.
  TPricingFlags flags;
  const XLOPER *dates, *paymentFrequency, *marginPay, *marginReceive, *notional;
  double spotRate, ratePay, rateReceive;
  const XLOPER *curvePay, *curveReceive;
  int32_t interpMethod;
  const XLOPER *accrualBasis, *businessDays, *holidaysPay, *holidaysReceive;
};

TCurrencySwapTerms ReadCurrencySwap(const TCurrencySwapArguments& a) {
  TScheduleDates d;
  // The first and penultimate coupon dates are the only two of the six not required below, since
  // the four-cell form has no place for them.
  ReadFourOrSixDates(a.dates, d.value, d.settlement, d.effective, d.first, d.penultimate, d.maturity);
  RequireDate(d.value, "value date in Dates", kSwapCCY1Source);
  RequireDate(d.settlement, "settlement date in Dates", kSwapCCY1Source);
  RequireDate(d.effective, "effective date in Dates", kSwapCCY1Source);
  RequireDate(d.maturity, "maturity date in Dates", kSwapCCY1Source);
  double notionalPay = 0.0, notionalReceive = 0.0;
  ReadValuePair(a.notional, notionalPay, notionalReceive,
                "Error - the FaceValues parameter must be a single value, or a pair of cells");
  TCurrencySwapTerms t;
  t.direction = a.flags.direction;
  t.spotRate = a.spotRate;
  // References into the result, so filling a leg below fills the returned terms.
  TCurrencyLeg& pay = t.pay;
  TCurrencyLeg& receive = t.receive;
  // Both curves are read against the same value date, although they belong to different
  // currencies.
  const CTamberDate base(d.value);
  pay.in.zeroCurve = ReadZeroCurve(a.curvePay, base);
  receive.in.zeroCurve = ReadZeroCurve(a.curveReceive, base);
  const HolidaysPtr holidaysPay = ReadHolidays(a.holidaysPay);
  const HolidaysPtr holidaysReceive = ReadHolidays(a.holidaysReceive);
  // Margins and rates are read for both legs whatever the fixed flags say. PriceLeg later ignores
  // the margin of a fixed leg.
  pay.margin = ReadMarginSchedule(a.marginPay, d.value);
  receive.margin = ReadMarginSchedule(a.marginReceive, d.value);
  pay.rate = MakeFlatRate(a.ratePay);
  receive.rate = MakeFlatRate(a.rateReceive);
  TLegCodes payCodes, receiveCodes;
  ReadIntegerPair(a.accrualBasis, payCodes.dayCount, receiveCodes.dayCount,
                  "Error - the Accrual Basis parameter must be a single value, or a pair of cells");
  ReadIntegerPair(a.paymentFrequency, payCodes.paymentFrequency, receiveCodes.paymentFrequency,
                  "Error - the Payment Frequency parameter must be a single value, or a pair of cells");
  ReadIntegerPair(a.businessDays, payCodes.businessDayConvention, receiveCodes.businessDayConvention,
                  "Error - the Business Day Convention parameter must be a single value, or a pair of cells");
  SetCurveInterpolation(pay.in.zeroCurve, a.interpMethod);
  SetCurveInterpolation(receive.in.zeroCurve, a.interpMethod);

  // The checks run one by one and the first refusal ends the call, so their order decides which
  // message a user with several bad arguments sees.
  ValidateNotionalPayment(a.flags.notionalPayment);
  CheckAccrualBasis(payCodes.dayCount);
  CheckAccrualBasis(receiveCodes.dayCount);
  CheckFRNFrequency(payCodes.paymentFrequency);
  CheckFRNFrequency(receiveCodes.paymentFrequency);
  CheckInterpolationMethod(a.interpMethod);
  CheckBusinessDayCode(payCodes.businessDayConvention, "BusinessDayConv (pay leg)");
  CheckBusinessDayCode(receiveCodes.businessDayConvention, "BusinessDayConv (receive leg)");
  // One notional serves both legs unless a pair was given: then the failing leg is named.
  const bool oneNotional = notionalPay == notionalReceive;
  // The names follow the amounts and not the argument's shape: a pair of equal amounts such as
  // (100, 100) is also reported as plain "Notional".
  CheckNotionalAmount(notionalPay, oneNotional ? "Notional" : "Notional (pay leg)");
  CheckNotionalAmount(notionalReceive, oneNotional ? "Notional" : "Notional (receive leg)");
  CheckNotNegative(a.spotRate, "SpotRate");

  // These two settings have no per-leg form, so both legs get the same ones: date generation 1 is
  // forward, 2 backward. They must be in place before the schedules are read, because the codes
  // are passed along.
  for (TLegCodes* codes : {&payCodes, &receiveCodes}) {
    codes->notionalPayment = a.flags.notionalPayment;
    codes->dateGeneration = a.flags.buildForward ? 1 : 2;
  }
  pay.fixed = a.flags.payLegFixed;
  receive.fixed = a.flags.receiveLegFixed;
  // Both legs share the six dates, but each schedule takes its own codes, notional and holidays,
  // so payment dates can differ between the legs.
  pay.in.schedule = ReadLegSchedule(d.value, d.settlement, d.effective, d.first, d.penultimate, d.maturity, payCodes,
                                    MakeFlatRate(notionalPay), holidaysPay);
  receive.in.schedule = ReadLegSchedule(d.value, d.settlement, d.effective, d.first, d.penultimate, d.maturity,
                                        receiveCodes, MakeFlatRate(notionalReceive), holidaysReceive);
  return t;
}

// The swap shows the curve-shift figures for these flags.
bool CurrencyRiskFlag(int32_t output) noexcept { return output == 0 || (output >= 5 && output <= 8); }

// Each name is a position in the figure list that oSWPccy_Price hands to ShowFigures. Adding or
// moving one means changing that list in the same way.
enum CurrencyFigure : int32_t {
  kSwapValue, kSwapAccrued, kDuration, kConvexity, kValueChange, kPayValue, kPayAccrued, kReceiveValue,
  kReceiveAccrued
};
// The row number is the output flag, from 0 to 8. The rows with duration, convexity or value
// change are 0 and 5 to 8, the same flags CurrencyRiskFlag accepts; a new row with such a figure
// must be added there too, or it would show 0.
constexpr TFlagFigures kCurrencyFlags[] = {
    {kSwapValue, kSwapAccrued, kDuration, kConvexity, kValueChange},
    {kPayValue, kPayAccrued},
    {kReceiveValue, kReceiveAccrued},
    {kSwapValue},
    {kSwapAccrued},
    {kDuration, kConvexity, kValueChange},
    {kDuration},
    {kConvexity},
    {kValueChange},
};
constexpr TOutputTable kCurrencyOutputs =
    OutputTable(kCurrencyFlags, "Error - the value of the Output Flag parameter must be between 0 and 8, inclusive");

}  // namespace

// Reads, prices, optionally reprices for risk, then shows. The flags come first because their
// cells decide how the legs are built and which figures are needed.
QV_FUNCTION(oSWPccy_Price, kSwapPricingCategory, 2029, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for a standard (Vanilla) currency swap.",
            R, (R, PricingFlags, "6 cells: 1 the pay leg is paid (else received); 1 the pay leg is fixed; 1 the "
                                 "receive leg is fixed; 1 build the dates forward (else backward); notional flows "
                                 "(1 none, 2 repaid, 3 also paid out at the start); output 0 to 8")
               (R, Dates, "4 cells (value, settlement, effective, maturity dates) or 6 (value, settlement, "
                          "effective, first coupon, penultimate coupon, maturity dates)")
               (R, PaymentFreq, "Payment frequency, one for both legs or (pay, receive): 1 annual, 2 "
                                "semi-annual, 3 quarterly, 4 monthly, 5 weekly, 6 daily")
               (R, CoupMarginPay, "The pay leg's margin if floating, in basis points: one number or rows of "
                                  "(date, margin)")
               (R, CoupMarginRcv, "The receive leg's margin if floating, in basis points")
               (R, Notional, "The notional, one for both legs or (pay, receive), each in its leg's currency")
               (B, SpotRate, "Units of the pay leg's currency per unit of the receive leg's")
               (B, RatePay, "The pay leg's coupon rate if fixed, else its floating rate already fixed")
               (B, RateRcv, "The receive leg's coupon rate if fixed, else its floating rate already fixed")
               (R, ZeroCurvePay, "The pay leg's zero curve: one rate, or rows of (date, rate)")
               (R, ZeroCurveRcv, "The receive leg's zero curve: one rate, or rows of (date, rate)")
               (J, InterpMethod, QV_INTERP_HELP)
               (R, AccrualBasis, "Day count, one for both legs or (pay, receive): " QV_DAY_COUNT_HELP)
               (R, BusinessDayConv, "Business day convention, one for both legs or (pay, receive): "
                                    QV_BUSINESS_DAY_HELP)
               (R, HolidaysPay, "The pay leg's holidays: a one-column range of dates (may be empty)")
               (R, HolidaysRcv, "The receive leg's holidays: a one-column range of dates (may be empty)")) {
  return WorksheetBody(kCurrencySwapFamily, [&](CWorksheetCall& call) {
    const TPricingFlags flags = ReadPricingFlags(PricingFlags);
    const TCurrencySwapTerms t =
        ReadCurrencySwap({flags, Dates, PaymentFreq, CoupMarginPay, CoupMarginRcv, Notional, SpotRate, RatePay,
                          RateRcv, ZeroCurvePay, ZeroCurveRcv, InterpMethod, AccrualBasis, BusinessDayConv,
                          HolidaysPay, HolidaysRcv});
    // Priced for every output flag, as the unshifted swap value is also the base the curve shifts
    // are measured from.
    const TCurrencySwapFigures f = PriceCurrencySwapLegs(call, t);
    // The figures stay 0 when the chosen output does not show them, which saves the extra pricing
    // runs.
    TCurveShiftFigures risk = {0.0, 0.0, 0.0};
    if (CurrencyRiskFlag(flags.outputFlag))
      risk = ShiftedCurveFigures(t.pay.in.zeroCurve, t.receive.in.zeroCurve, f.swapValue,
                                 [&](const IRatePtr& payCurve, const IRatePtr& receiveCurve) {
                                   // A copy takes the moved curves, so the original terms keep
                                   // theirs for the next shift. Schedules, rates and the spot rate
                                   // stay as they were, so the figures measure moves in interest
                                   // rates and not in the exchange rate.
                                   TCurrencySwapTerms moved = t;
                                   moved.pay.in.zeroCurve = payCurve;
                                   moved.receive.in.zeroCurve = receiveCurve;
                                   return PriceCurrencySwapLegs(call, moved).swapValue;
                                 });
    // In the Function Arguments dialog output 0 shows the swap's value alone.
    if (flags.outputFlag == 0 && call.InWizard()) {
      call.ShowFigure(f.swapValue);
      return;
    }
    // The order of this list must match CurrencyFigure, from kSwapValue at 0 to kReceiveAccrued at
    // 8.
    call.ShowFigures(flags.outputFlag, kCurrencyOutputs,
                     {f.swapValue, f.swapAccrued, risk.Duration, risk.Convexity, risk.ValueChange, f.payLegValue,
                      f.payLegAccrued, f.receiveLegValue, f.receiveLegAccrued});
  });
}

}  // namespace quorvane
