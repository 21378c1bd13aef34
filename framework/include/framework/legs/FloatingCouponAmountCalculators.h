#pragma once
// Floating coupon-amount calculators of floating-rate notes and swap legs: the
// floating coupon, the coupon accrued from payment date to payment date, and the
// coupon that disappears when the index reaches a level. Kept apart from the
// fixed calculator because they need the note type of the legs part.
#include <boost/shared_ptr.hpp>
#include <tovic/Rate.h>
#include "framework/CouponAmountCalculators.h"

// What the three floating classes share: the rate calculation method (a new
// compounded method by default) and its accessors.
class CFloatingCouponAmountCalculatorBase : public ICouponAmountCalculator {
public:
    RateCalculationMethodPtr GetRateCalculationMethod() const override { return m_Method; }
    void SetRateCalculationMethod(const RateCalculationMethodPtr& method) override;

protected:
    CFloatingCouponAmountCalculatorBase();
    RateCalculationMethodPtr m_Method;
};

// Floating-rate notes and swap legs: the period's rate, rescaled from the reset
// basis to the coupon basis and to the days the rate covers, plus the margin.
class CFRNCouponAmountCalculator : public CFloatingCouponAmountCalculatorBase {
public:
    using ICouponAmountCalculator::CalculateAmount;
    double CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                           double& faceValue) const override;
    double CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                     double& faceValue) const override;
    double CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                   double& faceValue) const override;
    // Recorded for exactly this class on exactly a note with the compounded method.
    bool RecordAmounts(IBasicBond* bond, const CDealMap& map, TCouponAmountRecord& record) const override;
    bool ReplayAmounts(IBasicBond* bond, const CDealMap& map, TCouponAmountRecord& record) const override;
};

// Floating coupons accrued from the previous coupon's payment date to this one's.
class CQDRXCouponAmountCalculator : public CFloatingCouponAmountCalculatorBase {
public:
    using ICouponAmountCalculator::CalculateAmount;
    double CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                           double& faceValue) const override;
    double CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                     double& faceValue) const override;
    double CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                   double& faceValue) const override;
};

// Pays nothing for a period whose rate reaches the knock-out level; pays the paid
// rate, when one is set, in every other period. Either pointer may be empty.
class CKnockoutCouponCalculator : public CFloatingCouponAmountCalculatorBase {
public:
    CKnockoutCouponCalculator(const boost::shared_ptr<IRate>& knockoutLevel, const boost::shared_ptr<IRate>& paidRate);
    using ICouponAmountCalculator::CalculateAmount;
    double CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                           double& faceValue) const override;
    double CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                     double& faceValue) const override;
    double CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                   double& faceValue) const override;
    boost::shared_ptr<IRate> GetKnockoutLevel() const { return m_Level; }
    boost::shared_ptr<IRate> GetPaidRate() const { return m_PaidRate; }

private:
    bool KnockedOut(const CCouponEvent& event, double rate) const;
    // The paid rate when one is set, else the rate plus the margin.
    double PaidOrWithMargin(const CCouponEvent& event, double rate, double margin) const;

    boost::shared_ptr<IRate> m_Level;
    boost::shared_ptr<IRate> m_PaidRate;
};
