// Rate-set, payment and face-value behaviours.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <tovic/BusinessDay.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/Interpolation.h>
#include <tovic/TamberError.h>
#include "framework/FrameworkErrors.h"
#include "framework/InstrumentTerms.h"
#include "framework/OffsetConventions.h"
#include "framework/legs/FRN.h"
#include "framework/legs/PaymentBehaviours.h"
#include "framework/legs/RateSetBehaviours.h"

namespace {

// Readable dates in failure messages.
}
void PrintTo(const CTamberDate& d, std::ostream* os) { *os << d.ToText(); }
namespace {

CTamberDate D(int y, int m, int d) { return CTamberDate(y, m, d); }

boost::shared_ptr<IRate> Flat(double r) { return boost::shared_ptr<IRate>(new CRate(r)); }

// A rate source that answers a fixed rate and records how it was asked.
class CProbeRate : public CRate {
public:
    explicit CProbeRate(double r) : CRate(r) {}
    using CRate::ForwardRate;
    double ForwardRate(const CTamberDate&, const CTamberDate& start, const CTamberDate& end, double days,
                       double) const override
    {
        LastStart = start;
        LastEnd = end;
        LastDays = days;
        return Rate(start);
    }
    mutable CTamberDate LastStart, LastEnd;
    mutable double LastDays = 0.0;
};

// Answers its rate as every forward rate, so projected values are easy to tell.
boost::shared_ptr<IRate> Probe(double r) { return boost::shared_ptr<IRate>(new CProbeRate(r)); }

std::vector<boost::shared_ptr<const CRateSetEvent>> RateSets(const CDealMap& map)
{
    std::vector<boost::shared_ptr<const CRateSetEvent>> out;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
        if (auto r = boost::dynamic_pointer_cast<const CRateSetEvent>(it->second))
            out.push_back(r);
    return out;
}

// A note with quarterly resets, dated 1 January 2020, maturing 1 January 2021.
class RateSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        note.reset(new CFRN());
        note->SetCouponFrequency(IPeriodFrequencyPtr(new CQuarterlyFrequency()));
        note->SetCompoundingFrequency(IPeriodFrequencyPtr(new CQuarterlyFrequency()));
        note->SetDates(D(2020, 1, 1), CTamberDate(0.0), CTamberDate(0.0), D(2021, 1, 1));
    }
    boost::shared_ptr<CPeriodicRateSetBehaviour> Periodic(const boost::shared_ptr<IRate>& forward,
                                                          const boost::shared_ptr<IRate>& past)
    {
        return boost::shared_ptr<CPeriodicRateSetBehaviour>(new CPeriodicRateSetBehaviour(
            IBusinessDayConventionPtr(new CBDC_No_Adjustment()), OffsetConventionPtr(new CNoOffsetConvention()),
            IPeriodFrequencyPtr(new CQuarterlyFrequency()), forward, past, true));
    }
    boost::shared_ptr<CCouponBasedRateSetBehaviour> CouponBased(const boost::shared_ptr<IRate>& forward,
                                                                const boost::shared_ptr<IRate>& past)
    {
        return boost::shared_ptr<CCouponBasedRateSetBehaviour>(new CCouponBasedRateSetBehaviour(
            IBusinessDayConventionPtr(new CBDC_No_Adjustment()), OffsetConventionPtr(new CNoOffsetConvention()),
            forward, past));
    }
    void AddCoupon(CDealMap& map, const CTamberDate& start, const CTamberDate& end)
    {
        map.Insert(DealMapEventPtr(new CCouponEvent(start, end)));
    }
    FRNPtr note;
};

TEST_F(RateSetTest, PeriodicForwardSweepStartsWithThePeriodReachingIntoTheWindow)
{
    note->SetBuildForward(true);
    CDealMap map;
    Periodic(Probe(0.05), Flat(0.01))->GenerateEvents(map, note, D(2019, 12, 1), D(2019, 12, 1), D(2020, 4, 1),
                                                     D(2021, 1, 1));
    const auto sets = RateSets(map);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0]->RateStartDate, D(2020, 4, 1));
    EXPECT_EQ(sets[0]->RateEndDate, D(2020, 7, 1));
    EXPECT_EQ(sets[2]->RateEndDate, D(2021, 1, 1));
    EXPECT_DOUBLE_EQ(sets[0]->Value, 0.05);  // projected: the reset is after the value date
}

