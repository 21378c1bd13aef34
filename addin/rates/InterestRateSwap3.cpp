// The interest-rate swap leg functions with every leg term open: separate reset and
// payment frequencies, a reset offset, past reset rates, a notional and a margin or coupon
// rate that may be dated schedules, and a day count per use (a floating leg's reset,
// accrual, coupon and yield day counts; a fixed leg's reset-and-accrual, coupon and
// yield) or one for all. The second names of the floating leg's price and map are the
// same functions.
#include <cstdint>
#include <utility>

#include "CustomSwapLegs.h"
#include "WorksheetFrame.h"

namespace quorvane {

namespace {

// The pieces are joined as adjacent string literals, so uses must itself be a literal; a variable
// would not compile. For a fixed leg the text reads "Day counts: one code for every use, or three
// cells (...); " followed by the list of codes.
#define QV_DAY_COUNTS_HELP(uses) "Day counts: one code for every use, or " uses "; " QV_DAY_COUNT_HELP
#define QV_FLOATING_DAY_COUNTS \
  QV_DAY_COUNTS_HELP("four cells (reset, accrual, coupon and yield day counts)")
#define QV_FIXED_DAY_COUNTS QV_DAY_COUNTS_HELP("three cells (reset and accrual, coupon and yield day counts)")

// Shared by the price and map lists, so the two functions take these arguments in one order and
// under the same names. The bodies use the names directly: renaming PastResetRates, ResetFreq or
// PaymentFreq here means changing both of them.
#define QV_FLOATING_RATES_ARGUMENTS                                                                        \
  (R, PastResetRates, "The rates already fixed: one rate, or rows of (date, rate)")                        \
  QV_CUSTOM_MARGIN_ARGUMENTS                                                                               \
  (J, ResetFreq, "Reset frequency: " QV_SWAP_FREQUENCY_HELP)                                               \
  (J, PaymentFreq, "Payment frequency: " QV_SWAP_FREQUENCY_HELP)

#define QV_RESET_OFFSET_HELP "Business days from a reset to the start of its rate period (negative: after it)"

// The floating leg's price (and its second name): the value and settlement dates, then
// the leg's dates as one range.
#define QV_FLOATING_PRICE_ARGUMENTS                                                              \
  (P, ValueDate, "The value date")                                                               \
  (P, SettlementDate, "The settlement date")                                                     \
  (R, Dates, "2 cells (effective, maturity dates) or 4 (effective, first coupon, penultimate "   \
             "coupon, maturity dates)")                                                          \
  QV_FLOATING_RATES_ARGUMENTS                                                                    \
  (J, BusinessDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)                        \
  (P, AccrualBasis, QV_FLOATING_DAY_COUNTS)                                                      \
  (J, ResetOffset, QV_RESET_OFFSET_HELP)                                                         \
  (J, DateGeneration, QV_DATE_GENERATION_HELP)                                                   \
  (J, InterpMethod, QV_INTERP_HELP)                                                              \
  (R, ZeroCurve, QV_ZERO_CURVE_HELP)                                                             \
  (R, HolidaySchedule, QV_HOLIDAYS_HELP)                                                         \
  QV_FLOATING_OUTPUT_ARGUMENT

// The floating leg's map (and its second name): six dates.
#define QV_FLOATING_MAP_ARGUMENTS                                       \
  QV_CUSTOM_DATES_ARGUMENTS                                                \
  QV_FLOATING_RATES_ARGUMENTS                                           \
  (J, BusDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)    \
  (P, AccrualBasis, QV_FLOATING_DAY_COUNTS)                             \
  (J, ResetOffset, QV_RESET_OFFSET_HELP)                                \
  (J, DateGen, QV_DATE_GENERATION_HELP)                                 \
  (J, InterpMethod, QV_INTERP_HELP)                                     \
  (R, ZeroCurve, QV_ZERO_CURVE_HELP)                                    \
  (R, Holidays, QV_HOLIDAYS_HELP)

// The day count is declared as a cell value (P) and not as an integer (J), because it may be one
// code or a range of three cells.
#define QV_IR3_FIXED_ARGUMENTS QV_CUSTOM_FIXED_ARGUMENTS((P, AccrualBasis, QV_FIXED_DAY_COUNTS))

// A floating leg's terms as the worksheet gives them, once its dates are read.
struct TFloatingArguments {
  // Carries the dates, curve, holidays and interpolation, plus the worksheet names of the business
  // day and date generation arguments. Those names differ between the price and map functions, so
  // each body passes its own.
  TCustomLegArguments leg;
  // Four pointers of one type, then six integers of one type, are filled by position. The compiler
  // cannot notice two swapped neighbours, so the brace lists in both bodies must follow this order
  // exactly.
  const XLOPER *pastResetRates, *couponMargin, *notional, *accrualBasis;
  int32_t notionalPayment, resetFrequency, paymentFrequency, businessDays, resetOffset, dateGeneration;
};

struct TFloatingLeg {
  // Holds what the pricing and map calls share for a leg, while the rates below are passed to them
  // separately.
  TLegInputs in;
  IRatePtr pastResetRates, margin;
};

// The floating leg after its dates: the curve, the holidays, the past reset rates, the
// notional and the margin, the four day counts, then the checks.
TFloatingLeg ReadFloatingLeg(const TFloatingArguments& a) {
  // Declared before the read because the callback below writes two of its members while
  // ReadCustomLeg is still working on the third. The assignment to leg.in replaces only that
  // member, so the rates set by the callback survive it.
  TFloatingLeg leg;
  // The value date is the base date for the past reset rates, the notional and the margin, whose
  // cells may hold dated rows.
  const double base = a.leg.dates.value;
  // The remaining terms are passed as a callback and not as finished values, so ReadCustomLeg can
  // read the curve and holidays before it and run the checks after it. Reading them ahead of this
  // call would change which bad argument is met first.
  leg.in = ReadCustomLeg(a.leg, [&] {
    leg.pastResetRates = ReadPastResetRates(a.pastResetRates, base);
    IRatePtr notional = ReadNotionalSchedule(a.notional, base);
    leg.margin = ReadMarginSchedule(a.couponMargin, base);
    int32_t reset = 0, accrual = 0, coupon = 0, yield = 0;
    // Cells holding the codes 1, 2, 3, 4 give reset 1, accrual 2, coupon 3 and yield 4. A single
    // code serves the four uses alike.
    ReadBasisFour(a.accrualBasis, reset, accrual, coupon, yield);
    // The accrual day count takes the record's main day count slot. The other three are set by
    // name below, because the brace list ends with the reset offset.
    TLegCodes codes{a.paymentFrequency, a.businessDays, accrual, a.notionalPayment, a.dateGeneration, a.resetOffset};
    // Set apart from the payment frequency, so a leg can reset more often than it pays, or the
    // other way round.
    codes.resetFrequency = a.resetFrequency;
    codes.resetDayCount = reset;
    codes.couponDayCount = coupon;
    codes.yieldDayCount = yield;
    return std::make_pair(notional, codes);
  });
  return leg;
}

// oSWPir3_Price_FL and oSWPir3_Price_FL2.
XLOPER* FloatingLegPriceBody(QV_ARGUMENT_LIST(QV_FLOATING_PRICE_ARGUMENTS)) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    // The dates are gathered here one by one, as this function takes the leg's own dates as one
    // range; the map body gets six separate arguments and uses ReadScheduleDates instead.
    TScheduleDates d;
    d.value = ReadRequiredDate(ValueDate, "ValueDate");
    d.settlement = ReadRequiredDate(SettlementDate, "SettlementDate");
    ReadTwoOrFourDates(Dates, d.effective, d.first, d.penultimate, d.maturity);
    // Only the effective and maturity dates are required. A two-cell range has no first or
    // penultimate coupon date, so demanding those would reject a valid input.
    RequireDate(d.effective, "effective date in Dates");
    RequireDate(d.maturity, "maturity date in Dates");
    const TFloatingLeg leg = ReadFloatingLeg({{d, ZeroCurve, HolidaySchedule, InterpMethod, "BusinessDayConv", "DateGeneration"},
                                              PastResetRates, CouponMargin, Notional, AccrualBasis, NotionalPayment,
                                              ResetFreq, PaymentFreq, BusinessDayConv, ResetOffset, DateGeneration});
    ShowFloatingLegPrice(call, leg.in, leg.pastResetRates, leg.margin, OutputFlag);
  });
}

