#include "FRNHelpers.h"

#include <new>
#include <string>

#include "BriskletUtility.h"
#include "tovic/DaysBasis.h"
#include "tovic/Frequency.h"
#include "tovic/Interpolation.h"
#include "tovic/RateCurve.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"

using qvxll::CXlValue;
using brisklet::IsNumber;
using brisklet::NumberOf;

namespace {

constexpr char kSource[] = "FRNHelpers";

struct ScheduleRules {
    const char* singleMessage;  // a single value that is not a number
    const char* widthMessage;   // a range of the wrong width
    double scale;               // applied to every value
    bool allowThreeColumns;     // notionals: (date, any number, amount)
    const char* shape;          // what the range must be, for a named argument's messages
};

// A message of the schedule read: the rule's own, or, for an argument of the call, one
// that names it as the dialog does.
std::string ScheduleText(const char* name, const ScheduleRules& rules, bool single)
{
    if (!name)
        return single ? rules.singleMessage : rules.widthMessage;
    return std::string(single ? "Error - the " : "Error - an invalid value was supplied for the ") + name +
           (single ? " must be entered as either a single cell, or " : ": it must be ") + rules.shape;
}

constexpr ScheduleRules kPastReset = {
    "Error - the Past Reset Rate curve must be entered as either a single cell, or a range of cells containing dates and numeric values",
    "Error - an invalid value was supplied for the Past Reset Rate curve.  Rate curves can only contain dates and numeric values",
    1.0, false, "a range of cells 2 wide holding dates and rates"};
constexpr ScheduleRules kMargin = {
    "Error - the Margin curve must be entered as either a single cell, or a range of cells containing dates and numeric values",
    "Error - an invalid value was supplied for the Margin curve.  Margin curves can only contain dates and numeric values",
    0.0001, false, "a range of cells 2 wide holding dates and margins in basis points"};
constexpr ScheduleRules kNotional = {
    "Error - the Face Value curve must be entered as either a single cell, or a range of cells containing date and numeric values",
    "Error - an invalid value was supplied for the Face Value curve.  The Face Value curve can only contain dates and numeric values",
    1.0, true, "a range of cells 2 or 3 wide holding dates and amounts (the amount in the last column)"};

boost::shared_ptr<IDaysBasis> Actual365()
{
    return CDaysBasisFactory::GetDaysBasis(static_cast<int32_t>(Basis_Act_365F), 4);
}

boost::shared_ptr<IRate> FlatSchedule(double value)
{
    return boost::shared_ptr<IRate>(new CRate(
        value, boost::shared_ptr<IPeriodFrequency>(new CAnnualFrequency()), Actual365()));
}

boost::shared_ptr<IRate> ReadSchedule(const XLOPER& argument, double baseDate,
                                      const ScheduleRules& rules)
{
    try
    {
        const char* const name = brisklet::ArgumentName(argument);
        // An array constant of two columns is read like a range.
        const CXlValue values = brisklet::CoerceArgument(argument, kSource);
        if (values.Rows() == 1 && values.Cols() == 1)
        {
            if (!IsNumber(values))
                throw CInvalidParameterError(ScheduleText(name, rules, true), kSource);
            return FlatSchedule(NumberOf(values) * rules.scale);
        }
        const int32_t cols = values.Cols();
        if (!(cols == 2 || (rules.allowThreeColumns && cols == 3)))
            throw CInvalidParameterError(ScheduleText(name, rules, false), kSource);
        brisklet::CheckDateSerial(baseDate, kSource);
        boost::shared_ptr<CRateCurve> curve(new CRateCurve(
            CTamberDate(baseDate),
            boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation()),
            boost::shared_ptr<IPeriodFrequency>(new CAnnualFrequency()), Actual365()));
        for (int32_t r = 0; r < values.Rows(); ++r)
        {
            const XLOPER& date = values.At(r, 0);
            if (!IsNumber(date) || !IsNumber(values.At(r, 1)))
                continue;
            const XLOPER& amount = values.At(r, cols - 1);
            // The middle column of a three-column notional range only qualifies the row;
            // an amount cell that is not a number would otherwise count as a zero amount.
            if (!IsNumber(amount))
                throw CInvalidParameterError(ScheduleText(name, rules, false), kSource);
            brisklet::CheckDateSerial(NumberOf(date), kSource, {name, true});
            curve->Add(CTamberDate(NumberOf(date)), NumberOf(amount) * rules.scale);
        }
        if (curve->IsEmpty())
            return boost::shared_ptr<IRate>(new CRate(0.0));
        return curve;
    }
    catch (const std::bad_alloc&)
    {
        throw COutOfMemoryError(kSource);
    }
}

