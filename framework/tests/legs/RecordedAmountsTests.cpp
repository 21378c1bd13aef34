// The floating coupons' record of a build against the general path: the figures a
// recorded build and its replays give must be bit for bit those the calculator gives
// coupon by coupon, and a replay must refuse a map or terms that are no longer those
// it was recorded from, leaving the general path to give the figures.
#include <gtest/gtest.h>

#include <functional>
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

// Cases are filled in by position, so a new field in the middle shifts the values after it in the
// tables below. StubInPlay and Recorded are expectations written by hand, not worked out from the
// shape. The two passed-stub cases show the difference: with a first stub ending on 17 June and
// maturity on 15 March no record is expected, while with one ending on 15 June a record is.
struct TAmountCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique within the suite and
    // made of letters, digits and underscores.
    std::string Name;
    // Holidays: quarter days and some month ends.
    TLegShape Leg;
    bool SteppedMargin;  // the margin steps up every 15 March, else a flat margin
    int32_t ResetBasis;
    int32_t CouponBasis;
    double ExchangeRate;
    bool StubInPlay;  // then only a new build gives the amounts
    // Whether the built map is filed under its nominal dates, the only maps recorded;
    // a leg whose schedule rolls on another day than maturity ends off its filing date.
    bool Recorded;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TAmountCase. Without it a failure would print the case as raw bytes.
void PrintTo(const TAmountCase& c, std::ostream* os) { *os << c.Name; }

// The level is the one thing a test varies: curves at 0.021 and 0.027 from the same base share all
// the other arguments, so a changed figure comes from the level.
boost::shared_ptr<IRate> Curve(const CTamberDate& base, double level)
{
    return YearlyZeroCurve(base, 12, level, 0.002, -0.0001);
}

// The years 2020 to 2033 span every leg below, whose earliest start is 15 March 2023 and latest
// maturity 2 May 2030. A leg outside them needs a wider range here and in Holidays.
boost::shared_ptr<IRate> Steps(const CTamberDate& base, double first, double step)
{
    return YearlySteps(base, 2020, 2033, first, step, FifteenthOfMarch);
}

// Gives an empty calendar, not a null pointer, when no holidays are wanted. Otherwise it holds six
// days for each of 14 years, 84 in all. The 15ths are the quarterly roll days of a leg maturing on
// 15 March, so date adjustment has something to act on.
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

// Everything but the curve and qdrx comes from the case, so two calls with the same case and curve
// describe the same leg. The tests rely on this to compare figures revalued in place with those of
// a separate build. Setting qdrx gives a leg whose calculator is expected to refuse to record.
FRNPtr MadeLeg(const TAmountCase& c, const boost::shared_ptr<IRate>& curve, bool qdrx = false)
{
    const CTamberDate& value = c.Leg.Value;
    // Even fourteen steps of 70,000, one for each year from 2020 to 2033, take off 980,000, so the
    // amortising notional stays above zero.
    const boost::shared_ptr<IRate> notional = c.Leg.Amortising ? Steps(value, 1000000.0, -70000.0) : Flat(1000000.0);
    const boost::shared_ptr<IRate> margin = c.SteppedMargin ? Steps(value, 0.001, 0.0005) : Flat(0.0015);
    return MadeFloatingLeg(c.Leg, c.ResetBasis, c.CouponBasis, notional, Flat(0.031), curve, margin,
                           Flat(c.ExchangeRate), Holidays(c.Leg.Holidays), qdrx);
}

// Looks through the behaviours the leg was built with and returns the first that handles regular
// coupons. The reference is borrowed from the leg's factory, so the leg must outlive it.
CRegularCouponsBehaviour& CouponsOf(const CFRN& leg)
{
    for (int32_t i = 0; i < leg.DealMapFactory.BehaviourCount(); ++i)
        if (CRegularCouponsBehaviour* b =
                dynamic_cast<CRegularCouponsBehaviour*>(leg.DealMapFactory.GetBehaviour(i).get()))
            return *b;
    // GoogleTest turns the exception into a failure of the running test, so callers can use the
    // reference without a check.
    throw std::logic_error("the leg has no coupons behaviour");
}