// oSWPir3_CFM_FL and oSWPir3_CFM_FL2.
XLOPER* FloatingLegMapBody(QV_ARGUMENT_LIST(QV_FLOATING_MAP_ARGUMENTS)) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TScheduleDates d =
        ReadScheduleDates(ValueDate, SettlementDate, EffectiveDate, FirstCpnDate, PenultCpnDate, MaturityDate);
    // Here the arguments are called BusDayConv and DateGen, and these are the names passed along,
    // where the price body passes BusinessDayConv and DateGeneration.
    const TFloatingLeg leg =
        ReadFloatingLeg({{d, ZeroCurve, Holidays, InterpMethod, "BusDayConv", "DateGen"}, PastResetRates, CouponMargin, Notional,
                         AccrualBasis, NotionalPayment, ResetFreq, PaymentFreq, BusDayConv, ResetOffset, DateGen});
    ShowFloatingLegMap(call, leg.in, leg.pastResetRates, leg.margin);
  });
}

// The fixed leg: the six dates, the curve, the holidays, the notional and the coupon
// rate, the three day counts, then the checks; its resets follow its payments.
struct TFixedLeg {
  TLegInputs in;
  IRatePtr couponRate;
};

TFixedLeg ReadFixedLeg(QV_ARGUMENT_LIST(QV_IR3_FIXED_ARGUMENTS)) {
  TFixedLeg leg;
  const TScheduleDates d =
      ReadScheduleDates(ValueDate, SettlementDate, EffectiveDate, FirstCpnDate, PenultCpnDate, MaturityDate);
  // Works like the floating reader: the callback fills couponRate and returns the notional with
  // the codes, while ReadCustomLeg handles the curve, holidays and checks around it.
  leg.in = ReadCustomLeg({d, ZeroCurve, HolidaySchedule, InterpMethod, "BusinessDayConv", "DateGeneration"}, [&] {
    IRatePtr notional = ReadNotionalSchedule(Notional, d.value);
    // The coupon rate may be a dated schedule, so it is read against the value date, like the
    // notional above.
    leg.couponRate = ReadRateArgument(CouponRate, CTamberDate(d.value));
    int32_t accrual = 0, coupon = 0, yield = 0;
    ReadBasisThree(AccrualBasis, accrual, coupon, yield);
    // The first of the three day counts covers reset and accrual together, so no separate reset
    // day count is set. The closing 0 is the reset offset, which a fixed leg does not take from
    // the worksheet, and the reset frequency keeps its default.
    TLegCodes codes{PaymentFreq, BusinessDayConv, accrual, NotionalPayment, DateGeneration, 0};
    codes.couponDayCount = coupon;
    codes.yieldDayCount = yield;
    return std::make_pair(notional, codes);
  });
  return leg;
}

}  // namespace

