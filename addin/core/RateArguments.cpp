#include "BriskletUtility.h"

#include <new>
#include <string>

#include "qv/xll/Services.h"
#include "tovic/DaysBasis.h"
#include "tovic/Frequency.h"
#include "tovic/Interpolation.h"
#include "tovic/TamberError.h"

using qvxll::CXlValue;
using namespace brisklet;

namespace {

constexpr char kRateInvalid[] =
    "Error - an invalid value was supplied for the Rate Curve.  Rate Curves can only contain dates and numeric values";
constexpr char kRateShape[] =
    "Error - Rate Curves must be entered as either a single cell, or a range of cells two columns wide";
constexpr char kRateEmpty[] = "Error - you must specify at least one value in a Rate Curve";
constexpr char kDividendInvalid[] = "Error - an invalid value was supplied for the Dividend Schedule";
constexpr char kZeroDfOfOne[] =
    "Error - if you have an entry in the Zero Curve with a discount factor of 1, you must also specify the rate for that entry";
constexpr char kExerciseInvalid[] = "Error - an invalid value was supplied for the Exercise Schedule";
constexpr char kExerciseWidth1[] =
    "Error - The Exercise Schedule range is not the correct width.  It must be 1 cell wide";
constexpr char kExerciseWidth2[] =
    "Error - The Exercise Schedule range is not the correct width.  It must be 2 cells wide";
constexpr char kExerciseEmpty[] = "Error - you must specify at least one value for the exercise schedule";

bool IsSingle(const CXlValue& v) { return v.Rows() == 1 && v.Cols() == 1; }

// A reader told which worksheet argument it reads names it in its messages; without a
// name they speak of the kind of object, as the readers always have.
std::string Named(const char* name, const char* unnamed, const char* before, const char* after)
{
    if (!name)
        return unnamed;
    return std::string(before) + name + after;
}
constexpr char kInvalidValueFor[] = "Error - an invalid value was supplied for the ";

std::string RateInvalidText(const char* name)
{
    return Named(name, kRateInvalid, kInvalidValueFor,
                 ".  Enter a number, or a range of dates and numbers two columns wide");
}
std::string RateShapeText(const char* name)
{
    return Named(name, kRateShape, "Error - the ",
                 " must be entered as either a single cell, or a range of cells two columns wide");
}
std::string RateEmptyText(const char* name)
{
    return Named(name, kRateEmpty, "Error - you must specify at least one date and value in the ", "");
}
std::string DividendInvalidText(const char* name)
{
    return Named(name, kDividendInvalid, kInvalidValueFor,
                 ".  Enter a number, or a range of dates and amounts two columns wide");
}
// What a zero curve may be given as, said in every refusal of one: the ranges of rows, and
// one rate where the reader takes one.
enum class EZeroCurveForm { RateOrRange, RangeOnly };
constexpr char kZeroRows[] = "a range of rows of date and rate";

// The zero curve's refusals: a value that is no curve (given how), or a range whose width
// is none of a curve's.
enum class EZeroCurveFault { NotACurve, ArrayConstant, SingleRate, Width };

std::string ZeroCurveText(const char* name, EZeroCurveForm form, EZeroCurveFault fault)
{
    const std::string shown = name ? name : "Zero Curve";
    const std::string accepted =
        form == EZeroCurveForm::RateOrRange ? std::string("one rate, or ") + kZeroRows : std::string(kZeroRows);
    switch (fault)
    {
    case EZeroCurveFault::Width:
        return "Error - the " + shown +
               " range is not a valid size for a zero curve: it must be 2 columns wide (date, rate) or 3 (date, "
               "rate, discount factor)";
    case EZeroCurveFault::ArrayConstant:
        return kInvalidValueFor + shown + ": an array constant is not read as a zero curve; enter " + accepted +
               " on the sheet";
    case EZeroCurveFault::SingleRate:
        return kInvalidValueFor + shown + ": this function takes " + kZeroRows + ", not a single rate";
    case EZeroCurveFault::NotACurve:
        break;
    }
    return kInvalidValueFor + shown + ": enter " + accepted;
}

// The name a reader shows: the one it was told, else the argument's own.
const char* NameOf(const char* told, const XLOPER& argument)
{
    return told ? told : ArgumentName(argument);
}

std::string ExerciseInvalidText(const char* name, bool schedule)
{
    return Named(name, kExerciseInvalid, kInvalidValueFor,
                 schedule ? ": enter a range of rows of date and strike, 2 cells wide"
                          : ": enter one date, or a range of dates 1 cell wide");
}
std::string ExerciseWidthText(const char* name, bool schedule)
{
    return Named(name, schedule ? kExerciseWidth2 : kExerciseWidth1, "Error - The ",
                 schedule ? " range is not the correct width.  It must be 2 cells wide"
                          : " range is not the correct width.  It must be 1 cell wide");
}
std::string ExerciseEmptyText(const char* name)
{
    return Named(name, kExerciseEmpty, "Error - you must specify at least one value for the ", "");
}

boost::shared_ptr<IDaysBasis> Actual365()
{
    return CDaysBasisFactory::GetDaysBasis(static_cast<int32_t>(Basis_Act_365F), 4);
}

// Runs a reader, turning an allocation failure into the library's out-of-memory error.
template <class F>
auto Guarded(F f) -> decltype(f())
{
    try
    {
        return f();
    }
    catch (const std::bad_alloc&)
    {
        throw COutOfMemoryError(kSource);
    }
}

// The whole day of a serial, refused (as a zero-curve error) outside the date range.
int32_t ZeroCurveWholeDay(double serial, const TDateSubject& subject = {})
{
    CheckZeroCurveDateSerial(serial, subject);
    return static_cast<int32_t>(serial);
}

boost::shared_ptr<CZeroCurve> BuildZeroCurve(const CXlValue& values, const CTamberDate& baseDate,
                                             bool linearExtrapolation, const char* name)
{
    const int32_t base = ZeroCurveWholeDay(baseDate.GetSerial());
    boost::shared_ptr<CZeroCurve> curve(
        new CZeroCurve(baseDate, boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation())));
    // The user's interpolate-rates setting, which a curve does not read itself; a
    // front-end with an InterpMethod argument sets the switch again from it.
    curve->SetInterpolateDiscountFactors(!GetInterpolateRates());
    if (linearExtrapolation)
    {
        curve->SetStartExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
        curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    }
    else
    {
        curve->SetStartExtrapolation(
            boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation()));
        curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CNextItemInterpolation()));
    }
    const bool threeColumns = values.Cols() == 3;
    for (int32_t r = 0; r < values.Rows(); ++r)
    {
        const XLOPER& date = values.At(r, 0);
        if (!IsNumber(date))
            continue;
        const bool hasRate = IsNumber(values.At(r, 1));
        const bool hasDF = threeColumns && IsNumber(values.At(r, 2));
        if (!hasRate && !hasDF)
            continue;
        const int32_t dayIndex = ZeroCurveWholeDay(NumberOf(date), {name, true}) - base;
        try
        {
            if (hasRate && hasDF)
            {
                curve->Add(CZeroCurveRow(dayIndex, NumberOf(values.At(r, 1)), NumberOf(values.At(r, 2))));
            }
            else if (hasRate)
            {
                curve->Add(CZeroCurveRow(dayIndex, NumberOf(values.At(r, 1)), true));
            }
            else
            {
                const double df = NumberOf(values.At(r, 2));
                if (df == 1.0)
                    throw CZeroCurveError(kZeroDfOfOne, kSource);
                curve->Add(CZeroCurveRow(dayIndex, df, false));
            }
        }
        catch (const CZeroCurveError& e)
        {
            // The curve's own words, and where the row stands in the argument.
            if (!name)
                throw;
            throw CZeroCurveError(e.GetMessage() + " (row " + std::to_string(r + 1) + " of the " + name + ")",
                                  e.GetSource());
        }
    }
    return curve;
}

