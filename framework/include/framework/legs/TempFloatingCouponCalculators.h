#pragma once
// TEMPORARY: floating, QDRX and knock-out coupon-amount calculators for the leg
// makers until the framework's own CFRNCouponAmountCalculator,
// CQDRXCouponAmountCalculator and CKnockoutCouponCalculator exist. Replace the
// CTemp... names in the leg factory with those and delete this file and its source.
#include <boost/shared_ptr.hpp>
#include <tovic/Rate.h>
#include "framework/CouponAmountCalculators.h"

class CTempFRNCouponAmountCalculator : public ICouponAmountCalculator {
public:
    CTempFRNCouponAmountCalculator();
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
    RateCalculationMethodPtr GetRateCalculationMethod() const override { return m_Method; }
    void SetRateCalculationMethod(const RateCalculationMethodPtr& method) override;

protected:
    // The regular amount up to and including the coupon margin.
    double RegularRate(IBasicBond* bond, const CDealMap& map, const CCouponEvent& event, const char* source,
                       double& a, double& c, double& face) const;
    RateCalculationMethodPtr m_Method;
};

// Accrues from the previous coupon's payment date to this one's.
class CTempQDRXCouponAmountCalculator : public CTempFRNCouponAmountCalculator {
public:
    using ICouponAmountCalculator::CalculateAmount;
    double CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                           double& faceValue) const override;
};

// Pays nothing for a period whose rate reaches the knock-out level; pays the paid
// rate, when one is set, in every other period.
class CTempKnockoutCouponCalculator : public CTempFRNCouponAmountCalculator {
public:
    CTempKnockoutCouponCalculator(const boost::shared_ptr<IRate>& knockoutLevel,
                                  const boost::shared_ptr<IRate>& paidRate);
    using ICouponAmountCalculator::CalculateAmount;
    double CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                           double& faceValue) const override;
    boost::shared_ptr<IRate> GetKnockoutLevel() const { return m_Level; }
    boost::shared_ptr<IRate> GetPaidRate() const { return m_PaidRate; }

private:
    boost::shared_ptr<IRate> m_Level;
    boost::shared_ptr<IRate> m_PaidRate;
};
