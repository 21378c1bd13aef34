#include "tovic/RateCurve.h"

#include <algorithm>
#include <cmath>

#include "RateMath.h"
#include "tovic/TamberError.h"

using namespace tovic_rate_math;

namespace {
const char kSource[] = "RateCurve";

boost::shared_ptr<IInterpolationMethod> Checked(const boost::shared_ptr<IInterpolationMethod>& m)
{
    if (!m)
        throw CInvalidParameterError(STR_NullPointer, kSource);
    return m;
}
}  // namespace

CRateCurve::CRateCurve(const CTamberDate& baseDate)
    : CRateCurve(baseDate, boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation))
{
}

CRateCurve::CRateCurve(const CTamberDate& baseDate,
                       const boost::shared_ptr<IInterpolationMethod>& interpolation)
    : CRateCurve(baseDate, interpolation, boost::shared_ptr<IPeriodFrequency>(new CAnnualFrequency),
                 Actual365Basis())
{
}

CRateCurve::CRateCurve(const CTamberDate& baseDate,
                       const boost::shared_ptr<IInterpolationMethod>& interpolation,
                       const boost::shared_ptr<IPeriodFrequency>& frequency,
                       const boost::shared_ptr<IDaysBasis>& basis)
    : m_baseDate(baseDate), m_shift(0.0), m_interpolation(Checked(interpolation)),
      m_frequency(frequency), m_basis(basis)
{
    if (!frequency || !basis)
        throw CInvalidParameterError(STR_NullPointer, kSource);
}

CRateCurve::CRateCurve(const CRateCurve& source, double basisPoints) : CRateCurve(source)
{
    CheckFinite(basisPoints, "shift", kSource);
    m_shift += basisPoints;
    Reprice();
}

void CRateCurve::Add(const CTamberDate& date, double value)
{
    const double x = date.GetSerial();
    CheckFinite(x, "date", kSource);
    CheckFinite(value, "value", kSource);
    if (!m_dates.empty() && !(x > m_dates.back()))
        throw CInvalidParameterError(
            "Error - the dates of a Rate Curve must be in increasing order, without repeats", kSource);
    m_dates.push_back(x);
    m_raw.push_back(value);
    m_values.push_back(m_shift == 0.0 ? value : value + m_shift * 0.0001);
}

void CRateCurve::Reprice()
{
    m_values.resize(m_raw.size());
    const double s = m_shift * 0.0001;
    for (size_t i = 0; i < m_raw.size(); ++i)
        m_values[i] = m_shift == 0.0 ? m_raw[i] : m_raw[i] + s;
}

double CRateCurve::Outside(const boost::shared_ptr<IInterpolationMethod>& method, double x,
                           double nearest) const
{
    if (method)
        return method->Interpolate(m_dates, m_values, x);
    if (dynamic_cast<const CNoInterpolation*>(m_interpolation.get()))
        return 0.0;
    return nearest;
}

double CRateCurve::Rate(const CTamberDate& date) const
{
    if (m_dates.empty())
        throw CInvalidParameterError("Error - the Rate Curve holds no values", kSource);
    const double x = date.GetSerial();
    CheckFinite(x, "date", kSource);
    double r;
    if (x < m_dates.front())
        r = Outside(m_start, x, m_values.front());
    else if (x > m_dates.back())
        r = Outside(m_end, x, m_values.back());
    else
    {
        const auto it = std::lower_bound(m_dates.begin(), m_dates.end(), x);
        if (*it == x)
            r = m_values[static_cast<size_t>(it - m_dates.begin())];
        else
            r = m_interpolation->Interpolate(m_dates, m_values, x);
    }
    CheckFinite(r, "rate read from the Rate Curve", kSource);
    return r;
}

double CRateCurve::Rate(const CTamberDate& date, const boost::shared_ptr<IPeriodFrequency>& frequency,
                        const boost::shared_ptr<IDaysBasis>& basis) const
{
    if (!frequency || !basis)
        throw CInvalidParameterError(STR_NullPointer, kSource);
    return ConvertRate(Rate(date), *m_frequency, *m_basis, *frequency, *basis, m_baseDate, date,
                       kSource);
}

double CRateCurve::DiscountFactor(const CTamberDate& date) const
{
    const double r = Rate(date);
    if (date == m_baseDate)
        return 1.0;
    const double t = YearFraction(*m_basis, m_baseDate, date);
    return 1.0 / Growth(r, CompoundingOf(*m_frequency, *m_basis, m_baseDate, date), t, kSource);
}

double CRateCurve::DiscountFactor(const CTamberDate& from, const CTamberDate& to) const
{
    if (from == to)
        return 1.0;
    return DiscountFactor(to) / DiscountFactor(from);
}

boost::shared_ptr<IRate> CRateCurve::Shift(double basisPoints) const
{
    return boost::shared_ptr<IRate>(new CRateCurve(*this, basisPoints));
}

void CRateCurve::ShiftCurve(double basisPoints)
{
    CheckFinite(basisPoints, "shift", kSource);
    m_shift += basisPoints;
    Reprice();
}

CTamberDate CRateCurve::GetDate(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_dates.size())
        throw CInvalidIndexError(kSource);
    return CTamberDate(m_dates[static_cast<size_t>(index)]);
}

double CRateCurve::GetValue(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_values.size())
        throw CInvalidIndexError(kSource);
    return m_values[static_cast<size_t>(index)];
}

CTamberDate CRateCurve::FirstDate() const
{
    if (m_dates.empty())
        throw CCollectionEmptyError(kSource);
    return CTamberDate(m_dates.front());
}

CTamberDate CRateCurve::LastDate() const
{
    if (m_dates.empty())
        throw CCollectionEmptyError(kSource);
    return CTamberDate(m_dates.back());
}

void CRateCurve::SetInterpolation(const boost::shared_ptr<IInterpolationMethod>& method)
{
    m_interpolation = Checked(method);
}

void CRateCurve::SetStartExtrapolation(const boost::shared_ptr<IInterpolationMethod>& method)
{
    m_start = Checked(method);
}

void CRateCurve::SetEndExtrapolation(const boost::shared_ptr<IInterpolationMethod>& method)
{
    m_end = Checked(method);
}
