/*
 * Adapts a bond to the compound-yield formulas, which work on a view of its terms and deal map
 * rather than on the bond itself. Price, yield, risk and accrual go straight to those formulas,
 * while derivatives go through a first-period calculator held for the object's lifetime.
 * Derivatives must be computed before the risk measures, which take them as input.
 */
#include "framework/BondCalculators.h"
#include <boost/make_shared.hpp>
#include "framework/AccrualCalculators.h"
#include "framework/Bond.h"
#include "framework/BondMaths.h"
#include "framework/FrameworkErrors.h"

using namespace qvfw;

namespace {

TBondView ViewOf(const CBond* bond)
{
    if (!bond)
        throw CInvalidParameterError("Error - the calculator needs a bond", "CompoundYieldCalculator");
    return TBondView{bond->Terms(), bond->DealMap};
}

} // namespace

CCompoundYieldCalculator::CCompoundYieldCalculator()
    : m_FirstPeriod(boost::make_shared<CCompoundingInterestFirstPeriodCalculator>())
{
}

double CCompoundYieldCalculator::CalculateDirtyPrice(const CBond* bond, double yield, const CTamberDate&,
                                                     const CTamberDate& s)
{
    const TBondView b = ViewOf(bond);
    // The setup does not depend on the yield, so the yield solve can reprice from a single one.
    return PriceFromSetup(MakePriceSetup(b, s), yield);
}

double CCompoundYieldCalculator::CalculateYield(CBond* bond, double cleanPrice, double accruedInterest,
                                                const CTamberDate&, const CTamberDate& s)
{
    // Solves for the yield whose dirty price matches; a zero, negative or non-finite clean price
    // throws CFailedToConverge.
    return CompoundYield(ViewOf(bond), cleanPrice, accruedInterest, s);
}

TPriceDerivatives CCompoundYieldCalculator::CalculateDerivatives(const CBond* bond, const CTamberDate& valueDate,
                                                                 const CTamberDate& s, double, double dirtyPrice,
                                                                 double yield)
{
    // Called only for its null check; the view is discarded.
    ViewOf(bond);
    return m_FirstPeriod->CalculateDerivatives(bond, valueDate, s, 0.0, dirtyPrice, yield);
}

TRiskMeasures CCompoundYieldCalculator::CalculateRiskMeasures(const CBond* bond, const CTamberDate&,
                                                              const CTamberDate& s, double, double dirtyPrice,
                                                              double yield, const TPriceDerivatives* derivatives)
{
    const TBondView b = ViewOf(bond);
    if (!derivatives)
        throw CInvalidParameterError("Error - the risk measures need the price derivatives",
                                     "CompoundYieldCalculator");
    // With a first derivative of -5 and a dirty price of 100, modified duration is 5; a 0.05 yield
    // compounding twice a year makes Macaulay 5.125.
    return CompoundRiskMeasures(b, s, dirtyPrice, yield, *derivatives);
}

double CCompoundYieldCalculator::CalculateAccruedInterest(const CBond* bond, const CTamberDate& date, bool reporting)
{
    // The reporting flag matters only outside the stubs, whose accrual ignores it.
    return AccruedFigure(ViewOf(bond), date, ACCRUED_INTEREST, reporting);
}

double CCompoundYieldCalculator::CalculateAccruedDays(const CBond* bond, const CTamberDate& date)
{
    // In the closing part of a stub, an ex-dividend date gives the days remaining as a negative
    // count.
    return AccruedFigure(ViewOf(bond), date, ACCRUED_DAYS);
}
