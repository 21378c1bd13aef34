#include "DateFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "BriskletUtility.h"
#include "WorksheetFrame.h"
#include "HolidayCalculator.h"
#include "QuorvaneApp.h"
#include "tovic/BusinessDay.h"
#include "tovic/Calendar.h"
#include "tovic/DaysBasis.h"
#include "tovic/Frequency.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

constexpr char kBuiltInSource[] = "BuiltInFunctions";

IDaysBasisPtr BasisFor(int32_t accrualBasis) {
  // The worksheet code is 1-based; its range is left to the factory, which refuses a
  // code out of range before shifting it.
  return CDaysBasisFactory::GetDaysBasisOfCode(accrualBasis);
}

// count business days forward (backward for a negative count) from the date; the date
// itself is never tested, and a count of 0 leaves it as it is.
double WalkBusinessDays(double start, int64_t count, const IBusinessDayConvention& days) {
  if (count == 0) return start;
  // Without any week day the walk could only end at the calendar's edge.
  if (!days.WeekDays().HasAnyWeekDay()) throw CInvalidParameterError(STR_NoBusinessDays, kBuiltInSource);
  const double step = count > 0 ? 1.0 : -1.0;
  double d = start;
  for (int64_t i = 0, n = count > 0 ? count : -count; i < n; ++i) {
    d = std::trunc(d) + step;
    // Each test splits the date, which refuses a walk past the calendar's ends.
    while (!days.IsBusinessDay(CTamberDate(d))) d += step;
  }
  return d;
}

// A column exactly as high as the calling range: the items from the top, "" below them.
template <class Put>
void FillColumn(qvxll::CXlValue& result, int32_t rows, size_t items, Put put) {
  result.AllocArray(rows, 1);
  for (int32_t i = 0; i < rows; ++i) {
    if (static_cast<size_t>(i) < items)
      put(result.Cell(i, 0), static_cast<size_t>(i));
    else
      result.Cell(i, 0).SetText("");
  }
}

// The calling range's row count; false when the host names no caller.
bool CallerRows(int32_t& rows) {
  qvxll::CXlValue range;
  if (qvxll::GetCallerRange(range) != 0) return false;
  rows = range.Rows();
  return true;
}

// A list name from a cell: a text as it is, a boolean TRUE or FALSE, a number in the
// fixed six-decimal form; anything else is no name.
std::string NameOf(const qvxll::CXlValue& cell) {
  if (cell.IsText()) return cell.AsText();
  if (cell.IsBool()) return cell.AsBool() ? "TRUE" : "FALSE";
  if (cell.IsNumber() || cell.IsInt()) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%lf", cell.AsNumber());
    return buffer;
  }
  return std::string();
}

CHolidayCalculatorList& HolidayLists() {
  GetQuorvaneApp(kBuiltInSource);  // only the add-in's own application object holds the lists
  return ApplicationHolidayLists();
}

}  // namespace

double ForwardDateBeforeAdjustment(double start, int32_t offsetNumber, int32_t offsetType,
                                   const CDateVector& holidays) {
  switch (offsetType) {
    case 1:
      // Whole days: the start's fraction is dropped.
      return CBDC_No_Adjustment().GetAdjustedBusinessDay(CTamberDate(std::trunc(start) + offsetNumber)).GetSerial();
    case 2: {
      const CBDC_No_Adjustment convention(boost::shared_ptr<CDateVector>(new CDateVector(holidays)));
      return convention.GetAdjustedBusinessDay(CTamberDate(WalkBusinessDays(start, offsetNumber, convention)))
          .GetSerial();
    }
    case 3:
      return CWeeklyFrequency().GetNthNextPeriodStartDate(CTamberDate(start), offsetNumber).GetSerial();
    case 4:
      return CMonthlyFrequency().GetNthNextPeriodStartDate(CTamberDate(start), offsetNumber).GetSerial();
    case 5:
      return CAnnualFrequency().GetNthNextPeriodStartDate(CTamberDate(start), offsetNumber).GetSerial();
    default:
      throw CInvalidParameterError("Error - an invalid value was supplied for the Offset Type", kBuiltInSource);
  }
}

double AccruedInterest(double settle, double start, double end, double couponAmount,
                       int32_t frequency, int32_t basis) {
  // Whole days compared; the checked date reader keeps these within the 32-bit range.
  const int32_t s = static_cast<int32_t>(std::trunc(settle));
  const int32_t a = static_cast<int32_t>(std::trunc(start));
  const int32_t e = static_cast<int32_t>(std::trunc(end));
  if (s < a) return 0.0;
  if (s >= e) return couponAmount;
  const IDaysBasisPtr days = BasisFor(basis);
  const IPeriodFrequencyPtr period = GetFrequency(frequency);
  const double d = days->DaysInPeriod(CTamberDate(start), CTamberDate(end), period);
  const double n = days->DaysBetween(CTamberDate(start), CTamberDate(settle));
  if (!(d > 0.0)) return 0.0;
  const double fraction = std::min(std::max(n / d, 0.0), 1.0);
  return fraction * couponAmount;
}

}  // namespace quorvane

