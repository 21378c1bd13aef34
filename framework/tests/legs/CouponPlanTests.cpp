// The coupon plan of a build against the calculators' figures coupon by coupon: the
// plan's figures must be bit for bit those of CalculateAmount, on the build's curve and
// again after the rate sets are fixed on another, and a revaluation must give a new
// build's figures whichever calculator and terms it meets.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <tovic/DaysBasis.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/ZeroCurve.h>
#include "framework/CouponAmountCalculators.h"
#include "framework/RegularCouponsBehaviour.h"
#include "framework/legs/FRN.h"
#include "framework/legs/FloatingCouponAmountCalculators.h"
#include "framework/legs/LegFactory.h"
#include "framework/legs/RateSetBehaviours.h"

#include "LegTestCurves.h"

namespace {

using namespace legtest;

struct TAmountCase {
    std::string Name;
    // Holidays: quarter days and some month ends.
    TLegShape Leg;
    bool SteppedMargin;  // the margin steps up every 15 March, else a flat margin
    int32_t ResetBasis;
    int32_t CouponBasis;
    double ExchangeRate;
    bool StubInPlay;  // then only a new build gives the amounts
};

void PrintTo(const TAmountCase& c, std::ostream* os) { *os << c.Name; }

boost::shared_ptr<IRate> Curve(const CTamberDate& base, double level)
{
    return YearlyZeroCurve(base, 12, level, 0.002, -0.0001);
}

boost::shared_ptr<IRate> Steps(const CTamberDate& base, double first, double step)
{
    return YearlySteps(base, 2020, 2033, first, step, FifteenthOfMarch);
}

boost::shared_ptr<CDateVector> Holidays(bool any)
{
    boost::shared_ptr<CDateVector> h(new CDateVector());
    if (any)
        for (int32_t year = 2020; year <= 2033; ++year) {
            for (int32_t month : {3, 6, 9, 12})
                h->Add(D(year, month, 15));
            h->Add(D(year, 2, 28));
            h->Add(D(year, 8, 31));
        }
    return h;
}

FRNPtr MadeLeg(const TAmountCase& c, const boost::shared_ptr<IRate>& curve, bool qdrx = false)
{
    const CTamberDate& value = c.Leg.Value;
    const boost::shared_ptr<IRate> notional = c.Leg.Amortising ? Steps(value, 1000000.0, -70000.0) : Flat(1000000.0);
    const boost::shared_ptr<IRate> margin = c.SteppedMargin ? Steps(value, 0.001, 0.0005) : Flat(0.0015);
    return MadeFloatingLeg(c.Leg, c.ResetBasis, c.CouponBasis, notional, Flat(0.031), curve, margin,
                           Flat(c.ExchangeRate), Holidays(c.Leg.Holidays), qdrx);
}

CRegularCouponsBehaviour& CouponsOf(const CFRN& leg)
{
    for (int32_t i = 0; i < leg.DealMapFactory.BehaviourCount(); ++i)
        if (CRegularCouponsBehaviour* b =
                dynamic_cast<CRegularCouponsBehaviour*>(leg.DealMapFactory.GetBehaviour(i).get()))
            return *b;
    throw std::logic_error("the leg has no coupons behaviour");
}

std::vector<const CCouponEvent*> CouponsIn(const CDealMap& map) { return EventsOf<CCouponEvent>(map, EVENT_COUPON); }

struct TFigures {
    double Value, RateUsed, Percentage;
};

std::vector<TFigures> FiguresOf(const CDealMap& map)
{
    std::vector<TFigures> out;
    for (const CCouponEvent* e : CouponsIn(map))
        out.push_back(TFigures{e->Value, e->RateUsed, e->Percentage});
    return out;
}

void ExpectSameFigures(const std::vector<TFigures>& a, const std::vector<TFigures>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(SameBits(a[i].Value, b[i].Value)) << "coupon " << i << ": " << a[i].Value << " " << b[i].Value;
        EXPECT_TRUE(SameBits(a[i].RateUsed, b[i].RateUsed)) << "coupon " << i;
        EXPECT_TRUE(SameBits(a[i].Percentage, b[i].Percentage)) << "coupon " << i;
    }
}

