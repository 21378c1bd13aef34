// The reading the custom leg families share (stub dates, dated schedules, separate
// frequencies, per-use day counts): a leg's dates with the required ones refused when
// empty, then its zero curve, holidays, rate objects and codes, read and checked in the
// families' order into the one leg record (ReadLegSchedule).
#pragma once

#include <cstdint>
#include <utility>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "SwapArguments.h"
#include "SwapHelpers.h"
#include "SwapLegCalls.h"

// ---- the arguments the custom leg functions share ------------------------------------------

#define QV_CUSTOM_DATES_ARGUMENTS                                                   \
  (P, ValueDate, "The value date")                                                  \
  (P, SettlementDate, "The settlement date")                                        \
  (P, EffectiveDate, "The effective date of the leg")                               \
  (P, FirstCpnDate, "The end of an irregular first period (empty: a regular one)")  \
  (P, PenultCpnDate, "The start of an irregular last period (empty: a regular one)") \
  (P, MaturityDate, "The maturity date of the leg")

#define QV_CUSTOM_NOTIONAL_ARGUMENT \
  (R, Notional, "The notional: one amount, or rows of (date, amount) from which each applies")

// A floating leg's margin, notional and notional flows.
#define QV_CUSTOM_MARGIN_ARGUMENTS                                                            \
  (R, CouponMargin, "The margin in basis points: one number, or rows of (date, margin)")     \
  QV_CUSTOM_NOTIONAL_ARGUMENT                                                                 \
  (J, NotionalPayment, "Notional flows: " QV_NOTIONAL_PAYMENT_HELP)

// A fixed leg's arguments, its day counts as the family takes them.
#define QV_CUSTOM_FIXED_ARGUMENTS(accrualBasis)                                               \
  QV_CUSTOM_DATES_ARGUMENTS                                                                   \
  (R, CouponRate, "The fixed coupon rate (0.05 is 5%): one rate, or rows of (date, rate)")   \
  QV_CUSTOM_NOTIONAL_ARGUMENT                                                                 \
  (J, NotionalPayment, "Notional flows: " QV_NOTIONAL_PAYMENT_HELP)                           \
  (J, PaymentFreq, "Payment frequency: " QV_SWAP_FREQUENCY_HELP)                              \
  (J, BusinessDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)                     \
  accrualBasis                                                                                \
  (J, DateGeneration, QV_DATE_GENERATION_HELP)                                                \
  (J, InterpMethod, QV_INTERP_HELP)                                                           \
  (R, ZeroCurve, QV_ZERO_CURVE_HELP)                                                          \
  (R, HolidaySchedule, QV_HOLIDAYS_HELP)

#define QV_FLOATING_OUTPUT_ARGUMENT (J, OutputFlag, QV_FLOATING_LEG_OUTPUT_HELP)
#define QV_FIXED_OUTPUT_ARGUMENT (J, OutputFlag, QV_FIXED_LEG_OUTPUT_HELP)
#define QV_DATES_OUTPUT_ARGUMENT (J, OutputFlag, "0 or 1 the reset dates, 2 the coupon dates")

namespace quorvane {

// The six dates as six arguments: the value, settlement, effective and maturity dates
// are required ("Error - the ValueDate is missing"), the first and penultimate coupon
// dates may be left empty (none).
TScheduleDates ReadScheduleDates(const XLOPER* valueDate, const XLOPER* settlementDate, const XLOPER* effectiveDate,
                                 const XLOPER* firstCouponDate, const XLOPER* penultimateCouponDate,
                                 const XLOPER* maturityDate);

// A leg's codes checked in the families' order: NotionalPayment, each day count as the
// leg exports take them, the payment and then the reset frequency, InterpMethod, the date
// generation, and last the business-day code, named as its argument is.
void CheckCustomLegCodes(const TLegCodes& codes, int32_t interpMethod, const char* businessDaysName,
                         const char* dateGenerationName);

// What a custom leg reads besides its dates and rates.
struct TCustomLegArguments {
  TScheduleDates dates;
  const XLOPER* zeroCurve;
  const XLOPER* holidays;
  int32_t interpMethod;
  const char* businessDaysName;
  const char* dateGenerationName;  // the date generation's argument, as a refusal names it
};

// The leg: the zero curve on the value date and the holidays, then readRates() (the
// family's rate objects and day counts in its order; it returns the notional schedule
// and the leg's codes), the interpolation choice, the checks (the notional last), and
// the one leg record.
template <class ReadRates>
TLegInputs ReadCustomLeg(const TCustomLegArguments& a, ReadRates&& readRates) {
  TLegInputs in;
  const TScheduleDates& d = a.dates;
  in.zeroCurve = ReadZeroCurve(a.zeroCurve, CTamberDate(d.value));
  const HolidaysPtr holidays = ReadHolidays(a.holidays);
  const std::pair<IRatePtr, TLegCodes> notionalAndCodes = readRates();
  SetCurveInterpolation(in.zeroCurve, a.interpMethod);
  CheckCustomLegCodes(notionalAndCodes.second, a.interpMethod, a.businessDaysName, a.dateGenerationName);
  CheckNotionalSchedule(notionalAndCodes.first, "Notional");
  in.schedule = ReadLegSchedule(d.value, d.settlement, d.effective, d.first, d.penultimate, d.maturity,
                                notionalAndCodes.second, notionalAndCodes.first, holidays);
  return in;
}

}  // namespace quorvane
