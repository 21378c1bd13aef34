#pragma once
// How the final coupon period enters the compound-yield price: a regular period
// contributes nothing, an odd one its fraction, count, coupon and exponent shifts.
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include "framework/AccrualCalculators.h"

class CBond;

class ILastPeriodBehaviour {
public:
    virtual ~ILastPeriodBehaviour() {}
    virtual double GetLastPeriodFraction(CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetLastPeriodCount(CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetFinalCoupon(CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetPriceExponentShift(CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetDerivativeExponentShift(CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetAccruedAmount(CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetAccruedInterest(CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetAccruedDays(CBond* bond, const CTamberDate& settlementDate) const = 0;
    // Whether the behaviour is the one for an irregular last period.
    virtual bool ForLastStub() const = 0;
};

typedef boost::shared_ptr<ILastPeriodBehaviour> LastPeriodBehaviourPtr;

class CNormalLastPeriodBehaviour : public ILastPeriodBehaviour {
public:
    double GetLastPeriodFraction(CBond*, const CTamberDate&) const override { return 0.0; }
    double GetLastPeriodCount(CBond*, const CTamberDate&) const override { return 0.0; }
    double GetFinalCoupon(CBond*, const CTamberDate&) const override { return 0.0; }
    double GetPriceExponentShift(CBond*, const CTamberDate&) const override { return 0.0; }
    double GetDerivativeExponentShift(CBond*, const CTamberDate&) const override { return 0.0; }
    double GetAccruedAmount(CBond* b, const CTamberDate& d) const override { return m_Accrual.GetAccruedAmount(b, d); }
    double GetAccruedInterest(CBond* b, const CTamberDate& d) const override
    {
        return m_Accrual.GetAccruedInterest(b, d);
    }
    double GetAccruedDays(CBond* b, const CTamberDate& d) const override { return m_Accrual.GetAccruedDays(b, d); }
    bool ForLastStub() const override { return false; }

private:
    CNormalLastCouponAccrualCalculator m_Accrual;
};

class COddLastPeriodBehaviour : public ILastPeriodBehaviour {
public:
    double GetLastPeriodFraction(CBond* bond, const CTamberDate& settlementDate) const override;
    double GetLastPeriodCount(CBond* bond, const CTamberDate& settlementDate) const override;
    double GetFinalCoupon(CBond* bond, const CTamberDate& settlementDate) const override;
    double GetPriceExponentShift(CBond* bond, const CTamberDate& settlementDate) const override;
    double GetDerivativeExponentShift(CBond* bond, const CTamberDate& settlementDate) const override;
    double GetAccruedAmount(CBond* b, const CTamberDate& d) const override { return m_Accrual.GetAccruedAmount(b, d); }
    double GetAccruedInterest(CBond* b, const CTamberDate& d) const override
    {
        return m_Accrual.GetAccruedInterest(b, d);
    }
    double GetAccruedDays(CBond* b, const CTamberDate& d) const override { return m_Accrual.GetAccruedDays(b, d); }
    bool ForLastStub() const override { return true; }

private:
    double VirtualCountAfter(CBond* bond, const CTamberDate& settlementDate) const;
    CStubLastCouponAccrualCalculator m_Accrual;
};
