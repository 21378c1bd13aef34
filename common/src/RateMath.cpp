#include "RateMath.h"

#include <cmath>
#include <string>

#include "tovic/MessageText.h"
#include "tovic/Rate.h"
#include "tovic/TamberError.h"

namespace tovic_rate_math {

TCompounding CompoundingOf(const IPeriodFrequency& frequency, const IDaysBasis& basis,
                           const CTamberDate& start, const CTamberDate& end)
{
    if (frequency.GetFrequency() == Freq_Continuous)
        return TCompounding{true, 0.0};
    const CTamberDate& a = start <= end ? start : end;
    const CTamberDate& b = start <= end ? end : start;
    double n = frequency.GetPeriodsInYear(basis.BasisDaysInYear(a, b));
    if (!(n >= 0.0) || !std::isfinite(n))
        n = 0.0;
    return TCompounding{false, n};
}

double Growth(double rate, const TCompounding& c, double t, const char* source)
{
    // Backwards in time the growth is the inverse of the forward growth, also for simple
    // interest, where 1 + r(-t) would not be.
    if (t < 0.0)
        return 1.0 / Growth(rate, c, -t, source);
    double g;
    if (c.Continuous)
        g = std::exp(rate * t);
    else if (c.PeriodsInYear > 0.0)
    {
        // The refusal is worded out of line, only for a rate below the floor.
        if (!IsAboveRateFloor(rate, c.PeriodsInYear))
            CheckRateFloor(rate, c.PeriodsInYear, source);
        g = std::pow(1.0 + rate / c.PeriodsInYear, c.PeriodsInYear * t);
    }
    else
        g = 1.0 + rate * t;
    if (!(g > 0.0) || !std::isfinite(g))
        throw CInvalidParameterError(
            "Error - the rate " + MessageNumber(rate) + " gives no usable discount factor over " +
                MessageNumber(t) + " years",
            source);
    return g;
}

double RateFromGrowth(double growth, const TCompounding& c, double t, const char* source)
{
    if (!(growth > 0.0) || !std::isfinite(growth))
        throw CInvalidParameterError(
            "Error - a discount factor must be a positive number to give a rate", source);
    if (t == 0.0)
        throw CInvalidParameterError("Error - a rate needs a period of some length", source);
    if (t < 0.0)
        return RateFromGrowth(1.0 / growth, c, -t, source);
    double r;
    if (c.Continuous)
        r = std::log(growth) / t;
    else if (c.PeriodsInYear > 0.0)
        r = c.PeriodsInYear * (std::pow(growth, 1.0 / (c.PeriodsInYear * t)) - 1.0);
    else
        r = (growth - 1.0) / t;
    CheckFinite(r, "rate", source);
    return r;
}

double YearFraction(const IDaysBasis& basis, const CTamberDate& start, const CTamberDate& end)
{
    if (start == end)
        return 0.0;
    const bool reversed = end < start;
    const CTamberDate& a = reversed ? end : start;
    const CTamberDate& b = reversed ? start : end;
    const double t = basis.DaysBetween(a, b) / basis.BasisDaysInYear(a, b);
    return reversed ? -t : t;
}

double ConvertRate(double rate, const TCompounding& in, double tIn,
                   const IPeriodFrequency& outFrequency, const IDaysBasis& outBasis,
                   const CTamberDate& start, const CTamberDate& end, const char* source)
{
    const TCompounding out = CompoundingOf(outFrequency, outBasis, start, end);
    const double tOut = YearFraction(outBasis, start, end);
    if (tIn == 0.0 || tOut == 0.0)
        throw CProgramFlowError("Error - a rate conversion needs a period of some length", source);
    return RateFromGrowth(Growth(rate, in, tIn, source), out, tOut, source);
}

double ConvertRate(double rate, const IPeriodFrequency& inFrequency, const IDaysBasis& inBasis,
                   const IPeriodFrequency& outFrequency, const IDaysBasis& outBasis,
                   const CTamberDate& start, const CTamberDate& end, const char* source)
{
    CTamberDate s = start, e = end;
    if (YearFraction(inBasis, s, e) == 0.0 || YearFraction(outBasis, s, e) == 0.0)
    {
        static const CTamberDate refStart(2001, 1, 1);
        static const CTamberDate refEnd(2002, 1, 1);
        s = refStart;
        e = refEnd;
    }
    const TCompounding in = CompoundingOf(inFrequency, inBasis, s, e);
    return ConvertRate(rate, in, YearFraction(inBasis, s, e), outFrequency, outBasis, s, e,
                       source);
}

boost::shared_ptr<IDaysBasis> Actual365Basis()
{
    return CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault);
}

void CheckFinite(double value, const char* what, const char* source)
{
    if (!std::isfinite(value))
        throw CInvalidParameterError(std::string("Error - the ") + what + " is not a finite number",
                                     source);
}

}  // namespace tovic_rate_math
