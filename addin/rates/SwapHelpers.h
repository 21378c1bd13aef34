// What the swap front-ends share: the swap frequency and notional-payment checks, the
// pricing of an interest-rate swap from its two legs through Belmund, and the
// curve-shift risk figures (value change, duration and convexity from the swap repriced
// on its zero curve moved one basis point up and down). Errors carry the unit
// "SwapHelpers".
#pragma once

#include <cstdint>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include "RateArguments.h"
#include "WorksheetFrame.h"
#include "belmund/BelmundExports.h"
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

// One leg's schedule and notional.
struct TSwapLegSchedule {
  double effectiveDate = 0.0;
  double firstCouponDate = 0.0;        // 0: none
  double penultimateCouponDate = 0.0;  // 0: none
  double maturityDate = 0.0;
  int32_t paymentFrequency = 0;        // swap frequency code
  int32_t businessDayConvention = 0;   // worksheet code
  IRatePtr notional;
  int32_t notionalPayment = 1;
};

// The inputs of PriceInterestRateSwapLegs.
struct TInterestRateSwapTerms {
  double valueDate = 0.0;
  double settlementDate = 0.0;
  TSwapLegSchedule fixedLeg;
  TSwapLegSchedule floatingLeg;
  IRatePtr margin;         // floating coupon margin (already scaled from basis points)
  IRatePtr fixedRate;
  IRatePtr pastResetRate;  // floating leg
  IRatePtr zeroCurve;      // discounts both legs and forecasts the floating one
  // Worksheet day-count codes (1-based): the floating leg takes the 1st, 3rd, 5th and
  // 7th (reset, accrual, coupon, yield), the fixed leg the 2nd, 4th and 6th.
  int32_t dayCounts[7] = {};
  int32_t resetOffset = 0;  // floating leg only
  int32_t dateGeneration = 1;
  HolidaysPtr holidays;
  int32_t swapType = 1;  // 1: pay fixed, receive floating; other: the reverse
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

// Prices the floating leg (FloatingLegPrice) and then the fixed leg (FixedLegPrice) and
// combines them by the swap type. A leg that fails stops the pricing with its text
// (CModuleFailure, shown by the frame); the fixed leg is not priced after a failed
// floating leg. First the codes are refused outside their ranges with the validators'
// messages: NotionalPayment and frequency of each leg, the seven day counts, the date
// generation.
TwoLegSwapFigures PriceInterestRateSwapLegs(CWorksheetCall& call, const TInterestRateSwapTerms& terms);

// Curve-shift figures from the value on the curve (v0), one basis point up and down:
// X = (vDown - vUp) / 2, D = X / (v0 * 0.0001), C = (vDown - 2 v0 + vUp) / (v0 * 1e-8).
// A swap worth exactly 0 has no finite D or C; the frame shows them as #NUM!.
struct TCurveShiftFigures {
  double valueChange = 0.0;
  double duration = 0.0;
  double convexity = 0.0;
};
TCurveShiftFigures CurveShiftFigures(double v0, double vUp, double vDown) noexcept;

// Reprices with price(curve) on copies of the zero curve shifted by +1 and then -1 basis
// point and derives the figures from v0. A zero curve given as one number is not shifted:
// all three figures are 0.
template <class Price>
TCurveShiftFigures ShiftedCurveFigures(const IRatePtr& zeroCurve, double v0, Price&& price) {
  const boost::shared_ptr<CZeroCurve> curve = boost::dynamic_pointer_cast<CZeroCurve>(zeroCurve);
  if (!curve) return TCurveShiftFigures{};
  const IRatePtr up(new CZeroCurve(curve, 1.0));
  const double vUp = price(up);
  const IRatePtr down(new CZeroCurve(curve, -1.0));
  const double vDown = price(down);
  return CurveShiftFigures(v0, vUp, vDown);
}

// Rows of the leg tables as the swap functions show them: a cash-flow map row as its
// whole-number code and seven numbers (8 columns), a coupon-date row as its number and
// two dates (3 columns).
inline constexpr int32_t kCashflowMapColumns = 8;
inline constexpr int32_t kCouponDateColumns = 3;
void ShowCashflowRow(const TLegCashflowRow& row, CTableLine& line);
void ShowCouponDateRow(const TCouponDateRow& row, CTableLine& line);

}  // namespace quorvane