// The plan's figures against the calculator's own, coupon by coupon.
void ExpectPlanIsTheCalculator(const ICouponAmountCalculator& calc, const FRNPtr& leg, const TCouponPlan& plan)
{
    size_t regular = 0;
    for (const CCouponEvent* e : CouponsIn(leg->DealMap))
        regular += e->Customised ? 0 : 1;
    ASSERT_EQ(plan.Coupons.size(), regular);
    std::vector<TCouponFigures> figures;
    calc.PlannedAmounts(leg.get(), leg->DealMap, plan, figures);
    ASSERT_EQ(figures.size(), regular);
    for (size_t i = 0; i < figures.size(); ++i) {
        const CCouponEvent* e = plan.Coupons[i].Event;
        double rate = 0.0, face = 0.0;
        const double amount = calc.CalculateAmount(leg.get(), leg->DealMap, e, rate, face);
        SCOPED_TRACE("coupon ending " + e->AccrualEndDate.ToText());
        EXPECT_TRUE(SameBits(figures[i].Amount, amount)) << figures[i].Amount << " against " << amount;
        EXPECT_TRUE(SameBits(figures[i].Rate, rate)) << figures[i].Rate << " against " << rate;
        EXPECT_TRUE(SameBits(figures[i].FaceValue, face)) << figures[i].FaceValue << " against " << face;
    }
}

const TCouponPlan& CouponPlanOf(const FRNPtr& leg)
{
    const TValuationPlan* plan = leg->DealMap.Plan();
    if (!plan)
        throw std::logic_error("the built map has no plan");
    return plan->Coupons;
}

class CouponPlans : public ::testing::TestWithParam<TAmountCase> {
};

TEST_P(CouponPlans, ThePlansFiguresAreTheCalculatorsOwn)
{
    const TAmountCase& c = GetParam();
    for (const bool qdrx : {false, true}) {
        SCOPED_TRACE(qdrx ? "accrued from payment to payment" : "floating");
        const FRNPtr leg = MadeLeg(c, Curve(c.Leg.Value, 0.021), qdrx);
        const ICouponAmountCalculator& calc = *leg->GetCouponAmountCalculator();
        const TCouponPlan& plan = CouponPlanOf(leg);
        EXPECT_EQ(plan.Complete, !c.StubInPlay);
        EXPECT_EQ(plan.Calculator, leg->GetCouponAmountCalculator());
        // A stub's adjustment moves dates the plan read: its figures serve that build
        // only, and no revaluation uses them.
        if (!plan.Complete)
            continue;
        ExpectPlanIsTheCalculator(calc, leg, plan);
        std::vector<TCouponFigures> before;
        calc.PlannedAmounts(leg.get(), leg->DealMap, plan, before);

        Refix(leg, Curve(c.Leg.Value, 0.027), c.Leg.Value);
        ExpectPlanIsTheCalculator(calc, leg, plan);
        // The plan read the new rates: some coupon still to fix moved.
        std::vector<TCouponFigures> after;
        calc.PlannedAmounts(leg.get(), leg->DealMap, plan, after);
        bool moved = false;
        for (size_t i = 0; i < before.size(); ++i)
            moved = moved || !SameBits(before[i].Amount, after[i].Amount);
        EXPECT_TRUE(moved);
    }
}

TEST_P(CouponPlans, RevaluedAmountsAreThoseOfANewBuildAndOfTheGeneralPath)
{
    const TAmountCase& c = GetParam();
    const FRNPtr leg = MadeLeg(c, Curve(c.Leg.Value, 0.021));
    CRegularCouponsBehaviour& coupons = CouponsOf(*leg);

    const boost::shared_ptr<IRate> moved = Curve(c.Leg.Value, 0.027);
    Refix(leg, moved, c.Leg.Value);
    const bool revalued = coupons.RecalculateAmounts(leg->DealMap, leg, c.Leg.Value);
    ASSERT_EQ(revalued, !c.StubInPlay);
    if (!revalued)
        return;
    const std::vector<TFigures> planned = FiguresOf(leg->DealMap);
    ExpectSameFigures(planned, FiguresOf(MadeLeg(c, moved)->DealMap));

    // Another calculator object is not the one that planned: the coupons are planned
    // afresh.
    leg->SetCouponAmountCalculator(CouponAmountCalculatorPtr(new CFRNCouponAmountCalculator()));
    for (const CCouponEvent* e : CouponsIn(leg->DealMap)) {
        CCouponEvent& cleared = leg->DealMap.Edit(*e);
        cleared.Value = cleared.RateUsed = cleared.Percentage = 0.0;
    }
    ASSERT_TRUE(coupons.RecalculateAmounts(leg->DealMap, leg, c.Leg.Value));
    ExpectSameFigures(planned, FiguresOf(leg->DealMap));
}

