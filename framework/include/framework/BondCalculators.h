#pragma once
// Calculator interfaces of bond-like instruments and the compound-yield calculator.
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include <tovic/RootFinder.h>
#include "framework/AccrualCalculators.h"

class CBond;
class IFirstPeriodCalculator;

#include "framework/PriceRecords.h"


class IBondCalculator {
public:
    virtual ~IBondCalculator() {}
    virtual double CalculateYield(CBond* bond, double cleanPrice, double accruedInterest, const CTamberDate& valueDate,
                                  const CTamberDate& settlementDate) = 0;
    virtual double CalculateDirtyPrice(CBond* bond, double yield, const CTamberDate& valueDate,
                                       const CTamberDate& settlementDate) = 0;
    virtual double CalculateAccruedInterest(CBond* bond, const CTamberDate& date, bool reporting) = 0;
    virtual TPriceDerivatives CalculateDerivatives(CBond* bond, const CTamberDate& valueDate,
                                                   const CTamberDate& settlementDate, double cleanPrice,
                                                   double dirtyPrice, double yield) = 0;
    virtual TRiskMeasures CalculateRiskMeasures(CBond* bond, const CTamberDate& valueDate,
                                                const CTamberDate& settlementDate, double cleanPrice,
                                                double dirtyPrice, double yield,
                                                const TPriceDerivatives* derivatives) = 0;
    virtual double CalculateAccruedDays(CBond* bond, const CTamberDate& date) = 0;
    // While on, one price setup per bond and settlement date may serve the price, the
    // yield and the derivatives: for a caller that changes neither the bond nor its
    // deal map in the meantime, as one pricing of the bond does. Returns whether it was
    // on; a calculator that keeps no setup ignores it.
    virtual bool HoldPriceSetup(bool) { return false; }
};

typedef boost::shared_ptr<IBondCalculator> BondCalculatorPtr;

// Holds a calculator's price setup for as long as it lives.
class CPriceSetupHold {
public:
    explicit CPriceSetupHold(IBondCalculator& calculator)
        : m_Calculator(calculator), m_WasHolding(calculator.HoldPriceSetup(true))
    {
    }
    ~CPriceSetupHold() { m_Calculator.HoldPriceSetup(m_WasHolding); }
    CPriceSetupHold(const CPriceSetupHold&) = delete;
    CPriceSetupHold& operator=(const CPriceSetupHold&) = delete;

private:
    IBondCalculator& m_Calculator;
    bool m_WasHolding;
};

class CCompoundYieldCalculator : public IBondCalculator, public INewtonRaphsonable {
public:
    CCompoundYieldCalculator();

    double CalculateYield(CBond* bond, double cleanPrice, double accruedInterest, const CTamberDate& valueDate,
                          const CTamberDate& settlementDate) override;
    double CalculateDirtyPrice(CBond* bond, double yield, const CTamberDate& valueDate,
                               const CTamberDate& settlementDate) override;
    double CalculateAccruedInterest(CBond* bond, const CTamberDate& date, bool reporting) override;
    TPriceDerivatives CalculateDerivatives(CBond* bond, const CTamberDate& valueDate,
                                           const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                           double yield) override;
    TRiskMeasures CalculateRiskMeasures(CBond* bond, const CTamberDate& valueDate, const CTamberDate& settlementDate,
                                        double cleanPrice, double dirtyPrice, double yield,
                                        const TPriceDerivatives* derivatives) override;
    double CalculateAccruedDays(CBond* bond, const CTamberDate& date) override;
    bool HoldPriceSetup(bool on) override;

    double Evaluate(double x, int32_t id) override;
    double Derivative(double x, int32_t id) override;

    const boost::shared_ptr<IFirstPeriodCalculator>& GetFirstPeriodCalculator() const { return m_FirstPeriod; }

private:
    const TPriceSetup& HeldSetup(CBond* bond, const CTamberDate& settlementDate);

    boost::shared_ptr<IFirstPeriodCalculator> m_FirstPeriod;
    CBond* m_Bond;
    CTamberDate m_SettlementDate;
    double m_LastPrice;
    double m_AccruedInterest;
    // Yield-independent terms cached for the duration of one solve.
    bool m_Solving;
    bool m_SetupIsOwn;
    TPriceSetup m_Setup;
    bool m_Holding;
    bool m_HaveHeld;
    const CBond* m_HeldBond;
    double m_HeldDate;
    TPriceSetup m_Held;
};

// Discounting helpers shared by the yield and first-period calculators.
// Per-period factor of a yield with c compounding and p coupon periods a year.
double PerPeriodDiscountFactor(double yield, double c, double p);
// Its first and second derivatives by the yield (a fraction).
void PerPeriodDiscountSlopes(double yield, double c, double p, double v, double& dv, double& d2v);
// Face value in force at the settlement date.
double FaceValueAtSettlement(CBond* bond, const CTamberDate& settlementDate);
