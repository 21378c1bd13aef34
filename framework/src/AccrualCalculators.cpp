#include "framework/AccrualCalculators.h"
#include "framework/Bond.h"
#include "framework/FrameworkErrors.h"

using namespace qvfw;

namespace {

TBondView ViewOf(const CBond* bond, const char* source)
{
    if (!bond)
        throw CInvalidParameterError("Error - the accrual calculation needs a bond", source);
    return TBondView{bond->Terms(), bond->DealMap};
}

const char* const kSource = "AccrualCalculator";

} // namespace

double IAccrualCalculator::GetAccruedAmount(const CBond* bond, const CTamberDate& date) const
{
    return AccruedAmount(ViewOf(bond, kSource), date);
}

double IAccrualCalculator::GetAccruedInterest(const CBond* bond, const CTamberDate& date) const
{
    return AccruedInterest(ViewOf(bond, kSource), date);
}

double IAccrualCalculator::GetReportedAccruedInterest(const CBond* bond, const CTamberDate& date) const
{
    return ReportedAccruedInterest(ViewOf(bond, kSource), date);
}

double IAccrualCalculator::GetAccruedDays(const CBond* bond, const CTamberDate& date) const
{
    return AccruedDays(ViewOf(bond, kSource), date);
}

// ---- first period of the compound-yield price

double CCompoundingInterestFirstPeriodCalculator::GetFirstPeriodFraction(const CBond* bond, const CTamberDate& s) const
{
    return FirstPeriodFraction(ViewOf(bond, kSource), s);
}

double CCompoundingInterestFirstPeriodCalculator::GetFirstPeriodDiscount(const CBond* bond, const CTamberDate& s,
                                                                         double yield) const
{
    return FirstPeriodDiscount(ViewOf(bond, kSource), s, yield);
}

double CCompoundingInterestFirstPeriodCalculator::GetQuasiCouponCount(const CBond* bond, const CTamberDate& s) const
{
    return QuasiCouponCount(ViewOf(bond, kSource), s);
}

TPriceDerivatives CCompoundingInterestFirstPeriodCalculator::CalculateDerivatives(const CBond* bond, const CTamberDate&,
                                                                                  const CTamberDate& s, double,
                                                                                  double P, double yield) const
{
    return DerivativesFromSetup(MakePriceSetup(ViewOf(bond, kSource), s), yield, P);
}
