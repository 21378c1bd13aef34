/*
 * Turns the arguments of one swap leg into a one-column table on the worksheet, and turns such a
 * table back into the SwapDefinition that the pricing calls take. A cell can hold one value only,
 * so a larger range is kept as its address text and looked up again when the table is read. The
 * writing side fills cells strictly from the top and the reading side picks them by fixed index,
 * so a cell added or moved on one side must be matched on the other. Leg codes are checked on
 * reading, not on writing.
 */
#include "SwapDefinitionTables.h"

#include <boost/make_shared.hpp>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "SwapArguments.h"
#include "SwapHelpers.h"
#include "WorksheetFrame.h"
#include "qv/xll/Services.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

using qvxll::CXlValue;

// An array has no address that a table cell could keep, so it is refused when captured.
constexpr char kArrayRefused[] =
    "Error - Literal array values, non-rectangular ranges and calculated ranges are not supported by this function";
constexpr char kTableShape[] =
    "Error - the swap definition should be a range 19 (for a fixed leg) or 20 (for a floating leg) cells high by 1 "
    "cell wide, or one of oSWPfloatingLeg or oSWPfixedLeg";
// This text and the next are for a table of an accepted height whose leg type cell says the other
// kind; kTableShape is for a height or width that fits neither.
constexpr char kFixedShape[] =
    "Error - the swap definition should be a range 19 cells high by 1 cell wide for a fixed leg, or oSWPfixedLeg";
constexpr char kFloatingShape[] =
    "Error - the swap definition should be a range 20 cells high by 1 cell wide for a floating leg, or "
    "oSWPfloatingLeg";
constexpr char kLegType[] = "Error - the Swap Leg Type parameter must be either 1 (fixed) or 2 (floating)";
constexpr char kTableUnreadable[] = "Error - the values of the swap definition range could not be read";

// The longest text a cell holds.
constexpr std::size_t kMaxCellText = 255;

