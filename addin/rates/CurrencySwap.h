// The currency swap: two legs in two currencies, each fixed or floating, each on its own
// zero curve and holidays, the receive leg's figures turned into the pay leg's currency
// by one spot rate (units of the pay currency per unit of the receive currency). Errors
// carry the unit "SwapCCY1".
#pragma once

#include <cstdint>

#include "SwapLegCalls.h"

namespace quorvane {

inline constexpr char kSwapCCY1Source[] = "SwapCCY1";

// The six cells of PricingFlags, in order.
struct TPricingFlags {
  bool direction = false;        // true: the pay leg is paid, the receive leg received
  bool payLegFixed = false;
  bool receiveLegFixed = false;
  bool buildForward = false;     // both legs' schedules forward from the effective date
  int32_t notionalPayment = 0;
  int32_t outputFlag = 0;
};

// One row or one column of six cells, each read as a number (a logical as 0 or 1, a text
// by its leading number, anything else 0): the first four count as set when they
// truncate to 1, the last two are truncated to whole numbers. Any other shape is refused.
TPricingFlags ReadPricingFlags(const XLOPER* flags);

// One leg of the swap: its schedule and zero curve, its rate (the coupon rate of a fixed
// leg, the past reset rate of a floating one) and margin (a floating leg's).
struct TCurrencyLeg {
  TLegInputs in;
  bool fixed = false;
  IRatePtr rate;
  IRatePtr margin;
};

struct TCurrencySwapTerms {
  bool direction = false;
  double spotRate = 0.0;
  TCurrencyLeg pay, receive;
};

// Figures in the pay leg's currency: the pay leg's times the pay sign (-1 when it is
// paid), the receive leg's times the receive factor (+SpotRate when it is received,
// -SpotRate when paid), and the swap's, their sums.
struct TCurrencySwapFigures {
  double payLegValue = 0.0;
  double receiveLegValue = 0.0;
  double swapValue = 0.0;
  double payLegAccrued = 0.0;
  double receiveLegAccrued = 0.0;
  double swapAccrued = 0.0;
};

// Prices the pay leg and then the receive leg, each through FixedLegPrice or
// FloatingLegPrice from its record. A leg that fails stops the pricing with its text
// (CModuleFailure); the receive leg is not priced after a failed pay leg.
TCurrencySwapFigures PriceCurrencySwapLegs(CWorksheetCall& call, const TCurrencySwapTerms& terms);

}  // namespace quorvane