// Adds every row of a two-column range whose cells are both numbers; returns the count.
int32_t AddDatedRows(CRateCurve& curve, const CXlValue& values, const char* name)
{
    int32_t added = 0;
    for (int32_t r = 0; r < values.Rows(); ++r)
    {
        const XLOPER& date = values.At(r, 0);
        const XLOPER& value = values.At(r, 1);
        if (!IsNumber(date) || !IsNumber(value))
            continue;
        CheckDateSerial(NumberOf(date), kSource, {name, true});
        curve.Add(CTamberDate(NumberOf(date)), NumberOf(value));
        ++added;
    }
    return added;
}

}  // namespace

boost::shared_ptr<IRate> MakeFlatRate(double value, bool continuous)
{
    boost::shared_ptr<IPeriodFrequency> frequency;
    if (continuous)
        frequency.reset(new CContinuousFrequency());
    else
        frequency.reset(new CAnnualFrequency());
    return boost::shared_ptr<IRate>(new CRate(value, frequency, Actual365()));
}

boost::shared_ptr<IRate> ReadRateArgument(const XLOPER& argument, const CTamberDate& baseDate,
                                          bool continuous, const char* told)
{
    const char* const name = NameOf(told, argument);
    return Guarded([&]() -> boost::shared_ptr<IRate> {
        const bool reference = IsReference(argument);
        const CXlValue values = CoerceArgument(argument);
        if (IsSingle(values))
        {
            if (!IsNumber(values))
                throw CInvalidParameterError(RateInvalidText(name), kSource);
            return MakeFlatRate(NumberOf(values), continuous);
        }
        if (!reference || values.Cols() != 2)
            throw CInvalidParameterError(RateShapeText(name), kSource);
        boost::shared_ptr<IPeriodFrequency> frequency;
        if (continuous)
            frequency.reset(new CContinuousFrequency());
        else
            frequency.reset(new CAnnualFrequency());
        boost::shared_ptr<CRateCurve> curve(new CRateCurve(
            baseDate, boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()), frequency,
            Actual365()));
        if (AddDatedRows(*curve, values, name) == 0)
            throw CInvalidParameterError(RateEmptyText(name), kSource);
        curve->SetEndExtrapolation(
            boost::shared_ptr<IInterpolationMethod>(new BestFitInterpolationMethod(curve)));
        return curve;
    });
}

