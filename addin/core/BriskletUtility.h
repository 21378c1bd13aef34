// The shared readers of worksheet arguments: dates and date texts, fixed groups of
// dates, value pairs, one-or-two flags and integer ranges, holiday sets, rate lists and
// named number vectors. The rate, curve and schedule readers of the same unit are
// declared in RateArguments.h, which this header includes.
//
// Every reader either returns the converted value or throws a CTamberError (almost
// always CInvalidParameterError) whose message is what the cell shows; its source unit
// is "BriskletUtility". A reference is first turned into the values of its range; a
// value argument is read as it is.
//
// Each reader takes the argument as the XLOPER that the host passed to the worksheet
// entry; the pointer overloads read a null pointer as a missing argument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "qv/xl/XlCall.h"
#include "qv/xll/XlValue.h"
#include "tovic/Calendar.h"
#include "tovic/RateList.h"
#include "tovic/TamberDate.h"

// Helpers shared by the readers of this unit and of FRNHelpers.
namespace brisklet {

inline constexpr char kSource[] = "BriskletUtility";

// The first and last serial a reader accepts as a date (31 December 9999).
inline constexpr double kMinDateSerial = 0.0;
inline constexpr double kMaxDateSerial = 2958465.0;

inline constexpr char kInvalidDate[] = "Error - An invalid date value was supplied";
inline constexpr char kDateOutOfRange[] =
    "Error - a date must be a serial number between 0 and 2958465 (31 December 9999)";
inline constexpr char kRangeUnreadable[] =
    "Error - the values of a referenced range could not be read";

bool IsReference(const XLOPER& value) noexcept;
// The number test: only a number (or the whole-number kind of tables) passes.
bool IsNumber(const XLOPER& value) noexcept;
// A number's value (either numeric kind); 0 for anything else.
double NumberOf(const XLOPER& value) noexcept;
// Lenient reading: a number itself, a boolean 1 or 0, a text the decimal number at its
// start (0 when there is none), anything else 0.
double LenientNumber(const XLOPER& value);

// The values of a reference (coerced by the host) or a copy of any other value.
// A reference that cannot be coerced throws kRangeUnreadable with the given source.
qvxll::CXlValue CoerceArgument(const XLOPER& argument, const char* source = kSource);

// Cell i of a single row or a single column (a single value is its own cell 0).
const XLOPER& LineCell(const qvxll::CXlValue& values, int32_t index);
// Cells of a single row or a single column; 0 for any other shape.
int32_t LineLength(const qvxll::CXlValue& values) noexcept;

// The worksheet name of a value argument of the call in progress, as the Function
// Arguments dialog shows it (CArgumentNames, FunctionRows.h); null for any other value,
// a cell of a coerced range among them.
const char* ArgumentName(const XLOPER& value) noexcept;

// What a message about a date calls it: the argument `name` itself, a cell of the range
// argument `name` (inRange), or, with no name known, nothing (the bare texts above).
struct TDateSubject {
    const char* name = nullptr;
    bool inRange = false;
};

// Refuses a serial that is not a date: NaN, infinite, or outside 0 to 2958465 (the
// fraction of the last day included) with CInvalidParameterError: kDateOutOfRange, or with
// a subject "Error - the <name> must be a date serial number between 0 and 2958465 ...".
void CheckDateSerial(double serial, const char* source = kSource, const TDateSubject& subject = {});
// The same check, raising CZeroCurveError (the zero-curve readers raise only that).
void CheckZeroCurveDateSerial(double serial, const TDateSubject& subject = {});

// Calls add(serial) for each number in the first column of a range, in order, each
// checked as a date first (CheckDateSerial); a cell holding anything else is passed over.
template <class Add>
void ForEachDateInColumn(const qvxll::CXlValue& values, Add&& add, const TDateSubject& subject = {})
{
    for (int32_t r = 0; r < values.Rows(); ++r)
    {
        const XLOPER& cell = values.At(r, 0);
        if (!IsNumber(cell))
            continue;
        CheckDateSerial(NumberOf(cell), kSource, subject);
        add(NumberOf(cell));
    }
}

// Truncates toward zero to a 32-bit integer, refusing NaN and values outside the
// 32-bit range with CInvalidParameterError(message, source) rather than converting.
int32_t TruncateToInt32(double value, const std::string& message, const char* source = kSource);

}  // namespace brisklet