TEST_F(RateSetTest, PeriodicBackwardSweepStopsAtThePeriodEndingOnTheWindowStart)
{
    note->SetBuildForward(false);
    CDealMap map;
    Periodic(Probe(0.05), Flat(0.01))->GenerateEvents(map, note, D(2019, 12, 1), D(2019, 12, 1), D(2020, 5, 1),
                                                     D(2021, 1, 1));
    const auto sets = RateSets(map);
    ASSERT_EQ(sets.size(), 3u);
    // Filed by start date: 1 April to 1 July comes first, 1 January to 1 April is not made.
    EXPECT_EQ(sets[0]->StartDate, D(2020, 4, 1));
    EXPECT_EQ(sets[0]->EndDate, D(2020, 7, 1));
    EXPECT_EQ(sets[2]->EndDate, D(2021, 1, 1));
}

TEST_F(RateSetTest, ResetOnTheValueDateReadsThePastRatesAndTheMarginIsAdded)
{
    note->SetBuildForward(true);
    note->SetResetMargin(Flat(0.002));
    CDealMap map;
    Periodic(Probe(0.05), Flat(0.01))->GenerateEvents(map, note, D(2020, 4, 1), D(2020, 4, 1), D(2020, 4, 1),
                                                     D(2021, 1, 1));
    const auto sets = RateSets(map);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets[0]->ResetDate, D(2020, 4, 1));
    EXPECT_DOUBLE_EQ(sets[0]->Value, 0.012);
    EXPECT_DOUBLE_EQ(sets[1]->Value, 0.052);
}

TEST_F(RateSetTest, CouponBasedSetsClampToTheDatedDateAndMaturityAndSkipEmptyCoupons)
{
    boost::shared_ptr<CProbeRate> forward(new CProbeRate(0.04));
    CDealMap map;
    AddCoupon(map, D(2019, 10, 1), D(2020, 4, 1));   // quasi period of a first stub
    AddCoupon(map, D(2020, 4, 1), D(2020, 4, 1));    // zero length
    AddCoupon(map, D(2020, 10, 1), D(2021, 4, 1));   // runs past maturity
    CouponBased(forward, Flat(0.01))->GenerateEvents(map, note, D(2019, 12, 1), D(2019, 12, 1), D(2019, 12, 1),
                                                     D(2021, 1, 1));
    const auto sets = RateSets(map);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0]->RateStartDate, D(2020, 1, 1));
    EXPECT_EQ(sets[0]->StartDate, D(2019, 10, 1));
    EXPECT_EQ(sets[1]->RateEndDate, D(2021, 1, 1));
    EXPECT_EQ(sets[1]->EndDate, D(2021, 4, 1));
    EXPECT_DOUBLE_EQ(forward->LastDays, 92.0);  // 1 Oct 2020 to 1 Jan 2021, actual/365
    EXPECT_DOUBLE_EQ(sets[1]->Value, 0.04);
}

TEST_F(RateSetTest, AnotherForwardCurveFixesTheBuiltMapWithoutChangingIt)
{
    note->SetBuildForward(true);
    auto behaviour = Periodic(Probe(0.05), Flat(0.01));
    CDealMap map;
    behaviour->GenerateEvents(map, note, D(2019, 12, 1), D(2019, 12, 1), D(2020, 1, 1), D(2021, 1, 1));
    ASSERT_EQ(RateSets(map).size(), 4u);
    // The fixings on the other curve go into the figures given; the map keeps the
    // build's, and every other figure is left as it was.
    std::vector<double> values(static_cast<size_t>(map.Count()), -1.0);
    behaviour->RefixRateSets(map, note->Terms(), D(2019, 12, 1), *Probe(0.07), *Flat(0.01), values.data());
    for (size_t k = 0; k < values.size(); ++k) {
        if (map.At(k).GetEventType() == EVENT_RATESET) {
            EXPECT_DOUBLE_EQ(values[k], 0.07) << k;
            EXPECT_DOUBLE_EQ(map.At(k).Value, 0.05) << k;
        } else {
            EXPECT_EQ(values[k], -1.0) << k;
        }
    }
    EXPECT_THROW(Periodic(Flat(0.05), boost::shared_ptr<IRate>()), CInvalidParameterError);
}

