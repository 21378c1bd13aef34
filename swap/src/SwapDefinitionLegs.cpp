// Legs described by swap-definition records, and FindSwapLeg, the solve for an
// unknown leg's coupon rate or margin.
#include "SwapDefinitionLegs.h"

#include <cmath>

#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include <framework/FrameworkErrors.h>
#include <framework/legs/LegFactory.h>

#include "ExportFrame.h"
#include "LegValuation.h"

namespace belmund
{

namespace
{

const char* const kSource = "SwapDefinitionFns";

double AsDate(int32_t serial) { return static_cast<double>(serial); }

// What either leg maker takes from a definition's common terms: the schedule (regular
// coupon dates adjusted or not as the definition says), the one accrual basis that the
// coupons and the yield count with, the exchange rate. The leg kind's own fields are
// left to the caller.
template <class Terms>
Terms CommonLegTerms(double valueDate, double settlementDate, const CommonParameters& c, int32_t resetBasis)
{
    TLegArguments a;
    a.ValueDate = valueDate;
    a.SettlementDate = settlementDate;
    a.EffectiveDate = AsDate(c.EffectiveDate);
    a.FirstCouponDate = AsDate(c.FirstCouponDate);
    a.PenultimateCouponDate = AsDate(c.PenultimateCouponDate);
    a.MaturityDate = AsDate(c.MaturityDate);
    a.BuildForward = c.DateGenerationFromStart;
    a.ResetFrequency = c.ResetFrequency;
    a.PaymentFrequency = c.PaymentFrequency;
    a.BusinessDayConvention = c.BusinessDayConvention;
    a.NotionalPayment = c.NotionalPayment;
    a.ResetBasis = resetBasis;
    a.AccrualBasis = c.AccrualBasis;
    a.CouponBasis = c.AccrualBasis;
    a.YieldBasis = c.AccrualBasis;
    a.NotionalSchedule = c.NotionalSchedule;
    a.Holidays = c.Holidays;
    Terms terms;
    static_cast<TLegSchedule&>(terms) = LegScheduleOf(a, &GetSwapFrequency);
    if (!c.AdjustCouponDates)
        terms.CouponDatesConvention = GetBDC(static_cast<int32_t>(BDC_NoAdjustment), c.Holidays);
    terms.ExchangeRate = c.ExchangeRateCurve;
    return terms;
}

// Starting points of the secant solve for each kind of unknown.
struct TSecantStart
{
    double x0;
    bool recover0;
    double factor0;
    double x1;
    bool recover1;
    double factor1;
};

const TSecantStart kFixedStart = {1e-7, false, 0.0, 0.25, true, 1.2};
const TSecantStart kFloatingStart = {-0.25, true, 1.2, 0.25, true, 1.2};
const double kSolveTolerance = 1e-9;
const int32_t kSolveIterations = 200;

}  // namespace

void CheckSwapDefinition(const SwapDefinitionPtr& definition)
{
    if (!definition || !definition->Common)
        throw CInvalidParameterError("Error - the swap definition is missing its common terms", kSource);
    if (definition->IsFixed && !definition->FixedLeg)
        throw CInvalidParameterError("Error - the fixed leg definition is missing its fixed-leg terms", kSource);
    if (!definition->IsFixed && !definition->FloatingLeg)
        throw CInvalidParameterError("Error - the floating leg definition is missing its floating-leg terms",
                                     kSource);
}

void CheckSwapDefinitionConventions(const SwapDefinition& definition)
{
    const CommonParameters& common = *definition.Common;
    CheckEndOfMonthConvention(common.ResetFrequency, common.BusinessDayConvention);
    CheckEndOfMonthConvention(common.PaymentFrequency, common.BusinessDayConvention);
}

void CheckSwapDefinitionTerms(int32_t valueDate, int32_t settlementDate, const SwapDefinition& definition)
{
    const CommonParameters& common = *definition.Common;
    CheckLegDates(valueDate, settlementDate, common.EffectiveDate, common.FirstCouponDate,
                  common.PenultimateCouponDate, common.MaturityDate);
    CheckSettlementNotAfterMaturity(settlementDate, common.MaturityDate);
    if (!definition.IsFixed)
        CheckBusinessDayCount(definition.FloatingLeg->ResetOffset, "Reset Offset");
    CheckInterestPaymentFrequency(common.PaymentFrequency);
}

int32_t SwapPeriodStart(const SwapDefinitionPtr& definition, int32_t date)
{
    CheckSwapDefinition(definition);
    const CommonParameters& common = *definition->Common;
    const CTamberDate anchor(AsDate(date));
    const CTamberDate a = GetSwapFrequency(common.PaymentFrequency)->GetNthNextPeriodStartDate(anchor, -1);
    if (definition->IsFixed)
        return WholeDay(a);
    const CTamberDate b = GetSwapFrequency(common.ResetFrequency)->GetNthNextPeriodStartDate(anchor, -1);
    return WholeDay(b.GetSerial() < a.GetSerial() ? b.GetSerial() : a.GetSerial());
}

FRNPtr MakeSwapLegs(int32_t periodStart, int32_t valueDate, int32_t settlementDate,
                    const SwapDefinitionPtr& definition, const boost::shared_ptr<IRate>& trial, bool build)
{
    CheckSwapDefinition(definition);
    const CommonParameters& c = *definition->Common;
    const double value = AsDate(valueDate);
    const double settlement = AsDate(settlementDate);

    const FRNPtr leg(new CFRN());
    if (definition->IsFixed)
    {
        const FixedLegParameters& f = *definition->FixedLeg;
        TFixedLegTerms legTerms = CommonLegTerms<TFixedLegTerms>(value, settlement, c, c.AccrualBasis);
        legTerms.EqualCoupons = f.EqualCoupons;
        legTerms.CouponRate = trial ? trial : f.CouponRate;
        legTerms.Curve = c.ZeroCurve;
        MakeFixedLeg(legTerms, leg);
        if (build)
            BuildLegDealMap(legTerms, CTamberDate(AsDate(periodStart)), leg);
    }
    else
    {
        const FloatingLegParameters& f = *definition->FloatingLeg;
        TFloatingLegTerms legTerms = CommonLegTerms<TFloatingLegTerms>(value, settlement, c, f.ResetBasis);
        legTerms.ResetOffsetDays = f.ResetOffset;
        legTerms.PastRates = f.PastResetRates;
        legTerms.ProjectionCurve = f.ForecastCurve;
        legTerms.CouponMargin = trial ? trial : f.Margins;
        legTerms.DiscountCurve = c.ZeroCurve;
        legTerms.QDRXCoupons = true;
        MakeFloatingLeg(legTerms, leg);
        if (build)
            BuildLegDealMap(legTerms, CTamberDate(AsDate(periodStart)), leg);
    }
    return leg;
}

AssetSwapSolver::AssetSwapSolver(bool payLegKnown, int32_t periodStart, int32_t valueDate, int32_t settlementDate,
                                 double knownValue, const SwapDefinitionPtr& definition)
    : m_PayLegKnown(payLegKnown),
      m_PeriodStart(periodStart),
      m_ValueDate(valueDate),
      m_SettlementDate(settlementDate),
      m_KnownValue(knownValue),
      m_Definition(definition)
{
    if (!m_Definition)
        throw CNullPointerError(kSource);
}

AssetSwapSolver::~AssetSwapSolver() {}

double AssetSwapSolver::Evaluate(double x, int32_t /*id*/)
{
    const boost::shared_ptr<IRate> trial(new CRate(x));
    const FRNPtr leg = MakeSwapLegs(m_PeriodStart, m_ValueDate, m_SettlementDate, m_Definition, trial);
    const double v = PriceMadeLeg(*leg, AsDate(m_ValueDate), AsDate(m_SettlementDate)).Result.CleanAmount;
    return m_PayLegKnown ? v - m_KnownValue : m_KnownValue - v;
}

double AssetSwapSolver::Solve(int32_t periodStart, int32_t valueDate, int32_t settlementDate,
                              const SwapDefinitionPtr& definition, double knownValue, bool payLegKnown,
                              double targetValue)
{
    const bool fixed = definition->IsFixed;
    AssetSwapSolver solver(payLegKnown, periodStart, valueDate, settlementDate, knownValue, definition);
    const TSecantStart& s = fixed ? kFixedStart : kFloatingStart;
    double x = 0.0;
    try
    {
        CSecant secant;
        x = secant.Solve(&solver, s.x0, s.recover0, s.factor0, s.x1, s.recover1, s.factor1, targetValue,
                         kSolveTolerance, kSolveIterations, true, 0);
    }
    catch (const CTamberError&)
    {
        // Whatever went wrong inside the solve, the caller is told that the swap value
        // could not be reached.
        throw CFailedToConverge(kSwapSolveFailedMessage, kSource);
    }
    // A rate that is not a number is no solution, whatever the solver reported.
    if (!std::isfinite(x))
        throw CFailedToConverge(kSwapSolveFailedMessage, kSource);
    return fixed ? x : x * 10000.0;
}

}  // namespace belmund

extern "C" BELMUND_API bool FindSwapLeg(int32_t valueDate, int32_t settlementDate, SwapDefinitionPtr unknownLeg,
                                        double knownValue, double targetValue, bool payLegKnown, double* result,
                                        char* errorText)
{
    using namespace belmund;
    return RunGuarded(errorText, [&] {
        CheckSwapDefinition(unknownLeg);
        if (!result)
            throw CNullPointerError(kSourceExportFrame);
        CheckFinite(knownValue, "Known Value");
        CheckFinite(targetValue, "Target Value");
        CheckSwapDefinitionTerms(valueDate, settlementDate, *unknownLeg);
        CheckSwapDefinitionConventions(*unknownLeg);
        const int32_t periodStart = SwapPeriodStart(unknownLeg, settlementDate);
        // The definition's own leg is made first: what its maker refuses is refused before
        // a solve.
        MakeSwapLegs(periodStart, valueDate, settlementDate, unknownLeg, boost::shared_ptr<IRate>(), false);
        *result = AssetSwapSolver::Solve(periodStart, valueDate, settlementDate, unknownLeg, knownValue, payLegKnown,
                                         targetValue);
        CheckFinite(*result, "Solved Value");
    });
}