boost::shared_ptr<IRate> ReadDividendSchedule(const XLOPER& argument, const CTamberDate& baseDate,
                                              const char* told)
{
    const char* const name = NameOf(told, argument);
    return Guarded([&]() -> boost::shared_ptr<IRate> {
        const bool reference = IsReference(argument);
        const CXlValue values = CoerceArgument(argument);
        if (reference && values.Cols() == 2)
        {
            boost::shared_ptr<CRateCurve> curve(new CRateCurve(
                baseDate, boost::shared_ptr<IInterpolationMethod>(new CNoInterpolation())));
            AddDatedRows(*curve, values, name);
            return curve;
        }
        if (IsSingle(values) && IsNumber(values))
            return MakeFlatRate(NumberOf(values));
        throw CInvalidParameterError(DividendInvalidText(name), kSource);
    });
}

boost::shared_ptr<IRate> ReadZeroCurve(const XLOPER& argument, const CTamberDate& baseDate,
                                       bool linearExtrapolation, const char* told)
{
    const char* const name = NameOf(told, argument);
    constexpr EZeroCurveForm form = EZeroCurveForm::RateOrRange;
    return Guarded([&]() -> boost::shared_ptr<IRate> {
        const bool reference = IsReference(argument);
        CXlValue values;
        if (!qvxll::CoerceToValues(argument, values))
            throw CZeroCurveError(kRangeUnreadable, kSource);
        if (IsSingle(values) && (reference || !values.IsArray()))
        {
            if (!IsNumber(values))
                throw CZeroCurveError(ZeroCurveText(name, form, EZeroCurveFault::NotACurve), kSource);
            // One number stands for the whole curve: the floor of its rows holds for it.
            try
            {
                CheckZeroCurveRate(NumberOf(values));
            }
            catch (const CZeroCurveError& e)
            {
                if (!name)
                    throw;
                throw CZeroCurveError(e.GetMessage() + " (the " + name + ", given as one rate)", e.GetSource());
            }
            return MakeFlatRate(NumberOf(values));
        }
        if (!reference)
            throw CZeroCurveError(ZeroCurveText(name, form, EZeroCurveFault::ArrayConstant), kSource);
        if (values.Cols() != 2 && values.Cols() != 3)
            throw CZeroCurveError(ZeroCurveText(name, form, EZeroCurveFault::Width), kSource);
        return BuildZeroCurve(values, baseDate, linearExtrapolation, name);
    });
}

