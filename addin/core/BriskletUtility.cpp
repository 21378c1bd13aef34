#include "BriskletUtility.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>

#include "FunctionRows.h"
#include "qv/xll/Services.h"
#include "tovic/TamberError.h"

using qvxll::CXlValue;

namespace brisklet {

bool IsReference(const XLOPER& value) noexcept
{
    const uint32_t kind = value.xltype & xltypeKindMask;
    return kind == xltypeRef || kind == xltypeSRef;
}

bool IsNumber(const XLOPER& value) noexcept
{
    const uint32_t kind = value.xltype & xltypeKindMask;
    return kind == xltypeNum || kind == xltypeInt;
}

double NumberOf(const XLOPER& value) noexcept
{
    switch (value.xltype & xltypeKindMask)
    {
    case xltypeNum: return value.val.num;
    case xltypeInt: return static_cast<double>(value.val.w);
    default: return 0.0;
    }
}

namespace {

// The decimal number at the start of a text: blanks, a sign, digits with an optional
// point, an optional exponent. Only that grammar is read (no "inf", "nan" or hex forms,
// which strtod alone would accept).
double LeadingNumber(const char* p, size_t n)
{
    size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t'))
        ++i;
    const size_t start = i;
    if (i < n && (p[i] == '+' || p[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(p[i])))
        ++i, ++digits;
    if (i < n && p[i] == '.')
    {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(p[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    size_t end = i;
    if (i < n && (p[i] == 'e' || p[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < n && (p[j] == '+' || p[j] == '-'))
            ++j;
        size_t expDigits = 0;
        while (j < n && std::isdigit(static_cast<unsigned char>(p[j])))
            ++j, ++expDigits;
        if (expDigits > 0)
            end = j;
    }
    const std::string text(p + start, end - start);
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

double LenientNumber(const XLOPER& value)
{
    switch (value.xltype & xltypeKindMask)
    {
    case xltypeNum: return value.val.num;
    case xltypeInt: return static_cast<double>(value.val.w);
    case xltypeBool: return value.val.xbool != 0 ? 1.0 : 0.0;
    case xltypeStr:
        if (value.val.str == nullptr)
            return 0.0;
        return LeadingNumber(value.val.str + 1, static_cast<unsigned char>(value.val.str[0]));
    default: return 0.0;
    }
}

CXlValue CoerceArgument(const XLOPER& argument, const char* source)
{
    CXlValue values;
    if (!qvxll::CoerceToValues(argument, values))
        throw CInvalidParameterError(kRangeUnreadable, source);
    return values;
}

int32_t LineLength(const CXlValue& values) noexcept
{
    if (values.Rows() == 1)
        return values.Cols();
    if (values.Cols() == 1)
        return values.Rows();
    return 0;
}

const XLOPER& LineCell(const CXlValue& values, int32_t index)
{
    return values.Rows() == 1 ? values.At(0, index) : values.At(index, 0);
}

const char* ArgumentName(const XLOPER& value) noexcept
{
    return quorvane::CArgumentNames::Find(&value);
}

namespace {

// "Error - An invalid date value was supplied for the <name>: ..." and the like.
std::string InvalidDateText(const TDateSubject& subject)
{
    if (!subject.name)
        return kInvalidDate;
    if (subject.inRange)
        return std::string(kInvalidDate) + " in the " + subject.name +
               ": each of its dates must be a date serial number or a valid date text";
    return std::string(kInvalidDate) + " for the " + subject.name +
           ": it must be a date serial number or a valid date text";
}

// "Error - the <name> must be a date serial number between 0 and 2958465 ..." and the like.
std::string DateOutOfRangeText(const TDateSubject& subject)
{
    constexpr char kBounds[] = " serial number between 0 and 2958465 (31 December 9999)";
    if (!subject.name)
        return kDateOutOfRange;
    if (subject.inRange)
        return std::string("Error - every date in the ") + subject.name + " must be a" + kBounds;
    return std::string("Error - the ") + subject.name + " must be a date" + kBounds;
}

bool IsDateSerial(double serial) noexcept
{
    return serial >= kMinDateSerial && serial < kMaxDateSerial + 1.0;
}
}  // namespace

void CheckDateSerial(double serial, const char* source, const TDateSubject& subject)
{
    if (!IsDateSerial(serial))
        throw CInvalidParameterError(DateOutOfRangeText(subject), source);
}

void CheckZeroCurveDateSerial(double serial, const TDateSubject& subject)
{
    if (!IsDateSerial(serial))
        throw CZeroCurveError(DateOutOfRangeText(subject), kSource);
}

int32_t TruncateToInt32(double value, const std::string& message, const char* source)
{
    // The bounds are exact doubles; the comparison also refuses NaN.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        throw CInvalidParameterError(message, source);
    return static_cast<int32_t>(value);
}

const XLOPER& ArgumentOrMissing(const XLOPER* argument) noexcept
{
    static const XLOPER missing = [] {
        XLOPER v;
        v.xltype = xltypeMissing;
        v.val.num = 0.0;
        return v;
    }();
    return argument != nullptr ? *argument : missing;
}

}  // namespace brisklet

using namespace brisklet;

// ---- dates -------------------------------------------------------------------------------

namespace {

[[noreturn]] void ThrowInvalidDate(const TDateSubject& subject)
{
    throw CInvalidParameterError(InvalidDateText(subject), kSource);
}

// DAY, MONTH or YEAR of a serial through the host; 0 when the call fails or answers
// something that is not a whole number in range.
int32_t DatePart(int32_t xlfn, const CXlValue& serial, double highest)
{
    CXlValue part;
    if (qvxll::CallExcel(xlfn, part, {&serial}) != xlretSuccess || !IsNumber(part))
        return 0;
    const double v = NumberOf(part);
    if (!(v >= 1.0 && v <= highest))
        return 0;
    return static_cast<int32_t>(v);
}

// A date text read by the host's own date parser (the user's locale and settings).
double DateFromText(const XLOPER& text, const TDateSubject& subject)
{
    CXlValue serial;
    if (qvxll::CallExcel(xlfDatevalue, serial, {&text}) != xlretSuccess || !IsNumber(serial))
        ThrowInvalidDate(subject);
    const int32_t day = DatePart(xlfDay, serial, 31.0);
    const int32_t month = DatePart(xlfMonth, serial, 12.0);
    const int32_t year = DatePart(xlfYear, serial, CTamberDate::MaxYear);
    if (day <= 0 || month <= 0 || year <= 0)
        ThrowInvalidDate(subject);
    return CTamberDate(year, month, day).GetSerial();
}

// The date conversion rule, its messages about `subject`.
double DateOf(const XLOPER& value, const TDateSubject& subject)
{
    switch (value.xltype & xltypeKindMask)
    {
    case xltypeNum:
    case xltypeInt:
    {
        const double serial = NumberOf(value);
        CheckDateSerial(serial, kSource, subject);
        return serial;
    }
    case xltypeStr:
        return DateFromText(value, subject);
    case xltypeNil:
    case xltypeMissing:
        return 0.0;
    default:
        ThrowInvalidDate(subject);
    }
}

// A cell of a coerced range argument, named after the argument.
double DateCellOf(const XLOPER& cell, const XLOPER& range)
{
    return DateOf(cell, {ArgumentName(range), true});
}

}  // namespace

double ReadDateValue(const XLOPER& value)
{
    return DateOf(value, {ArgumentName(value), false});
}

double ReadDateCell(const XLOPER& cell, const char* rangeName)
{
    return DateOf(cell, {rangeName, true});
}

double ReadDateArgument(const XLOPER& argument)
{
    // Registered as a value: a reference or an array here is not a date.
    return ReadDateValue(argument);
}

std::string MissingDateText(const std::string& name)
{
    return "Error - the " + name + " is missing";
}

double RequireDate(double serial, const char* name, const char* source)
{
    // A time of 30 December 1899 (a fraction of serial 0) is no more a date than 0 itself:
    // the libraries take the whole day, and would speak of their own terms.
    if (std::trunc(serial) == 0.0)
        throw CInvalidParameterError(MissingDateText(name), source);
    return serial;
}

double ReadRequiredDate(const XLOPER& argument, const char* name)
{
    return RequireDate(ReadDateArgument(argument), name);
}

void CheckDateOrder(double earlier, const std::string& earlierName, double later, const std::string& laterName,
                    bool sameDayAllowed, const char* source)
{
    const double from = std::trunc(earlier), to = std::trunc(later);
    if (to > from || (sameDayAllowed && to == from))
        return;
    throw CInvalidParameterError("Error - the " + laterName + (sameDayAllowed ? " must not be before the " : " must be after the ") +
                                     earlierName,
                                 source);
}

std::string ArgumentNameOr(const XLOPER* argument, const char* fallback)
{
    const char* name = argument ? ArgumentName(*argument) : nullptr;
    return name ? name : fallback;
}

void ReadDatePair(const XLOPER& argument, double& first, double& second)
{
    const CXlValue values = CoerceArgument(argument);
    const int32_t n = LineLength(values);
    if (values.Rows() == 1 && values.Cols() == 1)
    {
        first = DateOf(values, {ArgumentName(argument), false});
        second = 0.0;
    }
    else if (n == 2)
    {
        first = DateCellOf(LineCell(values, 0), argument);
        second = DateCellOf(LineCell(values, 1), argument);
    }
    else
    {
        first = 0.0;
        second = 0.0;
    }
}

namespace {

// A fixed group of dates: as many cells as dates give each in turn; two cells fewer give
// the leading dates and the last, the two before the last 0.0; any other shape throws
// message.
void ReadDateGroup(const XLOPER& argument, std::initializer_list<double*> dates,
                   const char* message)
{
    const CXlValue values = CoerceArgument(argument);
    const int32_t full = static_cast<int32_t>(dates.size());
    const int32_t n = LineLength(values);
    if (n != full && n != full - 2)
        throw CInvalidParameterError(message, kSource);
    int32_t i = 0;
    for (double* date : dates)
    {
        if (n == full)
            *date = DateCellOf(LineCell(values, i), argument);
        else if (i < full - 3)
            *date = DateCellOf(LineCell(values, i), argument);
        else if (i < full - 1)
            *date = 0.0;
        else
            *date = DateCellOf(LineCell(values, n - 1), argument);
        ++i;
    }
}

}  // namespace

void ReadTwoOrFourDates(const XLOPER& argument, double& d1, double& d2, double& d3, double& d4)
{
    ReadDateGroup(argument, {&d1, &d2, &d3, &d4},
                  "Error - the Dates parameter must be a range containing either two or four cells");
}

void ReadFourOrSixDates(const XLOPER& argument, double& d1, double& d2, double& d3, double& d4,
                        double& d5, double& d6)
{
    ReadDateGroup(argument, {&d1, &d2, &d3, &d4, &d5, &d6},
                  "Error - the Dates parameter must be a range containing either four or six cells");
}

// ---- value pairs ---------------------------------------------------------------------------

void ReadValuePair(const XLOPER& argument, double& first, double& second,
                   const std::string& message)
{
    const CXlValue values = CoerceArgument(argument);
    if (values.Rows() == 1 && values.Cols() == 1)
    {
        // A 1 x 1 array constant has the shape of one cell but is not a number.
        if (!IsNumber(values))
            throw CInvalidParameterError(message, kSource);
        first = second = NumberOf(values);
    }
    else if (LineLength(values) == 2)
    {
        first = LenientNumber(LineCell(values, 0));
        second = LenientNumber(LineCell(values, 1));
    }
    else
    {
        throw CInvalidParameterError(message, kSource);
    }
}

void ReadIntegerPair(const XLOPER& argument, int32_t& first, int32_t& second,
                     const std::string& message)
{
    double a = 0.0, b = 0.0;
    ReadValuePair(argument, a, b, message);
    first = TruncateToInt32(a, message);
    second = TruncateToInt32(b, message);
}

// ---- flags and integer checks --------------------------------------------------------------

bool IsCall(int32_t flag) noexcept
{
    return flag != 2;
}

bool CheckOneOrTwo(int32_t value, const std::string& name, bool check)
{
    if (check && value != 1 && value != 2)
        throw CInvalidParameterError("Error - " + name + " must be either 1 or 2", kSource);
    return value == 1;
}

int32_t CheckIntegerRange(int32_t value, int32_t low, int32_t high, const std::string& name)
{
    if (value < low || value > high)
    {
        char bounds[80];
        std::snprintf(bounds, sizeof bounds, " must be between %d and %d, inclusive",
                      static_cast<int>(low), static_cast<int>(high));
        throw CInvalidParameterError("Error - " + name + bounds, kSource);
    }
    return value;
}

// ---- holidays ------------------------------------------------------------------------------

boost::shared_ptr<CDateVector> ReadHolidays(const XLOPER& argument)
{
    boost::shared_ptr<CDateVector> holidays(new CDateVector());
    const char* const name = ArgumentName(argument);
    const std::string shown = name ? name : "Holidays";
    const uint32_t kind = argument.xltype & xltypeKindMask;
    if (IsReference(argument))
    {
        const CXlValue values = CoerceArgument(argument);
        if (values.Cols() != 1)
            throw CInvalidParameterError(
                "Error - the '" + shown + "' range is not the correct width.  The range must be 1 cell wide",
                kSource);
        ForEachDateInColumn(values, [&](double serial) { holidays->Add(serial); }, {name, true});
    }
    else if (IsNumber(argument))
    {
        CheckDateSerial(NumberOf(argument), kSource, {name, false});
        holidays->Add(NumberOf(argument));
    }
    else if (kind == xltypeStr || kind == xltypeErr || kind == xltypeBool)
    {
        // A text, a logical value or an error value is a mistyped list, not an omitted one
        // (TRUE is no date, though a formula would read it as 1).
        if (!name)
            throw CInvalidParameterError(kHolidaysNotDatesText, kSource);
        throw CInvalidParameterError("Error - the " + shown +
                                         " must be a range 1 cell wide or a single date, not a text, a logical "
                                         "value or an error value",
                                     kSource);
    }
    // Anything else (omitted, empty, an array) is an omitted holidays argument: the empty set.
    return holidays;
}

// ---- rate lists ----------------------------------------------------------------------------

namespace {

// What a one-column number reader shows for each kind of bad argument.
struct TColumnTexts {
    std::string numeric;  // a single value that is not a number
    std::string shape;    // neither one value nor one column
    std::string empty;    // a column holding no number that was taken
};

// One number, or the numbers of a one-column range (a reference), each handed to add in
// turn. A column's other cells are skipped, or end the reading when stopAtNonNumber.
template <class Add>
void ReadNumberColumn(const XLOPER& argument, const TColumnTexts& texts, bool stopAtNonNumber,
                      Add add)
{
    if (!IsReference(argument))
    {
        if (IsNumber(argument))
        {
            add(NumberOf(argument));
            return;
        }
        const CXlValue values(argument);
        if (values.Rows() == 1 && values.Cols() == 1)
        {
            // An array constant of one number, {100}, is that number, as one cell holding it is.
            if (values.IsArray() && IsNumber(values.At(0, 0)))
            {
                add(NumberOf(values.At(0, 0)));
                return;
            }
            throw CInvalidParameterError(texts.numeric, kSource);
        }
        throw CInvalidParameterError(texts.shape, kSource);
    }
    const CXlValue values = CoerceArgument(argument);
    if (values.Cols() != 1)
        throw CInvalidParameterError(texts.shape, kSource);
    if (values.Rows() == 1)
    {
        if (!IsNumber(values))
            throw CInvalidParameterError(texts.shape, kSource);
        add(NumberOf(values));
        return;
    }
    int32_t taken = 0;
    for (int32_t r = 0; r < values.Rows(); ++r)
    {
        const XLOPER& cell = values.At(r, 0);
        if (IsNumber(cell))
        {
            add(NumberOf(cell));
            ++taken;
        }
        else if (stopAtNonNumber)
        {
            break;
        }
    }
    if (taken == 0)
        throw CInvalidParameterError(texts.empty, kSource);
}

constexpr char kRateListNumeric[] = "Error - Rate Lists can only contain numeric values";
constexpr char kRateListShape[] =
    "Error - Rate Lists must be either a single value, or a single column of values";
constexpr char kRateListEmpty[] = "Error - you must specify at least one value in a Rate List";

// The texts of a rate list: the Part's, or, for an argument of the call, ones that name it.
TColumnTexts RateListTexts(const XLOPER& argument)
{
    const char* name = ArgumentName(argument);
    if (!name)
        return {kRateListNumeric, kRateListShape, kRateListEmpty};
    const std::string the = std::string("Error - the ") + name;
    return {the + " can only contain numbers", the + " must be either a single value, or a single column of values",
            std::string("Error - you must specify at least one value in the ") + name};
}

}  // namespace

boost::shared_ptr<CRateList> ReadRateList(const XLOPER& argument)
{
    boost::shared_ptr<CRateList> list(new CRateList());
    ReadNumberColumn(argument, RateListTexts(argument), false, [&](double value) { list->AddToEnd(value); });
    return list;
}

void ReadRateListPair(const XLOPER& argument, CRateList& first, CRateList& second)
{
    const int32_t firstBefore = first.Count();
    const int32_t secondBefore = second.Count();
    const TColumnTexts texts = RateListTexts(argument);
    if (!IsReference(argument))
    {
        const CXlValue values(argument);
        if (values.Rows() != 1 || values.Cols() != 1)
            throw CInvalidParameterError(texts.shape, kSource);
        if (!IsNumber(values))
            throw CInvalidParameterError(texts.numeric, kSource);
        first.AddToEnd(NumberOf(values));
        second.AddToEnd(NumberOf(values));
        return;
    }
    const CXlValue values = CoerceArgument(argument);
    if (values.Cols() != 1 && values.Cols() != 2)
    {
        const char* name = ArgumentName(argument);
        throw CInvalidParameterError(
            name ? std::string("Error - the ") + name + " must be one or two cells wide, and one or more rows"
                 : std::string("Error - a Rate List pair must be one or two cells wide, and one or more rows"),
            kSource);
    }
    if (values.Cols() == 1 && values.Rows() == 2)
    {
        first.AddToEnd(LenientNumber(values.At(0, 0)));
        second.AddToEnd(LenientNumber(values.At(1, 0)));
    }
    else if (values.Cols() == 1)
    {
        for (int32_t r = 0; r < values.Rows(); ++r)
        {
            const XLOPER& cell = values.At(r, 0);
            if (!IsNumber(cell))
                continue;
            first.AddToEnd(NumberOf(cell));
            second.AddToEnd(NumberOf(cell));
        }
    }
    else
    {
        for (int32_t r = 0; r < values.Rows(); ++r)
        {
            if (IsNumber(values.At(r, 0)))
                first.AddToEnd(NumberOf(values.At(r, 0)));
            if (IsNumber(values.At(r, 1)))
                second.AddToEnd(NumberOf(values.At(r, 1)));
        }
    }
    if (first.Count() == firstBefore || second.Count() == secondBefore)
        throw CInvalidParameterError(texts.empty, kSource);
}

void ReadRateListPair(const XLOPER& argument, const boost::shared_ptr<CRateList>& first,
                      const boost::shared_ptr<CRateList>& second)
{
    if (!first || !second)
        throw CNullPointerError(kSource);
    ReadRateListPair(argument, *first, *second);
}

// ---- number vectors ------------------------------------------------------------------------

void ReadNumberVector(const XLOPER& argument, const std::string& name, std::vector<double>& vector)
{
    vector.clear();
    const TColumnTexts texts{
        "Error - only numbers may be included in the " + name + " vector",
        "Error - the " + name + " vector must be a range of values 1 cell wide and 1 or more cells high",
        "Error - you must specify at least one value for the " + name + " vector"};
    ReadNumberColumn(argument, texts, true, [&](double value) { vector.push_back(value); });
}