using namespace quorvane;

// ---- forward dates and adjustment ---------------------------------------------------------

QV_FUNCTION(oGetFwdDate, kUtilityCategory, 2183, kNeedsNothing, kAnyModule,
            "Returns a date some period into the future",
            R, (P, StartDate, "The date upon which the forward date is based")
               (J, OffsetNumber, "The number of units to offset")
               (J, OffsetType, "The type of unit")
               (J, BusDayCon, "The business day convention")
               (R, Holidays, "A list of holidays")) {
  return WorksheetBody([&](qvxll::CXlValue& result) {
    const double start = ReadRequiredDate(StartDate, "StartDate");
    const boost::shared_ptr<CDateVector> set = ReadHolidays(Holidays);
    const double date = ForwardDateBeforeAdjustment(start, OffsetNumber, OffsetType, *set);
    result.SetNumber(GetBDC(BusDayCon, set)->GetAdjustedBusinessDay(CTamberDate(date)).GetSerial());
  });
}

QV_FUNCTION(oBusDayAdjust, kUtilityCategory, 2565, kNeedsNothing, kAnyModule,
            "Performs business day adjustment on a given input date using a specified convention and holiday "
            "schedule",
            R, (P, StartDate, "The date to be adjusted")
               (J, BusDayCon, "The business day convention")
               (R, Holidays, "A list of holidays")) {
  return WorksheetBody([&](qvxll::CXlValue& result) {
    const double start = ReadRequiredDate(StartDate, "StartDate");
    const IBusinessDayConventionPtr convention = GetBDC(BusDayCon, ReadHolidays(Holidays));
    result.SetNumber(convention->GetAdjustedBusinessDay(CTamberDate(start)).GetSerial());
  });
}

QV_FUNCTION(oSetWeekDays, kUtilityCategory, 2638, kNeedsNothing, kAnyModule,
            "Specifies which days should be treated as week days and which as weekends (non-business days)",
            R, (A, Monday, "True - Business day. False - Non-business day")
               (A, Tuesday, "True - Business day. False - Non-business day")
               (A, Wednesday, "True - Business day. False - Non-business day")
               (A, Thursday, "True - Business day. False - Non-business day")
               (A, Friday, "True - Business day. False - Non-business day")
               (A, Saturday, "True - Business day. False - Non-business day")
               (A, Sunday, "True - Business day. False - Non-business day")) {
  return WorksheetBody(OutOfMemoryPolicy(), [&](qvxll::CXlValue& result) {
    CWeekDays days;
    days.Monday(Monday == 1);
    days.Tuesday(Tuesday == 1);
    days.Wednesday(Wednesday == 1);
    days.Thursday(Thursday == 1);
    days.Friday(Friday == 1);
    days.Saturday(Saturday == 1);
    days.Sunday(Sunday == 1);
    SetDefaultWeekDays(days);
    result.SetText("Weekdays updated");
  });
}

// ---- holiday lists ------------------------------------------------------------------------

QV_FUNCTION(oGetHolidays, kUtilityCategory, 4004, kNeedsNothing, kAnyModule,
            "Returns a list of holidays for a specified location",
            R, (C, ListName, "")
               (P, FirstDate, "")
               (P, LastDate, "")) {
  return WorksheetBody(OutOfMemoryPolicy(), [&](qvxll::CXlValue& result) {
    int32_t rows = 0;
    if (!CallerRows(rows)) {
      result.SetText(kNoCallerRangeText);
      return;
    }
    const double first = ReadDateArgument(FirstDate);
    const double last = ReadDateArgument(LastDate);
    const HolidayCalculatorPtr list = HolidayLists().GetCalculator(ListName ? ListName : "");
    const std::vector<int32_t> days = list->GetHolidays(CTamberDate(first), CTamberDate(last));
    FillColumn(result, rows, days.size(),
               [&](qvxll::CXlValue& cell, size_t i) { cell.SetNumber(days[i]); });
  });
}

QV_FUNCTION(oGetHolidayLists, kUtilityCategory, 4003, kNeedsNothing, kAnyModule,
            "Returns a list of the names of all the available holiday lists",
            R, ) {
  return WorksheetBody(OutOfMemoryPolicy(), [&](qvxll::CXlValue& result) {
    int32_t rows = 0;
    if (!CallerRows(rows)) {
      result.SetText(kNoCallerRangeText);
      return;
    }
    const std::vector<std::string> names = HolidayLists().GetNames();
    FillColumn(result, rows, names.size(),
               [&](qvxll::CXlValue& cell, size_t i) { cell.SetText(names[i]); });
  });
}