// ---- dates -------------------------------------------------------------------------------

// A date argument as the host passed it: a number as it is, a date text through the
// host's DATEVALUE, an empty or missing argument 0.0; anything else (an array or a
// reference included) throws "Error - An invalid date value was supplied", for the
// argument by its name when it is one of the call's (ArgumentName).
double ReadDateArgument(const XLOPER& argument);
// The same rule for one value taken from a coerced range.
double ReadDateValue(const XLOPER& value);
// The same rule for a cell of the range argument `rangeName` (null: no name), which the
// messages name.
double ReadDateCell(const XLOPER& cell, const char* rangeName);

// A date the function cannot do without. The readers give 0.0 for an empty cell or a
// missing argument, by which an optional date is omitted; a required date that reads as
// 0.0 (or a time of that day) is refused naming the argument, "Error - the <name> is
// missing", instead of being taken as 30 December 1899. RequireDate checks a date already read (a B argument, a
// range's cell) and returns it.
std::string MissingDateText(const std::string& name);
double RequireDate(double serial, const char* name, const char* source = brisklet::kSource);
double ReadRequiredDate(const XLOPER& argument, const char* name);

// Two dates of a deal in their order, compared in whole days and named as the worksheet
// shows them: a `later` date before `earlier` (or on the same day, unless sameDayAllowed)
// is refused, "Error - the MaturityDate must be after the EffectiveDate" ("... must not be
// before ..." where the same day is allowed). So the refusal names the function's own
// arguments, not the terms of the instrument the library builds of them.
void CheckDateOrder(double earlier, const std::string& earlierName, double later, const std::string& laterName,
                    bool sameDayAllowed, const char* source = brisklet::kSource);
// The worksheet name of `argument` when it is one of the call's, else `fallback`.
std::string ArgumentNameOr(const XLOPER* argument, const char* fallback);

// One row or column of two cells gives both; a single value gives (date, 0.0); any other
// shape gives (0.0, 0.0).
void ReadDatePair(const XLOPER& argument, double& first, double& second);
// Four cells give d1..d4; two cells give (cell 0, 0, 0, cell 1).
void ReadTwoOrFourDates(const XLOPER& argument, double& d1, double& d2, double& d3, double& d4);
// Six cells give d1..d6; four cells give (cell 0, cell 1, cell 2, 0, 0, cell 3).
void ReadFourOrSixDates(const XLOPER& argument, double& d1, double& d2, double& d3, double& d4,
                        double& d5, double& d6);

// ---- value pairs ---------------------------------------------------------------------------

// A single number fills both; two cells in a row or column give first and second by the
// lenient reading; anything else throws CInvalidParameterError(message).
void ReadValuePair(const XLOPER& argument, double& first, double& second,
                   const std::string& message);
// ReadValuePair with both truncated toward zero; a value beyond the 32-bit range (or
// NaN) throws the caller's message too.
void ReadIntegerPair(const XLOPER& argument, int32_t& first, int32_t& second,
                     const std::string& message);

// ---- flags and integer checks --------------------------------------------------------------

// 2 is put, every other value call.
bool IsCall(int32_t flag) noexcept;
// True when value is 1; with check, a value other than 1 or 2 throws
// "Error - <name> must be either 1 or 2".
bool CheckOneOrTwo(int32_t value, const std::string& name, bool check);
// Returns value when low <= value <= high, else throws
// "Error - <name> must be between <low> and <high>, inclusive".
int32_t CheckIntegerRange(int32_t value, int32_t low, int32_t high, const std::string& name);