// The pointers are borrowed from the map and are not const even though the map is, which lets a
// test overwrite figures in place.
std::vector<CCouponEvent*> CouponsIn(const CDealMap& map) { return EventsOf<CCouponEvent>(map, EVENT_COUPON); }

struct TFigures {
    double Value, RateUsed, Percentage;
};

// Takes copies of the numbers, so a set of figures taken before the events are overwritten can
// still be compared afterwards.
std::vector<TFigures> FiguresOf(const CDealMap& map)
{
    std::vector<TFigures> out;
    for (const CCouponEvent* e : CouponsIn(map))
        out.push_back(TFigures{e->Value, e->RateUsed, e->Percentage});
    return out;
}

void ExpectSameFigures(const std::vector<TFigures>& a, const std::vector<TFigures>& b)
{
    // A failed ASSERT leaves this helper but not the test that called it. It also keeps the loop
    // from reading past the end of b.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(SameBits(a[i].Value, b[i].Value)) << "coupon " << i << ": " << a[i].Value << " " << b[i].Value;
        EXPECT_TRUE(SameBits(a[i].RateUsed, b[i].RateUsed)) << "coupon " << i;
        EXPECT_TRUE(SameBits(a[i].Percentage, b[i].Percentage)) << "coupon " << i;
    }
}

// The record's figures against the calculator's general path, coupon by coupon.
void ExpectRecordIsTheCalculator(const ICouponAmountCalculator& calc, const FRNPtr& leg,
                                 const TCouponAmountRecord& record)
{
    // Customised coupons are left out of a record, so its size must equal the number of the
    // others. Without the count, a record with coupons missing would pass, since the loop below
    // visits just the coupons it holds.
    size_t regular = 0;
    for (const CCouponEvent* e : CouponsIn(leg->DealMap))
        regular += e->Customised ? 0 : 1;
    ASSERT_EQ(record.Coupons.size(), regular);
    for (const TCouponAmountRecord::TCoupon& c : record.Coupons) {
        double rate = 0.0, face = 0.0;
        // The recorded entry points at its event in the leg's map, and that same event is handed
        // back to the calculator. The record is therefore usable only while those events exist.
        // Rate and face value come back through the last two arguments.
        const double amount = calc.CalculateAmount(leg.get(), leg->DealMap, c.Event, rate, face);
        SCOPED_TRACE("coupon ending " + c.Event->AccrualEndDate.ToText());
        EXPECT_TRUE(SameBits(c.Amount, amount)) << c.Amount << " against " << amount;
        EXPECT_TRUE(SameBits(c.Rate, rate)) << c.Rate << " against " << rate;
        EXPECT_TRUE(SameBits(c.FaceValue, face)) << c.FaceValue << " against " << face;
    }
}

// The fixture holds no state; each test builds its own leg. Three tests over eleven cases make 33
// runs.
class RecordedAmounts : public ::testing::TestWithParam<TAmountCase> {
};

