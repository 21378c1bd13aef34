#pragma once
// Coupon-amount calculators: turn one coupon event into the amount paid and
// report the rate and face value used.
#include <cstddef>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "framework/DealMap.h"
#include "framework/InstrumentTerms.h"
#include "framework/RateCalculationMethods.h"

#include "framework/ValuationPlan.h"

// A coupon's regular figures.
struct TCouponFigures {
    double Rate;
    double FaceValue;
    double Amount;
};

class ICouponAmountCalculator {
public:
    virtual ~ICouponAmountCalculator() {}
    virtual double CalculateAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                                   double& faceValue) const = 0;
    virtual double CalculateAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event) const
    {
        double rate = 0.0, face = 0.0;
        return CalculateAmount(bond, map, event, rate, face);
    }
    virtual double CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event,
                                             double& rate, double& faceValue) const = 0;
    virtual double CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event,
                                            double& rate, double& faceValue) const = 0;
    virtual double CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event,
                                            double& rate, double& faceValue) const = 0;
    virtual double CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event,
                                           double& rate, double& faceValue) const = 0;
    virtual RateCalculationMethodPtr GetRateCalculationMethod() const = 0;
    virtual void SetRateCalculationMethod(const RateCalculationMethodPtr& method) = 0;

    // Puts into the plan, in order, what the regular amount of each coupon reads,
    // worked out once from the frozen map. A calculator that keeps no terms of its own
    // plans nothing, and PlannedAmounts then asks CalculateAmount each time.
    virtual void PlanAmounts(IBasicBond* bond, const CDealMap& map, const std::vector<const CCouponEvent*>& coupons,
                             TCouponPlan& plan) const;
    // The regular amount, rate and face value of every coupon of the plan on the
    // current rate sources, in the plan's order: what CalculateAmount gives for each.
    virtual void PlannedAmounts(IBasicBond* bond, const CDealMap& map, const TCouponPlan& plan,
                                std::vector<TCouponFigures>& figures) const;
    // Whether any amount reads the map's rate events (its rate method compounds them).
    virtual bool ReadsRateEvents() const;
};

typedef boost::shared_ptr<ICouponAmountCalculator> CouponAmountCalculatorPtr;

// Fixed coupons; the bond's default.
class CNormalCouponAmountCalculator : public ICouponAmountCalculator {
public:
    CNormalCouponAmountCalculator();
    using ICouponAmountCalculator::CalculateAmount;
    double CalculateAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                           double& faceValue) const final;
    // Equal coupons are one amount, worked out once for the plan.
    void PlannedAmounts(IBasicBond* bond, const CDealMap& map, const TCouponPlan& plan,
                        std::vector<TCouponFigures>& figures) const final;
    double CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                                     double& faceValue) const override;
    double CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                                   double& faceValue) const override;
    RateCalculationMethodPtr GetRateCalculationMethod() const override { return m_Method; }
    void SetRateCalculationMethod(const RateCalculationMethodPtr& method) override;

private:
    RateCalculationMethodPtr m_Method;
};

// Face value in force for a coupon, the two lookups the calculators share; each falls
// back on the instrument's face value when the map holds no such event.
double FaceValueOverPeriod(IBasicBond* bond, const CDealMap& map, const CCouponEvent& event);
double FaceValueBeforeEnd(IBasicBond* bond, const CDealMap& map, const CCouponEvent& event);

// The year a coupon period's days are divided by: the basis's coupon-period year at the
// instrument's coupon frequency (Act/365L with annual coupons: 366 when the period holds
// 29 February; Act/Act ICMA: the periods a year times the period's days), the basis year
// without a frequency. Every other basis gives its basis year either way.
double CouponPeriodYear(const IDaysBasis& basis, const IPeriodFrequency* frequency, const CTamberDate& start,
                        const CTamberDate& end);

// Denominator of a stub: the coupon-period year, or with equal coupons the days of the
// accrual period with the rate first divided by the periods per year.
double StubDenominator(IBasicBond* bond, const CCouponEvent& event, double& rate);

// The year a stub pays its rate over, as StubDenominator divides by it: the coupon-period
// year, or with equal coupons the periods per year times the accrual period's days.
double StubYear(IBasicBond* bond, const CCouponEvent& event);

// Sum of the values of virtual coupons folded into a long stub.
double LongFirstStubSum(IBasicBond* bond, const CDealMap& map);
double LongLastStubSum(IBasicBond* bond, const CDealMap& map, bool& found);
