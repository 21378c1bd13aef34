#pragma once
// Calculator interfaces of bond-like instruments and the compound-yield calculator.
// The calculators keep nothing between calls: one may serve any number of bonds.
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include <tovic/RootFinder.h>
#include "framework/AccrualCalculators.h"
#include "framework/PriceRecords.h"

class CBond;
class IFirstPeriodCalculator;

class IBondCalculator {
public:
    virtual ~IBondCalculator() {}
    virtual double CalculateYield(CBond* bond, double cleanPrice, double accruedInterest, const CTamberDate& valueDate,
                                  const CTamberDate& settlementDate) = 0;
    virtual double CalculateDirtyPrice(const CBond* bond, double yield, const CTamberDate& valueDate,
                                       const CTamberDate& settlementDate) = 0;
    virtual double CalculateAccruedInterest(const CBond* bond, const CTamberDate& date, bool reporting) = 0;
    virtual TPriceDerivatives CalculateDerivatives(const CBond* bond, const CTamberDate& valueDate,
                                                   const CTamberDate& settlementDate, double cleanPrice,
                                                   double dirtyPrice, double yield) = 0;
    virtual TRiskMeasures CalculateRiskMeasures(const CBond* bond, const CTamberDate& valueDate,
                                                const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                                double yield, const TPriceDerivatives* derivatives) = 0;
    virtual double CalculateAccruedDays(const CBond* bond, const CTamberDate& date) = 0;
};

typedef boost::shared_ptr<IBondCalculator> BondCalculatorPtr;

// The price from a yield by compound discounting, the yield from a price by a bracketed
// solve over every yield above -100% a compounding period; the solve lives in the call,
// not in the calculator.
class CCompoundYieldCalculator : public IBondCalculator, public INewtonRaphsonable {
public:
    CCompoundYieldCalculator();

    double CalculateYield(CBond* bond, double cleanPrice, double accruedInterest, const CTamberDate& valueDate,
                          const CTamberDate& settlementDate) override;
    double CalculateDirtyPrice(const CBond* bond, double yield, const CTamberDate& valueDate,
                               const CTamberDate& settlementDate) override;
    double CalculateAccruedInterest(const CBond* bond, const CTamberDate& date, bool reporting) override;
    TPriceDerivatives CalculateDerivatives(const CBond* bond, const CTamberDate& valueDate,
                                           const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                           double yield) override;
    TRiskMeasures CalculateRiskMeasures(const CBond* bond, const CTamberDate& valueDate,
                                        const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                        double yield, const TPriceDerivatives* derivatives) override;
    double CalculateAccruedDays(const CBond* bond, const CTamberDate& date) override;

    // The solve works on a setup of its own; a calculator asked directly has no bond to
    // price and answers 0.0.
    double Evaluate(double, int32_t) override { return 0.0; }
    double Derivative(double, int32_t) override { return 0.0; }

    const boost::shared_ptr<IFirstPeriodCalculator>& GetFirstPeriodCalculator() const { return m_FirstPeriod; }

private:
    boost::shared_ptr<IFirstPeriodCalculator> m_FirstPeriod;
};