TEST_P(RecordedAmounts, RecordAndReplayGiveTheCalculatorsFigures)
{
    const TAmountCase& c = GetParam();
    const FRNPtr leg = MadeLeg(c, Curve(c.Leg.Value, 0.021));
    const ICouponAmountCalculator& calc = *leg->GetCouponAmountCalculator();

    TCouponAmountRecord record;
    ASSERT_EQ(calc.RecordAmounts(leg.get(), leg->DealMap, record), c.Recorded);
    if (!c.Recorded) {
        // A refusal must leave no partly filled record behind, as a caller could otherwise take
        // its entries for figures.
        EXPECT_TRUE(record.Coupons.empty() && record.Events.empty());
        return;
    }
    ExpectRecordIsTheCalculator(calc, leg, record);
    // The replay writes its figures into the same record, so the first ones have to be copied
    // before it runs.
    const std::vector<TCouponAmountRecord::TCoupon> before = record.Coupons;

    // The replay takes its rates from the map's rate sets, so these must be fixed on the new curve
    // first.
    Refix(leg, Curve(c.Leg.Value, 0.027), c.Leg.Value);
    ASSERT_TRUE(calc.ReplayAmounts(leg.get(), leg->DealMap, record));
    ExpectRecordIsTheCalculator(calc, leg, record);
    // The replay read the new rates: some coupon still to fix moved.
    bool moved = false;
    for (size_t i = 0; i < before.size(); ++i)
        moved = moved || !SameBits(before[i].Amount, record.Coupons[i].Amount);
    // The comparison above would also pass if the new curve had reached nothing, both sides then
    // giving the old figures. One changed amount rules that out; coupons fixed in the past may
    // rightly stay as they were.
    EXPECT_TRUE(moved);
}

// Goes through the behaviour instead of a record held by the test, and reaches the same figures
// three ways: by revaluing in place, by building a new leg on the moved curve, and by the general
// sweep.
TEST_P(RecordedAmounts, RevaluedAmountsAreThoseOfANewBuildAndOfTheGeneralPath)
{
    const TAmountCase& c = GetParam();
    const FRNPtr leg = MadeLeg(c, Curve(c.Leg.Value, 0.021));
    CRegularCouponsBehaviour& coupons = CouponsOf(*leg);
    // The build itself leaves the record in the behaviour, before any revaluation is asked for.
    // ShortFirstStub, with a stub in play and no recorded map, must show none.
    EXPECT_EQ(coupons.RecordedCoupons() > 0, c.Recorded && !c.StubInPlay);

    const boost::shared_ptr<IRate> moved = Curve(c.Leg.Value, 0.027);
    Refix(leg, moved, c.Leg.Value);
    const bool revalued = coupons.RecalculateAmounts(leg->DealMap, leg, c.Leg.Value);
    // With a stub in play the behaviour declines and returns false, so the caller has to build the
    // leg anew; there are then no revalued figures to compare.
    ASSERT_EQ(revalued, !c.StubInPlay);
    if (!revalued)
        return;
    const std::vector<TFigures> replayed = FiguresOf(leg->DealMap);
    ExpectSameFigures(replayed, FiguresOf(MadeLeg(c, moved)->DealMap));

    // Another calculator object is not the one recorded: the general sweep runs.
    leg->SetCouponAmountCalculator(CouponAmountCalculatorPtr(new CFRNCouponAmountCalculator()));
    // Clears what the replay left, so that figures matching below must have been worked out by the
    // sweep.
    for (CCouponEvent* e : CouponsIn(leg->DealMap))
        e->Value = e->RateUsed = e->Percentage = 0.0;
    // Losing the record is not a failure: the call still returns true, since the general path
    // gives the amounts.
    ASSERT_TRUE(coupons.RecalculateAmounts(leg->DealMap, leg, c.Leg.Value));
    ExpectSameFigures(replayed, FiguresOf(leg->DealMap));
}

TEST_P(RecordedAmounts, OtherCalculatorsKeepNoRecord)
{
    const TAmountCase& c = GetParam();
    const FRNPtr leg = MadeLeg(c, Curve(c.Leg.Value, 0.021), true);
    TCouponAmountRecord record;
    EXPECT_FALSE(leg->GetCouponAmountCalculator()->RecordAmounts(leg.get(), leg->DealMap, record));
    EXPECT_TRUE(record.Coupons.empty() && record.Events.empty());
    // The build of this leg ran with the same calculator, so the behaviour must have been left
    // without a record too.
    EXPECT_EQ(CouponsOf(*leg).RecordedCoupons(), 0u);

    // Nor does a compounded calculator that reads a curve instead.
    const FRNPtr curveLeg = MadeLeg(c, Curve(c.Leg.Value, 0.021));
    CouponAmountCalculatorPtr onCurve(new CFRNCouponAmountCalculator());
    // The leg supplies just the terms and map here; this calculator is asked directly and is not
    // set on it. The level 0.04 plays no part, as the refusal is all that is checked.
    onCurve->SetRateCalculationMethod(RateCalculationMethodPtr(new CCurveRateCalculationMethod(Flat(0.04))));
    EXPECT_FALSE(onCurve->RecordAmounts(curveLeg.get(), curveLeg->DealMap, record));
}

