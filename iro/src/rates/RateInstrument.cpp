/*
 * Holds the terms of a floating-rate schedule and answers rate questions from its curves.
 * Construction checks the dates as given, then, where there is a dated date, settles the stub
 * dates so that what lies between them can be cut into regular periods; schedule code reads the
 * results through the bond getters. Plain rate queries pass to the forecast curve, while the rate
 * an optlet is set on also draws on past fixings and the accrual basis.
 */
#include "rates/RateInstrument.h"

#include <tovic/TamberError.h>

namespace korrint {

namespace {

const char kSource[] = "RateInstrument";

template <class T>
const boost::shared_ptr<T>& Required(const boost::shared_ptr<T>& p)
{
    if (!p)
        throw CNullPointerError(kSource);
    return p;
}

} // namespace

CRateInstrument::CRateInstrument(double faceValue, const boost::shared_ptr<IRate>& forecastCurve,
                                 const boost::shared_ptr<IRate>& pastFixings,
                                 const boost::shared_ptr<IRate>& volatility, const CTamberDate& datedDate,
                                 const CTamberDate& firstCouponDate, const CTamberDate& penultimateCouponDate,
                                 const CTamberDate& maturityDate, const IPeriodFrequencyPtr& frequency,
                                 const IDaysBasisPtr& basis, const IBusinessDayConventionPtr& convention)
    : m_FaceValue(faceValue), m_ForecastCurve(Required(forecastCurve)), m_PastFixings(Required(pastFixings)),
      m_Volatility(Required(volatility)), m_DatedDate(datedDate), m_FirstCouponDate(firstCouponDate),
      m_PenultimateCouponDate(penultimateCouponDate), m_MaturityDate(maturityDate),
      m_Frequency(Required(frequency)), m_Basis(Required(basis)), m_Convention(Required(convention))
{
    // The check must come first: DeriveStubs overwrites the stub dates and could drop an
    // impossible one without an error.
    CheckDates();
    DeriveStubs();
}

// Copies the source and swaps the curve, so the dates are neither checked nor derived again;
// fixings, volatility and conventions stay shared with the source.
CRateInstrument::CRateInstrument(const CRateInstrument& source, const boost::shared_ptr<IRate>& forecastCurve)
    : CRateInstrument(source)
{
    m_ForecastCurve = Required(forecastCurve);
}

void CRateInstrument::CheckDates() const
{
    // A whole day of 0 means not given, so the tests on a stub date skip it.
    const int32_t dated = WholeDay(m_DatedDate);
    const int32_t first = WholeDay(m_FirstCouponDate);
    const int32_t penultimate = WholeDay(m_PenultimateCouponDate);
    const int32_t maturity = WholeDay(m_MaturityDate);
    if (maturity < dated)
        throw CInvalidParameterError("Error - the Maturity Date must be greater than the Dated Date", kSource);
    if (first != 0 && (first <= dated || first >= maturity))
        throw CInvalidParameterError("Error - the First Coupon Date must be between the Dated Date and the Maturity Date",
                                     kSource);
    if (first != 0 && penultimate != 0 && first >= penultimate)
        throw CInvalidParameterError("Error - the First Coupon Date must be prior to the Penultimate Coupon Date",
                                     kSource);
    if (penultimate != 0 && penultimate >= maturity)
        throw CInvalidParameterError(
            "Error - the Penultimate Coupon Date must be between the Dated Date and the Maturity Date", kSource);
    if (first != 0 && dated == 0)
        throw CInvalidParameterError(
            "Error - if the First Coupon Date is specified, the Dated Date must also be specified", kSource);
}

void CRateInstrument::DeriveStubs()
{
    const int32_t dated = WholeDay(m_DatedDate);
    if (dated == 0)
        return;
    const int32_t maturity = WholeDay(m_MaturityDate);
    const IPeriodFrequency& f = *m_Frequency;
    // Steps are always counted from one anchor, as the optlet schedule counts its
    // periods, so a derived stub date lies on the schedule the periods follow.
    auto roll = [&f](int32_t anchor, int32_t n) {
        return WholeDay(f.GetNthNextPeriodStartDate(CTamberDate(anchor), n));
    };

    int32_t first = WholeDay(m_FirstCouponDate);
    if (first != 0 && (dated >= first || first >= maturity || dated <= 0))
        first = 0;
    // With a three-month frequency, dated 15 January and first coupon 15 April, one step back
    // lands on the dated date, so there is no stub and the date is cleared.
    if (first != 0 && roll(first, -1) == dated)
        first = 0; // the first period is regular
    int32_t penultimate = WholeDay(m_PenultimateCouponDate);
    if (penultimate != 0 && (dated >= penultimate || penultimate >= maturity))
        penultimate = 0;
    if (penultimate != 0 && roll(penultimate, 1) == maturity)
        penultimate = 0; // the last period is regular
    const bool firstKept = first != 0;
    const bool lastKept = penultimate != 0;
    // A date of 0 makes HasFirstStub or HasLastStub answer false.
    m_FirstCouponDate = CTamberDate(static_cast<double>(first));
    m_PenultimateCouponDate = CTamberDate(static_cast<double>(penultimate));

    const int32_t start = firstKept ? first : dated;
    const int32_t end = lastKept ? penultimate : maturity;
    if (start >= end)
        return;
    // Walks back from the end to see whether the regular part is whole periods; stepping past the
    // start means a stub is still to be placed.
    int32_t back = end;
    for (int32_t k = 1; back > start; ++k)
        back = roll(end, -k);
    if (back == start)
        return; // a whole number of periods

    if (firstKept && !lastKept) {
        // Only the first date is kept, so the odd period goes last: from 15 April by three months
        // to 1 December, the steps reach 15 October, which becomes the penultimate date.
        int32_t last = first;
        int32_t step = first;
        for (int32_t k = 1; (step = roll(first, k)) < maturity; ++k)
            last = step;
        m_PenultimateCouponDate = CTamberDate(static_cast<double>(step == maturity ? 0 : last));
    } else {
        // Otherwise the odd period goes first: dated 10 January with maturity 15 October,
        // three-month steps back reach 15 January, which becomes the first coupon date. A first
        // date kept beside a penultimate date is replaced here. If not even one step fits, the
        // anchor itself becomes the first coupon date.
        const int32_t anchor = lastKept ? penultimate : maturity;
        int32_t last = anchor;
        int32_t step = anchor;
        for (int32_t k = 1; (step = roll(anchor, -k)) > dated; ++k)
            last = step;
        m_FirstCouponDate = CTamberDate(static_cast<double>(step == dated ? 0 : last));
    }
}

bool CRateInstrument::HasFirstStub() const
{
    return m_FirstCouponDate.GetSerial() > 0.0 && WholeDay(m_FirstCouponDate) != WholeDay(m_DatedDate);
}

bool CRateInstrument::HasLastStub() const
{
    return m_PenultimateCouponDate.GetSerial() > 0.0 && WholeDay(m_PenultimateCouponDate) != WholeDay(m_MaturityDate);
}

double CRateInstrument::GetResetRate(const CTamberDate& pricingDate, const CTamberDate& resetDate,
                                     const CTamberDate& periodEnd) const
{
    // Compared by whole day, so an optlet resetting on the pricing day already takes its fixing.
    if (WholeDay(resetDate) <= WholeDay(pricingDate))
        return m_PastFixings->Rate(resetDate);
    const double f = m_ForecastCurve->ForwardRate(pricingDate, resetDate, periodEnd, 365.0);
    // Restated so that the accrual basis' fraction of the period gives the growth the
    // curve gives over its calendar days.
    const double converted = f * m_Basis->BasisDaysInYear(resetDate, periodEnd) / 365.0;
    // Under 30/360, 92 calendar days may count as 90: a forward of 0.05 becomes 0.05 x 360 / 365 x
    // 92 / 90 = 0.050411, and 0.050411 x 90 / 360 matches 0.05 x 92 / 365.
    const double basisDays = m_Basis->DaysBetween(resetDate, periodEnd);
    // A basis can count no days between two dates, as 30/360 does from the 30th to the 31st;
    // returning here avoids a division by zero.
    if (basisDays == 0.0)
        return converted;
    return converted * static_cast<double>(WholeDay(periodEnd) - WholeDay(resetDate)) / basisDays;
}

// Past fixings play no part in the plain rate queries, even for an early date.
double CRateInstrument::GetInstrumentRate(const CTamberDate& date) const { return m_ForecastCurve->Rate(date); }

double CRateInstrument::Rate(const CTamberDate& date) const { return m_ForecastCurve->Rate(date); }

double CRateInstrument::Rate(const CTamberDate& date, const boost::shared_ptr<IPeriodFrequency>& frequency,
                             const boost::shared_ptr<IDaysBasis>& basis) const
{
    return m_ForecastCurve->Rate(date, frequency, basis);
}

double CRateInstrument::DiscountFactor(const CTamberDate& date) const { return m_ForecastCurve->DiscountFactor(date); }

double CRateInstrument::DiscountFactor(const CTamberDate& from, const CTamberDate& to) const
{
    return m_ForecastCurve->DiscountFactor(from, to);
}

double CRateInstrument::ForwardRate(const CTamberDate& start, const CTamberDate& end, double daysInYear) const
{
    return m_ForecastCurve->ForwardRate(start, end, daysInYear);
}

double CRateInstrument::ForwardRate(const CTamberDate& valueDate, const CTamberDate& start, const CTamberDate& end,
                                    double daysInYear) const
{
    return m_ForecastCurve->ForwardRate(valueDate, start, end, daysInYear);
}

double CRateInstrument::ForwardRate(const CTamberDate& valueDate, const CTamberDate& start, const CTamberDate& end,
                                    double days, double daysInYear) const
{
    return m_ForecastCurve->ForwardRate(valueDate, start, end, days, daysInYear);
}

boost::shared_ptr<IRate> CRateInstrument::Shift(double basisPoints) const
{
    // Only the forecast curve moves, so the copy keeps the same past fixings and volatilities.
    return boost::shared_ptr<IRate>(new CRateInstrument(*this, m_ForecastCurve->Shift(basisPoints)));
}

// The curve is held by shared pointer, so other holders of the same curve see the shift too.
void CRateInstrument::ShiftCurve(double basisPoints) { m_ForecastCurve->ShiftCurve(basisPoints); }

} // namespace korrint
