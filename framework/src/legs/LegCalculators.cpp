/*
 * Prices a fixed or floating leg as the sum of its discounted payments. Both concrete calculators
 * hand their curves, the initial exchange choice and a name for error messages to one shared base.
 * The base checks that the leg is usable, then passes its terms and deal map to ValueLegPayments,
 * which does the discounting and the currency conversion. The results are therefore amounts of
 * money in the converted currency.
 */
#include "framework/legs/LegCalculators.h"

#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/Bond.h"

namespace {

// Returns the pointer it has checked so that it can stand in a constructor's initialiser list: a
// missing curve throws before any calculator exists, and later code can dereference the curves
// unchecked.
boost::shared_ptr<IRate> RequireCurve(const boost::shared_ptr<IRate>& curve, const char* source)
{
    if (!curve)
        throw CInvalidParameterError(STR_NullPointer, source);
    return curve;
}

const char* const kFixedSource = "FixedLegCalculator";
const char* const kFloatingSource = "FloatingLegCalculator";

} // namespace

CLegCalculatorBase::CLegCalculatorBase(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                                       const boost::shared_ptr<IRate>& exchangeRate, const char* source)
    : CFRNIterativeCalculator(discountCurve, false),
      m_InitialExchange(initialExchange),
      m_DiscountCurve(RequireCurve(discountCurve, source)),
      m_ExchangeRate(RequireCurve(exchangeRate, source)),
      m_Source(source)
{
}

TLegValue CLegCalculatorBase::ValueLeg(const CBond& leg, const CTamberDate& settlementDate) const
{
    const TInstrumentTerms& terms = RequireFRN(&leg, m_Source);
    // The two null arguments mean that the coupon values and rates come from the built deal map's
    // own events and that no per-event figures are written back.
    return ValueLegPayments(terms, leg.DealMap, settlementDate, m_InitialExchange, *m_DiscountCurve, *m_ExchangeRate,
                            nullptr, nullptr);
}

double CLegCalculatorBase::CalculateDirtyPrice(const CBond* bond, double, const CTamberDate&,
                                               const CTamberDate& settlementDate)
{
    if (!bond)
        RequireFRN(bond, m_Source);
    // The rate and value date arguments play no part, since discounting comes from the stored
    // curve.
    return ValueLeg(*bond, settlementDate).Value;
}

double CLegCalculatorBase::CalculateAccruedInterest(const CBond* bond, const CTamberDate& date, bool)
{
    // Accrued interest is worked out in the leg's currency, so it is converted here to match the
    // dirty price, whose payments are converted already.
    return BaseAccruedAmount(bond, date) * m_ExchangeRate->Rate(date);
}

TPriceDerivatives CLegCalculatorBase::CalculateDerivatives(const CBond*, const CTamberDate&, const CTamberDate&, double,
                                                           double dirtyPrice, double)
{
    const double p0 = dirtyPrice, p1 = dirtyPrice, p2 = dirtyPrice;
    TPriceDerivatives d;
    d.FirstDerivative = (p1 - p0) * 1000000.0;
    d.SecondDerivative = ((p2 - p1) * 1000000.0 - d.FirstDerivative) * 1000000.0;
    return d;
}

// A constant exchange rate of 1.0 leaves the amounts in the leg's own currency.
CFixedLegCalculator::CFixedLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange)
    : CFixedLegCalculator(discountCurve, initialExchange, boost::shared_ptr<IRate>(new CRate(1.0)))
{
}

CFixedLegCalculator::CFixedLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                                         const boost::shared_ptr<IRate>& exchangeRate)
    : CLegCalculatorBase(discountCurve, initialExchange, exchangeRate, kFixedSource)
{
}

CFloatingLegCalculator::CFloatingLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange)
    : CFloatingLegCalculator(discountCurve, initialExchange, boost::shared_ptr<IRate>(new CRate(1.0)))
{
}

CFloatingLegCalculator::CFloatingLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                                               const boost::shared_ptr<IRate>& exchangeRate)
    : CLegCalculatorBase(discountCurve, initialExchange, exchangeRate, kFloatingSource)
{
}
