#include "tovic/Rate.h"
#include <boost/make_shared.hpp>

#include <cmath>
#include <string>

#include "RateMath.h"
#include "tovic/MessageText.h"
#include "tovic/TamberError.h"

using namespace tovic_rate_math;

namespace {
const char kRateSource[] = "Rate";

// Simple forward rate from the discount factor over the period.
double SimpleForward(double discountFactor, double days, double daysInYear)
{
    if (!std::isfinite(days) || days == 0.0)
        throw CInvalidParameterError("Error - a forward rate needs a period of at least one day",
                                     kRateSource);
    if (!std::isfinite(daysInYear) || !(daysInYear > 0.0))
        throw CInvalidParameterError("Error - the days in the year of a forward rate must be positive",
                                     kRateSource);
    if (!(discountFactor > 0.0) || !std::isfinite(discountFactor))
        throw CInvalidParameterError(
            "Error - a forward rate needs a positive discount factor over its period", kRateSource);
    const double f = (1.0 / discountFactor - 1.0) * daysInYear / days;
    CheckFinite(f, "forward rate", kRateSource);
    return f;
}
}  // namespace

void CheckRateFloor(double rate, double periodsInYear, const char* source)
{
    if (IsAboveRateFloor(rate, periodsInYear))
        return;
    if (!std::isfinite(rate))
        throw CInvalidParameterError("Error - the rate is not a finite number", source);
    const std::string compounded = periodsInYear == 1.0
                                       ? std::string("once a year it must be above -1 (-100%)")
                                       : MessageNumber(periodsInYear) + " times a year it must be above " +
                                             MessageNumber(-periodsInYear);
    throw CInvalidParameterError(
        "Error - the rate " + MessageNumber(rate) + " is impossible: compounded " + compounded, source);
}

IRate::~IRate() {}

double IRate::ForwardRate(const CTamberDate& start, const CTamberDate& end, double daysInYear) const
{
    return SimpleForward(DiscountFactor(start, end), end.GetSerial() - start.GetSerial(), daysInYear);
}

double IRate::ForwardRate(const CTamberDate& /*valueDate*/, const CTamberDate& start,
                          const CTamberDate& end, double daysInYear) const
{
    return SimpleForward(DiscountFactor(start, end), end.GetSerial() - start.GetSerial(), daysInYear);
}

double IRate::ForwardRate(const CTamberDate& /*valueDate*/, const CTamberDate& start,
                          const CTamberDate& end, double days, double daysInYear) const
{
    return SimpleForward(DiscountFactor(start, end), days, daysInYear);
}

namespace {
// The default compounding: frequencies hold no state, so every default rate shares one
// instead of allocating its own.
const boost::shared_ptr<IPeriodFrequency>& DefaultFrequency()
{
    static const boost::shared_ptr<IPeriodFrequency> annual = boost::make_shared<CAnnualFrequency>();
    return annual;
}
}  // namespace

CRate::CRate(double rate)
    : m_rate(rate), m_shift(0.0), m_frequency(DefaultFrequency()), m_basis(Actual365Basis())
{
    CheckFinite(rate, "rate", kRateSource);
}

CRate::CRate(double rate, const boost::shared_ptr<IPeriodFrequency>& frequency,
             const boost::shared_ptr<IDaysBasis>& basis)
    : m_rate(rate), m_shift(0.0), m_frequency(frequency), m_basis(basis)
{
    CheckFinite(rate, "rate", kRateSource);
    if (!frequency || !basis)
        throw CInvalidParameterError(STR_NullPointer, kRateSource);
}

double CRate::Value() const
{
    return m_shift == 0.0 ? m_rate : m_rate + m_shift * 0.0001;
}

double CRate::Rate(const CTamberDate& /*date*/) const
{
    return Value();
}

double CRate::Rate(const CTamberDate& date, const boost::shared_ptr<IPeriodFrequency>& frequency,
                   const boost::shared_ptr<IDaysBasis>& basis) const
{
    if (!frequency || !basis)
        throw CInvalidParameterError(STR_NullPointer, kRateSource);
    // A flat rate has no period of its own: restate it over one reference year.
    return ConvertRate(Value(), *m_frequency, *m_basis, *frequency, *basis, date, date,
                       kRateSource);
}

double CRate::DiscountFactor(const CTamberDate& /*date*/) const
{
    throw CInvalidParameterError(
        "Error - a single rate has no base date: give both dates of the discount factor",
        kRateSource);
}

CRate::TPeriod CRate::Period(const CTamberDate& from, const CTamberDate& to) const
{
    // The year fraction and the compounding in one pass: both measure the period in
    // order and ask the basis for the same year, asked here once.
    const bool reversed = to < from;
    const CTamberDate& a = reversed ? to : from;
    const CTamberDate& b = reversed ? from : to;
    const double days = m_basis->DaysBetween(a, b);
    const double year = m_basis->BasisDaysInYear(a, b);
    const double t = days / year;
    TPeriod p{reversed ? -t : t, true, 0.0};
    if (m_frequency->GetFrequency() != Freq_Continuous)
    {
        double n = m_frequency->GetPeriodsInYear(year);
        if (!(n >= 0.0) || !std::isfinite(n))
            n = 0.0;
        p.Continuous = false;
        p.PeriodsInYear = n;
    }
    return p;
}

double CRate::DiscountFactorOver(const TPeriod& period) const
{
    return 1.0 / Growth(Value(), TCompounding{period.Continuous, period.PeriodsInYear}, period.Years, kRateSource);
}

double CRate::DiscountFactor(const CTamberDate& from, const CTamberDate& to) const
{
    if (from == to)
        return 1.0;
    return DiscountFactorOver(Period(from, to));
}

boost::shared_ptr<IRate> CRate::Shift(double basisPoints) const
{
    CheckFinite(basisPoints, "shift", kRateSource);
    boost::shared_ptr<CRate> copy(new CRate(*this));
    copy->m_shift += basisPoints;
    return copy;
}

void CRate::ShiftCurve(double basisPoints)
{
    CheckFinite(basisPoints, "shift", kRateSource);
    m_shift += basisPoints;
}
