#pragma once
// How the final coupon period enters the compound-yield price: a regular period
// contributes nothing, an odd one its fraction, count, coupon and exponent shifts.
// Thin adapters over the maths of BondMaths.h.
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include "framework/AccrualCalculators.h"

class CBond;

class ILastPeriodBehaviour {
public:
    virtual ~ILastPeriodBehaviour() {}
    virtual double GetLastPeriodFraction(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetLastPeriodCount(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetFinalCoupon(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetPriceExponentShift(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetDerivativeExponentShift(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetAccruedAmount(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetAccruedInterest(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetAccruedDays(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    // Whether the behaviour is the one for an irregular last period.
    virtual bool ForLastStub() const = 0;
};

typedef boost::shared_ptr<ILastPeriodBehaviour> LastPeriodBehaviourPtr;

// The accrued figures of a final period, through the accrual calculator of its shape.
template <class Accrual>
class CAccruingLastPeriodBehaviour : public ILastPeriodBehaviour {
public:
    double GetAccruedAmount(const CBond* b, const CTamberDate& d) const override
    {
        return m_Accrual.GetAccruedAmount(b, d);
    }
    double GetAccruedInterest(const CBond* b, const CTamberDate& d) const override
    {
        return m_Accrual.GetAccruedInterest(b, d);
    }
    double GetAccruedDays(const CBond* b, const CTamberDate& d) const override { return m_Accrual.GetAccruedDays(b, d); }

private:
    Accrual m_Accrual;
};

class CNormalLastPeriodBehaviour : public CAccruingLastPeriodBehaviour<CNormalLastCouponAccrualCalculator> {
public:
    double GetLastPeriodFraction(const CBond*, const CTamberDate&) const override { return 0.0; }
    double GetLastPeriodCount(const CBond*, const CTamberDate&) const override { return 0.0; }
    double GetFinalCoupon(const CBond*, const CTamberDate&) const override { return 0.0; }
    double GetPriceExponentShift(const CBond*, const CTamberDate&) const override { return 0.0; }
    double GetDerivativeExponentShift(const CBond*, const CTamberDate&) const override { return 0.0; }
    bool ForLastStub() const override { return false; }
};

class COddLastPeriodBehaviour : public CAccruingLastPeriodBehaviour<CStubLastCouponAccrualCalculator> {
public:
    double GetLastPeriodFraction(const CBond* bond, const CTamberDate& settlementDate) const override;
    double GetLastPeriodCount(const CBond* bond, const CTamberDate& settlementDate) const override;
    double GetFinalCoupon(const CBond* bond, const CTamberDate& settlementDate) const override;
    double GetPriceExponentShift(const CBond* bond, const CTamberDate& settlementDate) const override;
    double GetDerivativeExponentShift(const CBond* bond, const CTamberDate& settlementDate) const override;
    bool ForLastStub() const override { return true; }
};

// The behaviour of a bond's final period: the odd one with a last stub. The
// behaviours hold nothing, so one of each, made once, serves every bond.
const LastPeriodBehaviourPtr& LastPeriodBehaviourFor(bool lastStub);
