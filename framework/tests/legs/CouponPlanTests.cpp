// The coupon plan of a build against the calculators' figures coupon by coupon: the
// plan's figures must be bit for bit those of CalculateAmount, on the build's curve and
// on the fixings of another, and a valuation on another market must give the figures
// of a new build on it, leaving the built leg as it was.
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
#include <tovic/TamberError.h>
#include <tovic/ZeroCurve.h>
#include "framework/CouponAmountCalculators.h"
#include "framework/RegularCouponsBehaviour.h"
#include "framework/legs/FRN.h"
#include "framework/legs/FloatingCouponAmountCalculators.h"
#include "framework/legs/LegFactory.h"
#include "framework/legs/LegValuation.h"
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

// The figures of the leg's plan (on the rate figures given, the events' own else)
// against the calculator's own on the reference leg, coupon by coupon: a leg built as
// this one on whichever rate sources give those figures.
void ExpectPlanIsTheCalculator(const ICouponAmountCalculator& calc, const FRNPtr& leg, const TCouponPlan& plan,
                               const double* rateValues = nullptr, FRNPtr reference = FRNPtr())
{
    if (!reference)
        reference = leg;
    size_t regular = 0;
    for (const CCouponEvent* e : CouponsIn(leg->DealMap))
        regular += e->Customised ? 0 : 1;
    ASSERT_EQ(plan.Coupons.size(), regular);
    ASSERT_EQ(leg->DealMap.Count(), reference->DealMap.Count());
    std::vector<TCouponFigures> figures;
    TCouponMarket market;
    market.RateValues = rateValues;
    calc.PlannedAmounts(leg->Terms(), leg->DealMap, plan, market, figures);
    ASSERT_EQ(figures.size(), regular);
    for (size_t i = 0; i < figures.size(); ++i) {
        const CCouponEvent* e = static_cast<const CCouponEvent*>(&reference->DealMap.At(plan.Coupons[i].Event));
        double rate = 0.0, face = 0.0;
        const double amount = calc.CalculateAmount(reference.get(), reference->DealMap, e, rate, face);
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
        // A stub's adjustment works its own amounts out: the plan's figures serve that
        // build only, and no valuation uses them.
        if (!plan.Complete)
            continue;
        ExpectPlanIsTheCalculator(calc, leg, plan);
        std::vector<TCouponFigures> before;
        calc.PlannedAmounts(leg->Terms(), leg->DealMap, plan, TCouponMarket(), before);

        const boost::shared_ptr<IRate> other = Curve(c.Leg.Value, 0.027);
        const std::vector<double> refixed = Refix(leg, other, c.Leg.Value);
        ExpectPlanIsTheCalculator(calc, leg, plan, refixed.data(), MadeLeg(c, other, qdrx));
        // The plan read the new rates: some coupon still to fix moved.
        std::vector<TCouponFigures> after;
        TCouponMarket market;
        market.RateValues = refixed.data();
        calc.PlannedAmounts(leg->Terms(), leg->DealMap, plan, market, after);
        bool moved = false;
        for (size_t i = 0; i < before.size(); ++i)
            moved = moved || !SameBits(before[i].Amount, after[i].Amount);
        EXPECT_TRUE(moved);
    }
}

// A valuation's coupon figures, by the coupons' order in the map.
std::vector<TFigures> FiguresOf(const CLegValuation& valuation, const CDealMap& map)
{
    std::vector<TFigures> out;
    for (std::size_t at = 0; at < valuation.Size(); ++at)
        if (map.At(at).GetEventType() == EVENT_COUPON)
            out.push_back(TFigures{valuation[at].Value, valuation[at].RateUsed, valuation[at].Percentage});
    return out;
}