// An instrument that offers no terms at all.
class CBareInstrument : public IInstrument {};

TEST_F(RateSetTest, MissingTermsAreTheUnsupportedInterfaceError)
{
    boost::shared_ptr<IInstrument> bare(new CBareInstrument());
    CDealMap map;
    auto couponBased = CouponBased(Flat(0.05), Flat(0.01));
    auto periodic = Periodic(Flat(0.05), Flat(0.01));
    try {
        couponBased->GenerateEvents(map, bare, D(2020, 1, 1), D(2020, 1, 1), D(2020, 1, 1), D(2021, 1, 1));
        FAIL() << "expected an error";
    } catch (const CTamberError& e) {
        EXPECT_EQ(e.GetCode(), 19);
        EXPECT_EQ(e.GetSource(), "CouponBasedRatesetBehaviour");
    }
    EXPECT_THROW(couponBased->SupportsInstrument(bare), CUnsupportedInterfaceError);
    EXPECT_FALSE(periodic->SupportsInstrument(bare));
    EXPECT_TRUE(periodic->SupportsInstrument(note));
    EXPECT_TRUE(couponBased->SupportsInstrument(note));
    EXPECT_THROW(periodic->GenerateEvents(map, bare, D(2020, 1, 1), D(2020, 1, 1), D(2020, 1, 1), D(2021, 1, 1)),
                 CUnsupportedInterfaceError);
}

// Dates and nothing else.
class CDatesOnlyInstrument : public IInstrument, public IHasDatedDate, public IHasMaturityDate {
public:
    CTamberDate GetDatedDate() const override { return D(2020, 1, 1); }
    CTamberDate GetMaturityDate() const override { return D(2022, 1, 1); }
};

TEST_F(RateSetTest, PeriodicBuildNamesTheFirstMissingTermInTheOrderTheTermsAreRead)
{
    // The dated date, the maturity, the build direction, then the reset terms.
    const struct {
        boost::shared_ptr<IInstrument> instrument;
        std::string missing;
    } cases[] = {
        {boost::shared_ptr<IInstrument>(new CBareInstrument()),
         MakeUnsupportedInterfaceError<IHasDatedDate>("").GetMessage()},
        {boost::shared_ptr<IInstrument>(new CDatesOnlyInstrument()),
         MakeUnsupportedInterfaceError<IHasBuildForward>("").GetMessage()},
    };
    auto periodic = Periodic(Flat(0.05), Flat(0.01));
    for (const auto& c : cases) {
        CDealMap map;
        try {
            periodic->GenerateEvents(map, c.instrument, D(2020, 1, 1), D(2020, 1, 1), D(2020, 1, 1),
                                     D(2021, 1, 1));
            ADD_FAILURE() << "expected an error for " << c.missing;
        } catch (const CUnsupportedInterfaceError& e) {
            EXPECT_EQ(e.GetMessage(), c.missing);
            EXPECT_EQ(e.GetSource(), "PeriodicRatesetBehaviour");
        }
        EXPECT_EQ(map.Count(), 0);
    }
}

// ---------------------------------------------------------------------------

boost::shared_ptr<IRate> StepSchedule(const std::vector<std::pair<CTamberDate, double>>& points)
{
    boost::shared_ptr<CRateCurve> c(new CRateCurve(
        points.front().first, boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation())));
    for (const auto& p : points)
        c->Add(p.first, p.second);
    return c;
}

