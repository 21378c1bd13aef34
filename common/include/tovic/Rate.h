// Rates: the IRate interface that every rate, schedule and curve object answers, and the
// flat rate CRate.
//
// Conventions (see also common/RATES.md):
// - A rate is a decimal (0.05 is 5%). Shifts are in basis points: Shift(1.0) moves every
//   rate up by 0.0001.
// - A rate object's compounding frequency and day-count basis turn its rate into growth
//   over a period of t years, t = basis DaysBetween / BasisDaysInYear:
//     continuous: exp(r t);  n periods a year: (1 + r/n)^(n t);  0 periods: 1 + r t.
//   The discount factor is the inverse of the growth.
// - Zero curves (CZeroCurve) hold annually compounded actual/365 zero rates, the same
//   footing as the default flat rate: DF = (1 + r)^(-days/365).
// - Forward rates are simple rates over the period:
//     F = (DF(start) / DF(end) - 1) * daysInYear / days,
//   days = end - start in calendar days unless the caller gives its own day count.
//   The value date of the forward-rate forms does not move the result: every curve here
//   is one set of discount factors from its base date, so DF(v, s) / DF(v, e) is the
//   same for every v.
#pragma once

#include <cmath>
#include <boost/shared_ptr.hpp>

#include "tovic/DaysBasis.h"
#include "tovic/Export.h"
#include "tovic/Frequency.h"
#include "tovic/TamberDate.h"

// The one floor of every compounded rate, a curve's row or a single rate alike: with n
// compounding periods a year, one period's growth 1 + r/n must be positive, so an annual
// rate must be above -100% and a semi-annual one above -200%. Continuous and simple
// rates (n = 0) have no such floor (a simple rate's growth is checked over its period).
// NaN and infinities never clear it. Inline: every discount factor asks it.
inline bool IsAboveRateFloor(double rate, double periodsInYear) noexcept
{
    if (!std::isfinite(rate))
        return false;
    return !(periodsInYear > 0.0) || 1.0 + rate / periodsInYear > 0.0;
}
// Throws CInvalidParameterError naming the rate and its floor unless it clears it.
TOVIC_API void CheckRateFloor(double rate, double periodsInYear, const char* source);

class TOVIC_API IRate {
public:
    virtual ~IRate();

    // The rate in force at (or, for a curve, to) the date.
    virtual double Rate(const CTamberDate& date) const = 0;

    // The rate to the date restated with another compounding frequency and day-count
    // basis: the rate that gives the same growth over the same period.
    virtual double Rate(const CTamberDate& date,
                        const boost::shared_ptr<IPeriodFrequency>& frequency,
                        const boost::shared_ptr<IDaysBasis>& basis) const = 0;

    // Discount factor from the object's base date to the date (a flat rate has no base
    // date and refuses this form).
    virtual double DiscountFactor(const CTamberDate& date) const = 0;

    // The value at `from` of 1 paid at `to`; DF(a, c) = DF(a, b) * DF(b, c).
    virtual double DiscountFactor(const CTamberDate& from, const CTamberDate& to) const = 0;

    // Simple forward rate from start to end, days = end - start calendar days.
    virtual double ForwardRate(const CTamberDate& start, const CTamberDate& end,
                               double daysInYear) const;
    // The same seen from a value date.
    virtual double ForwardRate(const CTamberDate& valueDate, const CTamberDate& start,
                               const CTamberDate& end, double daysInYear) const;
    // The same with the caller's day count of the period.
    virtual double ForwardRate(const CTamberDate& valueDate, const CTamberDate& start,
                               const CTamberDate& end, double days, double daysInYear) const;

    // A new object of the same kind, every rate moved by the basis points; this one is
    // left as it is.
    virtual boost::shared_ptr<IRate> Shift(double basisPoints) const = 0;

    // Moves every rate of this object by the basis points, in place. ShiftCurve(-x)
    // undoes ShiftCurve(x) exactly.
    virtual void ShiftCurve(double basisPoints) = 0;
};

// One rate for every date, with its compounding frequency and day-count basis
// (by default annual compounding on actual/365).
class TOVIC_API CRate : public IRate {
public:
    explicit CRate(double rate = 0.0);
    CRate(double rate, const boost::shared_ptr<IPeriodFrequency>& frequency,
          const boost::shared_ptr<IDaysBasis>& basis);

    using IRate::ForwardRate;

    double Rate(const CTamberDate& date) const override;
    double Rate(const CTamberDate& date, const boost::shared_ptr<IPeriodFrequency>& frequency,
                const boost::shared_ptr<IDaysBasis>& basis) const override;
    // Throws CInvalidParameterError: a flat rate has no base date.
    double DiscountFactor(const CTamberDate& date) const override;
    double DiscountFactor(const CTamberDate& from, const CTamberDate& to) const override;
    boost::shared_ptr<IRate> Shift(double basisPoints) const override;
    void ShiftCurve(double basisPoints) override;

    // A period from one date to another as this rate measures it: its years on the
    // basis (negative backwards) and its compounding. Rates of the same frequency and
    // basis measure every period alike, so the measure of a period serves any number of
    // such rates (a flat rate shifted by several margins, say).
    struct TPeriod
    {
        double Years;
        bool Continuous;
        double PeriodsInYear;  // 0: simple interest
    };
    TPeriod Period(const CTamberDate& from, const CTamberDate& to) const;
    // The discount factor over a period of two different dates measured by Period of a
    // rate of this frequency and basis: DiscountFactor(from, to) exactly.
    double DiscountFactorOver(const TPeriod& period) const;

    // The rate as given, before any shift.
    double GetUnshiftedRate() const { return m_rate; }
    // Basis points added by ShiftCurve and Shift so far.
    double GetShift() const { return m_shift; }
    boost::shared_ptr<IPeriodFrequency> GetCompoundingFrequency() const { return m_frequency; }
    boost::shared_ptr<IDaysBasis> GetDaysBasis() const { return m_basis; }

private:
    double Value() const;

    double m_rate;
    double m_shift;  // basis points
    boost::shared_ptr<IPeriodFrequency> m_frequency;
    boost::shared_ptr<IDaysBasis> m_basis;
};
