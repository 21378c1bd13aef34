#include "framework/BondCalculators.h"
#include <boost/make_shared.hpp>
#include "framework/AccrualCalculators.h"
#include "framework/Bond.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"

#include <cmath>

using namespace qvfw;

namespace {

// A yield quoted with no compounding count is taken as compounding once per coupon
// period; with neither count there is no period to discount over.
void EffectiveCompounding(double c, double p, double& cEff, double& a)
{
    if (c == 0.0 && p == 0.0)
        throw CInvalidParameterError(
            "Error - the yield cannot be discounted without a coupon or compounding frequency",
            "CompoundYieldCalculator");
    if (c == 0.0 || c == p) {
        cEff = p;
        a = 1.0;
    } else if (p == 0.0) {
        cEff = c;
        a = 1.0;
    } else {
        cEff = c;
        a = c / p;
    }
}

} // namespace

double PerPeriodDiscountFactor(double yield, double c, double p)
{
    double cEff, a;
    EffectiveCompounding(c, p, cEff, a);
    const double converted = a == 1.0 ? yield : cEff * (std::pow(1.0 + yield / cEff, a) - 1.0);
    if (converted == -1.0)
        return 1.0;
    return 1.0 / (1.0 + converted / cEff);
}

void PerPeriodDiscountSlopes(double yield, double c, double p, double v, double& dv, double& d2v)
{
    double cEff, a;
    EffectiveCompounding(c, p, cEff, a);
    const double u = 1.0 + yield / cEff;
    if (u == 0.0) {
        dv = d2v = 0.0;
        return;
    }
    // v = u^(-a): exact for every pair of frequencies (equal to -v^2/p when c = p).
    dv = -a * v / (cEff * u);
    d2v = a * (a + 1.0) * v / (cEff * cEff * u * u);
}

double FaceValueAtSettlement(CBond* bond, const CTamberDate& settlementDate)
{
    const CDealMapEvent* fv = bond->DealMap.First(
        TEventRange::Between(settlementDate, settlementDate, EVENT_FACEVALUE).WithPreceding().WithoutVirtual());
    return fv ? fv->Value : bond->GetFaceValue();
}

namespace {

void CheckBond(CBond* bond)
{
    if (!bond)
        throw CInvalidParameterError("Error - the calculator needs a bond", "CompoundYieldCalculator");
}

} // namespace

CCompoundYieldCalculator::CCompoundYieldCalculator()
    : m_FirstPeriod(boost::make_shared<CCompoundingInterestFirstPeriodCalculator>()), m_Bond(nullptr), m_SettlementDate(0.0),
      m_LastPrice(0.0), m_AccruedInterest(0.0), m_Solving(false), m_SetupIsOwn(true), m_Holding(false),
      m_HaveHeld(false), m_HeldBond(nullptr), m_HeldDate(0.0)
{
}

bool CCompoundYieldCalculator::HoldPriceSetup(bool on)
{
    const bool was = m_Holding;
    m_Holding = on;
    m_HaveHeld = false;
    return was;
}

const TPriceSetup& CCompoundYieldCalculator::HeldSetup(CBond* bond, const CTamberDate& s)
{
    if (!m_HaveHeld || m_HeldBond != bond || m_HeldDate != s.GetSerial()) {
        m_Held = MakePriceSetup(bond, m_FirstPeriod.get(), s);
        m_HaveHeld = true;
        m_HeldBond = bond;
        m_HeldDate = s.GetSerial();
    }
    return m_Held;
}

double CCompoundYieldCalculator::CalculateDirtyPrice(CBond* bond, double yield, const CTamberDate&,
                                                     const CTamberDate& s)
{
    CheckBond(bond);
    if (m_Solving)
        return PriceFromSetup(m_Setup, yield);
    if (m_Holding)
        return PriceFromSetup(HeldSetup(bond, s), yield);
    return PriceFromSetup(MakePriceSetup(bond, m_FirstPeriod.get(), s), yield);
}

double CCompoundYieldCalculator::CalculateYield(CBond* bond, double cleanPrice, double accruedInterest,
                                                const CTamberDate&, const CTamberDate& s)
{
    CheckBond(bond);
    m_Bond = bond;
    m_SettlementDate = s;
    if (FaceValueAtSettlement(bond, s) > 0.0)
        m_AccruedInterest = accruedInterest;
    if (!(cleanPrice > 0.0) || !std::isfinite(cleanPrice))
        throw CFailedToConverge("Error - a yield cannot be found for a clean price that is zero or negative",
                                "CompoundYieldCalculator");
    const double target = bond->GetRoundingConvention()->DirtyFromClean(cleanPrice, accruedInterest);
    if (!std::isfinite(target))
        throw CFailedToConverge("Error - a yield cannot be found for a dirty price that is not a number",
                                "CompoundYieldCalculator");

    const double N =
        static_cast<double>(bond->DealMap.CountIn(TEventRange::Between(s, bond->GetMaturityDate(), EVENT_COUPON)));
    const double x = m_FirstPeriod->GetFirstPeriodFraction(bond, s);
    const double r = bond->GetCouponRate();
    double y0 = 100.0 * r / cleanPrice + std::pow(100.0 / cleanPrice, 1.0 / (x + N - 1.0)) - 1.0;
    if (!std::isfinite(y0))
        throw CFailedToConverge("Error - the yield calculation has no finite starting value",
                                "CompoundYieldCalculator");
    if (y0 <= 0.0)
        y0 = 1.0;

    // The map and the terms stay fixed during the solve: read them once.
    m_Setup = m_Holding ? HeldSetup(bond, s) : MakePriceSetup(bond, m_FirstPeriod.get(), s);
    m_SetupIsOwn = m_FirstPeriod->DerivesFromPriceSetup();
    m_Solving = true;
    double y;
    try {
        CNewtonRaphson solver;
        y = solver.Solve(this, y0, target, 1e-9, 5, 20, 0);
        m_Solving = false;
    } catch (const CFailedToConverge&) {
        m_Solving = false;
        throw CFailedToConverge("Error - the yield calculation failed to converge", "CompoundYieldCalculator");
    } catch (...) {
        m_Solving = false;
        throw;
    }
    if (!std::isfinite(y))
        throw CFailedToConverge("Error - the yield calculation failed to converge", "CompoundYieldCalculator");
    return y;
}