TEST_P(CouponPlans, RevaluedAmountsAreThoseOfANewBuild)
{
    const TAmountCase& c = GetParam();
    const FRNPtr leg = MadeLeg(c, Curve(c.Leg.Value, 0.021));
    const std::vector<TFigures> built = FiguresOf(leg->DealMap);
    const boost::shared_ptr<IRate> moved = Curve(c.Leg.Value, 0.027);
    TValuationContext market;
    market.DiscountCurve = moved.get();
    market.ProjectionCurve = moved.get();
    ASSERT_EQ(CLegValuation::CanRevalue(*leg), !c.StubInPlay);
    if (c.StubInPlay) {
        EXPECT_THROW(CLegValuation(*leg, market, c.Leg.Value, c.Leg.Value, false), CProgramFlowError);
        return;
    }
    const CLegValuation valuation(*leg, market, c.Leg.Value, c.Leg.Value, false);
    ExpectSameFigures(FiguresOf(valuation, leg->DealMap), FiguresOf(MadeLeg(c, moved)->DealMap));
    // The built leg is left as it was.
    ExpectSameFigures(FiguresOf(leg->DealMap), built);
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
    std::vector<uint32_t> coupons;
    for (std::size_t at = 0; at < static_cast<std::size_t>(leg->DealMap.Count()); ++at)
        if (leg->DealMap.At(at).GetEventType() == EVENT_COUPON)
            coupons.push_back(static_cast<uint32_t>(at));
    onCurve->PlanAmounts(leg->Terms(), leg->DealMap, coupons, plan);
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

// What a valuation's market may change against the build's: the projection, the past
// rates, the margin. Whatever changed, the figures are those a new build on it gives.
struct TChange {
    std::string Name;
    double Projection;  // the projection curve's level
    double PastRate;
    double Margin;      // 0: the leg's own
};

void PrintTo(const TChange& c, std::ostream* os) { *os << c.Name; }

class RevaluationOnAMarket : public ::testing::TestWithParam<TChange> {
};

TEST_P(RevaluationOnAMarket, GivesANewBuildsFigures)
{
    const TChange& change = GetParam();
    const TAmountCase c{"",
                        {D(2025, 8, 20), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15), 4, 3, 3, 2, false, true, true,
                         2},
                        true, Basis_Act_365F, Basis_Act_360, 1.0, false};
    const CTamberDate& value = c.Leg.Value;
    const boost::shared_ptr<IRate> curve = Curve(value, 0.021), projection = Curve(value, change.Projection);
    const boost::shared_ptr<IRate> notional = Steps(value, 1000000.0, -70000.0);
    const boost::shared_ptr<IRate> margin = Steps(value, 0.001, 0.0005), otherMargin = Flat(change.Margin);
    const boost::shared_ptr<IRate> past = Flat(0.031), otherPast = Flat(change.PastRate);
    const boost::shared_ptr<CDateVector> holidays = Holidays(true);
    const FRNPtr leg = MadeFloatingLeg(c.Leg, c.ResetBasis, c.CouponBasis, notional, past, curve, margin, Flat(1.0),
                                       holidays);
    // The new build projects on the market's curve (and discounts on it: its figures
    // are compared, not its value).
    const FRNPtr rebuilt = MadeFloatingLeg(c.Leg, c.ResetBasis, c.CouponBasis, notional, otherPast, projection,
                                           change.Margin != 0.0 ? otherMargin : margin, Flat(1.0), holidays);
    TValuationContext market;
    market.DiscountCurve = curve.get();
    market.ProjectionCurve = projection.get();
    market.PastRates = otherPast.get();
    if (change.Margin != 0.0)
        market.CouponMargin = otherMargin.get();
    const CLegValuation valuation(*leg, market, value, value, false);
    ExpectSameFigures(FiguresOf(valuation, leg->DealMap), FiguresOf(rebuilt->DealMap));
    for (std::size_t at = 0; at < valuation.Size(); ++at) {
        if (leg->DealMap.At(at).GetEventType() == EVENT_RATESET) {
            EXPECT_TRUE(SameBits(valuation[at].Value, rebuilt->DealMap.At(at).Value)) << "rate set " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RevaluationOnAMarket,
    ::testing::Values(TChange{"RateValuesOnly", 0.027, 0.031, 0.0}, TChange{"PastRates", 0.021, 0.044, 0.0},
                      TChange{"NewMargin", 0.021, 0.031, 0.004}, TChange{"Everything", 0.018, 0.02, 0.0025}),
    [](const ::testing::TestParamInfo<TChange>& info) { return info.param.Name; });

// A leg's terms changed after its build: the build's plan was made on the old terms, so
// a valuation on other rate sources is refused (only a new build gives the amounts),
// while one that only discounts the built figures stands. A changed event cannot be
// made at all: the map hands its events out read only.
struct TLegChange {
    std::string Name;
    std::function<void(const FRNPtr&)> Change;
};

void PrintTo(const TLegChange& c, std::ostream* os) { *os << c.Name; }

class RevaluationAfterChange : public ::testing::TestWithParam<TLegChange> {
};

TEST_P(RevaluationAfterChange, IsRefusedOnOtherRateSources)
{
    const TAmountCase c{"",
                        {D(2025, 8, 20), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15), 4, 3, 3, 2, false, true, true,
                         2},
                        true, Basis_Act_365F, Basis_Act_360, 1.0, false};
    const CTamberDate& value = c.Leg.Value;
    const boost::shared_ptr<IRate> curve = Curve(value, 0.021), projection = Curve(value, 0.027);
    const FRNPtr leg = MadeFloatingLeg(c.Leg, c.ResetBasis, c.CouponBasis, Steps(value, 1000000.0, -70000.0),
                                       Flat(0.031), curve, Flat(0.001), Flat(1.0), Holidays(true));
    ASSERT_TRUE(CLegValuation::CanRevalue(*leg));
    TValuationContext discounting;
    discounting.DiscountCurve = curve.get();
    const double before = CLegValuation(*leg, discounting, value, value, false).Value().Value;
    GetParam().Change(leg);
    EXPECT_FALSE(CLegValuation::CanRevalue(*leg));
    TValuationContext market = discounting;
    market.ProjectionCurve = projection.get();
    EXPECT_THROW(CLegValuation(*leg, market, value, value, false), CProgramFlowError);
    EXPECT_TRUE(SameBits(CLegValuation(*leg, discounting, value, value, false).Value().Value, before));
    // A new build on the changed terms can be valued on the market again.
    leg->DealMap = leg->DealMapFactory.BuildDealMap(value, value, LegPeriodStart(value.GetSerial(),
                                                                                   *leg->GetCouponFrequency(),
                                                                                   *SwapFrequency(c.Leg.ResetFrequency)),
                                                    leg->GetMaturityDate(), leg);
    EXPECT_TRUE(CLegValuation::CanRevalue(*leg));
    EXPECT_NO_THROW(CLegValuation(*leg, market, value, value, false));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RevaluationAfterChange,
    ::testing::Values(
        TLegChange{"NewMarginObject", [](const FRNPtr& l) { l->SetCouponMargin(Flat(0.004)); }},
        TLegChange{"SameSharedBasisSetAgain",
                   [](const FRNPtr& l) { l->SetResetBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F)); }},
        TLegChange{"NewBasisObject", [](const FRNPtr& l) { l->SetResetBasis(boost::make_shared<CDB_ACT_365>()); }},
        TLegChange{"OtherCouponBasis",
                   [](const FRNPtr& l) { l->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(Basis_30_360_US)); }},
        TLegChange{"NewCalculatorObject",
                   [](const FRNPtr& l) {
                       l->SetCouponAmountCalculator(CouponAmountCalculatorPtr(new CFRNCouponAmountCalculator()));
                   }},
        TLegChange{"OtherFaceValue", [](const FRNPtr& l) { l->SetFaceValue(500000.0); }},
        TLegChange{"OtherDates",
                   [](const FRNPtr& l) {
                       l->SetDates(l->GetDatedDate(), CTamberDate(0.0), CTamberDate(0.0), D(2029, 3, 15));
                   }}),
    [](const ::testing::TestParamInfo<TLegChange>& info) { return info.param.Name; });

} // namespace
