// What the "Quorvane - Bond Pricing" front-ends share: the readers of the generic bonds'
// multi-cell arguments (the five bond dates, the three day-count bases, the three
// price-rounding settings), the refusal of a required date left empty, and the output
// selections over the module's figures (the 13-double price vector, the 11-double
// equivalent-yield vector, the cash-flow map rows and the cash-flow information record).
// The layouts and codes are the module's contract (qvmod/BondPricingExports.h).
#pragma once

#include <cstdint>

#include "BriskletUtility.h"
#include "WorksheetFrame.h"
#include "qvmod/BondPricingExports.h"

namespace quorvane {
namespace bondfe {

using qvmod::bond::HolidaysPtr;

// Source unit of the readers' own errors.
inline constexpr char kBondHelpersSource[] = "BondHelpers";

// The bond functions: a table whose calling range cannot be obtained shows #VALUE!.
inline constexpr TBodyPolicy kBondFamily =
    FrontEndPolicy("BondFunctions").WhenNoCallerRange(ECallerRangeFailure::ValueError);

// ---- readers -------------------------------------------------------------------------------

inline constexpr char kDaysBasisShapeText[] =
    "Error - the DaysBasis parameter must be a single value, or a row/column of 3 cells";
inline constexpr char kPPHRoundingShapeText[] =
    "Error - the PPHRounding parameter must be a single value, or a row/column of 3 cells";
inline constexpr char kBondDatesShapeText[] = "Error - the Dates parameter must be a row or column of 5 cells";

// Three 0-based day counts, in cell order: accrued interest, coupons, discounting.
struct TDaysBasisTriple {
  int32_t accrual;
  int32_t coupon;
  int32_t yield;
};

// DaysBasis: one number (its code minus 1 for all three) or a row or column of three
// cells, each read leniently (a text by its leading number, empty 0) and made 0-based
// once it is one of the day count codes 1 to 13; another is refused by the argument's
// name and the code as typed.
TDaysBasisTriple ReadDaysBasisTriple(const XLOPER* value);
// PPHRounding: the same shapes, the numbers as they are.
TPPHRounding ReadPPHRounding(const XLOPER* value);

// The five bond dates in the exports' order; 0 where a date is not given.
struct TBondDates {
  double settlement = 0.0;
  double dated = 0.0;
  double firstCoupon = 0.0;
  double penultimateCoupon = 0.0;
  double maturity = 0.0;
};
// Dates: a row or column of five cells, each a serial, a date text or empty.
TBondDates ReadBondDates(const XLOPER* value);

// ---- checks before the module call -----------------------------------------------------------

// The face value or principal must be a number greater than zero, also where the export
// called does not take it (the cash-flow data), so one bond is refused alike by all four
// of its functions.
void RequirePositiveAmount(double amount, const char* name);

// Settlement, dated and maturity dates required; face value above zero. A date that reads
// as 0 (an empty cell, a missing argument) is refused naming the argument by the readers'
// RequireDate (BriskletUtility.h), "Error - the <name> is missing": the module would only
// say that serial 0 is no date, without saying which argument was left empty.
void CheckBondTerms(const TBondDates& dates, double faceValue, const char* settlementName, const char* datedName,
                    const char* maturityName);

// ---- output selections -----------------------------------------------------------------------

// The price figures of a price function (main figure the clean price) and of a yield
// function (the yield): flags 0 to 8 over the price vector.
const TOutputTable& PriceFigures();
const TOutputTable& YieldFigures();
// Flags 0 to 10 over the equivalent-yield vector; flag 0 is the whole column, in the
// Function Arguments dialog too.
const TOutputTable& EquivalentYieldFigures();

inline constexpr char kPriceMethodText[] = "Error - the PriceMethod value must be either 1 or 2";
// True for PriceMethod 1 or 2; otherwise the message is the result (in the dialog too)
// and the function reads nothing more.
bool AcceptPriceMethod(CWorksheetCall& call, int32_t priceMethod);

inline constexpr char kCashflowFlagText[] =
    "Error - the value of the Output Flag parameter must be between 0 and 12, inclusive";
inline constexpr int32_t kCashflowColumns = 6;

// The cash-flow data by flag 1 to 12: 1 the eleven items in display order as a column
// (D1, D0, D2, D3, D4, N0, N1, D5, D6, D7, then "CUM" or "EX"), k the (k - 1)-th item
// alone; any other flag the 0-to-12 message.
void ShowCashflowInfo(CWorksheetCall& call, const TBondCashflowInfo& info, int32_t flag);

// The rows of a cash-flow map: six numbers each, in memory order.
void PutCashflowRow(const TBondCashflowRow& row, CTableLine& line);

}  // namespace bondfe
}  // namespace quorvane
