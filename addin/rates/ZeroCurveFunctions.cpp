#include "ZeroCurveFunctions.h"

#include <cstdint>
#include <string>

#include <boost/make_shared.hpp>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "SwapArguments.h"
#include "SwapHelpers.h"
#include "WorksheetFrame.h"
#include "tovic/BusinessDay.h"
#include "tovic/DaysBasis.h"
#include "tovic/Frequency.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

using brisklet::IsNumber;
using brisklet::IsReference;
using brisklet::NumberOf;
using qvxll::CXlValue;

// A table's shape and its messages.
struct TRateTable {
  int32_t columns;             // the last is the include cell
  const char* notAReference;   // the argument is no range
  const char* unreadable;      // its values could not be obtained
  const char* shape;           // not exactly `columns` wide, or no row
};

constexpr TRateTable kCashTable = {
    5, "Error - invalid Zero Curve input rate range", "Error - invalid Zero Curve Cash Rate range",
    "Error - The Zero Curve Cash Rate range must be exactly 5 columns wide, and 1 or more rows high"};
constexpr TRateTable kSwapTable = {
    4, "Error - Invalid Zero Curve input rate range", "Error - Invalid Zero Curve input rate range",
    "Error - The Zero Curve Swap Rate range must be exactly 4 columns wide, and 1 or more rows high"};

// The values of a table argument, checked for its shape.
CXlValue ReadTable(const XLOPER& value, const TRateTable& table) {
  if (!IsReference(value)) throw CInvalidParameterError(table.notAReference, kZeroCurveSource);
  CXlValue values;
  if (!qvxll::CoerceToValues(value, values)) throw CInvalidParameterError(table.unreadable, kZeroCurveSource);
  if (values.Cols() != table.columns || values.Rows() < 1)
    throw CInvalidParameterError(table.shape, kZeroCurveSource);
  return values;
}

// Only the logical TRUE includes a row: the number 1 or the text "TRUE" does not.
bool Included(const CXlValue& values, int32_t row, const TRateTable& table) {
  const XLOPER& include = values.At(row, table.columns - 1);
  if ((include.xltype & xltypeKindMask) != xltypeBool || include.val.xbool == 0) return false;
  for (int32_t c = 0; c + 1 < table.columns; ++c)
    if (!IsNumber(values.At(row, c))) return false;
  return true;
}

// The day count of an included deposit, truncated toward zero; a code the common library
// has no basis for is refused here, naming the row, rather than reaching the factory.
int32_t CashDayCount(double cell, int32_t row) {
  if (!(cell >= 1.0 && cell < 14.0))
    throw CInvalidParameterError("Error - the day count of row " + std::to_string(row) +
                                     " of the CashCurve must be a code from 1 to 13",
                                 kZeroCurveSource);
  return static_cast<int32_t>(cell);
}

// Every table is shown as (days, maturity date, zero rate, discount factor).
constexpr int32_t kCurveColumns = 4;

}  // namespace

CCashRateInputVectorPtr ReadCashRateRange(const XLOPER& value) {
  const CXlValue values = ReadTable(value, kCashTable);
  auto rows = boost::make_shared<CCashRateInputVector>();
  for (int32_t r = 0; r < values.Rows(); ++r) {
    if (!Included(values, r, kCashTable)) continue;
    const int32_t code = CashDayCount(NumberOf(values.At(r, 3)), r + 1);
    rows->push_back(boost::make_shared<CCashRateInput>(NumberOf(values.At(r, 0)), NumberOf(values.At(r, 1)),
                                                       NumberOf(values.At(r, 2)),
                                                       CDaysBasisFactory::GetDaysBasis(code - 1, 4)));
  }
  return rows;
}

CSwapRateInputVectorPtr ReadSwapRateRange(const XLOPER& value) {
  const CXlValue values = ReadTable(value, kSwapTable);
  auto rows = boost::make_shared<CSwapRateInputVector>();
  for (int32_t r = 0; r < values.Rows(); ++r) {
    if (!Included(values, r, kSwapTable)) continue;
    rows->push_back(boost::make_shared<CSwapRateInput>(NumberOf(values.At(r, 0)), NumberOf(values.At(r, 1)),
                                                       NumberOf(values.At(r, 2))));
  }
  return rows;
}

QV_FUNCTION(oZCcash_swap, kSwapPricingCategory, 3614, kSwapPricingBit, kNeedsNothing,
            "Creates a Zero Curve from a cash curve and a swap curve.",
            R, (P, ValueDate, "The value date of the curve")
               (R, CashCurve, "Deposits: rows of (start date, maturity date, rate, day count 1 to 13, TRUE to "
                              "include the row)")
               (R, SwapCurve, "Par swaps: rows of (any number, maturity date, par rate, TRUE to include the row)")
               (J, SettlementOffset, "Business days from the value date to the start of the swaps")
               (J, BusDayConvention, "Business day convention of the swap dates: " QV_BUSINESS_DAY_HELP)
               (J, AccrualBasis, "Day count of the swaps' fixed periods: " QV_DAY_COUNT_HELP)
               (J, Frequency, "Payment frequency of the swaps' fixed legs: " QV_SWAP_FREQUENCY_HELP)
               (R, Holidays, QV_HOLIDAYS_HELP)) {
  return WorksheetBody(kZeroCurveFamily, [&](CWorksheetCall& call) {
    const auto valueDate = static_cast<int32_t>(ReadDateArgument(ValueDate));
    ValidateSwapFrequency(Frequency);
    CheckAccrualBasis(AccrualBasis);
    const CCashRateInputVectorPtr cash = ReadCashRateRange(brisklet::ArgumentOrMissing(CashCurve));
    const CSwapRateInputVectorPtr swaps = ReadSwapRateRange(brisklet::ArgumentOrMissing(SwapCurve));
    const HolidaysPtr holidays = ReadHolidays(Holidays);
    const IBusinessDayConventionPtr convention = GetBDC(BusDayConvention, holidays);
    const IPeriodFrequencyPtr frequency = GetSwapFrequency(Frequency);
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(AccrualBasis - 1, 4);
    if (SettlementOffset < 0)
      throw CInvalidParameterError("Error - The Settlement Offset cannot be less than zero", kZeroCurveSource);

    CTableRows<ZeroCurvePoint> table(call, kCurveColumns);
    call.Invoke<QV_EXPORT(MakeCashSwapZC)>(valueDate, cash, swaps, SettlementOffset, convention, basis, frequency,
                                           table.Buffer(), table.Count(), call.ErrorText());
    table.Show([](const ZeroCurvePoint& p, CTableLine& line) {
      line.Number(p.days).Number(p.maturity).Number(p.rate).Number(p.discountFactor);
    });
  });
}

}  // namespace quorvane