double CCompoundYieldCalculator::Evaluate(double x, int32_t)
{
    if (!m_Bond)
        return 0.0;
    m_LastPrice = CalculateDirtyPrice(m_Bond, x, m_SettlementDate, m_SettlementDate);
    return m_LastPrice;
}

double CCompoundYieldCalculator::Derivative(double x, int32_t)
{
    if (!m_Bond)
        return 0.0;
    return 100.0 * CalculateDerivatives(m_Bond, m_SettlementDate, m_SettlementDate, 0.0, m_LastPrice, x)
                       .FirstDerivative;
}

TPriceDerivatives CCompoundYieldCalculator::CalculateDerivatives(CBond* bond, const CTamberDate&,
                                                                 const CTamberDate& s, double, double dirtyPrice,
                                                                 double yield)
{
    CheckBond(bond);
    if (m_Solving && m_SetupIsOwn)
        return DerivativesFromSetup(m_Setup, yield, dirtyPrice);
    // The first-period calculator of this kind works its derivatives from the same setup.
    if (m_Holding && m_FirstPeriod->DerivesFromPriceSetup())
        return DerivativesFromSetup(HeldSetup(bond, s), yield, dirtyPrice);
    return m_FirstPeriod->CalculateDerivatives(bond, s, s, 0.0, dirtyPrice, yield);
}

TRiskMeasures CCompoundYieldCalculator::CalculateRiskMeasures(CBond* bond, const CTamberDate&, const CTamberDate& s,
                                                              double, double dirtyPrice, double yield,
                                                              const TPriceDerivatives* derivatives)
{
    CheckBond(bond);
    if (!derivatives)
        throw CInvalidParameterError("Error - the risk measures need the price derivatives",
                                     "CompoundYieldCalculator");
    TRiskMeasures m = {0.0, 0.0, 0.0, 0.0};
    const double d1 = derivatives->FirstDerivative;
    const double d2 = derivatives->SecondDerivative;
    m.PVBP = -d1 * FaceValueAtSettlement(bond, s) / 10000.0;
    // A zero price has no duration or convexity: they stay 0.0 rather than infinite.
    if (dirtyPrice == 0.0 || !std::isfinite(dirtyPrice))
        return m;
    m.ModifiedDuration = -100.0 * d1 / dirtyPrice;
    const CTamberDate maturity = bond->GetMaturityDate();
    const double pp = bond->GetCouponFrequency()->GetPeriodsInYear(
        bond->GetAccrualBasis()->BasisDaysInYear(maturity, maturity));
    m.MacaulayDuration = pp > 0.0 ? m.ModifiedDuration * (1.0 + yield / pp) : 0.0;
    m.Convexity = 10000.0 * d2 / dirtyPrice;
    return m;
}

namespace {

enum EAccrualKind { ACCRUED_AMOUNT, ACCRUED_INTEREST, ACCRUED_REPORTED, ACCRUED_DAYS };

double DispatchAccrual(CBond* bond, const CTamberDate& d, EAccrualKind kind)
{
    if (bond->HasFirstStub() && WholeDay(d) < WholeDay(bond->GetFirstCouponDate())) {
        CStubFirstAccrualCalculator stub;
        switch (kind) {
        case ACCRUED_AMOUNT: return stub.GetAccruedAmount(bond, d);
        case ACCRUED_INTEREST: return stub.GetAccruedInterest(bond, d);
        case ACCRUED_REPORTED: return stub.GetReportedAccruedInterest(bond, d);
        default: return stub.GetAccruedDays(bond, d);
        }
    }
    if (bond->HasLastStub() && WholeDay(d) > WholeDay(bond->GetPenultimateCouponDate())) {
        const LastPeriodBehaviourPtr last = bond->GetLastPeriodBehaviour();
        switch (kind) {
        case ACCRUED_AMOUNT: return last->GetAccruedAmount(bond, d);
        case ACCRUED_INTEREST:
        case ACCRUED_REPORTED: return last->GetAccruedInterest(bond, d);
        default: return last->GetAccruedDays(bond, d);
        }
    }
    const AccrualCalculatorPtr calc = bond->GetAccrualCalculator();
    switch (kind) {
    case ACCRUED_AMOUNT: return calc->GetAccruedAmount(bond, d);
    case ACCRUED_INTEREST: return calc->GetAccruedInterest(bond, d);
    case ACCRUED_REPORTED: return calc->GetReportedAccruedInterest(bond, d);
    default: return calc->GetAccruedDays(bond, d);
    }
}

} // namespace

double CCompoundYieldCalculator::CalculateAccruedInterest(CBond* bond, const CTamberDate& date, bool reporting)
{
    CheckBond(bond);
    return DispatchAccrual(bond, date, reporting ? ACCRUED_REPORTED : ACCRUED_INTEREST);
}

double CCompoundYieldCalculator::CalculateAccruedDays(CBond* bond, const CTamberDate& date)
{
    CheckBond(bond);
    return DispatchAccrual(bond, date, ACCRUED_DAYS);
}