// Column letters count in base 26 without a zero, hence the c - 1 in both the digit and the carry.
// Column 25 gives Z; column 27 starts with c = 28, yields B, carries 1, yields A and ends as AB.
std::string ColumnLetters(int32_t col) {
  std::string s;
  for (int32_t c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
  return s;
}

// Rows and columns count from 0 here and the address from 1: row 4, column 2 is C5.
std::string CellAddress(int32_t row, int32_t col) { return ColumnLetters(col) + std::to_string(row + 1); }

// A cell value (or a value argument) as a table cell keeps it.
CXlValue CaptureValue(const XLOPER& value) {
  // The mask leaves the value's type alone, without the memory flags that an XLOPER can carry in
  // the same field.
  switch (value.xltype & xltypeKindMask) {
    case xltypeNum:
    case xltypeInt:
      return CXlValue(brisklet::NumberOf(value));
    case xltypeStr:
      return CXlValue(value);
    case xltypeBool:
      // Kept as text, not as 1 or 0, so that RestoreSwapArgument does not take it for a number.
      return CXlValue(value.val.xbool != 0 ? "TRUE" : "FALSE");
    default:
      // Empty cells and error values end here as an empty text. In the holidays cell
      // ReadSwapDefinition takes that as no holidays.
      return CXlValue("");
  }
}

// A cell as the text INDIRECT is given.
std::string TextOfCell(const XLOPER& cell) {
  switch (cell.xltype & xltypeKindMask) {
    case xltypeStr:
      return static_cast<const CXlValue&>(cell).AsText();
    case xltypeBool:
      // CaptureValue writes booleans as text, so this case is for a table cell that holds a real
      // Excel boolean.
      return cell.val.xbool != 0 ? "TRUE" : "FALSE";
    default:
      // A number also gives an empty text, which is why the holidays test in ReadSwapDefinition
      // looks at the numeric types separately.
      return "";
  }
}

// The two kinds of reference keep their rectangle in different members of the union, so the type
// must choose. Any other kind would be read as unrelated bytes; CaptureSwapArgument calls this
// only after its switch has let just these two through.
const XLRECT& RectOf(const XLOPER& reference) {
  return (reference.xltype & xltypeKindMask) == xltypeRef ? reference.val.mref.ref : reference.val.sref.ref;
}

// Cell i of a one-column table.
const XLOPER& Cell(const CXlValue& table, int32_t i) { return table.At(i, 0); }

// A code or flag cell: a number truncated toward zero (a text by its leading number).
int32_t WholeCell(const CXlValue& table, int32_t i) {
  // The index counts from 0 and the message from 1: a bad notional payment, index 6, is reported
  // as cell 7.
  return brisklet::TruncateToInt32(brisklet::LenientNumber(Cell(table, i)),
                                   "Error - cell " + std::to_string(i + 1) +
                                       " of the swap definition must be a whole number within the 32-bit range",
                                   kSwapAssetSource);
}

int32_t DateCell(const CXlValue& table, int32_t i) { return static_cast<int32_t>(ReadDateValue(Cell(table, i))); }

// ---- DayCounts --------------------------------------------------------------------------

constexpr const char* kDayCountNames[] = {"CouponBasis", "ResetBasis"};

// The DayCounts helpers return their errors as text, empty for success, instead of throwing;
// oSWPfloatingLeg then shows that text in place of a table.
std::string TooFewValues(int32_t position) {
  return "Error in DayCounts: expected a vector (or a list of named values) containing at least " +
         std::to_string(position) + " values";
}

// The whole number of one DayCounts cell, or the text naming why it has none.
std::string DayCountCell(const XLOPER& cell, int32_t position, int32_t& code) {
  // The position must be 1 or 2, since it indexes the two names.
  const std::string where = std::to_string(position) + " (" + kDayCountNames[position - 1] + ")";
  switch (cell.xltype & xltypeKindMask) {
    case xltypeNil:
    case xltypeMissing:
      return "Error in DayCounts: cell " + where + " is empty";
    case xltypeNum:
    case xltypeInt: {
      const double v = brisklet::NumberOf(cell);
      // The bounds lie one beyond the 32-bit range because the cast truncates toward zero:
      // 2147483647.9 still fits as 2147483647. Written as a negation, the test also catches a NaN,
      // for which both comparisons are false. Casting a value outside these bounds would be
      // undefined.
      if (!(v > -2147483649.0 && v < 2147483648.0))
        return "Error in DayCounts: cell " + where + " is out of range for an integer";
      // A fraction is dropped, so 3.7 becomes 3. Whether the code lies between 1 and 13 is not
      // asked here but when ReadSwapDefinition reads the finished table.
      code = static_cast<int32_t>(v);
      return "";
    }
    default:
      return "Error in DayCounts: cell " + where + " is not numeric";
  }
}

// Value `position` (1 coupon, 2 reset) of a DayCounts argument.
std::string DayCountValue(const CXlValue& values, int32_t position, int32_t& code) {
  const int32_t rows = values.Rows(), cols = values.Cols();
  // A single row or column is read by place, without names. One lone cell satisfies position 1 and
  // fails position 2, since 2 > 1 * 1.
  if (rows == 1 || cols == 1) {
    if (position > rows * cols) return TooFewValues(position);
    return DayCountCell(rows == 1 ? values.At(0, position - 1) : values.At(position - 1, 0), position, code);
  }
  // Two columns mean names on the left and values on the right; otherwise two rows mean names on
  // top. A 2 by 2 range counts as two columns, and a 3 by 3 range is refused.
  const bool inColumns = cols == 2;
  if (!inColumns && rows != 2) return TooFewValues(position);
  const std::string name = kDayCountNames[position - 1];
  const int32_t count = inColumns ? rows : cols;
  for (int32_t i = 0; i < count; ++i) {
    const CXlValue& label = inColumns ? values.At(i, 0) : values.At(0, i);
    // The name must match exactly, including case, and the first match wins. Labels that are not
    // text are passed over.
    if (label.IsText() && label.AsText() == name)
      return DayCountCell(inColumns ? values.At(i, 1) : values.At(1, i), position, code);
  }
  return "Error in DayCounts: could not find value " + name + " in list of named values";
}

// ---- the table functions ------------------------------------------------------------------

// Fills cells of a one-column table from the top.
class CTableColumn {
 public:
  // The whole column is allocated at once, and the chained calls that follow must fill exactly
  // this many cells.
  CTableColumn(CXlValue& result, int32_t cells) : result_(result) { result_.AllocArray(cells, 1); }
  CTableColumn& Code(int32_t value) {
    Next().SetInt(value);
    return *this;
  }
  CTableColumn& Date(const XLOPER* argument) {
    // The date is stored as read; any fraction is dropped later, by DateCell.
    Next().SetNumber(ReadDateArgument(argument));
    return *this;
  }
  CTableColumn& Captured(const XLOPER* argument) {
    Next() = CaptureSwapArgument(brisklet::ArgumentOrMissing(argument));
    return *this;
  }
  CTableColumn& Error(int32_t code) {
    Next().SetError(code);
    return *this;
  }

 private:
  // Each call moves one cell down, so the order of the chained calls is the table's layout. An
  // extra call in the middle would shift every later cell away from the index ReadSwapDefinition
  // uses.
  CXlValue& Next() { return result_.Cell(row_++, 0); }
  CXlValue& result_;
  int32_t row_ = 0;
};

// Cells 0 to 6 of either kind: leg type, dates, notional and its payment.
CTableColumn& LegHead(CTableColumn& column, int32_t legType, const XLOPER* effective, const XLOPER* first,
                      const XLOPER* penultimate, const XLOPER* maturity, const XLOPER* notional,
                      int32_t notionalPayment) {
  // Expects a fresh column, as these must be the first seven cells. It returns the column so that
  // the caller can chain cells 7 to 10: the two frequencies, the business-day convention and the
  // day count.
  return column.Code(legType)
      .Date(effective)
      .Date(first)
      .Date(penultimate)
      .Date(maturity)
      .Captured(notional)
      .Code(notionalPayment);
}

// Cells 11 to 15 of either kind: date generation, interpolation, zero curve, exchange rate,
// holidays.
CTableColumn& LegCurves(CTableColumn& column, int32_t dateGeneration, int32_t interpMethod, const XLOPER* zeroCurve,
                        const XLOPER* exchangeRate, const XLOPER* holidays) {
  // Must follow exactly eleven cells, the seven of LegHead and the caller's four. The curve, the
  // exchange rate and the holidays may be ranges, hence captured and not stored as codes.
  return column.Code(dateGeneration).Code(interpMethod).Captured(zeroCurve).Captured(exchangeRate).Captured(holidays);
}

// The bodies of both leg functions use these argument names, so a rename here has to be made in
// both.
#define QV_LEG_TABLE_DATES                                                            \
  (P, EffectiveDate, "The effective date of the leg")                                 \
  (P, FirstCpnDate, "The first coupon date (empty or 0: a regular first period)")     \
  (P, PenultCpnDate, "The penultimate coupon date (empty or 0: a regular last period)") \
  (P, MaturityDate, "The maturity date of the leg")
#define QV_LEG_TABLE_NOTIONAL                                                \
  (R, Notional, "The notional: one amount, or rows of (date, notional)")     \
  (J, NotionalPayment, QV_NOTIONAL_PAYMENT_HELP)
#define QV_LEG_TABLE_CURVES                                                                       \
  (J, DateGeneration, QV_DATE_GENERATION_HELP)                                                   \
  (J, InterpMethod, QV_INTERP_HELP)                                                              \
  (R, ZeroCurve, QV_ZERO_CURVE_HELP)                                                             \
  (R, ExchangeRate, "The exchange rate applied to the leg's flows: one rate, or rows of (date, rate)") \
  (R, HolidaySchedule, QV_HOLIDAYS_HELP)

}  // namespace

