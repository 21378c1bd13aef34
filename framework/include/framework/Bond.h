#pragma once
// The framework's fixed-income instrument: holds every term, derives irregular
// first and last coupon dates, owns its deal map and prices through its calculators.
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
    // Filled by the deal-map factory's builds; read and adjusted in place by the
    // behaviours and calculators.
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

    // Term interfaces.
    CTamberDate GetDatedDate() const override;
    CTamberDate GetFirstCouponDate() const override;
    CTamberDate GetPenultimateCouponDate() const override;
    CTamberDate GetMaturityDate() const override;
    boost::shared_ptr<IPeriodFrequency> GetCouponFrequency() const override { return m_CouponFrequency; }
    boost::shared_ptr<IDaysBasis> GetAccrualBasis() const override { return m_AccrualBasis; }
    boost::shared_ptr<IDaysBasis> GetCouponBasis() const override { return m_CouponBasis; }
    boost::shared_ptr<IBusinessDayConvention> GetBusinessDayConvention() const override { return m_BDC; }
    boost::shared_ptr<IBusinessDayConvention> GetMaturityBDC() const override { return m_MaturityBDC; }
    bool HasFirstStub() const override;
    bool HasLastStub() const override;
    double GetFaceValue() const override;
    double GetCouponRate() const override;
    bool GetEqualCoupons() const override { return m_EqualCoupons; }
    bool GetBuildForward() const override { return m_BuildForward; }
    bool GetAdjustCouponsToEndOfMonth() const override { return m_AdjustToEndOfMonth; }
    boost::shared_ptr<IPeriodFrequency> GetCompoundingFrequency() const override { return m_CompoundingFrequency; }
    CouponAmountCalculatorPtr GetCouponAmountCalculator() const override { return m_CouponAmountCalculator; }
    // The walk that checked the current dates.
    const TScheduleWalk* GetScheduleWalk() const override;

    TPaymentList GetPayments() const override;

    // Setters; those that change the schedule mark the derived dates stale.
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
    boost::shared_ptr<IRate> GetCouponRateSource() const { return m_CouponRate; }
    void SetFaceValue(double faceValue);
    void SetEqualCoupons(bool on);
    void SetAdjustCouponsToEndOfMonth(bool on);
    void SetBuildForward(bool on);
    void SetRiskPriceBasis(int32_t basis) { m_RiskPriceBasis = basis; }
    void SetFinalPeriodRule(int32_t rule) { m_FinalPeriodRule = rule; }

    boost::shared_ptr<IDaysBasis> GetYieldBasis() const { return m_YieldBasis; }
    OffsetConventionPtr GetExDividendConvention() const { return m_ExDividendConvention; }
    PPHRoundingConventionPtr GetRoundingConvention() const { return m_Rounding; }
    AccrualCalculatorPtr GetAccrualCalculator() const { return m_AccrualCalculator; }
    int32_t GetRiskPriceBasis() const { return m_RiskPriceBasis; }
    int32_t GetFinalPeriodRule() const { return m_FinalPeriodRule; }

    // Validates and stores the four dates (0 for a coupon date not given).
    void SetDates(const CTamberDate& dated, const CTamberDate& firstCoupon, const CTamberDate& penultimateCoupon,
                  const CTamberDate& maturity);
    void SetDatesNoStubs(const CTamberDate& dated, const CTamberDate& maturity);
    void SetDatesOneStub(const CTamberDate& dated, const CTamberDate& maturity, const CTamberDate& couponDate,
                         bool isFirst);
    void CheckAllDates(const CTamberDate& dated, const CTamberDate& maturity, const CTamberDate& firstCoupon,
                       const CTamberDate& penultimateCoupon);

    // The last-period behaviour for the bond's current stubs, kept as the member.
    LastPeriodBehaviourPtr GetLastPeriodBehaviour();
    bool IsInFinalPeriod(const CTamberDate& date);
    double PriceFromYield(const CTamberDate& valueDate, const CTamberDate& settlementDate, double yield);

protected:
    void UpdateDates() const;
    void UpdateIfStale() const;
    void FixIrregularSchedule(bool deriveFirst) const;
    int32_t Roll(int32_t serial) const;
    int32_t StepFrom(int32_t serial, int32_t n) const;
    IBondCalculator& ChooseCalculator(const CTamberDate& date);

    boost::shared_ptr<IPeriodFrequency> m_CouponFrequency;
    boost::shared_ptr<IPeriodFrequency> m_CompoundingFrequency;
    CouponAmountCalculatorPtr m_CouponAmountCalculator;
    LastPeriodBehaviourPtr m_LastPeriodBehaviour;
    BondCalculatorPtr m_Calculator;
    BondCalculatorPtr m_FinalPeriodCalculator;
    boost::shared_ptr<IDaysBasis> m_AccrualBasis;
    boost::shared_ptr<IDaysBasis> m_CouponBasis;
    boost::shared_ptr<IDaysBasis> m_YieldBasis;
    boost::shared_ptr<IBusinessDayConvention> m_BDC;
    boost::shared_ptr<IBusinessDayConvention> m_MaturityBDC;
    OffsetConventionPtr m_ExDividendConvention;
    PPHRoundingConventionPtr m_Rounding;
    AccrualCalculatorPtr m_AccrualCalculator;
    boost::shared_ptr<IRate> m_CouponRate;
    double m_FaceValue;
    // Derived lazily from what was given, hence mutable behind const getters.
    mutable CTamberDate m_MaturityDate;
    mutable CTamberDate m_DatedDate;
    mutable CTamberDate m_PenultimateCouponDate;
    mutable CTamberDate m_FirstCouponDate;
    int32_t m_FinalPeriodRule;
    int32_t m_RiskPriceBasis;
    bool m_AdjustToEndOfMonth;
    bool m_EqualCoupons;
    bool m_BuildForward;
    mutable bool m_DatesStale;
    mutable TScheduleWalk m_Walk;
};

typedef boost::shared_ptr<CBond> BondPtr;
