// The custom interest-rate swap leg functions: each leg alone with its own first and
// penultimate coupon dates (stubs at either end), a notional and a margin or coupon rate
// that may be dated schedules, each leg's cash-flow map, and the leg's reset or coupon
// dates. One payment frequency serves the resets too; one day count every use.
#include <cstdint>
#include <utility>

#include "CustomSwapLegs.h"
#include "WorksheetFrame.h"

namespace quorvane {

namespace {

#define QV_IR2_FLOATING_ARGUMENTS                                                             \
  QV_CUSTOM_DATES_ARGUMENTS                                                                   \
  (B, PastResetRate, "The floating rate already fixed for the current period")               \
  QV_CUSTOM_MARGIN_ARGUMENTS                                                                  \
  (J, PaymentFreq, "Payment and reset frequency: " QV_SWAP_FREQUENCY_HELP)                   \
  (J, BusDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)                          \
  (J, AccrualBasis, "Day count: " QV_DAY_COUNT_HELP)                                          \
  (J, DateGen, QV_DATE_GENERATION_HELP)                                                       \
  (J, InterpMethod, QV_INTERP_HELP)                                                           \
  (R, ZeroCurve, QV_ZERO_CURVE_HELP)                                                          \
  (R, Holidays, QV_HOLIDAYS_HELP)

#define QV_IR2_FIXED_ARGUMENTS QV_CUSTOM_FIXED_ARGUMENTS((J, AccrualBasis, "Day count: " QV_DAY_COUNT_HELP))

// The floating leg, read in the family's order: the six dates, the curve, the holidays,
// the past reset rate, the notional and the margin, then the codes. The payment frequency
// is the reset frequency; no reset offset.
struct TFloatingLeg {
  TLegInputs in;
  IRatePtr pastResetRate, margin;
};

TFloatingLeg ReadFloatingLeg(QV_ARGUMENT_LIST(QV_IR2_FLOATING_ARGUMENTS)) {
  TFloatingLeg leg;
  const TScheduleDates dates =
      ReadScheduleDates(ValueDate, SettlementDate, EffectiveDate, FirstCpnDate, PenultCpnDate, MaturityDate);
  leg.in = ReadCustomLeg({dates, ZeroCurve, Holidays, InterpMethod, "BusDayConv", "DateGen"}, [&] {
    leg.pastResetRate = MakeFlatRate(PastResetRate);
    IRatePtr notional = ReadNotionalSchedule(Notional, dates.value);
    leg.margin = ReadMarginSchedule(CouponMargin, dates.value);
    return std::make_pair(notional, TLegCodes{PaymentFreq, BusDayConv, AccrualBasis, NotionalPayment, DateGen, 0});
  });
  return leg;
}

// The fixed leg: the six dates, the curve, the holidays, the notional and the coupon
// rate, then the codes.
struct TFixedLeg {
  TLegInputs in;
  IRatePtr couponRate;
};

TFixedLeg ReadFixedLeg(QV_ARGUMENT_LIST(QV_IR2_FIXED_ARGUMENTS)) {
  TFixedLeg leg;
  const TScheduleDates dates =
      ReadScheduleDates(ValueDate, SettlementDate, EffectiveDate, FirstCpnDate, PenultCpnDate, MaturityDate);
  leg.in = ReadCustomLeg({dates, ZeroCurve, HolidaySchedule, InterpMethod, "BusinessDayConv", "DateGeneration"}, [&] {
    IRatePtr notional = ReadNotionalSchedule(Notional, dates.value);
    leg.couponRate = ReadRateArgument(CouponRate, CTamberDate(dates.value));
    return std::make_pair(notional,
                          TLegCodes{PaymentFreq, BusinessDayConv, AccrualBasis, NotionalPayment, DateGeneration, 0});
  });
  return leg;
}

}  // namespace

QV_FUNCTION(oSWPir2_Price_FL, kSwapPricingCategory, 2019, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the floating leg of a custom (generic) interest rate swap.",
            R, QV_IR2_FLOATING_ARGUMENTS
               QV_FLOATING_OUTPUT_ARGUMENT) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TFloatingLeg leg = ReadFloatingLeg(QV_FORWARD_ARGUMENTS(QV_IR2_FLOATING_ARGUMENTS));
    ShowFloatingLegPrice(call, leg.in, leg.pastResetRate, leg.margin, OutputFlag);
  });
}

QV_FUNCTION(oSWPir2_Price_FX, kSwapPricingCategory, 2020, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the fixed leg of a custom (generic) interest rate swap.",
            R, QV_IR2_FIXED_ARGUMENTS
               QV_FIXED_OUTPUT_ARGUMENT) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TFixedLeg leg = ReadFixedLeg(QV_FORWARD_ARGUMENTS(QV_IR2_FIXED_ARGUMENTS));
    ShowFixedLegPrice(call, leg.in, leg.couponRate, OutputFlag);
  });
}

QV_FUNCTION(oSWPir2_CFM_FX, kSwapPricingCategory, 2021, kSwapPricingBit, kNeedsNothing,
            "Generates cashflow information for the fixed leg of a custom (generic) interest rate swap.",
            R, QV_IR2_FIXED_ARGUMENTS) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TFixedLeg leg = ReadFixedLeg(QV_FORWARD_ARGUMENTS(QV_IR2_FIXED_ARGUMENTS));
    ShowFixedLegMap(call, leg.in, leg.couponRate);
  });
}

QV_FUNCTION(oSWPir2_CFM_FL, kSwapPricingCategory, 2022, kSwapPricingBit, kNeedsNothing,
            "Generates cashflow information for the floating leg of a custom (generic) interest rate swap.",
            R, QV_IR2_FLOATING_ARGUMENTS) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TFloatingLeg leg = ReadFloatingLeg(QV_FORWARD_ARGUMENTS(QV_IR2_FLOATING_ARGUMENTS));
    ShowFloatingLegMap(call, leg.in, leg.pastResetRate, leg.margin);
  });
}

QV_FUNCTION(oSWPir2_Dates, kSwapPricingCategory, 2023, kSwapPricingBit, kNeedsNothing,
            "Generates the coupon or reset dates for a custom (generic) interest rate swap.",
            R, QV_CUSTOM_DATES_ARGUMENTS
               (J, PaymentFreq, "Payment and reset frequency: " QV_SWAP_FREQUENCY_HELP)
               (J, BusinessDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)
               (J, DateGeneration, QV_DATE_GENERATION_HELP)
               (R, HolidaySchedule, QV_HOLIDAYS_HELP)
               QV_DATES_OUTPUT_ARGUMENT) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TScheduleDates dates =
        ReadScheduleDates(ValueDate, SettlementDate, EffectiveDate, FirstCpnDate, PenultCpnDate, MaturityDate);
    const HolidaysPtr holidays = ReadHolidays(HolidaySchedule);
    CheckDateGeneration(DateGeneration, "DateGeneration");
    ValidateSwapFrequency(PaymentFreq);
    CheckBusinessDayCode(BusinessDayConv, "BusinessDayConv");
    ShowResetOrCouponDates(call, dates, {PaymentFreq, PaymentFreq, BusinessDayConv, 0, BuildForward(DateGeneration)},
                           holidays, OutputFlag);
  });
}

}  // namespace quorvane