// ---- capture and restore --------------------------------------------------------------------

std::string RangeAddressText(const std::string& sheetFullName, const XLRECT& rect) {
  // The sheet name is quoted in any case, and an apostrophe inside it is doubled, or it would end
  // the quoted name early. Sheet [it's.xls]Data with rows 1 to 8 and columns 1 to 2 becomes
  // '[it''s.xls]Data'!B2:C9.
  std::string text = "'";
  for (char c : sheetFullName) {
    text += c;
    if (c == '\'') text += '\'';
  }
  text += "'!" + CellAddress(rect.rwFirst, rect.colFirst);
  if (rect.rwFirst != rect.rwLast || rect.colFirst != rect.colLast)
    text += ":" + CellAddress(rect.rwLast, rect.colLast);
  return text;
}

// Reduces an argument to what one cell can hold: a blank for one left out, the value itself for a
// plain value or a single cell, the address for a larger range. RestoreSwapArgument is the way
// back.
CXlValue CaptureSwapArgument(const XLOPER& argument) {
  switch (argument.xltype & xltypeKindMask) {
    case xltypeMissing:
      return CXlValue(" ");
    case xltypeMulti:
      throw CInvalidParameterError(kArrayRefused, kSwapAssetSource);
    case xltypeRef:
    case xltypeSRef:
      break;
    default:
      return CaptureValue(argument);
  }
  const XLRECT& rect = RectOf(argument);
  // A single cell is stored by value, so a later change to that cell reaches the table only when
  // the table itself is recalculated.
  if (rect.rwFirst == rect.rwLast && rect.colFirst == rect.colLast) {
    CXlValue value;
    if (!qvxll::CoerceToValues(argument, value))
      throw CInvalidParameterError(brisklet::kRangeUnreadable, kSwapAssetSource);
    return CaptureValue(value);
  }
  // The address needs its sheet, since the table may be read from a different sheet than the range
  // is on.
  std::string sheet;
  if (!qvxll::SheetNameOf(argument, sheet))
    throw CInvalidParameterError("Error - the sheet of a range argument could not be named", kSwapAssetSource);
  const std::string text = RangeAddressText(sheet, rect);
  // Cut to a cell's 255 characters, the address would name another range or none.
  if (text.size() > kMaxCellText)
    throw CInvalidParameterError("Error - the address of a range argument is " + std::to_string(text.size()) +
                                     " characters long, more than the 255 a table cell holds; give the "
                                     "workbook or the sheet a shorter name",
                                 kSwapAssetSource);
  return CXlValue(text);
}