QV_FUNCTION(oSWPir3_Price_FL, kSwapPricingCategory, 2024, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the floating leg of an interest rate swap.",
            R, QV_FLOATING_PRICE_ARGUMENTS) {
  // One argument list drives the registration, the body's parameters and this forwarding, so an
  // argument added to the macro reaches all three in the same order.
  return FloatingLegPriceBody(QV_FORWARD_ARGUMENTS(QV_FLOATING_PRICE_ARGUMENTS));
}

QV_FUNCTION(oSWPir3_Price_FL2, kSwapPricingCategory, 3499, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the floating leg of an interest rate swap.",
            R, QV_FLOATING_PRICE_ARGUMENTS) {
  return FloatingLegPriceBody(QV_FORWARD_ARGUMENTS(QV_FLOATING_PRICE_ARGUMENTS));
}

QV_FUNCTION(oSWPir3_Price_FX, kSwapPricingCategory, 2025, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the fixed leg of an interest rate swap.",
            R, QV_IR3_FIXED_ARGUMENTS
               QV_FIXED_OUTPUT_ARGUMENT) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TFixedLeg leg = ReadFixedLeg(QV_FORWARD_ARGUMENTS(QV_IR3_FIXED_ARGUMENTS));
    ShowFixedLegPrice(call, leg.in, leg.couponRate, OutputFlag);
  });
}

