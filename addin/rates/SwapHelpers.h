// What the swap front-ends share: the swap frequency and notional-payment checks, the one
// reader of a leg's schedule into its record, the pricing of an interest-rate swap from
// its two legs through Belmund, and the curve-shift risk figures (value change, duration
// and convexity from the swap repriced on its zero curve moved one basis point up and
// down, by the routine Belmund's legs use). Errors carry the unit "SwapHelpers".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include "RateArguments.h"
#include "WorksheetFrame.h"
#include "belmund/BelmundExports.h"
#include "framework/CurveShiftRisk.h"
#include "framework/LegSchedule.h"
#include "tovic/Calendar.h"
#include "tovic/Rate.h"
#include "tovic/ZeroCurve.h"

namespace quorvane {

inline constexpr char kSwapHelpersSource[] = "SwapHelpers";
// The failure rules of the swap functions: module text in the cell, #VALUE! in the dialog.
inline constexpr TBodyPolicy kSwapFamily = FrontEndPolicy(kSwapHelpersSource);

using IRatePtr = boost::shared_ptr<IRate>;
using HolidaysPtr = boost::shared_ptr<CDateVector>;

// Swap frequency codes 1 to 8, else "Error - The Frequency must be between 1 and 8, inclusive".
void ValidateSwapFrequency(int32_t code);
// 1, 2 or 3, else "Error - the NotionalPayment parameter must be either 1, 2 or 3".
void ValidateNotionalPayment(int32_t code);

// DateGeneration (and ResetCycle) 1 builds the schedule forward from the effective date,
// anything else backward from maturity: Belmund's buildForward flag.
inline bool BuildForward(int32_t dateGeneration) noexcept { return dateGeneration == 1; }

// Sets what a zero curve interpolates from InterpMethod: 2 discount factors, any other
// value rates. A curve given as one number has nothing to set.
void SetCurveInterpolation(const IRatePtr& zeroCurve, int32_t interpMethod);

// A new copy of a zero curve (rows or one flat rate) with every rate moved by the basis
// points; the caller's curve is only read.
IRatePtr ShiftedZeroCurve(const IRatePtr& zeroCurve, double basisPoints);

// ---- the one reader of a leg's schedule ----------------------------------------------------

// A leg's codes as the worksheet gives them, before any is checked.
struct TLegCodes {
  int32_t paymentFrequency = 0;       // swap frequency code; the resets follow it
  int32_t businessDayConvention = 1;  // worksheet code (Belmund refuses what it cannot take)
  int32_t dayCount = 0;               // worksheet day-count code (1-based): every day count of the leg
  int32_t notionalPayment = 1;
  int32_t dateGeneration = 1;         // DateGeneration: 1 forward, 2 backward
  int32_t resetOffset = 0;
  const char* dateGenerationName = "DateGeneration";  // the argument a refusal names
  // A leg that gives them apart: its own reset frequency, and a day count per use beside
  // dayCount, which is then the accrual's (a fixed leg's resets and accruals share it).
  // Left unset, the resets follow the payment frequency and every day count is dayCount.
  std::optional<int32_t> resetFrequency = std::nullopt;
  std::optional<int32_t> resetDayCount = std::nullopt;
  std::optional<int32_t> couponDayCount = std::nullopt;
  std::optional<int32_t> yieldDayCount = std::nullopt;
};

// Checks a leg's codes, each refused outside its range with its message (CInvalidParameterError):
// NotionalPayment, the day counts (reset, accrual, coupon, yield: the order the leg exports
// take them), the payment and then the reset frequency, the date generation.
void CheckLegCodes(const TLegCodes& codes);
// Its parts, for a family that checks other codes in between: the day counts in that
// order, and the payment and then the reset frequency.
void CheckLegDayCounts(const TLegCodes& codes);
void CheckLegFrequencies(const TLegCodes& codes);

// The leg's schedule record (the framework's TLegSchedule) from its dates, its codes
// (checked as CheckLegCodes does), the notional and the holidays: the frequency, the
// business-day convention and the day counts become the objects they name (a business-day
// code out of range is refused with the common library's message). A first or penultimate
// coupon date of 0 is none.
TLegSchedule ReadLegSchedule(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                             double penultimateCouponDate, double maturityDate, const TLegCodes& codes,
                             const IRatePtr& notional, const HolidaysPtr& holidays);

// The export codes of a schedule's objects: Belmund's exports take codes, and a record's
// objects name them again (the swap frequency code, the 0-based day count, the
// business-day code). A record missing an object is refused (CInvalidParameterError).
struct TLegExportCodes {
  int32_t paymentFrequency, resetFrequency, businessDayConvention;
  int32_t resetBasis, accrualBasis, couponBasis, yieldBasis;
};
TLegExportCodes ExportCodesOf(const TLegSchedule& schedule);

// ---- the two-leg swap ---------------------------------------------------------------------

// The inputs of PriceInterestRateSwapLegs: each leg's schedule record (dates, conventions,
// day counts, notional, holidays), the floating leg's past rate and margin, the fixed rate
// and the one zero curve.
struct TInterestRateSwapTerms {
  TLegSchedule fixedLeg;
  TLegSchedule floatingLeg;
  IRatePtr margin;         // floating coupon margin (already scaled from basis points)
  IRatePtr fixedRate;
  IRatePtr pastResetRate;  // floating leg
  IRatePtr zeroCurve;      // discounts both legs and forecasts the floating one
  int32_t swapType = 1;    // 1: pay fixed, receive floating; other: the reverse
};

// The seven figures of a two-leg swap; combined figures are floating minus fixed for swap
// type 1, fixed minus floating otherwise.
struct TwoLegSwapFigures {
  double fixedLegValue = 0.0;
  double floatingLegValue = 0.0;
  double swapValue = 0.0;
  double fixedLegAccrued = 0.0;
  double floatingLegAccrued = 0.0;
  double swapAccrued = 0.0;
  double parRate = 0.0;  // F / A - R; 0 when the fixed annuity A is 0
};

// The figures of a swap from its two priced legs: the fixed leg's dirty and accrued amounts
// with its annuity and ratio figures, the floating leg's with its annuity figure. Swap
// type 1 pays fixed (floating minus fixed), any other value the reverse; the par rate is
// floatingAnnuity / fixedAnnuity - fixedRatio, 0 without a fixed annuity.
TwoLegSwapFigures CombineSwapLegs(const BondPriceResult& fixed, double fixedAnnuity, double fixedRatio,
                                  const BondPriceResult& floating, double floatingAnnuity, int32_t swapType);

// Prices the floating leg (FloatingLegPrice) and then the fixed leg (FixedLegPrice), each
// from its record by field, and combines them by the swap type. A leg that fails stops
// the pricing with its text (CModuleFailure, shown by the frame); the fixed leg is not
// priced after a failed floating leg.
TwoLegSwapFigures PriceInterestRateSwapLegs(CWorksheetCall& call, const TInterestRateSwapTerms& terms);

// The curve-shift figures (the shared routine, CurveShiftRisk): price(curve) on copies of
// the zero curve shifted by +1 and then -1 basis point, the figures from v0. A curve given
// as one number is a flat rate and is shifted like a curve of rows. A swap worth exactly 0
// has no finite duration or convexity; the frame shows them as #NUM!.
template <class Price>
TCurveShiftFigures ShiftedCurveFigures(const IRatePtr& zeroCurve, double v0, Price&& price) {
  return CurveShiftRisk(v0, [&](double basisPoints) { return price(ShiftedZeroCurve(zeroCurve, basisPoints)); });
}

// The same for a swap on two zero curves moved together: price(first, second) on both
// shifted by +1 and then -1 basis point.
template <class Price>
TCurveShiftFigures ShiftedCurveFigures(const IRatePtr& first, const IRatePtr& second, double v0, Price&& price) {
  return CurveShiftRisk(v0, [&](double basisPoints) {
    return price(ShiftedZeroCurve(first, basisPoints), ShiftedZeroCurve(second, basisPoints));
  });
}

// Rows of the leg tables as the swap functions show them: a cash-flow map row as its
// whole-number code and seven numbers (8 columns), a coupon-date row as its number and
// two dates (3 columns).
inline constexpr int32_t kCashflowMapColumns = 8;
inline constexpr int32_t kCouponDateColumns = 3;
void ShowCashflowRow(const TLegCashflowRow& row, CTableLine& line);
void ShowCouponDateRow(const TCouponDateRow& row, CTableLine& line);
// A reset-date row as its coupon number, its three dates and "Required" (the reset is on
// or before the value date, its rate must be given) or "Projected" (5 columns).
inline constexpr int32_t kResetDateColumns = 5;
void ShowResetDateRow(const TResetDateRow& row, CTableLine& line);

// ---- amounts the pricing cannot take with the wrong sign -----------------------------------

// A notional of one amount must be greater than zero: a leg of nothing is worth 0 with no
// finite risk figures, and a swap says which leg is paid by its own flags. A dated
// schedule (rows of date and amount) may step down to 0, but holds no negative amount and
// at least one above 0. Refused naming the argument, as "Error - the <argument> must be
// greater than zero".
void CheckNotionalAmount(double amount, const std::string& argument);
void CheckNotionalSchedule(const IRatePtr& notional, const std::string& argument);
// An exchange rate (one number, or rows of date and rate) must not be negative: the
// currency converted would be worth less than nothing. Refused naming the argument.
void CheckExchangeRate(const IRatePtr& rate, const std::string& argument);
// One number that must be 0 or more (an exchange rate, the amount a premium is paid on):
// "Error - the <argument> must not be negative".
void CheckNotNegative(double value, const std::string& argument);

// A business-day code reaches Belmund as it is: refused here outside 1 to 8 (the README's
// table) with a message naming the argument, "Error - <name> must be between 1 and 8, inclusive".
void CheckBusinessDayCode(int32_t code, const char* name);

}  // namespace quorvane