CXlValue RestoreSwapArgument(const XLOPER& cell) {
  const uint32_t kind = cell.xltype & xltypeKindMask;
  // Numbers come back directly, while anything else is treated as an address. A range is therefore
  // looked up when the table is read, not when it was written.
  if (kind == xltypeNum || kind == xltypeInt) return CXlValue(brisklet::NumberOf(cell));
  return qvxll::Indirect(TextOfCell(cell));
}

// ---- the reader -------------------------------------------------------------------------------

SwapDefinitionPtr ReadSwapDefinition(int32_t valueDate, const XLOPER& tableArgument) {
  CXlValue table(tableArgument);
  // A coercion gives values, never a reference again, so this ends after one step.
  while (table.IsReference()) {
    CXlValue values;
    if (!qvxll::CoerceToValues(table, values)) throw CInvalidParameterError(kTableUnreadable, kSwapAssetSource);
    table = std::move(values);
  }
  // The height alone admits the table here; the leg type cell is compared with it only in the
  // switch at the end.
  const int32_t rows = table.Rows();
  if ((rows != kFixedLegCells && rows != kFloatingLegCells) || table.Cols() != 1)
    throw CInvalidParameterError(kTableShape, kSwapAssetSource);

  const CTamberDate base(static_cast<double>(valueDate));
  auto common = boost::make_shared<CommonParameters>();
  // No cell of the table carries this setting, so it is the same for both kinds of leg.
  common->AdjustCouponDates = false;
  common->EffectiveDate = DateCell(table, 1);
  common->FirstCouponDate = DateCell(table, 2);
  common->PenultimateCouponDate = DateCell(table, 3);
  common->MaturityDate = DateCell(table, 4);
  common->NotionalSchedule = ReadNotionalSchedule(RestoreSwapArgument(Cell(table, 5)), valueDate);
  common->NotionalPayment = WholeCell(table, 6);
  common->ResetFrequency = WholeCell(table, 7);
  common->PaymentFrequency = WholeCell(table, 8);
  common->BusinessDayConvention = WholeCell(table, 9);
  const int32_t accrualBasis = WholeCell(table, 10);
  const int32_t dateGeneration = WholeCell(table, 11);
  // This comparison would take any code but 1 as backward, so CheckDateGeneration below is given
  // the raw code.
  common->DateGenerationFromStart = dateGeneration == 1;
  const int32_t interpMethod = WholeCell(table, 12);
  common->ZeroCurve = ReadZeroCurve(RestoreSwapArgument(Cell(table, 13)), base);
  SetCurveInterpolation(common->ZeroCurve, interpMethod);
  common->ExchangeRateCurve = ReadRateArgument(RestoreSwapArgument(Cell(table, 14)), base);
  // Omitted holidays were captured as a blank text: they stay omitted (restored, the blank
  // would be an error value, which the holidays reader refuses as a mistyped list).
  const XLOPER& holidaysCell = Cell(table, 15);
  const bool noHolidays = TextOfCell(holidaysCell).find_first_not_of(' ') == std::string::npos &&
                          (holidaysCell.xltype & xltypeKindMask) != xltypeNum &&
                          (holidaysCell.xltype & xltypeKindMask) != xltypeInt;
  common->Holidays = noHolidays ? ReadHolidays(CXlValue::Missing()) : ReadHolidays(RestoreSwapArgument(holidaysCell));

  // The checks run after the shared cells have been read, so an unreadable cell is reported ahead
  // of a code out of range. Their order decides which of several bad codes is shown.
  ValidateNotionalPayment(common->NotionalPayment);
  CheckAccrualBasis(accrualBasis);
  ValidateSwapFrequency(common->PaymentFrequency);
  ValidateSwapFrequency(common->ResetFrequency);
  CheckInterpolationMethod(interpMethod);
  CheckDateGeneration(dateGeneration, "DateGeneration");
  CheckNotionalSchedule(common->NotionalSchedule, "Notional (cell 6 of the leg table)");
  CheckExchangeRate(common->ExchangeRateCurve, "ExchangeRate (cell 15 of the leg table)");
  // The worksheet counts day counts from 1 and the definition from 0: code 4, Act/365 Fixed, is
  // stored as 3. The reset basis below is shifted in the same way.
  common->AccrualBasis = accrualBasis - 1;

  auto definition = boost::make_shared<SwapDefinition>();
  definition->Common = common;
  // From cell 16 on the meaning depends on the kind: coupon rate and equal coupons for a fixed
  // leg, past resets, margins, reset offset and reset basis for a floating one. Each case first
  // requires its own height, so a type 1 in a 20-cell table is refused before those cells are
  // read.
  switch (WholeCell(table, 0)) {
    case 1: {
      if (rows != kFixedLegCells) throw CInvalidParameterError(kFixedShape, kSwapAssetSource);
      auto fixed = boost::make_shared<FixedLegParameters>();
      fixed->CouponRate = ReadRateArgument(RestoreSwapArgument(Cell(table, 16)), base);
      fixed->EqualCoupons = WholeCell(table, 17) == 1;
      definition->FixedLeg = fixed;
      // Callers use this flag to know which of the two leg pointers has been filled.
      definition->IsFixed = true;
      break;
    }
    case 2: {
      if (rows != kFloatingLegCells) throw CInvalidParameterError(kFloatingShape, kSwapAssetSource);
      auto floating = boost::make_shared<FloatingLegParameters>();
      floating->PastResetRates = ReadPastResetRates(RestoreSwapArgument(Cell(table, 16)), valueDate);
      floating->Margins = ReadMarginSchedule(RestoreSwapArgument(Cell(table, 17)), valueDate);
      floating->ResetOffset = WholeCell(table, 18);
      // The reset day count reaches the leg's rate sets: a code without a basis is
      // refused here, by name, like the accrual basis.
      floating->ResetBasis =
          CheckIntegerRange(WholeCell(table, 19), 1, 13, "the ResetBasis (cell 20 of the floating leg table)") - 1;
      // Its own curve object; its interpolation stays the curve's default.
      floating->ForecastCurve = ReadZeroCurve(RestoreSwapArgument(Cell(table, 13)), base);
      definition->FloatingLeg = floating;
      definition->IsFixed = false;
      break;
    }
    default:
      throw CInvalidParameterError(kLegType, kSwapAssetSource);
  }
  return definition;
}