// Month ends, a leap year, holidays, compounding resets, past fixings, margins, an
// amortising notional, reset and coupon bases that differ, an exchange rate, stubs.
INSTANTIATE_TEST_SUITE_P(
    Legs, RecordedAmounts,
    ::testing::Values(
        TAmountCase{"QuarterlyActual360",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2030, 3, 15),
                     3, 3, 3, 2, false, true, false, 2},
                    false, Basis_Act_360, Basis_Act_360, 1.0, false, true},
        TAmountCase{"MonthlyResetsQuarterlyPaymentsAmortising",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2029, 3, 15),
                     4, 3, 2, 1, false, true, true, 3},
                    true, Basis_Act_365F, Basis_Act_360, 1.35, false, true},
        TAmountCase{"WeeklyResetsSemiAnnualPayments",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2027, 3, 15),
                     5, 2, 3, 0, false, false, false, 2},
                    false, Basis_Act_360, Basis_30_360_US, 1.0, false, true},
        TAmountCase{"MonthEndsLeapYearForward",
                    {D(2024, 2, 27), D(2024, 2, 29), kNone, kNone, D(2030, 2, 28),
                     3, 3, 7, 2, true, true, false, 2},
                    true, Basis_Act_Act_ISDA, Basis_Act_365F, 0.8, false, true},
        TAmountCase{"SeasonedWithPastFixings",
                    {D(2025, 8, 20), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15),
                     4, 3, 3, 2, false, true, true, 2},
                    true, Basis_Act_360, Basis_Act_360, 1.0, false, true},
        TAmountCase{"SeasonedOnAResetDate",
                    {D(2026, 3, 17), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15),
                     3, 3, 3, 2, true, true, true, 3},
                    false, Basis_Act_365F, Basis_Act_365F, 1.0, false, true},
        TAmountCase{"NoAdjustmentNoPrincipal",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2030, 3, 15),
                     3, 3, 1, 0, false, true, false, 0},
                    false, Basis_Act_360, Basis_Act_360, 1.0, false, true},
        TAmountCase{"ShortFirstStub",
                    {D(2024, 3, 13), D(2024, 3, 15), D(2024, 5, 31), kNone, D(2030, 3, 15),
                     3, 3, 3, 2, false, true, true, 2},
                    false, Basis_Act_360, Basis_Act_360, 1.0, true, false},
        TAmountCase{"LongLastStub",
                    {D(2024, 3, 13), D(2024, 3, 15), kNone, D(2029, 12, 15), D(2030, 5, 2),
                     4, 3, 5, 2, true, true, true, 2},
                    true, Basis_Act_360, Basis_Act_365F, 1.0, true, false},
        TAmountCase{"FirstStubPassedRollingOffMaturity",
                    {D(2025, 1, 8), D(2024, 3, 15), D(2024, 6, 17), kNone, D(2030, 3, 15),
                     3, 3, 3, 2, false, true, false, 2},
                    false, Basis_Act_360, Basis_Act_360, 1.0, true, false},
        TAmountCase{"FirstStubPassedOnTheMaturityRollDay",
                    {D(2025, 1, 8), D(2024, 4, 2), D(2024, 6, 15), kNone, D(2030, 3, 15),
                     4, 3, 3, 2, false, true, true, 2},
                    true, Basis_Act_365F, Basis_Act_360, 1.0, false, true}),
    [](const ::testing::TestParamInfo<TAmountCase>& info) { return info.param.Name; });

