// The zero curve from cash and swap rates: the readers of its two input tables and the
// worksheet function oZCcash_swap, which bootstraps the curve through Belmund and shows
// it as a table of (days, maturity date, zero rate, discount factor) rows. The last three
// columns of that table are a zero curve as every other function reads one (date, rate,
// discount factor). Errors carry the unit "ZCFunctions".
#pragma once

#include "belmund/SwapInputs.h"
#include "qv/xl/XlCall.h"

namespace quorvane {

inline constexpr char kZeroCurveSource[] = "ZCFunctions";

// The rows of a five-column cash-rate table (start date, maturity date, rate, day-count
// code 1 to 13, include) whose include cell is the logical TRUE and whose first four
// cells are numbers, in the table's order; other rows are left out without a word. The
// argument must be a reference. A day-count code outside 1 to 13 on an included row is
// refused, naming the row.
CCashRateInputVectorPtr ReadCashRateRange(const XLOPER& value);
// The rows of a four-column swap-rate table (any number, maturity date, par rate,
// include), by the same rule.
CSwapRateInputVectorPtr ReadSwapRateRange(const XLOPER& value);

}  // namespace quorvane