QV_FUNCTION(oGetCmbHolidays, kUtilityCategory, 4005, kNeedsNothing, kAnyModule,
            "Gets holidays for the union of mutliple holiday lists",
            R, (P, FirstDate, "The first date in the holiday range")
               (P, LastDate, "The last date in the holiday range")
               (R, ListNames, "The holiday list names as either a range reference or an array")) {
  const TBodyPolicy policy =
      MessagePolicy("Error - An unknown error occurred while calculating the combined holiday lists");
  return WorksheetBody(policy, [&](qvxll::CXlValue& result) {
    int32_t rows = 0;
    if (!CallerRows(rows)) {
      result.SetText(kNoCallerRangeText);
      return;
    }
    const XLOPER& argument = brisklet::ArgumentOrMissing(ListNames);
    // The size of the argument itself (a reference's own size), not of its values.
    const qvxll::CXlValue shape(argument);
    // An omitted argument names no list at all: said, rather than answered by an empty column.
    if (shape.Rows() <= 0 || shape.Cols() <= 0 || shape.Kind() == xltypeMissing || shape.Kind() == xltypeNil)
      throw CInvalidParameterError("Error - the ListNames parameter must contain at least one value");
    const qvxll::CXlValue values = brisklet::CoerceArgument(argument, kBuiltInSource);
    std::vector<std::string> names;
    if (values.IsArray()) {
      for (int32_t r = 0; r < values.Rows(); ++r)
        for (int32_t c = 0; c < values.Cols(); ++c) names.push_back(NameOf(values.Cell(r, c)));
    } else {
      names.push_back(NameOf(values));
    }
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    // Empty cells of a range name no list and give an empty column; an empty text or
    // array typed as the argument is a list name left out, said rather than shown blank.
    if (names.empty() && !shape.IsReference())
      throw CInvalidParameterError("Error - the ListNames must name at least one holiday list (an empty text names "
                                   "none)");

    const double first = ReadDateArgument(FirstDate);
    const double last = ReadDateArgument(LastDate);
    CHolidayCalculatorList& lists = HolidayLists();
    std::vector<int32_t> days;
    for (const std::string& name : names) {
      const std::vector<int32_t> some =
          lists.GetCalculator(name)->GetHolidays(CTamberDate(first), CTamberDate(last));
      days.insert(days.end(), some.begin(), some.end());
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    FillColumn(result, rows, days.size(),
               [&](qvxll::CXlValue& cell, size_t i) { cell.SetNumber(days[i]); });
  });
}

// ---- day counts ---------------------------------------------------------------------------

// The arguments of oGetDIP and oGetDIY.
#define QV_DAY_COUNT_ARGUMENTS                      \
  (P, StartDate, "The start of the period")         \
  (P, EndDate, "The end of the period")             \
  (J, AccrualBasis, "The accrual basis")

QV_FUNCTION(oGetDIP, kUtilityCategory, 2181, kNeedsNothing, kAnyModule,
            "Calculates the number of days in a period using a given day counting convention",
            R, QV_DAY_COUNT_ARGUMENTS) {
  return WorksheetBody([&](qvxll::CXlValue& result) {
    const double start = ReadRequiredDate(StartDate, "StartDate");
    const double end = ReadRequiredDate(EndDate, "EndDate");
    result.SetNumber(BasisFor(AccrualBasis)->DaysBetween(CTamberDate(start), CTamberDate(end)));
  });
}

QV_FUNCTION(oGetDIY, kUtilityCategory, 2182, kNeedsNothing, kAnyModule,
            "Calculates the number of days in a year using a given day counting convention",
            R, QV_DAY_COUNT_ARGUMENTS) {
  return WorksheetBody([&](qvxll::CXlValue& result) {
    const double start = ReadRequiredDate(StartDate, "StartDate");
    const double end = ReadRequiredDate(EndDate, "EndDate");
    result.SetNumber(BasisFor(AccrualBasis)->BasisDaysInYear(CTamberDate(start), CTamberDate(end)));
  });
}

QV_FUNCTION(oGetAI, kUtilityCategory, 2185, kNeedsNothing, kAnyModule,
            "Given a coupon amount, calculates the accrued interest for a given period and accrual convention",
            R, (P, SettlementDate, "The value/settlement date")
               (P, StartDate, "The start of the accrual period")
               (P, EndDate, "The end of the accrual period")
               (B, CouponAmount, "The coupon amount")
               (J, Frequency, "The period frequency (eg annual, semi-annual, etc)")
               (J, AccrualBasis, "The accrual basis")) {
  return WorksheetBody([&](qvxll::CXlValue& result) {
    const double settle = ReadRequiredDate(SettlementDate, "SettlementDate");
    const double start = ReadRequiredDate(StartDate, "StartDate");
    const double end = ReadRequiredDate(EndDate, "EndDate");
    result.SetNumber(AccruedInterest(settle, start, end, CouponAmount, Frequency, AccrualBasis));
  });
}
