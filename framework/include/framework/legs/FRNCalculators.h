#pragma once
// Calculators of floating-rate notes: the discount-margin solve, and the note's
// value from its coupons and principal changes, discounted on its discount curve
// shifted by the margin (curve mode) or chained from the coupons' own rates
// (iterative mode). Values are amounts in the note's currency.
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include <tovic/Rate.h>
#include <tovic/RootFinder.h>
#include "framework/BondCalculators.h"
#include "framework/RateCalculationMethods.h"

class CFRN;

class IFRNCalculator : public IBondCalculator {
public:
    ~IFRNCalculator() override {}
    // The margin that reproduces clean price plus accrued interest. A solve that
    // does not converge raises CFailedToConverge.
    virtual double CalculateDiscountMargin(CBond* bond, double cleanPrice, double accruedInterest,
                                           const CTamberDate& valueDate, const CTamberDate& settlementDate) = 0;
};

typedef boost::shared_ptr<IFRNCalculator> FRNCalculatorPtr;

class CFRNIterativeCalculator : public IFRNCalculator, public INewtonRaphsonable {
public:
    // iterative false: curve mode (the note's discount rate shifted by the margin);
    // true: iterative mode. The curve argument is kept for the record.
    CFRNIterativeCalculator(const boost::shared_ptr<IRate>& curve, bool iterative);

    double CalculateYield(CBond* bond, double cleanPrice, double accruedInterest, const CTamberDate& valueDate,
                          const CTamberDate& settlementDate) override;
    double CalculateDirtyPrice(CBond* bond, double margin, const CTamberDate& valueDate,
                               const CTamberDate& settlementDate) override;
    double CalculateAccruedInterest(CBond* bond, const CTamberDate& date, bool reporting) override;
    TPriceDerivatives CalculateDerivatives(CBond* bond, const CTamberDate& valueDate,
                                           const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                           double margin) override;
    TRiskMeasures CalculateRiskMeasures(CBond* bond, const CTamberDate& valueDate, const CTamberDate& settlementDate,
                                        double cleanPrice, double dirtyPrice, double margin,
                                        const TPriceDerivatives* derivatives) override;
    double CalculateAccruedDays(CBond* bond, const CTamberDate& date) override;
    double CalculateDiscountMargin(CBond* bond, double cleanPrice, double accruedInterest,
                                   const CTamberDate& valueDate, const CTamberDate& settlementDate) override;

    double Evaluate(double x, int32_t id) override;
    double Derivative(double x, int32_t id) override;

    bool IsIterative() const { return m_Iterative; }

    // For the swap leg valuation, whose leg calculators value a leg without reading
    // the margin: the margin derivatives are then taken at the dirty price passed in
    // rather than by revaluing at shifted margins, with the same arithmetic. Off by
    // default; only meaningful when that dirty price is this calculator's own value.
    void SetValueIgnoresMargin(bool on) { m_ValueIgnoresMargin = on; }
    boost::shared_ptr<IRate> GetCurve() const { return m_Curve; }

protected:
    // The note behind a bond pointer; anything else is refused with the message of
    // this family, naming the calling unit.
    static CFRN* RequireFRN(CBond* bond, const char* source);
    // The base accrued amount, without any conversion.
    double BaseAccruedAmount(CBond* bond, const CTamberDate& date);

private:
    CBond* m_Bond;
    CTamberDate m_ValueDate;
    CTamberDate m_SettlementDate;
    double m_Price;
    double m_AccruedInterest;
    RateCalculationMethodPtr m_RateMethod;
    boost::shared_ptr<IRate> m_Curve;
    bool m_Iterative;
    bool m_ValueIgnoresMargin;
};
