// What the commodity and knock-out swap functions read and combine alike: a swap's or a
// leg's dates with the dates it cannot do without required by name and a settlement after
// maturity refused, the business-day code checked by name before it reaches Belmund, and
// two priced legs combined into the figures of the swap. Errors carry the unit
// "SwapHelpers".
#pragma once

#include <cstdint>

#include "SwapHelpers.h"
#include "framework/BondPriceResult.h"
#include "qv/xl/XlCall.h"

namespace quorvane {

// The six dates of a swap or a leg (serials; 0 for an absent first or penultimate coupon).
struct TSwapDates {
  double valueDate = 0.0;
  double settlementDate = 0.0;
  double effectiveDate = 0.0;
  double firstCouponDate = 0.0;
  double penultimateCouponDate = 0.0;
  double maturityDate = 0.0;
};

inline constexpr char kSettlementAfterMaturityText[] = "Error - The Settlement Date is after the Maturity Date";

// A Dates block of four cells (value, settlement, effective, maturity) or six (with the
// first and penultimate coupon dates between). An empty value, settlement, effective or
// maturity cell is refused naming it ("Error - the value date (cell 1 of Dates) is
// missing"), and so is a settlement after the maturity (whole days).
TSwapDates ReadSwapDates(const XLOPER* dates);

// The four dates of a leg function, each its own argument, refused by its name when empty
// ("Error - the ValueDate is missing"); no first or penultimate coupon date; a settlement
// after the maturity is refused.
TSwapDates ReadLegDates(const XLOPER* valueDate, const XLOPER* settlementDate, const XLOPER* effectiveDate,
                        const XLOPER* maturityDate);

}  // namespace quorvane