void CheckCode(int32_t code, int32_t low, int32_t high, const char* message)
{
    if (code < low || code > high)
        throw CInvalidParameterError(message, kSource);
}

// Cells of a basis argument, read leniently and cut toward zero. A code beyond the 32-bit
// range is no day-count code, so it gets the accrual-basis message at once.
int32_t BasisCode(const XLOPER& cell)
{
    const double value = brisklet::LenientNumber(cell);
    if (!(value > -2147483649.0 && value < 2147483648.0))
        throw CInvalidParameterError(STR_InvalidAccrualBasis);
    return static_cast<int32_t>(value);
}

void ReadBasisCells(const XLOPER& argument, int32_t* codes, int32_t count, const char* message)
{
    // Registered as a value, so a range normally arrives as an array; a reference, should
    // one come, is read through its values all the same.
    const CXlValue values = brisklet::CoerceArgument(argument);
    if (values.Rows() == 1 && values.Cols() == 1)
    {
        const int32_t code = BasisCode(values.At(0, 0));
        for (int32_t i = 0; i < count; ++i)
            codes[i] = code;
        return;
    }
    if (brisklet::LineLength(values) != count)
        throw CInvalidParameterError(message);
    for (int32_t i = 0; i < count; ++i)
        codes[i] = BasisCode(brisklet::LineCell(values, i));
}

}  // namespace

boost::shared_ptr<IRate> ReadPastResetRates(const XLOPER& argument, double baseDate)
{
    return ReadSchedule(argument, baseDate, kPastReset);
}

boost::shared_ptr<IRate> ReadMarginSchedule(const XLOPER& argument, double baseDate)
{
    return ReadSchedule(argument, baseDate, kMargin);
}

boost::shared_ptr<IRate> ReadNotionalSchedule(const XLOPER& argument, double baseDate)
{
    return ReadSchedule(argument, baseDate, kNotional);
}

void CheckNotionalFlag(int32_t code) { CheckCode(code, 1, 2, STR_InvalidNotionalFlag); }
void CheckResetCycle(int32_t code) { CheckCode(code, 1, 2, STR_InvalidResetCycle); }

void CheckDateGeneration(int32_t code, const char* argument)
{
    if (code < 1 || code > 2)
        throw CInvalidParameterError(std::string("Error - the ") + argument + " must be either 1 or 2", kSource);
}
void CheckAccrualBasis(int32_t code) { CheckCode(code, 1, 13, STR_InvalidAccrualBasis); }

int32_t ZeroBasedDayCount(int32_t code, const char* argument)
{
    if (code < 1 || code > 13)
        throw CInvalidParameterError(std::string("Error - the ") + argument + " code " + std::to_string(code) +
                                         " is not recognised; the day count codes are 1 to 13",
                                     kSource);
    return code - 1;
}
void CheckFRNFrequency(int32_t code) { CheckCode(code, 1, 6, STR_InvalidFRNFrequency); }
void CheckInterpolationMethod(int32_t code) { CheckCode(code, 1, 2, STR_InvalidInterpolationMethod); }

void ReadBasisFour(const XLOPER& argument, int32_t& b1, int32_t& b2, int32_t& b3, int32_t& b4)
{
    int32_t codes[4];
    ReadBasisCells(argument, codes, 4, "Error - the basis value must contain either 1 or 4 cells");
    b1 = codes[0];
    b2 = codes[1];
    b3 = codes[2];
    b4 = codes[3];
}

void ReadBasisThree(const XLOPER& argument, int32_t& b1, int32_t& b2, int32_t& b3)
{
    int32_t codes[3];
    ReadBasisCells(argument, codes, 3, "Error - the basis value must contain either 1 or 3 cells");
    b1 = codes[0];
    b2 = codes[1];
    b3 = codes[2];
}
