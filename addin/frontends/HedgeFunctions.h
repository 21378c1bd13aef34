// The hedge-effectiveness functions' reader of their two ranges of fair values, shared by
// the four functions (HedgeFunctions.cpp) and open to the add-in's tests.
#pragma once

#include "qv/xl/XlCall.h"
#include "qvmod/HedgeAnalysisExports.h"

namespace quorvane {
namespace hedgefe {

inline constexpr char kSource[] = "HRFunctions";

// The pairs (underlying, hedge x HedgeRatio), one for each row in which both ranges hold a
// number, in row order. HedgeRatio must be above 0; the two arguments (ranges, arrays or
// single values) must have as many rows and one column each; a row holding an error value
// is refused, naming the argument and the row; a row holding a blank, a text or a logical
// value is skipped; no row with two numbers is refused. Each refusal throws
// CInvalidParameterError with its message.
qvmod::hedge::HedgePairs CollectHedgePairs(const XLOPER* UnderlyingFV, const XLOPER* HedgeFV, double HedgeRatio);

}  // namespace hedgefe
}  // namespace quorvane
