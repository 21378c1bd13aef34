#include "BondHelpers.h"

#include <cmath>
#include <string>

#include "FRNHelpers.h"
#include "tovic/TamberError.h"

namespace quorvane {
namespace bondfe {

namespace {

using qvxll::CXlValue;

// A cell's number as a whole number: truncated toward zero. A number beyond what a code
// can be (32 bits, one less than the least so a code can be made 0-based) is refused with
// the parameter's own message rather than converted.
int32_t CodeOf(double number, const char* message) {
  if (!(number > -2147483648.0 && number < 2147483648.0))
    throw CInvalidParameterError(message, kBondHelpersSource);
  return static_cast<int32_t>(number);
}

// One number for all three, or three cells in a row or a column; `shift` is taken off
// each.
void ReadThreeCodes(const XLOPER* value, int32_t shift, const char* message, int32_t (&codes)[3]) {
  const CXlValue values = brisklet::CoerceArgument(brisklet::ArgumentOrMissing(value), kBondHelpersSource);
  const bool line = (values.Rows() == 1 && values.Cols() == 3) || (values.Cols() == 1 && values.Rows() == 3);
  if (line) {
    for (int32_t i = 0; i < 3; ++i)
      codes[i] = CodeOf(brisklet::LenientNumber(brisklet::LineCell(values, i)), message) - shift;
    return;
  }
  // A single cell must hold a number: a text or nothing alone is no basis.
  if (values.Rows() == 1 && values.Cols() == 1 && brisklet::IsNumber(values.At(0, 0))) {
    const int32_t code = CodeOf(std::trunc(brisklet::NumberOf(values.At(0, 0))), message) - shift;
    codes[0] = codes[1] = codes[2] = code;
    return;
  }
  throw CInvalidParameterError(message, kBondHelpersSource);
}

const TFlagFigures kPriceFlags[] = {
    {6, 0, 4, 2, 9, 10, 11, 12}, {0}, {4}, {2}, {9, 10, 11, 12}, {9}, {10}, {11}, {12},
};
const TFlagFigures kYieldFlags[] = {
    {6, 0, 4, 2, 9, 10, 11, 12}, {6}, {4}, {2}, {9, 10, 11, 12}, {9}, {10}, {11}, {12},
};
const TFlagFigures kEquivalentYieldFlags[] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10},
};
static_assert(sizeof kEquivalentYieldFlags / sizeof kEquivalentYieldFlags[0] ==
                  static_cast<std::size_t>(qvmod::bond::kEquivalentYieldCount),
              "one flag per equivalent yield, and flag 0");

constexpr char kPriceFlagText[] = "Error - the value of the Output Flag parameter must be between 0 and 8, inclusive";
constexpr char kEquivalentYieldFlagText[] =
    "Error - the value of the Output Flag parameter must be between 0 and 10, inclusive";

const TOutputTable kPriceTable = OutputTable(kPriceFlags, kPriceFlagText).MainFigureOnlyInWizard();
const TOutputTable kYieldTable = OutputTable(kYieldFlags, kPriceFlagText).MainFigureOnlyInWizard();
const TOutputTable kEquivalentYieldTable = OutputTable(kEquivalentYieldFlags, kEquivalentYieldFlagText);

constexpr int32_t kInfoItems = 11;

// Item i of the display order into a cell.
void PutInfoItem(CXlValue& cell, const TBondCashflowInfo& info, int32_t item) {
  switch (item) {
    case 0: SetFigure(cell, info.D1); break;
    case 1: SetFigure(cell, info.D0); break;
    case 2: SetFigure(cell, info.D2); break;
    case 3: SetFigure(cell, info.D3); break;
    case 4: SetFigure(cell, info.D4); break;
    case 5: SetFigure(cell, info.N0); break;
    case 6: SetFigure(cell, info.N1); break;
    case 7: SetFigure(cell, info.D5); break;
    case 8: SetFigure(cell, info.D6); break;
    case 9: SetFigure(cell, info.D7); break;
    default: cell.SetText(info.Cum ? "CUM" : "EX"); break;
  }
}

}  // namespace

TDaysBasisTriple ReadDaysBasisTriple(const XLOPER* value) {
  int32_t codes[3];
  ReadThreeCodes(value, 0, kDaysBasisShapeText, codes);
  const std::string name = ArgumentNameOr(value, "DaysBasis");
  for (int32_t& code : codes) code = ZeroBasedDayCount(code, name.c_str());
  return {codes[0], codes[1], codes[2]};
}

TPPHRounding ReadPPHRounding(const XLOPER* value) {
  int32_t codes[3];
  ReadThreeCodes(value, 0, kPPHRoundingShapeText, codes);
  return {codes[0], codes[1], codes[2]};
}

TBondDates ReadBondDates(const XLOPER* value) {
  const CXlValue values = brisklet::CoerceArgument(brisklet::ArgumentOrMissing(value), kBondHelpersSource);
  if (!((values.Rows() == 1 && values.Cols() == 5) || (values.Cols() == 1 && values.Rows() == 5)))
    throw CInvalidParameterError(kBondDatesShapeText, kBondHelpersSource);
  TBondDates d;
  double* const order[] = {&d.settlement, &d.dated, &d.firstCoupon, &d.penultimateCoupon, &d.maturity};
  const char* name = value ? brisklet::ArgumentName(*value) : nullptr;
  for (int32_t i = 0; i < 5; ++i) *order[i] = ReadDateCell(brisklet::LineCell(values, i), name);
  return d;
}

void RequirePositiveAmount(double amount, const char* name) {
  if (!(amount > 0.0) || !std::isfinite(amount))
    throw CInvalidParameterError(std::string("Error - the ") + name + " must be greater than zero", "BondFunctions");
}

void CheckBondTerms(const TBondDates& dates, double faceValue, const char* settlementName, const char* datedName,
                    const char* maturityName) {
  RequireDate(dates.settlement, settlementName);
  RequireDate(dates.dated, datedName);
  RequireDate(dates.maturity, maturityName);
  RequirePositiveAmount(faceValue, "FaceValue");
}

const TOutputTable& PriceFigures() { return kPriceTable; }
const TOutputTable& YieldFigures() { return kYieldTable; }
const TOutputTable& EquivalentYieldFigures() { return kEquivalentYieldTable; }

bool AcceptPriceMethod(CWorksheetCall& call, int32_t priceMethod) {
  if (priceMethod == qvmod::bond::PriceMethod_CleanPrice || priceMethod == qvmod::bond::PriceMethod_Yield)
    return true;
  call.ShowText(kPriceMethodText);
  return false;
}

void ShowCashflowInfo(CWorksheetCall& call, const TBondCashflowInfo& info, int32_t flag) {
  CXlValue& result = call.Result();
  if (flag == 1) {
    result.AllocArray(kInfoItems, 1);
    for (int32_t i = 0; i < kInfoItems; ++i) PutInfoItem(result.Cell(i, 0), info, i);
  } else if (flag >= 2 && flag <= kInfoItems + 1) {
    PutInfoItem(result, info, flag - 2);
  } else {
    call.ShowText(kCashflowFlagText);
  }
}

void PutCashflowRow(const TBondCashflowRow& row, CTableLine& line) {
  line.Number(row.PaymentDate)
      .Number(row.AccrualStart)
      .Number(row.AccrualEnd)
      .Number(row.Coupon)
      .Number(row.Principal)
      .Number(row.Total);
}

}  // namespace bondfe
}  // namespace quorvane
