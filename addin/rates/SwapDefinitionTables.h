// Swap leg tables: one column that describes a whole swap leg, written by oSWPfixedLeg
// (19 cells) and oSWPfloatingLeg (20 cells) or typed by hand, and read into the
// SwapDefinition that Belmund's leg exports take. Arguments that may be ranges are kept
// as their single value or as the text of the range's address, so a range is read again,
// with its current contents, by every function that reads the table.
//
// The cells, numbered from 0 (fixed leg / floating leg):
//   0 leg type 1 / 2          1-4 effective, first coupon, penultimate coupon, maturity
//   5 notional (captured)     6 notional payment   7 payment / reset frequency
//   8 payment frequency       9 business-day convention   10 accrual / coupon day count
//   11 date generation        12 interpolation method     13 zero curve (captured)
//   14 exchange rate (captured)   15 holidays (captured)
//   16 coupon rate / past reset rates (captured)   17 equal coupons / margin (captured)
//   18 #N/A / reset offset    19 - / reset day count
// Errors carry the unit "SwapAsset".
#pragma once

#include <cstdint>
#include <string>

#include "belmund/SwapInputs.h"
#include "qv/xl/XlCall.h"
#include "qv/xll/XlValue.h"

namespace quorvane {

inline constexpr char kSwapAssetSource[] = "SwapAsset";
inline constexpr int32_t kFixedLegCells = 19;
inline constexpr int32_t kFloatingLegCells = 20;

// What a table cell keeps of an argument: a blank text for a missing one, a number or a
// text as it is, a one-cell reference's value (a number or a text as it is, a boolean as
// "TRUE" or "FALSE", an empty or error cell as ""), a larger reference as its address
// ('[Book]Sheet'!A1:B2, each apostrophe of the sheet's full name doubled), a boolean as
// its text, anything else as "". An array value is refused, and so is an address longer
// than the 255 characters a cell's text holds.
qvxll::CXlValue CaptureSwapArgument(const XLOPER& argument);
// The address text of a range: "'" + full sheet name (apostrophes doubled) + "'!" + A1
// address without dollar signs.
std::string RangeAddressText(const std::string& sheetFullName, const XLRECT& rect);
// What a reader gets for a table cell: a number as it is; anything else, as a text,
// through the host's INDIRECT (a reference, or INDIRECT's error value).
qvxll::CXlValue RestoreSwapArgument(const XLOPER& cell);

// The swap leg a table describes, its ranges read with the value date as base date.
// Throws CInvalidParameterError (and the argument readers' errors) on a bad table.
SwapDefinitionPtr ReadSwapDefinition(int32_t valueDate, const XLOPER& table);

// oSWPfloatingLeg's DayCounts: a vector (one value, one row, one column) of the coupon
// basis and the reset basis, or a list of named values ("CouponBasis", "ResetBasis") in
// two columns or two rows. Returns "" and sets both, or returns the text that the
// function shows instead of its table.
std::string ReadDayCounts(const XLOPER& value, int32_t& couponBasis, int32_t& resetBasis);

}  // namespace quorvane
