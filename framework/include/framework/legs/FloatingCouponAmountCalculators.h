#pragma once
// Floating coupon-amount calculators of floating-rate notes and swap legs: the
// floating coupon, the coupon accrued from payment date to payment date, and the
// coupon that disappears when the index reaches a level. Each reads the floating terms
// of the instrument's terms record; an instrument without them is refused.
#include <vector>
#include <boost/shared_ptr.hpp>
#include <tovic/Rate.h>
#include "framework/CouponAmountCalculators.h"

class CActualDateLookup;

// What the three floating classes share: the rate calculation method (a new
// compounded method by default) with its accessors, and the regular amount, which is
// planned once from the frozen map and evaluated from the plan; a coupon asked for on
// its own is planned alone. Each class gives only its formula, RegularFigures.
class CFloatingCouponAmountCalculatorBase : public ICouponAmountCalculator {
public:
    RateCalculationMethodPtr GetRateCalculationMethod() const override { return m_Method; }
    void SetRateCalculationMethod(const RateCalculationMethodPtr& method) override;

    double Amount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                  double& faceValue) const final;
    void PlanAmounts(const TInstrumentTerms& terms, const CDealMap& map, const std::vector<uint32_t>& coupons,
                     TCouponPlan& plan) const final;
    void PlannedAmounts(const TInstrumentTerms& terms, const CDealMap& map, const TCouponPlan& plan,
                        const TCouponMarket& market, std::vector<TCouponFigures>& figures) const final;

protected:
    // fromPreviousPayment: a coupon's rate and days run from the previous coupon's
    // payment date (its own accrual start for the first) to its own payment date.
    CFloatingCouponAmountCalculatorBase(const char* source, bool fromPreviousPayment);
    // The figures of a planned coupon from its rate r over x days of the reset basis,
    // its margin and the face value it pays on.
    virtual void RegularFigures(const CCouponEvent& event, const TCouponPlan::TCoupon& coupon, double r, double x,
                                double margin, double face, TCouponFigures& figures) const = 0;
    // The floating terms a stub needs (CInvalidParameterError without them).
    void RequireFloatingTerms(const TInstrumentTerms& terms) const;

    RateCalculationMethodPtr m_Method;
    const char* m_Source;
    bool m_FromPreviousPayment;

private:
    // What each coupon of a plan of many asks: the map's face values and rate events,
    // searched by their own views, and the reset and coupon bases as stretches ask them.
    struct TPlanEvents {
        CEventsOfKind FaceValues;
        CEventsOfKind Rates;
        CStretchBasis ResetBasis;
        CStretchBasis CouponBasis;
    };
    // A coupon's plan without its position; previous payments from the look-up when
    // there is one, else from a walk back over the map; face values and rate events
    // from their views when given, else from the map.
    TCouponPlan::TCoupon PlanCoupon(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event,
                                    CActualDateLookup* payments, const TPlanEvents* events, TCouponPlan& plan) const;
    void FiguresOf(const TInstrumentTerms& terms, const CDealMap& map, const TCouponPlan& plan,
                   const TCouponPlan::TCoupon& coupon, const CCouponEvent& event, const CRateValues& values,
                   const IRate& margin, TCouponFigures& figures) const;
    void RequirePlanTerms(const TInstrumentTerms& terms) const;
};

// Floating-rate notes and swap legs: the period's rate, rescaled from the reset
// basis to the coupon basis and to the days the rate covers, plus the margin.
class CFRNCouponAmountCalculator : public CFloatingCouponAmountCalculatorBase {
public:
    CFRNCouponAmountCalculator();
    double ShortFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                            double& faceValue) const override;
    double LongFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                           double& faceValue) const override;
    double ShortLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                           double& faceValue) const override;
    double LongLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                          double& faceValue) const override;

protected:
    void RegularFigures(const CCouponEvent& event, const TCouponPlan::TCoupon& coupon, double r, double x,
                        double margin, double face, TCouponFigures& figures) const override;
};

// Floating coupons accrued from the previous coupon's payment date to this one's.
class CQDRXCouponAmountCalculator : public CFloatingCouponAmountCalculatorBase {
public:
    CQDRXCouponAmountCalculator();
    double ShortFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                            double& faceValue) const override;
    double LongFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                           double& faceValue) const override;
    double ShortLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                           double& faceValue) const override;
    double LongLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                          double& faceValue) const override;

protected:
    void RegularFigures(const CCouponEvent& event, const TCouponPlan::TCoupon& coupon, double r, double x,
                        double margin, double face, TCouponFigures& figures) const override;
};

// Pays nothing for a period whose rate reaches the knock-out level; pays the paid
// rate, when one is set, in every other period. Either pointer may be empty.
class CKnockoutCouponCalculator : public CFloatingCouponAmountCalculatorBase {
public:
    CKnockoutCouponCalculator(const boost::shared_ptr<IRate>& knockoutLevel, const boost::shared_ptr<IRate>& paidRate);
    double ShortFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                            double& faceValue) const override;
    double LongFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                           double& faceValue) const override;
    double ShortLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                           double& faceValue) const override;
    double LongLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                          double& faceValue) const override;
    boost::shared_ptr<IRate> GetKnockoutLevel() const { return m_Level; }
    boost::shared_ptr<IRate> GetPaidRate() const { return m_PaidRate; }

protected:
    void RegularFigures(const CCouponEvent& event, const TCouponPlan::TCoupon& coupon, double r, double x,
                        double margin, double face, TCouponFigures& figures) const override;

private:
    bool KnockedOut(const CCouponEvent& event, double rate) const;
    // The paid rate when one is set, else the rate plus the margin.
    double PaidOrWithMargin(const CCouponEvent& event, double rate, double margin) const;

    boost::shared_ptr<IRate> m_Level;
    boost::shared_ptr<IRate> m_PaidRate;
};