// What may and may not change between a build and a replay of its record.
struct TChange {
    std::string Name;
    bool Replays;  // whether the record still holds
    // Runs after the record is made and the rates are refixed, and before the replay. It gets the
    // shared pointer because a change may replace the leg's map or calculator, or pass the leg to
    // a new build.
    std::function<void(const FRNPtr&)> Apply;
};

void PrintTo(const TChange& c, std::ostream* os) { *os << c.Name; }

std::vector<CRateSetEvent*> RateSetsIn(const CDealMap& map) { return EventsOf<CRateSetEvent>(map, EVENT_RATESET); }

// Events of other kinds do not use up the skip, because the && reaches the decrement on a matching
// kind alone. With skip at 2 the third event of the kind is returned. Too few events give null,
// and the changes below use the result directly, so the leg must have enough of them.
CDealMapEvent* FirstOfKind(const CDealMap& map, int32_t kind, int32_t skip = 0)
{
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
        if (it->second->GetEventType() == kind && skip-- == 0)
            return it->second.get();
    return nullptr;
}

class ReplayAfterChange : public ::testing::TestWithParam<TChange> {
};

TEST_P(ReplayAfterChange, HoldsOnlyForTheSameMapAndTerms)
{
    const TChange& change = GetParam();
    // A leg started in 2023 and valued in August 2025 has both past and future resets.
    // SameSharedBasisSetAgain sets Act/365F again, so it must be altered along with the reset
    // basis chosen here.
    const TAmountCase c{"",
                        {D(2025, 8, 20), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15), 4, 3, 3, 2, false, true, true,
                         2},
                        true, Basis_Act_365F, Basis_Act_360, 1.0, false, true};
    const FRNPtr leg = MadeLeg(c, Curve(c.Leg.Value, 0.021));
    // Holding this pointer keeps the recording calculator alive when a change replaces it, so the
    // new object cannot be given the same address.
    const CouponAmountCalculatorPtr calc = leg->GetCouponAmountCalculator();
    TCouponAmountRecord record;
    ASSERT_TRUE(calc->RecordAmounts(leg.get(), leg->DealMap, record));

    // For RateValuesOnly, whose change does nothing, this is the whole difference between record
    // and replay.
    Refix(leg, Curve(c.Leg.Value, 0.027), c.Leg.Value);
    change.Apply(leg);
    // Read again after the change, because NewCalculatorObject gives the leg a different one.
    const CouponAmountCalculatorPtr now = leg->GetCouponAmountCalculator();
    EXPECT_EQ(now->ReplayAmounts(leg.get(), leg->DealMap, record), change.Replays);
    if (change.Replays)
        ExpectRecordIsTheCalculator(*now, leg, record);

    // Through the behaviour, whichever path it takes, the figures are the calculator's.
    ASSERT_TRUE(CouponsOf(*leg).RecalculateAmounts(leg->DealMap, leg, c.Leg.Value));
    for (const CCouponEvent* e : CouponsIn(leg->DealMap)) {
        if (e->Customised)
            continue;
        double rate = 0.0, face = 0.0;
        // The calculator takes a pointer to a non-const event. The cast is well defined, as the
        // events in the map are not const objects themselves.
        const double amount = now->CalculateAmount(leg.get(), leg->DealMap, const_cast<CCouponEvent*>(e), rate, face);
        EXPECT_TRUE(SameBits(e->Value, amount)) << e->AccrualEndDate.ToText();
        EXPECT_TRUE(SameBits(e->RateUsed, rate)) << e->AccrualEndDate.ToText();
    }
}