TEST_P(CouponPlans, ARateMethodThatReadsACurveIsAskedAtEachValuation)
{
    const TAmountCase& c = GetParam();
    const FRNPtr leg = MadeLeg(c, Curve(c.Leg.Value, 0.021));
    CouponAmountCalculatorPtr onCurve(new CFRNCouponAmountCalculator());
    const boost::shared_ptr<CCurveRateCalculationMethod> method(new CCurveRateCalculationMethod(Flat(0.04)));
    onCurve->SetRateCalculationMethod(method);
    EXPECT_FALSE(onCurve->ReadsRateEvents());
    TCouponPlan plan;
    onCurve->PlanAmounts(leg.get(), leg->DealMap, CouponsIn(leg->DealMap), plan);
    for (const TCouponPlan::TCoupon& coupon : plan.Coupons)
        EXPECT_FALSE(coupon.Compounded);
    EXPECT_TRUE(plan.Stretches.empty());
    ExpectPlanIsTheCalculator(*onCurve, leg, plan);
    method->SetCurve(Flat(0.05));
    ExpectPlanIsTheCalculator(*onCurve, leg, plan);
}

// Month ends, a leap year, holidays, compounding resets, past fixings, margins, an
// amortising notional, reset and coupon bases that differ, an exchange rate, stubs.
INSTANTIATE_TEST_SUITE_P(
    Legs, CouponPlans,
    ::testing::Values(
        TAmountCase{"QuarterlyActual360",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2030, 3, 15),
                     3, 3, 3, 2, false, true, false, 2},
                    false, Basis_Act_360, Basis_Act_360, 1.0, false},
        TAmountCase{"MonthlyResetsQuarterlyPaymentsAmortising",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2029, 3, 15),
                     4, 3, 2, 1, false, true, true, 3},
                    true, Basis_Act_365F, Basis_Act_360, 1.35, false},
        TAmountCase{"WeeklyResetsSemiAnnualPayments",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2027, 3, 15),
                     5, 2, 3, 0, false, false, false, 2},
                    false, Basis_Act_360, Basis_30_360_US, 1.0, false},
        TAmountCase{"MonthEndsLeapYearForward",
                    {D(2024, 2, 27), D(2024, 2, 29), kNone, kNone, D(2030, 2, 28),
                     3, 3, 7, 2, true, true, false, 2},
                    true, Basis_Act_Act_ISDA, Basis_Act_365F, 0.8, false},
        TAmountCase{"SeasonedWithPastFixings",
                    {D(2025, 8, 20), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15),
                     4, 3, 3, 2, false, true, true, 2},
                    true, Basis_Act_360, Basis_Act_360, 1.0, false},
        TAmountCase{"SeasonedOnAResetDate",
                    {D(2026, 3, 17), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15),
                     3, 3, 3, 2, true, true, true, 3},
                    false, Basis_Act_365F, Basis_Act_365F, 1.0, false},
        TAmountCase{"NoAdjustmentNoPrincipal",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2030, 3, 15),
                     3, 3, 1, 0, false, true, false, 0},
                    false, Basis_Act_360, Basis_Act_360, 1.0, false},
        TAmountCase{"ShortFirstStub",
                    {D(2024, 3, 13), D(2024, 3, 15), D(2024, 5, 31), kNone, D(2030, 3, 15),
                     3, 3, 3, 2, false, true, true, 2},
                    false, Basis_Act_360, Basis_Act_360, 1.0, true},
        TAmountCase{"LongLastStub",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, D(2029, 12, 15), D(2030, 5, 2),
                     4, 3, 5, 2, true, true, true, 2},
                    true, Basis_Act_360, Basis_Act_365F, 1.0, true},
        TAmountCase{"FirstStubPassedRollingOffMaturity",
                    {D(2025, 1, 8), D(2024, 3, 15), D(2024, 6, 17), kNone, D(2030, 3, 15),
                     3, 3, 3, 2, false, true, false, 2},
                    false, Basis_Act_360, Basis_Act_360, 1.0, true},
        TAmountCase{"FirstStubPassedOnTheMaturityRollDay",
                    {D(2025, 1, 8), D(2024, 4, 2), D(2024, 6, 15), kNone, D(2030, 3, 15),
                     4, 3, 3, 2, false, true, true, 2},
                    true, Basis_Act_365F, Basis_Act_360, 1.0, false}),
    [](const ::testing::TestParamInfo<TAmountCase>& info) { return info.param.Name; });

