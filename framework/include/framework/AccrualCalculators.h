#pragma once
// Accrued interest by shape of coupon period, and the broken first period of the
// compound-yield price: thin adapters over the maths of BondMaths.h.
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include "framework/BondMaths.h"
#include "framework/DealMapEvents.h"
#include "framework/PriceRecords.h"

class CBond;

class IAccrualCalculator {
public:
    virtual ~IAccrualCalculator() {}
    // The figures on a bond's terms and deal map.
    virtual double AccruedAmount(const qvfw::TBondView& bond, const CTamberDate& date) const = 0;
    virtual double AccruedInterest(const qvfw::TBondView& bond, const CTamberDate& date) const = 0;
    virtual double ReportedAccruedInterest(const qvfw::TBondView& bond, const CTamberDate& date) const
    {
        return AccruedInterest(bond, date);
    }
    virtual double AccruedDays(const qvfw::TBondView& bond, const CTamberDate& date) const = 0;

    // The same of a bond ("Error - the accrual calculation needs a bond" for none).
    double GetAccruedAmount(const CBond* bond, const CTamberDate& date) const;
    double GetAccruedInterest(const CBond* bond, const CTamberDate& date) const;
    double GetReportedAccruedInterest(const CBond* bond, const CTamberDate& date) const;
    double GetAccruedDays(const CBond* bond, const CTamberDate& date) const;
};

typedef boost::shared_ptr<IAccrualCalculator> AccrualCalculatorPtr;

// The three figures of one accrual routine of BondMaths.h.
template <double (*Accrued)(const qvfw::TBondView&, const CTamberDate&, qvfw::EAccrualFigure)>
class CFigureAccrualCalculator : public IAccrualCalculator {
public:
    double AccruedAmount(const qvfw::TBondView& bond, const CTamberDate& date) const override
    {
        return Accrued(bond, date, qvfw::ACCRUED_AMOUNT);
    }
    double AccruedInterest(const qvfw::TBondView& bond, const CTamberDate& date) const override
    {
        return Accrued(bond, date, qvfw::ACCRUED_INTEREST);
    }
    double AccruedDays(const qvfw::TBondView& bond, const CTamberDate& date) const override
    {
        return Accrued(bond, date, qvfw::ACCRUED_DAYS);
    }
};

// Regular periods; the bond's default.
class CNormalCouponAccrualCalculator : public CFigureAccrualCalculator<qvfw::NormalAccrued> {};

// A date inside an irregular first period.
class CStubFirstAccrualCalculator : public CFigureAccrualCalculator<qvfw::FirstStubAccrued> {};

// A date inside an irregular last period.
class CStubLastCouponAccrualCalculator : public CFigureAccrualCalculator<qvfw::LastStubAccrued> {};

// A regular final period accrues through the normal calculator; this one adds nothing.
class CNormalLastCouponAccrualCalculator : public IAccrualCalculator {
public:
    double AccruedAmount(const qvfw::TBondView&, const CTamberDate&) const override { return 0.0; }
    double AccruedInterest(const qvfw::TBondView&, const CTamberDate&) const override { return 0.0; }
    double AccruedDays(const qvfw::TBondView&, const CTamberDate&) const override { return 0.0; }
};

class IFirstPeriodCalculator {
public:
    virtual ~IFirstPeriodCalculator() {}
    virtual double GetFirstPeriodDiscount(const CBond* bond, const CTamberDate& settlementDate, double yield) const = 0;
    virtual double GetFirstPeriodFraction(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual double GetQuasiCouponCount(const CBond* bond, const CTamberDate& settlementDate) const = 0;
    virtual TPriceDerivatives CalculateDerivatives(const CBond* bond, const CTamberDate& valueDate,
                                                   const CTamberDate& settlementDate, double cleanPrice,
                                                   double dirtyPrice, double yield) const = 0;
    virtual double GetFirstCouponAmount(const CBond* bond, const CCouponEvent* event, const CTamberDate& valueDate,
                                        const CTamberDate& settlementDate) const = 0;
    virtual double GetCouponAmount(const CBond* bond, const CCouponEvent* event, const CTamberDate& valueDate,
                                   const CTamberDate& settlementDate) const = 0;
};

class CCompoundingInterestFirstPeriodCalculator : public IFirstPeriodCalculator {
public:
    double GetFirstPeriodDiscount(const CBond* bond, const CTamberDate& settlementDate, double yield) const override;
    double GetFirstPeriodFraction(const CBond* bond, const CTamberDate& settlementDate) const override;
    double GetQuasiCouponCount(const CBond* bond, const CTamberDate& settlementDate) const override;
    TPriceDerivatives CalculateDerivatives(const CBond* bond, const CTamberDate& valueDate,
                                           const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                           double yield) const override;
    double GetFirstCouponAmount(const CBond*, const CCouponEvent* event, const CTamberDate&,
                                const CTamberDate&) const override
    {
        return event->Percentage;
    }
    double GetCouponAmount(const CBond*, const CCouponEvent* event, const CTamberDate&,
                           const CTamberDate&) const override
    {
        return event->Percentage;
    }
};