// Expected to replay are changes to what is read afresh: rates, face values, the margin. Expected
// to be refused are changes to what was settled at recording: the dates and flags of rate sets and
// coupons, and which map, basis and calculator objects were used. Indexes and skips count from
// zero and pick different events, so that the check is not tried on the first one alone.
INSTANTIATE_TEST_SUITE_P(
    Changes, ReplayAfterChange,
    ::testing::Values(
        TChange{"RateValuesOnly", true, [](const FRNPtr&) {}},
        TChange{"FaceValueInPlace", true,
                [](const FRNPtr& l) { FirstOfKind(l->DealMap, EVENT_FACEVALUE, 3)->Value *= 0.5; }},
        TChange{"NewMarginObject", true, [](const FRNPtr& l) { l->SetCouponMargin(Flat(0.004)); }},
        TChange{"SameSharedBasisSetAgain", true,
                [](const FRNPtr& l) { l->SetResetBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F)); }},
        TChange{"RateSetEndMoved", false,
                [](const FRNPtr& l) {
                    CRateSetEvent* e = RateSetsIn(l->DealMap)[5];
                    e->RateEndDate = e->RateEndDate.AddDays(1);
                }},
        TChange{"RateSetStartMoved", false,
                [](const FRNPtr& l) {
                    CRateSetEvent* e = RateSetsIn(l->DealMap)[7];
                    e->RateStartDate = e->RateStartDate.AddDays(-2);
                }},
        TChange{"RateSetMadeVirtual", false, [](const FRNPtr& l) { RateSetsIn(l->DealMap)[4]->Virtual = true; }},
        TChange{"CouponCustomised", false,
                [](const FRNPtr& l) { FirstOfKind(l->DealMap, EVENT_COUPON, 2)->Customised = true; }},
        TChange{"CouponPaymentMoved", false,
                [](const FRNPtr& l) {
                    // Changes the event's own date and not its place in the map, so the replay has
                    // to notice the field itself.
                    CDealMapEvent* e = FirstOfKind(l->DealMap, EVENT_COUPON, 6);
                    e->ActualEventDate = e->ActualEventDate.AddDays(1);
                }},
        TChange{"CouponAccrualMoved", false,
                [](const FRNPtr& l) {
                    // The static_cast is sound because FirstOfKind was asked for coupon events,
                    // which are CCouponEvent objects.
                    CCouponEvent* e = static_cast<CCouponEvent*>(FirstOfKind(l->DealMap, EVENT_COUPON, 9));
                    e->AccrualStartDate = e->AccrualStartDate.AddDays(1);
                }},
        TChange{"CouponAccrualEndMoved", false,
                [](const FRNPtr& l) {
                    CCouponEvent* e = static_cast<CCouponEvent*>(FirstOfKind(l->DealMap, EVENT_COUPON, 8));
                    e->AccrualEndDate = e->AccrualEndDate.AddDays(-1);
                }},
        TChange{"RateSetFixedOnAnotherDay", false,
                [](const FRNPtr& l) {
                    CRateSetEvent* e = RateSetsIn(l->DealMap)[6];
                    e->ActualEventDate = e->ActualEventDate.AddDays(1);
                }},
        TChange{"FaceValueMadeVirtual", true,
                [](const FRNPtr& l) { FirstOfKind(l->DealMap, EVENT_FACEVALUE, 2)->Virtual = true; }},
        TChange{"MapRebuilt", false,
                [](const FRNPtr& l) {
                    // The terms are unchanged, yet the test's record must be refused because it
                    // was made from the earlier map. The third date, 16 June 2025, is the Monday
                    // after the quarter day, which fell on a Sunday.
                    l->DealMap = l->DealMapFactory.BuildDealMap(D(2025, 8, 20), D(2025, 8, 20), D(2025, 6, 16),
                                                                D(2030, 3, 15), l);
                }},
        TChange{"NewBasisObject", false,
                [](const FRNPtr& l) { l->SetResetBasis(boost::make_shared<CDB_ACT_365>()); }},
        TChange{"NewCalculatorObject", false,
                [](const FRNPtr& l) {
                    // The replay is asked of the new object, which did not make the record, and
                    // must be refused on identity even though the leg's terms are the same.
                    l->SetCouponAmountCalculator(CouponAmountCalculatorPtr(new CFRNCouponAmountCalculator()));
                }}),
    [](const ::testing::TestParamInfo<TChange>& info) { return info.param.Name; });

} // namespace
