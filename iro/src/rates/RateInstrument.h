// The underlying of every cap, floor, collar and barrier cap or floor: a floating rate
// with the terms of its reset schedule. It answers the framework's bond term interfaces
// so that an optlet schedule lays its periods out exactly as a bond's coupons, gives the
// rate an optlet is set on, and carries the optlets' volatility curve. As an IRate it is
// its forecast curve.
#pragma once

#include <boost/shared_ptr.hpp>

#include <framework/InstrumentTerms.h>
#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Interfaces.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>

namespace korrint {

class CRateInstrument : public IInstrument, public IRate, public IBasicBond {
public:
    // A first or penultimate date of 0 is not given. The dates are checked
    // (CInvalidParameterError, source RateInstrument), then a stub date the schedule
    // implies is derived: given only the dated and maturity dates, an irregular span gets
    // the first coupon date on the regular schedule rolled back from maturity.
    CRateInstrument(double faceValue, const boost::shared_ptr<IRate>& forecastCurve,
                    const boost::shared_ptr<IRate>& pastFixings, const boost::shared_ptr<IRate>& volatility,
                    const CTamberDate& datedDate, const CTamberDate& firstCouponDate,
                    const CTamberDate& penultimateCouponDate, const CTamberDate& maturityDate,
                    const IPeriodFrequencyPtr& frequency, const IDaysBasisPtr& basis,
                    const IBusinessDayConventionPtr& convention);
    ~CRateInstrument() override { }

    // The rate an optlet priced at pricingDate, reset at resetDate and ending at
    // periodEnd is set on: the past fixing at the reset date when it is on or before the
    // pricing date (whole days), else the forecast curve's forward rate over the period,
    // restated on the accrual basis.
    double GetResetRate(const CTamberDate& pricingDate, const CTamberDate& resetDate,
                        const CTamberDate& periodEnd) const;
    // The optlets' volatilities by reset date.
    const boost::shared_ptr<IRate>& GetVolatility() const { return m_Volatility; }
    const boost::shared_ptr<IRate>& GetForecastCurve() const { return m_ForecastCurve; }
    const boost::shared_ptr<IRate>& GetPastFixings() const { return m_PastFixings; }

    // IInstrument: the forecast curve's rate at the date.
    double GetInstrumentRate(const CTamberDate& date) const override;

    // IRate: the forecast curve's answers.
    double Rate(const CTamberDate& date) const override;
    double Rate(const CTamberDate& date, const boost::shared_ptr<IPeriodFrequency>& frequency,
                const boost::shared_ptr<IDaysBasis>& basis) const override;
    double DiscountFactor(const CTamberDate& date) const override;
    double DiscountFactor(const CTamberDate& from, const CTamberDate& to) const override;
    double ForwardRate(const CTamberDate& start, const CTamberDate& end, double daysInYear) const override;
    double ForwardRate(const CTamberDate& valueDate, const CTamberDate& start, const CTamberDate& end,
                       double daysInYear) const override;
    double ForwardRate(const CTamberDate& valueDate, const CTamberDate& start, const CTamberDate& end, double days,
                       double daysInYear) const override;
    // A new instrument on the forecast curve's own shift; this one is left as it is.
    boost::shared_ptr<IRate> Shift(double basisPoints) const override;
    // Shifts the forecast curve in place.
    void ShiftCurve(double basisPoints) override;

    // The bond terms, the stub dates as derived.
    CTamberDate GetDatedDate() const override { return m_DatedDate; }
    CTamberDate GetFirstCouponDate() const override { return m_FirstCouponDate; }
    CTamberDate GetPenultimateCouponDate() const override { return m_PenultimateCouponDate; }
    CTamberDate GetMaturityDate() const override { return m_MaturityDate; }
    IPeriodFrequencyPtr GetCouponFrequency() const override { return m_Frequency; }
    IDaysBasisPtr GetAccrualBasis() const override { return m_Basis; }
    IDaysBasisPtr GetCouponBasis() const override { return m_Basis; }
    IBusinessDayConventionPtr GetBusinessDayConvention() const override { return m_Convention; }
    IBusinessDayConventionPtr GetMaturityBDC() const override { return m_Convention; }
    // A first stub when a first coupon date is given (or derived) away from the dated
    // date; a last stub likewise for the penultimate date and maturity.
    bool HasFirstStub() const override;
    bool HasLastStub() const override;
    double GetFaceValue() const override { return m_FaceValue; }
    double GetCouponRate() const override { return 0.0; }
    bool GetEqualCoupons() const override { return true; }

private:
    CRateInstrument(const CRateInstrument& source, const boost::shared_ptr<IRate>& forecastCurve);
    void CheckDates() const;
    void DeriveStubs();

    double m_FaceValue;
    boost::shared_ptr<IRate> m_ForecastCurve;
    boost::shared_ptr<IRate> m_PastFixings;
    boost::shared_ptr<IRate> m_Volatility;
    CTamberDate m_DatedDate;
    CTamberDate m_FirstCouponDate;
    CTamberDate m_PenultimateCouponDate;
    CTamberDate m_MaturityDate;
    IPeriodFrequencyPtr m_Frequency;
    IDaysBasisPtr m_Basis;
    IBusinessDayConventionPtr m_Convention;
};

typedef boost::shared_ptr<CRateInstrument> CRateInstrumentPtr;

} // namespace korrint
