#pragma once
// Accrued interest by shape of coupon period, and the broken first period of the
// compound-yield price.
#include <tovic/TamberDate.h>
#include "framework/PriceRecords.h"
#include "framework/DealMapEvents.h"

class CBond;

class IAccrualCalculator {
public:
    virtual ~IAccrualCalculator() {}
    virtual double GetAccruedAmount(CBond* bond, const CTamberDate& date) const = 0;
    virtual double GetAccruedInterest(CBond* bond, const CTamberDate& date) const = 0;
    virtual double GetReportedAccruedInterest(CBond* bond, const CTamberDate& date) const
    {
        return GetAccruedInterest(bond, date);
    }
    virtual double GetAccruedDays(CBond* bond, const CTamberDate& date) const = 0;
};

typedef boost::shared_ptr<IAccrualCalculator> AccrualCalculatorPtr;

// Regular periods; the bond's default.
class CNormalCouponAccrualCalculator : public IAccrualCalculator {
public:
    double GetAccruedAmount(CBond* bond, const CTamberDate& date) const override;
    double GetAccruedInterest(CBond* bond, const CTamberDate& date) const override;
    double GetAccruedDays(CBond* bond, const CTamberDate& date) const override;

private:
    double Accrued(CBond* bond, const CTamberDate& date, bool amount) const;
};

// A date inside an irregular first period.
class CStubFirstAccrualCalculator : public IAccrualCalculator {
public:
    double GetAccruedAmount(CBond* bond, const CTamberDate& date) const override;
    double GetAccruedInterest(CBond* bond, const CTamberDate& date) const override;
    double GetAccruedDays(CBond* bond, const CTamberDate& date) const override;
};

// A date inside an irregular last period.
class CStubLastCouponAccrualCalculator : public IAccrualCalculator {
public:
    double GetAccruedAmount(CBond* bond, const CTamberDate& date) const override;
    double GetAccruedInterest(CBond* bond, const CTamberDate& date) const override;
    double GetAccruedDays(CBond* bond, const CTamberDate& date) const override;

private:
    double Accrued(CBond* bond, const CTamberDate& date, bool amount) const;
};

// A regular final period accrues through the normal calculator; this one adds nothing.
class CNormalLastCouponAccrualCalculator : public IAccrualCalculator {
public:
    double GetAccruedAmount(CBond*, const CTamberDate&) const override { return 0.0; }
    double GetAccruedInterest(CBond*, const CTamberDate&) const override { return 0.0; }
    double GetAccruedDays(CBond*, const CTamberDate&) const override { return 0.0; }
};

class IFirstPeriodCalculator {
public:
    virtual ~IFirstPeriodCalculator() {}
    virtual double GetFirstPeriodDiscount(CBond* bond, const CTamberDate& settlementDate, double yield) const = 0;
    virtual double GetFirstPeriodFraction(CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetQuasiCouponCount(CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual TPriceDerivatives CalculateDerivatives(CBond* bond, const CTamberDate& valueDate,
                                                   const CTamberDate& settlementDate, double cleanPrice,
                                                   double dirtyPrice, double yield) const = 0;
    virtual double GetFirstCouponAmount(CBond* bond, const CCouponEvent* event, const CTamberDate& valueDate,
                                        const CTamberDate& settlementDate) const = 0;
    virtual double GetCouponAmount(CBond* bond, const CCouponEvent* event, const CTamberDate& valueDate,
                                   const CTamberDate& settlementDate) const = 0;
    // Whether CalculateDerivatives works the derivatives from the compound-yield price
    // setup (DerivativesFromSetup), so that a setup already made may serve it.
    virtual bool DerivesFromPriceSetup() const { return false; }
};

class CCompoundingInterestFirstPeriodCalculator : public IFirstPeriodCalculator {
public:
    double GetFirstPeriodDiscount(CBond* bond, const CTamberDate& settlementDate, double yield) const override;
    double GetFirstPeriodFraction(CBond* bond, const CTamberDate& settlementDate) const override;
    double GetQuasiCouponCount(CBond* bond, const CTamberDate& settlementDate) const override;
    TPriceDerivatives CalculateDerivatives(CBond* bond, const CTamberDate& valueDate,
                                           const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                           double yield) const final;
    bool DerivesFromPriceSetup() const final { return true; }
    double GetFirstCouponAmount(CBond*, const CCouponEvent* event, const CTamberDate&, const CTamberDate&) const override
    {
        return event->Percentage;
    }
    double GetCouponAmount(CBond*, const CCouponEvent* event, const CTamberDate&, const CTamberDate&) const override
    {
        return event->Percentage;
    }
};

// The coupon terms of the compound-yield price at a settlement date: the number n
// of regular periods still to discount and the first, second and later coupons.
struct TCouponTerms {
    int32_t N;
    double C1, C2, C3;
    double F;
};
TCouponTerms CollectCouponTerms(CBond* bond, const IFirstPeriodCalculator* firstPeriod, const CTamberDate& settlementDate,
                                double lastPeriodCount);

// Everything of the compound-yield price that does not depend on the yield, so a
// solve reads the deal map once.
struct TPriceSetup {
    TCouponTerms terms;
    double c, p, x;
    double L3, L4, L5;
};
TPriceSetup MakePriceSetup(CBond* bond, const IFirstPeriodCalculator* firstPeriod, const CTamberDate& settlementDate);
double PriceFromSetup(const TPriceSetup& setup, double yield);
TPriceDerivatives DerivativesFromSetup(const TPriceSetup& setup, double yield, double dirtyPrice);
