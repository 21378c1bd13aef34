#include "YieldCalculators.h"

#include <cmath>
#include <tovic/TamberError.h>
#include "BondFlows.h"

namespace qvbond {

namespace {

const char* const kSource = "BondPricing";

void CheckBond(const CBond* bond)
{
    if (!bond)
        throw CInvalidParameterError("Error - the calculator needs a bond", kSource);
}

// Clean price of the Japanese simple yield and its slopes by the yield (a fraction).
TPriceSlopes JapaneseCleanPrice(double yield, double annualCoupon, double years)
{
    const double h = 1.0 + yield * years;
    if (!(h > 0.0))
        return {NAN, NAN, NAN};
    const double clean = (annualCoupon * years + 100.0) / h;
    return {clean, -years * clean / h, 2.0 * years * years * clean / (h * h)};
}

double AnnualCoupon(const CBond* bond) { return 100.0 * bond->GetCouponRate(); }

// The price per 100 and its slopes under the calculator's convention, from the flows
// (the Japanese yield prices the clean price: the accrued interest is added to it).
TPriceSlopes ConventionPrice(EFlowConvention convention, const CBond* bond, const TBondFlows& flows, double yield,
                             double accrued)
{
    switch (convention) {
    case EFlowConvention::SimpleFinalPeriod: return StreetPrice(flows, yield, flows.CompoundingPeriods);
    case EFlowConvention::TreasuryFirstPeriod: return TreasuryPrice(flows, yield, flows.CompoundingPeriods);
    case EFlowConvention::JapaneseSimple:
    default: {
        TPriceSlopes p = JapaneseCleanPrice(yield, AnnualCoupon(bond), YearsToMaturity(flows));
        p.Price += accrued;
        return p;
    }
    }
}

} // namespace

double JapaneseSimpleYield(double cleanPrice, double annualCoupon, double years)
{
    return (annualCoupon + (100.0 - cleanPrice) / years) / cleanPrice;
}

CFlowYieldCalculator::CFlowYieldCalculator(EFlowConvention convention) : m_Convention(convention) { }

double CFlowYieldCalculator::CalculateAccruedInterest(const CBond* bond, const CTamberDate& date, bool reporting)
{
    return m_Accrual.CalculateAccruedInterest(bond, date, reporting);
}

double CFlowYieldCalculator::CalculateAccruedDays(const CBond* bond, const CTamberDate& date)
{
    return m_Accrual.CalculateAccruedDays(bond, date);
}

double CFlowYieldCalculator::CalculateDirtyPrice(const CBond* bond, double yield, const CTamberDate&,
                                                 const CTamberDate& s)
{
    CheckBond(bond);
    const TBondFlows flows = CollectFlows(*bond, s);
    const double accrued =
        m_Convention == EFlowConvention::JapaneseSimple ? m_Accrual.CalculateAccruedInterest(bond, s, false) : 0.0;
    const double price = ConventionPrice(m_Convention, bond, flows, yield, accrued).Price;
    if (!std::isfinite(price))
        throw CInvalidParameterError("Error - the Yield gives no price: it discounts at -100% or below over the time "
                                     "left to the bond's cash flows",
                                     kSource);
    return price;
}

double CFlowYieldCalculator::CalculateYield(CBond* bond, double cleanPrice, double accruedInterest, const CTamberDate&,
                                            const CTamberDate& s)
{
    CheckBond(bond);
    if (!(cleanPrice > 0.0) || !std::isfinite(cleanPrice))
        throw CFailedToConverge("Error - a yield cannot be found for a clean price that is zero, negative or not a "
                                "number",
                                kSource);
    const TBondFlows flows = CollectFlows(*bond, s);
    if (m_Convention == EFlowConvention::JapaneseSimple)
        return JapaneseSimpleYield(cleanPrice, AnnualCoupon(bond), YearsToMaturity(flows));
    const double target = bond->GetRoundingConvention()->DirtyFromClean(cleanPrice, accruedInterest);
    if (!(target > 0.0) || !std::isfinite(target))
        throw CFailedToConverge("Error - a yield cannot be found for a dirty price that is zero, negative or not a "
                                "number",
                                kSource);
    if (flows.Flows.size() == 1) {
        // Simple interest on the one flow left: the yield in closed form.
        const TBondFlow& last = flows.Flows.front();
        return (last.Amount() / target - 1.0) / (last.Periods / flows.CouponPeriods);
    }
    const EFlowConvention convention = m_Convention;
    return SolveYield([&](double y) { return ConventionPrice(convention, bond, flows, y, 0.0); }, target, 0.05,
                      "yield");
}

TPriceDerivatives CFlowYieldCalculator::CalculateDerivatives(const CBond* bond, const CTamberDate&,
                                                             const CTamberDate& s, double, double, double yield)
{
    CheckBond(bond);
    const TBondFlows flows = CollectFlows(*bond, s);
    const TPriceSlopes p = ConventionPrice(m_Convention, bond, flows, yield, 0.0);
    // By the yield in percent points, as the framework's calculators give them.
    return {p.First / 100.0, p.Second / 10000.0};
}

TRiskMeasures CFlowYieldCalculator::CalculateRiskMeasures(const CBond* bond, const CTamberDate&, const CTamberDate& s,
                                                          double, double dirtyPrice, double yield,
                                                          const TPriceDerivatives* derivatives)
{
    CheckBond(bond);
    if (!derivatives)
        throw CInvalidParameterError("Error - the risk measures need the price derivatives", kSource);
    TRiskMeasures m = {0.0, 0.0, 0.0, 0.0};
    m.PVBP = -derivatives->FirstDerivative * bond->GetFaceValue() / 10000.0;
    if (dirtyPrice == 0.0 || !std::isfinite(dirtyPrice))
        return m;
    m.ModifiedDuration = -100.0 * derivatives->FirstDerivative / dirtyPrice;
    m.Convexity = 10000.0 * derivatives->SecondDerivative / dirtyPrice;
    const TBondFlows flows = CollectFlows(*bond, s);
    if (m_Convention == EFlowConvention::JapaneseSimple) {
        // The simple yield weighs no flow by its time: the Macaulay duration is the flows'
        // present-value-weighted time at the compound yield (coupon frequency) of the price.
        const double p = flows.CouponPeriods;
        const auto compound = [&](double y) { return CompoundPrice(flows, y, p, false); };
        const double y = SolveYield(compound, dirtyPrice, yield, "compound yield of the Macaulay duration");
        const TPriceSlopes at = compound(y);
        m.MacaulayDuration = -at.First * (1.0 + y / p) / at.Price;
        return m;
    }
    // The modified duration times the yield's growth over one compounding period, or over
    // the time left where interest is simple: the flows' present-value-weighted time.
    const double growth = flows.Flows.size() == 1 ? 1.0 + yield * flows.Flows.front().Periods / flows.CouponPeriods
                                                  : 1.0 + yield / flows.CompoundingPeriods;
    m.MacaulayDuration = m.ModifiedDuration * growth;
    return m;
}

} // namespace qvbond