QV_FUNCTION(oSWPir3_CFM_FX, kSwapPricingCategory, 2026, kSwapPricingBit, kNeedsNothing,
            "Generates cashflow information for the fixed leg of an interest rate swap.",
            R, QV_IR3_FIXED_ARGUMENTS) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TFixedLeg leg = ReadFixedLeg(QV_FORWARD_ARGUMENTS(QV_IR3_FIXED_ARGUMENTS));
    ShowFixedLegMap(call, leg.in, leg.couponRate);
  });
}

QV_FUNCTION(oSWPir3_CFM_FL, kSwapPricingCategory, 2027, kSwapPricingBit, kNeedsNothing,
            "Generates cashflow information for the floating leg of an interest rate swap.",
            R, QV_FLOATING_MAP_ARGUMENTS) {
  // The map has its own body because its dates arrive as six arguments and it has no output flag;
  // from ReadFloatingLeg on, the terms are read just as for the price.
  return FloatingLegMapBody(QV_FORWARD_ARGUMENTS(QV_FLOATING_MAP_ARGUMENTS));
}

QV_FUNCTION(oSWPir3_CFM_FL2, kSwapPricingCategory, 3499, kSwapPricingBit, kNeedsNothing,
            "Generates cashflow information for the floating leg of an interest rate swap.",
            R, QV_FLOATING_MAP_ARGUMENTS) {
  return FloatingLegMapBody(QV_FORWARD_ARGUMENTS(QV_FLOATING_MAP_ARGUMENTS));
}

QV_FUNCTION(oSWPir3_Dates, kSwapPricingCategory, 2028, kSwapPricingBit, kNeedsNothing,
            "Generates the coupon or reset dates for a custom (generic) interest rate swap.",
            R, QV_CUSTOM_DATES_ARGUMENTS
               (J, ResetFreq, "Reset frequency: " QV_SWAP_FREQUENCY_HELP)
               (J, PaymentFreq, "Payment frequency: " QV_SWAP_FREQUENCY_HELP)
               (J, BusinessDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)
               (J, ResetOffset, QV_RESET_OFFSET_HELP)
               (J, DateGeneration, QV_DATE_GENERATION_HELP)
               (R, HolidaySchedule, QV_HOLIDAYS_HELP)
               QV_DATES_OUTPUT_ARGUMENT) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    // The dates need no curve, rates or day counts, so only the schedule arguments are read and
    // checked, without ReadFloatingLeg.
    const TScheduleDates dates =
        ReadScheduleDates(ValueDate, SettlementDate, EffectiveDate, FirstCpnDate, PenultCpnDate, MaturityDate);
    const HolidaysPtr holidays = ReadHolidays(HolidaySchedule);
    CheckDateGeneration(DateGeneration, "DateGeneration");
    ValidateSwapFrequency(PaymentFreq);
    ValidateSwapFrequency(ResetFreq);
    CheckBusinessDayCode(BusinessDayConv, "BusinessDayConv");
    // The reset frequency comes first and the payment frequency second. Both are plain integers,
    // so swapping them would compile and exchange the two schedules. OutputFlag then selects
    // between reset and coupon dates.
    ShowResetOrCouponDates(call, dates, {ResetFreq, PaymentFreq, BusinessDayConv, ResetOffset,
                                         BuildForward(DateGeneration)},
                           holidays, OutputFlag);
  });
}

}  // namespace quorvane