std::vector<boost::shared_ptr<const CFaceValueEvent>> FaceValues(const CDealMap& map)
{
    std::vector<boost::shared_ptr<const CFaceValueEvent>> out;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
        if (auto f = boost::dynamic_pointer_cast<const CFaceValueEvent>(it->second))
            out.push_back(f);
    return out;
}

TEST(FaceValueBehaviourTest, ChangesAgainstThePreviousFaceValueIncludingTheMaturityEvent)
{
    CDealMap map;
    for (auto p : {std::make_pair(D(2020, 1, 1), D(2020, 7, 1)), std::make_pair(D(2020, 7, 1), D(2021, 1, 1)),
                   std::make_pair(D(2021, 1, 1), D(2021, 7, 1))})
        map.Insert(DealMapEventPtr(new CCouponEvent(p.first, p.second)));
    CCouponBasedFaceValueBehaviour behaviour(
        StepSchedule({{D(2020, 1, 1), 100.0}, {D(2020, 7, 1), 80.0}, {D(2021, 1, 1), 80.0}}), true);
    boost::shared_ptr<IInstrument> none;
    behaviour.GenerateEvents(map, none, D(2020, 1, 1), D(2020, 1, 1), D(2020, 1, 1), D(2021, 7, 1));
    map.Insert(map.MakeEvent<CFaceValueEvent>(D(2021, 7, 1), D(2021, 7, 1), 0.0));
    behaviour.AdjustEvents(map, none, D(2020, 1, 1), D(2020, 1, 1), D(2020, 1, 1), D(2021, 7, 1));

    const auto fv = FaceValues(map);
    ASSERT_EQ(fv.size(), 4u);
    const double change[] = {100.0, -20.0, 0.0, -80.0};
    const double percent[] = {100.0, -20.0, 0.0, -100.0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(fv[i]->Change, change[i]) << i;
        EXPECT_DOUBLE_EQ(fv[i]->PercentageChange, percent[i]) << i;
    }
    EXPECT_TRUE(fv[0]->Notional);
    EXPECT_EQ(fv[1]->ActualEventDate, D(2020, 7, 1));
}

TEST(FaceValueBehaviourTest, AZeroFaceValueIsFollowedByAFullChange)
{
    CDealMap map;
    map.Insert(map.MakeEvent<CFaceValueEvent>(D(2020, 1, 1), D(2020, 1, 1), 0.0));
    map.Insert(map.MakeEvent<CFaceValueEvent>(D(2020, 7, 1), D(2020, 7, 1), 50.0));
    CCouponBasedFaceValueBehaviour behaviour(Flat(1.0), false);
    behaviour.AdjustEvents(map, boost::shared_ptr<IInstrument>(), D(2020, 1, 1), D(2020, 1, 1), D(2020, 1, 1),
                           D(2021, 1, 1));
    const auto fv = FaceValues(map);
    EXPECT_DOUBLE_EQ(fv[1]->Change, 50.0);
    EXPECT_DOUBLE_EQ(fv[1]->PercentageChange, 100.0);
}

TEST(FaceValueBehaviourTest, AFaceValueIsTakenWhereItWasFiled)
{
    // The map has one order: changes follow it, even for an event whose maker moved its
    // date after filing it.
    CDealMap map;
    const DealMapEventPtr first = map.MakeEvent<CFaceValueEvent>(D(2020, 1, 1), D(2020, 1, 1), 100.0);
    const DealMapEventPtr moved = map.MakeEvent<CFaceValueEvent>(D(2020, 7, 1), D(2020, 7, 1), 80.0);
    const DealMapEventPtr last = map.MakeEvent<CFaceValueEvent>(D(2021, 1, 1), D(2021, 1, 1), 50.0);
    for (const DealMapEventPtr& e : {first, moved, last}) {
        e->NominalEventDate = e->StartDate;
        map.Insert(e);
    }
    moved->NominalEventDate = D(2021, 3, 1);
    CCouponBasedFaceValueBehaviour behaviour(Flat(1.0), false);
    behaviour.AdjustEvents(map, boost::shared_ptr<IInstrument>(), D(2020, 1, 1), D(2020, 1, 1), D(2020, 1, 1),
                           D(2021, 7, 1));
    const CFaceValueEvent& a = static_cast<const CFaceValueEvent&>(*first);
    const CFaceValueEvent& b = static_cast<const CFaceValueEvent&>(*last);
    const CFaceValueEvent& c = static_cast<const CFaceValueEvent&>(*moved);
    EXPECT_DOUBLE_EQ(a.Change, 100.0);
    EXPECT_DOUBLE_EQ(c.Change, -20.0);
    EXPECT_DOUBLE_EQ(c.PercentageChange, -20.0);
    EXPECT_DOUBLE_EQ(b.Change, -30.0);
    EXPECT_DOUBLE_EQ(b.PercentageChange, -37.5);
}

