#include "exports/OptionAdjustedSpread.h"

#include <cmath>

#include <framework/RegularCouponsBehaviour.h>
#include <framework/legs/FRNCalculators.h>
#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/TamberError.h>

#include "exports/TreeOptionDeal.h"

namespace korrint {

namespace {

const char kSource[] = "FuncOAS";
const char kNoSpread[] = "Error - unable to find the spread at which the bond prices at the Quoted Price";

CTamberDate DateOf(int32_t serial) { return CTamberDate(static_cast<double>(serial)); }

} // namespace

FRNPtr MakeSpreadBond(const TTreeBondTerms& t)
{
    FRNPtr bond(new CFRN());
    const IBusinessDayConventionPtr convention = SetFixedCouponTerms(*bond, t);
    bond->SetFaceValue(100.0);
    bond->CheckAllDates(DateOf(t.DatedDate), DateOf(t.MaturityDate), DateOf(t.FirstCouponDate),
                        DateOf(t.PenultimateCouponDate));
    // A bond with nothing left to pay has no price to find a spread for.
    if (t.ValueDate >= t.MaturityDate)
        throw CInvalidParameterError("Error - the Value Date must be before the Maturity Date", kSource);
    // Back from the maturity, as a bond's coupon dates are its maturity's anniversaries.
    bond->SetBuildForward(false);
    RegularCouponsParameters parameters(false);
    parameters.WithoutInitialRateEvent().WithoutInitialFaceValueEvent().WithBusinessDayConvention(convention);
    bond->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(new CRegularCouponsBehaviour(parameters)));
    return bond;
}

COptionAdjustedSpreadCalculator::COptionAdjustedSpreadCalculator(const FRNPtr& bond,
                                                                 const boost::shared_ptr<IRate>& zeroCurve)
    : m_Bond(bond), m_ZeroCurve(zeroCurve), m_ValueDate(0.0)
{
    if (!m_Bond)
        throw CNullPointerError(kSource);
    if (!m_ZeroCurve)
        throw CInvalidParameterError("Error - the Zero Curve was not supplied", kSource);
}

void COptionAdjustedSpreadCalculator::Prepare(const CTamberDate& valueDate)
{
    m_ValueDate = valueDate;
    m_Bond->DealMap = m_Bond->DealMapFactory.BuildDealMap(valueDate, valueDate, m_Bond->GetDatedDate(),
                                                          m_Bond->GetMaturityDate(), m_Bond);
}

double COptionAdjustedSpreadCalculator::Evaluate(double shift, int32_t)
{
    const boost::shared_ptr<IRate> shifted = m_ZeroCurve->Shift(shift);
    m_Bond->SetDiscountRate(shifted);
    // Curve mode: every flow discounted on the shifted curve, no margin on top.
    const boost::shared_ptr<CFRNIterativeCalculator> calculator(new CFRNIterativeCalculator(shifted, false));
    m_Bond->SetCalculator(calculator);
    return calculator->CalculateDirtyPrice(m_Bond.get(), 0.0, m_ValueDate, m_ValueDate);
}

double COptionAdjustedSpreadCalculator::AccruedInterest() const
{
    CFRNIterativeCalculator calculator(m_ZeroCurve, false);
    return calculator.CalculateAccruedInterest(m_Bond.get(), m_ValueDate, false);
}

double COptionAdjustedSpreadCalculator::Solve(const CTamberDate& valueDate, double quotedPrice)
{
    if (!std::isfinite(quotedPrice) || !(quotedPrice > 0.0))
        throw CInvalidParameterError("Error - the Quoted Price must be a number greater than zero", kSource);
    Prepare(valueDate);
    const double target = quotedPrice + AccruedInterest();
    // Priced once on the curve itself, so that a bond the framework cannot price gives
    // its own message rather than the solve's.
    Evaluate(0.0, 0);
    try {
        CSecant secant;
        return secant.Solve(this, 100.0, true, 0.85, -100.0, true, 1.15, target, 0.0001, 300, true, 0);
    } catch (const CTamberError&) {
        // No convergence, or a trial shift the curve cannot take (a rate at or below
        // -100%): no spread in reach gives the price.
        throw CFailedToConverge(kNoSpread, kSource);
    }
}

} // namespace korrint
