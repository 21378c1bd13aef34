#pragma once
// Swap leg calculators: a leg's payments discounted on a discount curve at their
// payment dates, converted once by an exchange-rate source, plus its principal flows.
// The calculators keep nothing between calls: the figures of a valuation (the fixed
// leg's annuity and ratio, the floating leg's value) come back with it (ValueLeg).
#include <boost/shared_ptr.hpp>
#include <tovic/Rate.h>
#include "framework/legs/FRNCalculators.h"
#include "framework/legs/LegValuation.h"

// What both leg kinds share: the curves, the initial exchange and the valuation.
class CLegCalculatorBase : public CFRNIterativeCalculator {
public:
    // The margin is not used: a leg's value does not depend on it.
    double CalculateDirtyPrice(const CBond* bond, double margin, const CTamberDate& valueDate,
                               const CTamberDate& settlementDate) override;
    double CalculateAccruedInterest(const CBond* bond, const CTamberDate& date, bool reporting) override;
    // The value ignores the margin: the derivatives are those of every revaluation
    // giving the dirty price passed in.
    TPriceDerivatives CalculateDerivatives(const CBond* bond, const CTamberDate& valueDate,
                                           const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                           double margin) override;

    // The leg's payments after the settlement date valued on the calculator's curves,
    // with the annuity and the principal value of its coupons.
    TLegValue ValueLeg(const CBond& leg, const CTamberDate& settlementDate) const;

    bool GetInitialExchange() const { return m_InitialExchange; }
    boost::shared_ptr<IRate> GetDiscountCurve() const { return m_DiscountCurve; }
    boost::shared_ptr<IRate> GetExchangeRate() const { return m_ExchangeRate; }

protected:
    CLegCalculatorBase(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                       const boost::shared_ptr<IRate>& exchangeRate, const char* source);

private:
    bool m_InitialExchange;
    boost::shared_ptr<IRate> m_DiscountCurve;
    boost::shared_ptr<IRate> m_ExchangeRate;
    const char* m_Source;
};

class CFixedLegCalculator : public CLegCalculatorBase {
public:
    CFixedLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange);
    CFixedLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                        const boost::shared_ptr<IRate>& exchangeRate);
};

class CFloatingLegCalculator : public CLegCalculatorBase {
public:
    CFloatingLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange);
    CFloatingLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                           const boost::shared_ptr<IRate>& exchangeRate);
};

typedef boost::shared_ptr<CLegCalculatorBase> LegCalculatorPtr;
typedef boost::shared_ptr<CFixedLegCalculator> FixedLegCalculatorPtr;
typedef boost::shared_ptr<CFloatingLegCalculator> FloatingLegCalculatorPtr;
