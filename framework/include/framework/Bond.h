#pragma once
// The framework's fixed-income instrument: holds every term as one record, derives
// irregular first and last coupon dates when its schedule terms are set, owns its deal
// map and prices through its calculators.
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include <tovic/Interfaces.h>
#include <tovic/Rate.h>
#include "framework/AccrualCalculators.h"
#include "framework/BondCalculators.h"
#include "framework/BondPriceResult.h"
#include "framework/CouponAmountCalculators.h"
#include "framework/DealMap.h"
#include "framework/InstrumentTerms.h"
#include "framework/LastPeriodBehaviours.h"
#include "framework/OffsetConventions.h"
#include "framework/PriceRounding.h"
#include "framework/ScheduleDates.h"

class CBond : public IInstrument,
              public IBasicBond,
              public IHasPayments,
              public IHasBuildForward,
              public IHasAdjustCouponsToEndOfMonth,
              public IHasCompoundingFrequency,
              public IHasCouponAmountCalculator {
public:
    // Filled by the deal-map factory's builds; read only afterwards.
    CDealMap DealMap;
    CDealMapFactory DealMapFactory;

    CBond();
    ~CBond() override {}

    virtual void SetCalculator(const BondCalculatorPtr& calculator);
    virtual BondCalculatorPtr GetCalculator() const { return m_Calculator; }
    virtual void SetFinalPeriodCalculator(const BondCalculatorPtr& calculator);
    virtual BondCalculatorPtr GetFinalPeriodCalculator() const { return m_FinalPeriodCalculator; }
    // mode 0: input is a clean price; 1: a dirty price; otherwise a yield.
    virtual void Calculate(BondPriceResult& result, const CTamberDate& valueDate, const CTamberDate& settlementDate,
                           double input, int32_t mode);

    // Term interfaces: the record's figures, the dates after any stub derivation.
    CTamberDate GetDatedDate() const override { return m_Terms.DatedDate; }
    CTamberDate GetFirstCouponDate() const override { return m_Terms.FirstCouponDate; }
    CTamberDate GetPenultimateCouponDate() const override { return m_Terms.PenultimateCouponDate; }
    CTamberDate GetMaturityDate() const override { return m_Terms.MaturityDate; }
    boost::shared_ptr<IPeriodFrequency> GetCouponFrequency() const override { return m_Terms.CouponFrequency; }
    boost::shared_ptr<IDaysBasis> GetAccrualBasis() const override { return m_Terms.AccrualBasis; }
    boost::shared_ptr<IDaysBasis> GetCouponBasis() const override { return m_Terms.CouponBasis; }
    boost::shared_ptr<IBusinessDayConvention> GetBusinessDayConvention() const override
    {
        return m_Terms.BusinessDayConvention;
    }
    boost::shared_ptr<IBusinessDayConvention> GetMaturityBDC() const override { return m_Terms.MaturityBDC; }
    bool HasFirstStub() const override { return m_Terms.FirstStub; }
    bool HasLastStub() const override { return m_Terms.LastStub; }
    double GetFaceValue() const override { return m_Terms.FaceValue; }
    double GetCouponRate() const override { return m_Terms.CouponRate; }
    bool GetEqualCoupons() const override { return m_Terms.EqualCoupons; }
    bool GetBuildForward() const override { return m_Terms.BuildForward; }
    bool GetAdjustCouponsToEndOfMonth() const override { return m_Terms.AdjustCouponsToEndOfMonth; }
    boost::shared_ptr<IPeriodFrequency> GetCompoundingFrequency() const override
    {
        return m_Terms.CompoundingFrequency;
    }
    CouponAmountCalculatorPtr GetCouponAmountCalculator() const override { return m_Terms.CouponAmountCalculator; }
    // The walk that derived the current dates.
    const TScheduleWalk* GetScheduleWalk() const override { return &m_Walk; }
    const TInstrumentTerms* GetTerms() const override { return &m_Terms; }
    const TInstrumentTerms& Terms() const { return m_Terms; }

    TPaymentList GetPayments() const override;

    // Setters; those that change the schedule derive the stub dates again.
    void SetCouponFrequency(const boost::shared_ptr<IPeriodFrequency>& f);
    void SetCompoundingFrequency(const boost::shared_ptr<IPeriodFrequency>& f);
    void SetCouponAmountCalculator(const CouponAmountCalculatorPtr& c);
    void SetAccrualBasis(const boost::shared_ptr<IDaysBasis>& b);
    void SetCouponBasis(const boost::shared_ptr<IDaysBasis>& b);
    void SetYieldBasis(const boost::shared_ptr<IDaysBasis>& b);
    void SetBusinessDayConvention(const boost::shared_ptr<IBusinessDayConvention>& c);
    void SetMaturityBDC(const boost::shared_ptr<IBusinessDayConvention>& c);
    void SetExDividendConvention(const OffsetConventionPtr& c);
    void SetRoundingConvention(const PPHRoundingConventionPtr& c);
    void SetAccrualCalculator(const AccrualCalculatorPtr& c);
    void SetCouponRate(const boost::shared_ptr<IRate>& rate);
    // A constant coupon rate: "Error - the Coupon Rate cannot be less than zero" when it
    // is not at least 0.
    void SetCouponRate(double rate);
    boost::shared_ptr<IRate> GetCouponRateSource() const { return m_Terms.CouponRateSource; }
    void SetFaceValue(double faceValue);
    void SetEqualCoupons(bool on);
    void SetAdjustCouponsToEndOfMonth(bool on);
    void SetBuildForward(bool on);
    void SetRiskPriceBasis(int32_t basis) { m_Terms.RiskPriceBasis = basis; Revised(); }
    void SetFinalPeriodRule(int32_t rule) { m_Terms.FinalPeriodRule = rule; Revised(); }

    boost::shared_ptr<IDaysBasis> GetYieldBasis() const { return m_Terms.YieldBasis; }
    OffsetConventionPtr GetExDividendConvention() const { return m_Terms.ExDividendConvention; }
    PPHRoundingConventionPtr GetRoundingConvention() const { return m_Terms.Rounding; }
    AccrualCalculatorPtr GetAccrualCalculator() const { return m_Terms.AccrualCalculator; }
    int32_t GetRiskPriceBasis() const { return m_Terms.RiskPriceBasis; }
    int32_t GetFinalPeriodRule() const { return m_Terms.FinalPeriodRule; }

    // Validates and stores the four dates (0 for a coupon date not given).
    void SetDates(const CTamberDate& dated, const CTamberDate& firstCoupon, const CTamberDate& penultimateCoupon,
                  const CTamberDate& maturity);
    void SetDatesNoStubs(const CTamberDate& dated, const CTamberDate& maturity);
    void SetDatesOneStub(const CTamberDate& dated, const CTamberDate& maturity, const CTamberDate& couponDate,
                         bool isFirst);
    void CheckAllDates(const CTamberDate& dated, const CTamberDate& maturity, const CTamberDate& firstCoupon,
                       const CTamberDate& penultimateCoupon);

    // The last-period behaviour for the bond's current stubs.
    const LastPeriodBehaviourPtr& GetLastPeriodBehaviour() const { return LastPeriodBehaviourFor(m_Terms.LastStub); }
    bool IsInFinalPeriod(const CTamberDate& date) const;
    double PriceFromYield(const CTamberDate& valueDate, const CTamberDate& settlementDate, double yield);
    // The accrued interest per 100 of face at the date, from the bond's accrual calculator.
    double GetAccruedInterest(const CTamberDate& date);

protected:
    // Gives the terms a new revision: every setter ends with it.
    void Revised();
    // Derives the stub dates and the coupon rate at the dated date from what was given.
    void Derive();
    // What a derivation reads, kept so that a refused change leaves the bond as it was:
    // the derivation from them succeeded before, so it is run again.
    struct TDerivedState {
        CTamberDate Dated, First, Penultimate, Maturity;
        boost::shared_ptr<IPeriodFrequency> CouponFrequency;
        bool AdjustCouponsToEndOfMonth;
        bool BuildForward;
    };
    TDerivedState SaveDerived() const;
    // Derives again; when the derivation refuses, the bond is put back as it was.
    void DeriveOrRestore(const TDerivedState& saved);
    void StoreDates(const CTamberDate& dated, const CTamberDate& maturity, const CTamberDate& first,
                    const CTamberDate& penultimate);
    void FixIrregularSchedule(bool deriveFirst, int32_t& first, int32_t& penultimate) const;
    int32_t Roll(int32_t serial) const;
    int32_t StepFrom(int32_t serial, int32_t n) const;
    IBondCalculator& ChooseCalculator(const CTamberDate& date) const;

    TInstrumentTerms m_Terms;
    BondCalculatorPtr m_Calculator;
    BondCalculatorPtr m_FinalPeriodCalculator;
    // The dates as given, from which the stub dates are derived.
    CTamberDate m_GivenDatedDate;
    CTamberDate m_GivenFirstCouponDate;
    CTamberDate m_GivenPenultimateCouponDate;
    CTamberDate m_GivenMaturityDate;
    TScheduleWalk m_Walk;
};

typedef boost::shared_ptr<CBond> BondPtr;