// ---- holidays, rate lists, number vectors --------------------------------------------------

// Always a new set: the numeric cells of a one-column range, a single number, or empty
// (an omitted or empty argument, or an array: as documented, an array gives no holidays).
// A text, a logical value or an error value is refused with kHolidaysNotDatesText, which
// names the argument by its own name when it is one of the call's.
inline constexpr char kHolidaysNotDatesText[] =
    "Error - the Holidays must be a range 1 cell wide or a single date, not a text, a logical value or an error value";
boost::shared_ptr<CDateVector> ReadHolidays(const XLOPER& argument);

// One number or the numeric cells of one column, at least one.
boost::shared_ptr<CRateList> ReadRateList(const XLOPER& argument);
// Appends to two lists the caller owns (see the readers' notes for the shapes).
void ReadRateListPair(const XLOPER& argument, CRateList& first, CRateList& second);
// A null list throws CNullPointerError.
void ReadRateListPair(const XLOPER& argument, const boost::shared_ptr<CRateList>& first,
                      const boost::shared_ptr<CRateList>& second);

// Clears the vector, then fills it from one number or from a one-column range read from
// the top until the first cell that is not a number. name is shown in the messages.
void ReadNumberVector(const XLOPER& argument, const std::string& name,
                      std::vector<double>& vector);

// ---- pointer forms (null reads as a missing argument) --------------------------------------

namespace brisklet {
const XLOPER& ArgumentOrMissing(const XLOPER* argument) noexcept;
}

inline double ReadDateArgument(const XLOPER* a) { return ReadDateArgument(brisklet::ArgumentOrMissing(a)); }
inline double ReadRequiredDate(const XLOPER* a, const char* name)
{
    return ReadRequiredDate(brisklet::ArgumentOrMissing(a), name);
}
inline void ReadDatePair(const XLOPER* a, double& f, double& s) { ReadDatePair(brisklet::ArgumentOrMissing(a), f, s); }
inline void ReadTwoOrFourDates(const XLOPER* a, double& d1, double& d2, double& d3, double& d4)
{
    ReadTwoOrFourDates(brisklet::ArgumentOrMissing(a), d1, d2, d3, d4);
}
inline void ReadFourOrSixDates(const XLOPER* a, double& d1, double& d2, double& d3, double& d4,
                               double& d5, double& d6)
{
    ReadFourOrSixDates(brisklet::ArgumentOrMissing(a), d1, d2, d3, d4, d5, d6);
}
inline void ReadValuePair(const XLOPER* a, double& f, double& s, const std::string& m)
{
    ReadValuePair(brisklet::ArgumentOrMissing(a), f, s, m);
}
inline void ReadIntegerPair(const XLOPER* a, int32_t& f, int32_t& s, const std::string& m)
{
    ReadIntegerPair(brisklet::ArgumentOrMissing(a), f, s, m);
}
inline boost::shared_ptr<CDateVector> ReadHolidays(const XLOPER* a) { return ReadHolidays(brisklet::ArgumentOrMissing(a)); }
inline boost::shared_ptr<CRateList> ReadRateList(const XLOPER* a) { return ReadRateList(brisklet::ArgumentOrMissing(a)); }
inline void ReadRateListPair(const XLOPER* a, CRateList& f, CRateList& s) { ReadRateListPair(brisklet::ArgumentOrMissing(a), f, s); }
inline void ReadRateListPair(const XLOPER* a, const boost::shared_ptr<CRateList>& f,
                             const boost::shared_ptr<CRateList>& s)
{
    ReadRateListPair(brisklet::ArgumentOrMissing(a), f, s);
}
inline void ReadNumberVector(const XLOPER* a, const std::string& n, std::vector<double>& v)
{
    ReadNumberVector(brisklet::ArgumentOrMissing(a), n, v);
}

#include "RateArguments.h"
