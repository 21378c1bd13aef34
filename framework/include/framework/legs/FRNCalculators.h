#pragma once
// Calculators of floating-rate notes: the discount-margin solve, and the note's
// value from its coupons and principal changes, discounted on a curve shifted by the
// margin (curve mode) or chained from the coupons' own rates (iterative mode). Values
// are amounts in the note's currency. The calculators keep nothing between calls and
// write nothing into the note: one may price any number of notes, and one note may be
// priced by several calculators at once.
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <tovic/Rate.h>
#include <tovic/RootFinder.h>
#include "framework/BondCalculators.h"
#include "framework/RateCalculationMethods.h"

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
    // iterative false (the default): curve mode, on the curve shifted by the margin;
    // true: iterative mode. The curve discounts in curve mode; without one the
    // instrument's discount rate does.
    explicit CFRNIterativeCalculator(const boost::shared_ptr<IRate>& curve, bool iterative = false);

    double CalculateYield(CBond* bond, double cleanPrice, double accruedInterest, const CTamberDate& valueDate,
                          const CTamberDate& settlementDate) override;
    double CalculateDirtyPrice(const CBond* bond, double margin, const CTamberDate& valueDate,
                               const CTamberDate& settlementDate) override;
    double CalculateAccruedInterest(const CBond* bond, const CTamberDate& date, bool reporting) override;
    TPriceDerivatives CalculateDerivatives(const CBond* bond, const CTamberDate& valueDate,
                                           const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                           double margin) override;
    TRiskMeasures CalculateRiskMeasures(const CBond* bond, const CTamberDate& valueDate,
                                        const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                        double margin, const TPriceDerivatives* derivatives) override;
    double CalculateAccruedDays(const CBond* bond, const CTamberDate& date) override;
    double CalculateDiscountMargin(CBond* bond, double cleanPrice, double accruedInterest,
                                   const CTamberDate& valueDate, const CTamberDate& settlementDate) override;

    // The solve works on a note of its own; a calculator asked directly has no note to
    // price and answers 0.0.
    double Evaluate(double, int32_t) override { return 0.0; }
    double Derivative(double, int32_t) override { return 0.0; }

    bool IsIterative() const { return m_Iterative; }
    boost::shared_ptr<IRate> GetCurve() const { return m_Curve; }

    // What a note's dirty price discounts at settlement, the same at every margin: each
    // coupon after settlement with what it pays (nothing when virtual or kept by the
    // seller, its principal fall besides) and, in curve mode, the date it is discounted
    // to; in iterative mode the chain's steps, each growing by 1 + (rate + margin) x tau.
    // A pricing at several margins (a price with its derivatives, a margin solve) works
    // them out once and discounts them at each.
    struct TFlow {
        double End = 0.0;
        double Amount = 0.0;
        double Rate[2] = {0.0, 0.0};
        double Tau[2] = {0.0, 0.0};
        int32_t Steps = 0;
        // Curve mode on a flat rate: the period from settlement to End as the rate
        // measures it, which its every shift measures alike (Measured), else asked of
        // the shifted curve at each margin.
        bool Measured = false;
        CRate::TPeriod Period = {0.0, false, 0.0};
    };
    typedef std::vector<TFlow> TNoteFlows;
    TNoteFlows NoteFlows(const CBond* bond, const CTamberDate& valueDate, const CTamberDate& settlementDate) const;
    // CalculateDirtyPrice on the note's flows, and CalculateDerivatives on them from the
    // dirty price at the margin (DirtyPrice of the same flows).
    double DirtyPrice(const CBond* bond, const TNoteFlows& flows, double margin,
                      const CTamberDate& settlementDate) const;
    TPriceDerivatives Derivatives(const CBond* bond, const TNoteFlows& flows, double margin, double dirtyPrice,
                                  const CTamberDate& settlementDate) const;

protected:
    // The note's terms; an instrument without the floating terms is refused with the
    // message of this family, naming the calling unit.
    static const TInstrumentTerms& RequireFRN(const CBond* bond, const char* source);
    // The base accrued amount, without any conversion.
    double BaseAccruedAmount(const CBond* bond, const CTamberDate& date) const;

private:
    RateCalculationMethodPtr m_RateMethod;
    boost::shared_ptr<IRate> m_Curve;
    bool m_Iterative;
};