boost::shared_ptr<CZeroCurve> ReadZeroCurveRange(const XLOPER& argument,
                                                 const CTamberDate& baseDate,
                                                 bool linearExtrapolation)
{
    const char* const name = ArgumentName(argument);
    constexpr EZeroCurveForm form = EZeroCurveForm::RangeOnly;
    return Guarded([&]() -> boost::shared_ptr<CZeroCurve> {
        if (!IsReference(argument))
        {
            const uint32_t kind = argument.xltype & xltypeKindMask;
            throw CZeroCurveError(ZeroCurveText(name, form,
                                                kind == xltypeMulti  ? EZeroCurveFault::ArrayConstant
                                                : kind == xltypeNum ? EZeroCurveFault::SingleRate
                                                                     : EZeroCurveFault::NotACurve),
                                  kSource);
        }
        CXlValue values;
        if (!qvxll::CoerceToValues(argument, values))
            throw CZeroCurveError(kRangeUnreadable, kSource);
        if (values.Cols() != 2 && values.Cols() != 3)
            throw CZeroCurveError(ZeroCurveText(name, form,
                                                IsSingle(values) && IsNumber(values) ? EZeroCurveFault::SingleRate
                                                : IsSingle(values)                   ? EZeroCurveFault::NotACurve
                                                                                     : EZeroCurveFault::Width),
                                  kSource);
        return BuildZeroCurve(values, baseDate, linearExtrapolation, name);
    });
}

boost::shared_ptr<CRateCurve> ReadExerciseDates(const XLOPER& argument, const CTamberDate& baseDate)
{
    const char* const name = ArgumentName(argument);
    return Guarded([&]() -> boost::shared_ptr<CRateCurve> {
        boost::shared_ptr<CRateCurve> curve;
        if (IsReference(argument))
        {
            const CXlValue values = CoerceArgument(argument);
            if (values.Cols() != 1)
                throw CInvalidParameterError(ExerciseWidthText(name, false), kSource);
            curve.reset(new CRateCurve(baseDate));
            ForEachDateInColumn(values, [&](double serial) { curve->Add(CTamberDate(serial), 0.0); }, {name, true});
            return curve;
        }
        if (!IsNumber(argument))
            throw CInvalidParameterError(ExerciseInvalidText(name, false), kSource);
        CheckDateSerial(NumberOf(argument), kSource, {name, false});
        curve.reset(new CRateCurve(baseDate));
        curve->Add(CTamberDate(NumberOf(argument)), 0.0);
        return curve;
    });
}

boost::shared_ptr<CRateCurve> ReadExerciseSchedule(const XLOPER& argument,
                                                   const CTamberDate& baseDate)
{
    const char* const name = ArgumentName(argument);
    return Guarded([&]() -> boost::shared_ptr<CRateCurve> {
        if (!IsReference(argument))
            throw CInvalidParameterError(ExerciseInvalidText(name, true), kSource);
        const CXlValue values = CoerceArgument(argument);
        if (values.Cols() != 2)
            throw CInvalidParameterError(ExerciseWidthText(name, true), kSource);
        boost::shared_ptr<CRateCurve> curve(new CRateCurve(baseDate));
        curve->SetStartExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CNextItemInterpolation()));
        curve->SetInterpolation(boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation()));
        curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation()));
        AddDatedRows(*curve, values, name);
        if (curve->Count() == 0)
            throw CInvalidParameterError(ExerciseEmptyText(name), kSource);
        return curve;
    });
}