// The codes are meaningful only when the returned text is empty: if the second fails, the first
// has already been written. The reset code is not looked for once the coupon code has failed.
std::string ReadDayCounts(const XLOPER& value, int32_t& couponBasis, int32_t& resetBasis) {
  const CXlValue values = brisklet::CoerceArgument(value, kSwapAssetSource);
  std::string error = DayCountValue(values, 1, couponBasis);
  if (error.empty()) error = DayCountValue(values, 2, resetBasis);
  return error;
}

// ---- oSWPfixedLeg and oSWPfloatingLeg ---------------------------------------------------------

QV_FUNCTION(oSWPfixedLeg, kSwapPricingCategory, 3499, kSwapPricingBit | kQdrxSwitchBit, kNeedsNothing,
            "Creates a table of input parameters representing a fixed swap leg for use in one of the other swap "
            "functions",
            R, QV_LEG_TABLE_DATES
               (R, CouponRate, "The fixed coupon rate (0.05 is 5%), or rows of (date, rate)")
               (J, EqualCoupons, "1 equal coupons, any other value coupons by accrual")
               QV_LEG_TABLE_NOTIONAL
               (J, PaymentFreq, "Payment frequency: " QV_SWAP_FREQUENCY_HELP)
               (J, BusinessDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)
               (J, AccrualBasis, "Day count: " QV_DAY_COUNT_HELP)
               QV_LEG_TABLE_CURVES) {
  // No checks here: the table is checked whenever it is read.
  return WorksheetBody(FrontEndPolicy(kSwapAssetSource), [&](qvxll::CXlValue& result) {
    CTableColumn column(result, kFixedLegCells);
    // The payment frequency is written twice because cell 7 is the reset frequency, which a fixed
    // leg lacks but the reader still validates.
    LegHead(column, 1, EffectiveDate, FirstCpnDate, PenultCpnDate, MaturityDate, Notional, NotionalPayment)
        .Code(PaymentFreq)
        .Code(PaymentFreq)
        .Code(BusinessDayConv)
        .Code(AccrualBasis);
    // The #N/A fills the nineteenth cell, index 18, which the reader does not use for a fixed leg:
    // 7 + 4 + 5 + 3 = 19.
    LegCurves(column, DateGeneration, InterpMethod, ZeroCurve, ExchangeRate, HolidaySchedule)
        .Captured(CouponRate)
        .Code(EqualCoupons)
        .Error(xlerrNA);
  });
}

