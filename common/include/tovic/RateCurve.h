// CRateCurve: values by date (rate curves, volatility curves, dividend, margin, notional
// and exercise schedules), read through an interpolation method between its dates and
// a start and an end extrapolation outside them.
//
// As an IRate the values are zero rates from the base date with the curve's frequency
// and basis (annual, actual/365 unless given): DF(d) = 1 / growth(Rate(d), t(base, d)).
// Dates keep their fractions. Dates must be added in strictly increasing order.
//
// Outside its dates the curve asks its start or end extrapolation. Until one is set, the
// nearest end value is held flat, except on a curve read with CNoInterpolation (values
// only on their own dates, as a dividend schedule), which answers 0.0 there too.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "tovic/Export.h"
#include "tovic/Interpolation.h"
#include "tovic/Rate.h"
#include "tovic/TamberDate.h"

class TOVIC_API CRateCurve : public IRate {
public:
    // Linear interpolation, no extrapolation set, annual compounding, actual/365.
    explicit CRateCurve(const CTamberDate& baseDate);
    CRateCurve(const CTamberDate& baseDate,
               const boost::shared_ptr<IInterpolationMethod>& interpolation);
    CRateCurve(const CTamberDate& baseDate,
               const boost::shared_ptr<IInterpolationMethod>& interpolation,
               const boost::shared_ptr<IPeriodFrequency>& frequency,
               const boost::shared_ptr<IDaysBasis>& basis);
    // Copy of `source` with every value moved by the basis points.
    CRateCurve(const CRateCurve& source, double basisPoints);

    // Appends a dated value. Throws CInvalidParameterError for a date not after the last
    // one, or a value that is not a finite number.
    void Add(const CTamberDate& date, double value);

    using IRate::ForwardRate;

    // The value at the date. Throws CInvalidParameterError on an empty curve.
    double Rate(const CTamberDate& date) const override;
    double Rate(const CTamberDate& date, const boost::shared_ptr<IPeriodFrequency>& frequency,
                const boost::shared_ptr<IDaysBasis>& basis) const override;
    double DiscountFactor(const CTamberDate& date) const override;
    double DiscountFactor(const CTamberDate& from, const CTamberDate& to) const override;
    boost::shared_ptr<IRate> Shift(double basisPoints) const override;
    void ShiftCurve(double basisPoints) override;

    int32_t Count() const { return static_cast<int32_t>(m_dates.size()); }
    bool IsEmpty() const { return m_dates.empty(); }
    // Row access; CInvalidIndexError out of range.
    CTamberDate GetDate(int32_t index) const;
    double GetValue(int32_t index) const;  // shifted value
    // First and last date; CCollectionEmptyError on an empty curve.
    CTamberDate FirstDate() const;
    CTamberDate LastDate() const;
    CTamberDate GetBaseDate() const { return m_baseDate; }

    // The setters refuse a null method with CInvalidParameterError. The extrapolation
    // getters answer null while none is set.
    void SetInterpolation(const boost::shared_ptr<IInterpolationMethod>& method);
    void SetStartExtrapolation(const boost::shared_ptr<IInterpolationMethod>& method);
    void SetEndExtrapolation(const boost::shared_ptr<IInterpolationMethod>& method);
    boost::shared_ptr<IInterpolationMethod> GetInterpolation() const { return m_interpolation; }
    boost::shared_ptr<IInterpolationMethod> GetStartExtrapolation() const { return m_start; }
    boost::shared_ptr<IInterpolationMethod> GetEndExtrapolation() const { return m_end; }
    boost::shared_ptr<IPeriodFrequency> GetCompoundingFrequency() const { return m_frequency; }
    boost::shared_ptr<IDaysBasis> GetDaysBasis() const { return m_basis; }
    double GetShift() const { return m_shift; }

private:
    void Reprice();  // recomputes m_values from m_raw and m_shift
    double Outside(const boost::shared_ptr<IInterpolationMethod>& method, double x,
                   double nearest) const;

    CTamberDate m_baseDate;
    std::vector<double> m_dates;   // serials, fractions kept
    std::vector<double> m_raw;     // values as added
    std::vector<double> m_values;  // values with the shift
    double m_shift;                // basis points
    boost::shared_ptr<IInterpolationMethod> m_interpolation;
    boost::shared_ptr<IInterpolationMethod> m_start;
    boost::shared_ptr<IInterpolationMethod> m_end;
    boost::shared_ptr<IPeriodFrequency> m_frequency;
    boost::shared_ptr<IDaysBasis> m_basis;
};