// What may change between a build and a revaluation of its plan: the rate sources and
// values in place. Whatever changed, the figures are the calculator's.
struct TChange {
    std::string Name;
    std::function<void(const FRNPtr&)> Apply;
};

void PrintTo(const TChange& c, std::ostream* os) { *os << c.Name; }

CDealMapEvent* FirstOfKind(CDealMap& map, int32_t kind, int32_t skip = 0)
{
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
        if (it->second->GetEventType() == kind && skip-- == 0)
            return &map.Edit(*it->second);
    return nullptr;
}

class RevaluationAfterChange : public ::testing::TestWithParam<TChange> {
};

TEST_P(RevaluationAfterChange, GivesTheCalculatorsFigures)
{
    const TChange& change = GetParam();
    const TAmountCase c{"",
                        {D(2025, 8, 20), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15), 4, 3, 3, 2, false, true, true,
                         2},
                        true, Basis_Act_365F, Basis_Act_360, 1.0, false};
    const FRNPtr leg = MadeLeg(c, Curve(c.Leg.Value, 0.021));
    Refix(leg, Curve(c.Leg.Value, 0.027), c.Leg.Value);
    change.Apply(leg);
    const CouponAmountCalculatorPtr now = leg->GetCouponAmountCalculator();
    ASSERT_TRUE(CouponsOf(*leg).RecalculateAmounts(leg->DealMap, leg, c.Leg.Value));
    for (const CCouponEvent* e : CouponsIn(leg->DealMap)) {
        if (e->Customised)
            continue;
        double rate = 0.0, face = 0.0;
        const double amount = now->CalculateAmount(leg.get(), leg->DealMap, e, rate, face);
        EXPECT_TRUE(SameBits(e->Value, amount)) << e->AccrualEndDate.ToText();
        EXPECT_TRUE(SameBits(e->RateUsed, rate)) << e->AccrualEndDate.ToText();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RevaluationAfterChange,
    ::testing::Values(
        TChange{"RateValuesOnly", [](const FRNPtr&) {}},
        TChange{"FaceValueInPlace", [](const FRNPtr& l) { FirstOfKind(l->DealMap, EVENT_FACEVALUE, 3)->Value *= 0.5; }},
        TChange{"NewMarginObject", [](const FRNPtr& l) { l->SetCouponMargin(Flat(0.004)); }},
        TChange{"SameSharedBasisSetAgain",
                [](const FRNPtr& l) { l->SetResetBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F)); }},
        TChange{"FaceValueMadeVirtual",
                [](const FRNPtr& l) { FirstOfKind(l->DealMap, EVENT_FACEVALUE, 2)->Virtual = true; }},
        TChange{"NewBasisObject", [](const FRNPtr& l) { l->SetResetBasis(boost::make_shared<CDB_ACT_365>()); }},
        TChange{"OtherCouponBasis",
                [](const FRNPtr& l) { l->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(Basis_30_360_US)); }},
        TChange{"NewCalculatorObject",
                [](const FRNPtr& l) {
                    l->SetCouponAmountCalculator(CouponAmountCalculatorPtr(new CFRNCouponAmountCalculator()));
                }}),
    [](const ::testing::TestParamInfo<TChange>& info) { return info.param.Name; });

} // namespace