QV_FUNCTION(oSWPfloatingLeg, kSwapPricingCategory, 3499, kSwapPricingBit | kQdrxSwitchBit, kNeedsNothing,
            "Creates a table of input parameters representing a floating swap leg for use in one of the other swap "
            "functions",
            R, QV_LEG_TABLE_DATES
               (R, PastResetRates, "The rates already fixed: one rate, or rows of (reset date, rate)")
               (R, CouponMargin, "The margin in basis points: one margin, or rows of (date, margin)")
               QV_LEG_TABLE_NOTIONAL
               (J, ResetOffset, "Business days from each period's start back to its rate fixing")
               (J, ResetFreq, "Reset frequency: " QV_SWAP_FREQUENCY_HELP)
               (J, PaymentFreq, "Payment frequency: " QV_SWAP_FREQUENCY_HELP)
               (J, BusinessDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)
               (P, DayCounts, "The coupon and the reset day counts: two codes from 1 to 13 in that order (3 "
                              "Act/360, 4 Act/365 Fixed, 5 Act/Act ISDA, the codes of AccrualBasis elsewhere), or "
                              "values named CouponBasis and ResetBasis")
               QV_LEG_TABLE_CURVES) {
  return WorksheetBody(FrontEndPolicy(kSwapAssetSource), [&](qvxll::CXlValue& result) {
    int32_t couponBasis = 0, resetBasis = 0;
    // Read before the column is allocated, so a bad DayCounts gives one text cell and not a
    // half-filled table. Passed on as a leg, that single cell is refused for its shape.
    const std::string error = ReadDayCounts(brisklet::ArgumentOrMissing(DayCounts), couponBasis, resetBasis);
    if (!error.empty()) {
      result.SetText(error);
      return;
    }
    CTableColumn column(result, kFloatingLegCells);
    LegHead(column, 2, EffectiveDate, FirstCpnDate, PenultCpnDate, MaturityDate, Notional, NotionalPayment)
        .Code(ResetFreq)
        .Code(PaymentFreq)
        .Code(BusinessDayConv)
        .Code(couponBasis);
    // The four cells after the curves complete the table: 7 + 4 + 5 + 4 = 20. Past resets and
    // margins may be schedules and so are captured; the reset basis goes last, at index 19.
    LegCurves(column, DateGeneration, InterpMethod, ZeroCurve, ExchangeRate, HolidaySchedule)
        .Captured(PastResetRates)
        .Captured(CouponMargin)
        .Code(ResetOffset)
        .Code(resetBasis);
  });
}

}  // namespace quorvane