// A monthly commodity leg from 1 February 2020.
class PaymentBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        leg.reset(new CFRN());
        leg->SetCouponFrequency(IPeriodFrequencyPtr(new CMonthlyFrequency()));
        leg->SetBuildForward(true);
    }
    std::vector<boost::shared_ptr<const CCouponEvent>> Build(const CTamberDate& valueDate)
    {
        CRegularPaymentBehaviour behaviour(
            StepSchedule({{D(2020, 2, 1), 70.0}, {D(2020, 3, 1), 80.0}, {D(2020, 4, 1), 90.0}}), Flat(1000.0),
            false);
        CDealMap map;
        behaviour.GenerateEvents(map, leg, valueDate, valueDate, valueDate, leg->GetMaturityDate());
        std::vector<boost::shared_ptr<const CCouponEvent>> out;
        for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
            out.push_back(boost::dynamic_pointer_cast<const CCouponEvent>(it->second));
        return out;
    }
    FRNPtr leg;
};

TEST_F(PaymentBehaviourTest, EachPeriodIsPriceTimesQuantityFiledAtItsStart)
{
    leg->SetDates(D(2020, 2, 1), CTamberDate(0.0), CTamberDate(0.0), D(2020, 5, 1));
    const auto p = Build(D(2020, 3, 1));
    ASSERT_EQ(p.size(), 3u);
    // The February period started before the value date: no rate, no value.
    EXPECT_EQ(p[0]->StartDate, D(2020, 2, 1));
    EXPECT_DOUBLE_EQ(p[0]->RateUsed, 0.0);
    EXPECT_DOUBLE_EQ(p[0]->Value, 0.0);
    EXPECT_EQ(p[1]->NominalEventDate, D(2020, 3, 1));
    EXPECT_EQ(p[1]->EndDate, D(2020, 4, 1));
    EXPECT_DOUBLE_EQ(p[1]->RateUsed, 80.0);
    EXPECT_DOUBLE_EQ(p[1]->Value, 80000.0);
    EXPECT_DOUBLE_EQ(p[2]->Value, 90000.0);
}

TEST(PaymentBehaviourErrors, NeedsABondWithItsScheduleTerms)
{
    CRegularPaymentBehaviour behaviour(Flat(80.0), Flat(1000.0), false);
    CDealMap map;
    boost::shared_ptr<IInstrument> bare(new CBareInstrument());
    EXPECT_FALSE(behaviour.SupportsInstrument(bare));
    try {
        behaviour.GenerateEvents(map, bare, D(2020, 1, 1), D(2020, 1, 1), D(2020, 1, 1), D(2021, 1, 1));
        FAIL() << "expected an error";
    } catch (const CTamberError& e) {
        EXPECT_EQ(e.GetCode(), 19);
        EXPECT_EQ(e.GetSource(), "RegularPaymentBehaviour");
    }
}

TEST_F(PaymentBehaviourTest, AFirstStubIsOnePaymentWithoutQuasiPeriods)
{
    leg->SetDates(D(2020, 2, 10), D(2020, 3, 1), CTamberDate(0.0), D(2020, 5, 1));
    const auto p = Build(D(2020, 2, 1));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0]->StartDate, D(2020, 2, 10));
    EXPECT_EQ(p[0]->EndDate, D(2020, 3, 1));
    EXPECT_FALSE(p[0]->Virtual);
}

} // namespace
