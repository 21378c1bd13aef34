// The leg makers' build shortcuts against the plain build: one convention object
// shared by the leg and its coupons behaviour, and each rate-set date adjusted once
// for the two periods that share it. The deal maps must agree to the last bit with a
// leg whose every holder has a convention of its own, and every rate set with a
// fresh adjustment of its own dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <tovic/BusinessDay.h>
#include <tovic/Frequency.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/ZeroCurve.h>
#include "framework/CouponAmountCalculators.h"
#include "framework/DateUtil.h"
#include "framework/OffsetConventions.h"
#include "framework/RateCalculationMethods.h"
#include "framework/RegularCouponsBehaviour.h"
#include "framework/legs/FRN.h"
#include "framework/legs/FloatingCouponAmountCalculators.h"
#include "framework/legs/LegCalculators.h"
#include "framework/legs/LegFactory.h"
#include "framework/legs/RateSetBehaviours.h"

// GoogleTest looks for this overload when an EXPECT_EQ on dates fails, as on ResetDate in
// ExpectSameEvent. Without it the message would show the object in a form that is hard to read.
void PrintTo(const CTamberDate& d, std::ostream* os);

#include "LegTestCurves.h"

namespace {

using namespace legtest;

// One parameter of the suite, filled by position in the list at the end. A new field belongs after
// the existing ones with a default, as FloatingBasis has, so that the cases already written keep
// their meaning.
struct TBuildCase {
    std::string Name;
    // Besides the kind of leg, this picks the table the frequency codes are read from:
    // GetFrequency for a fixed leg, GetSwapFrequency for a floating one.
    bool Fixed;
    // Holidays: quarter days and month ends of every year.
    TLegShape Leg;
    // Ignored when Fixed is true: both builders then use 30/360 US.
    DaysBasisEnum FloatingBasis = Basis_Act_360;  // every day count of a floating leg
};

// Shows a failing parameter by its name rather than as a dump of its bytes.
void PrintTo(const TBuildCase& c, std::ostream* os) { *os << c.Name; }

// The tests that fix rates again ask for a level of 0.027, so projected fixings have to move away
// from those the leg was built with at 0.02.
boost::shared_ptr<IRate> Curve(const CTamberDate& base, double level = 0.02)
{
    return YearlyZeroCurve(base, 12, level);
}

boost::shared_ptr<IRate> Amortising(const CTamberDate& base)
{
    return YearlySteps(base, 2022, 2033, 1000000.0, -60000.0, FifteenthOfMarch);
}

// Gives an empty list, not a null one, when the case wants no holidays, so callers hand it on
// without a check. The dates do not go in by date order: 28 February 2022 is added after 16
// December 2033.
boost::shared_ptr<CDateVector> Holidays(bool any)
{
    boost::shared_ptr<CDateVector> h(new CDateVector());
    if (any)
        for (int32_t year = 2022; year <= 2033; ++year)
            for (int32_t month : {3, 6, 9, 12}) {
                // Two holidays in a row: a date due on the 15th and rolled forward cannot stop on
                // the 16th, so it lands on the 17th or later.
                h->Add(D(year, month, 15));
                h->Add(D(year, month, 16));
            }
    if (any)
        for (int32_t year = 2022; year <= 2033; ++year) {
            // In a leap year the 28th is not the month's last day, and 29 February itself is never
            // on the list.
            h->Add(D(year, 2, 28));
            h->Add(D(year, 8, 31));
        }
    return h;
}

// What the makers are given besides the case.
struct TSources {
    // The function has to be called as ::Curve, since inside the struct the plain name means the
    // member. The initialisers follow the order in which the members are declared, which is the
    // order they run in.
    explicit TSources(const TBuildCase& c)
        : Curve(::Curve(c.Leg.Value)),
          Notional(c.Leg.Amortising ? Amortising(c.Leg.Value) : Flat(1000000.0)),
          PastRates(Flat(0.031)),
          Margin(Flat(0.001)),
          CouponRate(Flat(0.045)),
          HolidayList(Holidays(c.Leg.Holidays))
    {
    }
    // Both builders read these same objects, so a difference between their legs comes from the
    // build and not from the inputs.
    boost::shared_ptr<IRate> Curve, Notional, PastRates, Margin, CouponRate;
    boost::shared_ptr<CDateVector> HolidayList;
};

// Builds the leg through the makers under test. A floating case goes through the shared helper; a
// fixed one has its terms filled here and goes to MakeFixedLeg. The sources must match those
// PlainLeg uses, or the comparison would fail for reasons that have nothing to do with the
// conventions.
FRNPtr MadeLeg(const TBuildCase& c, const TSources& s)
{
    if (!c.Fixed)
        return MadeFloatingLeg(c.Leg, c.FloatingBasis, c.FloatingBasis, s.Notional, s.PastRates, s.Curve, s.Margin,
                               Flat(1.0), s.HolidayList);
    const TLegShape& l = c.Leg;
    FRNPtr leg(new CFRN());
    TFixedLegTerms legTerms = ShapeTerms<TFixedLegTerms>(l);
    // A fixed leg's frequencies are the library's codes.
    legTerms.ResetFrequency = GetFrequency(l.ResetFrequency);
    legTerms.PaymentFrequency = GetFrequency(l.PaymentFrequency);
    // Set once in the terms: the maker decides which holders share it. PlainLeg asks for a
    // convention separately for each holder.
    legTerms.BusinessDayConvention = Convention(l.BusinessDay, s.HolidayList);
    legTerms.ResetBasis = legTerms.AccrualBasis = Basis(Basis_30_360_US);
    legTerms.CouponBasis = Basis(Basis_30_360_US);
    legTerms.YieldBasis = Basis(Basis_30_360_US);
    legTerms.NotionalSchedule = s.Notional;
    legTerms.CouponRate = s.CouponRate;
    legTerms.Curve = s.Curve;
    legTerms.ExchangeRate = Flat(1.0);
    legTerms.Holidays = s.HolidayList;
    MakeFixedLeg(legTerms, leg);
    return leg;
}

// The same leg through CreateFRN with a convention object for every holder: the
// coupons behaviour, the leg and its maturity each adjust with their own.
FRNPtr PlainLeg(const TBuildCase& c, const TSources& s)
{
    const TLegShape& l = c.Leg;
    FRNPtr leg(new CFRN());
    // The one payment code is split into two flags: Notional goes to the coupons behaviour and
    // InitialExchange to both calculators.
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(l.NotionalPayment);
    RegularCouponsParameters parameters(flags.Notional);
    // The behaviour gets a convention of its own here, before it is constructed from these
    // parameters. Handing it the leg's object instead would rebuild the very sharing this leg is
    // meant to do without.
    parameters.WithoutInitialRateEvent().WithoutInitialFaceValueEvent().WithBusinessDayConvention(
        GetBDC(l.BusinessDay, s.HolidayList));
    const boost::shared_ptr<CRegularCouponsBehaviour> coupons(new CRegularCouponsBehaviour(parameters));
    const boost::shared_ptr<IRate> zero = Flat(0.0);
    // Serves as the ex-dividend convention of every leg, and as the reset offset of a fixed leg or
    // of a floating one with no offset days.
    const OffsetConventionPtr none(new CNoOffsetConvention());
    TLegDefinition d;
    d.ValueDate = l.Value.GetSerial();
    d.SettlementDate = l.Value.GetSerial();
    d.EffectiveDate = l.Effective.GetSerial();
    d.FirstCouponDate = l.FirstCoupon.GetSerial();
    d.PenultimateCouponDate = l.PenultimateCoupon.GetSerial();
    d.MaturityDate = l.Maturity.GetSerial();
    d.BuildForward = l.BuildForward;
    d.NotionalPayment = l.NotionalPayment;
    // Frequencies of the fixed leg's library codes, or of the swap codes.
    IPeriodFrequencyPtr (*frequencies)(int32_t) = c.Fixed ? &GetFrequency : &GetSwapFrequency;
    // Both codes go through the one function chosen above. The period start further down must read
    // the reset code through the same function, or the map would begin at a different period.
    d.ResetFrequency = frequencies(l.ResetFrequency);
    d.PaymentFrequency = frequencies(l.PaymentFrequency);
    // Used while CreateFRN runs, then replaced by another object once the leg exists.
    d.BusinessDayConvention = GetBDC(l.BusinessDay, s.HolidayList);
    d.NotionalSchedule = s.Notional;
    d.ForwardCurve = s.Curve;
    d.ResetMargin = zero;
    d.DiscountRate = s.Curve;
    d.Holidays = s.HolidayList;
    d.CouponsBehaviour = coupons;
    d.ExDividendConvention = none;
    if (c.Fixed) {
        // A fixed leg's coupons read no rate set: it lays none.
        d.NoRateSets = true;
        CouponAmountCalculatorPtr amounts(new CNormalCouponAmountCalculator());
        // The coupon rate reaches the amounts through this method object, not through rate sets,
        // which is why the fixed leg can do without them.
        amounts->SetRateCalculationMethod(RateCalculationMethodPtr(new CCurveRateCalculationMethod(s.CouponRate)));
        leg->SetCouponRate(s.CouponRate);
        d.ResetBasis = d.AccrualBasis = d.CouponBasis = d.YieldBasis = Basis(Basis_30_360_US);
        d.PastRates = s.CouponRate;
        d.CouponMargin = zero;
        // The final period gets a calculator object of its own, built from the same arguments.
        d.Calculator.reset(new CFixedLegCalculator(s.Curve, flags.InitialExchange, Flat(1.0)));
        d.FinalPeriodCalculator.reset(new CFixedLegCalculator(s.Curve, flags.InitialExchange, Flat(1.0)));
        d.CouponAmountCalculator = amounts;
        d.ResetOffsetConvention = none;
    } else {
        d.ResetBasis = d.AccrualBasis = d.CouponBasis = d.YieldBasis = Basis(c.FloatingBasis);
        d.PastRates = s.PastRates;
        d.CouponMargin = s.Margin;
        d.Calculator.reset(new CFloatingLegCalculator(s.Curve, flags.InitialExchange, Flat(1.0)));
        d.FinalPeriodCalculator.reset(new CFloatingLegCalculator(s.Curve, flags.InitialExchange, Flat(1.0)));
        d.CouponAmountCalculator.reset(new CFRNCouponAmountCalculator());
        // The offset counts business days over the same holiday list as the conventions. With zero
        // days the shared no-offset object stands in.
        d.ResetOffsetConvention =
            l.ResetOffsetDays > 0
                ? OffsetConventionPtr(new CBusinessDaysOffsetConvention(l.ResetOffsetDays, s.HolidayList))
                : none;
    }
    CreateFRN(d, leg);
    // The schedule is derived from the stored dates again after a new convention,
    // and the derivation may move them: the dates go in again as given.
    leg->SetBusinessDayConvention(GetBDC(l.BusinessDay, s.HolidayList));
    // The maturity's convention comes from GetNonEOMBDC, so for the end-of-month codes 6 to 8 it
    // is not the one the leg's other dates use. The test's check on sharing rests on this.
    leg->SetMaturityBDC(GetNonEOMBDC(l.BusinessDay, s.HolidayList));
    leg->SetDates(l.Effective, l.FirstCoupon, l.PenultimateCoupon, l.Maturity);
    // The map starts from a period found from the value date and both frequencies, not from the
    // effective date. This matters for seasoned cases, such as one valued on 20 August 2025 and
    // effective from 15 March 2023.
    const CTamberDate periodStart = LegPeriodStart(l.Value.GetSerial(), *leg->GetCouponFrequency(),
                                                   *(c.Fixed ? GetFrequency : GetSwapFrequency)(l.ResetFrequency));
    // Has to come last: the events are laid from the conventions and dates set just above, so a
    // map built earlier would not reflect them.
    leg->DealMap = leg->DealMapFactory.BuildDealMap(l.Value, l.Value, periodStart, l.Maturity, leg);
    return leg;
}

// Both macros expect two events named a and b in scope, and print the field's name on failure
// because the comparison itself sees only numbers.
#define EXPECT_SAME_DATE(field) EXPECT_TRUE(SameBits(a.field.GetSerial(), b.field.GetSerial())) << #field
#define EXPECT_SAME_NUMBER(field) EXPECT_TRUE(SameBits(a.field, b.field)) << #field << " " << a.field << " " << b.field

// Compares the fields common to all events, then those of coupons, rate sets and face values. An
// event of another kind is compared on the common fields only.
void ExpectSameEvent(const CDealMapEvent& a, const CDealMapEvent& b)
{
    // The casts of b below depend on a's type, so a mismatch must stop here. ASSERT leaves only
    // this function; the caller goes on to the next pair.
    ASSERT_EQ(a.GetEventType(), b.GetEventType());
    EXPECT_SAME_DATE(StartDate);
    EXPECT_SAME_DATE(EndDate);
    EXPECT_SAME_DATE(NominalEventDate);
    EXPECT_SAME_DATE(ActualEventDate);
    EXPECT_EQ(a.Virtual, b.Virtual);
    EXPECT_EQ(a.Customised, b.Customised);
    EXPECT_SAME_NUMBER(Value);
    if (a.GetEventType() == EVENT_COUPON) {
        const CCouponEvent& x = static_cast<const CCouponEvent&>(a);
        const CCouponEvent& y = static_cast<const CCouponEvent&>(b);
        EXPECT_TRUE(SameBits(x.AccrualStartDate.GetSerial(), y.AccrualStartDate.GetSerial()));
        EXPECT_TRUE(SameBits(x.AccrualEndDate.GetSerial(), y.AccrualEndDate.GetSerial()));
        EXPECT_TRUE(SameBits(x.DiscountDate.GetSerial(), y.DiscountDate.GetSerial()));
        // The braced list is deduced as one type, so a field of a different type cannot join it. A
        // failure here does not name the field; the caller's trace tells which event it was.
        for (auto field : {&CCouponEvent::Percentage, &CCouponEvent::ActualDays, &CCouponEvent::AccrualDays,
                           &CCouponEvent::RateUsed, &CCouponEvent::DiscountFactor, &CCouponEvent::ExchangeRate})
            EXPECT_TRUE(SameBits(x.*field, y.*field));
    } else if (a.GetEventType() == EVENT_RATESET) {
        const CRateSetEvent& x = static_cast<const CRateSetEvent&>(a);
        const CRateSetEvent& y = static_cast<const CRateSetEvent&>(b);
        EXPECT_EQ(x.ResetDate, y.ResetDate);
        EXPECT_EQ(x.RateStartDate, y.RateStartDate);
        EXPECT_EQ(x.RateEndDate, y.RateEndDate);
        EXPECT_TRUE(SameBits(x.CouponYear, y.CouponYear));
    } else if (a.GetEventType() == EVENT_FACEVALUE) {
        const CFaceValueEvent& x = static_cast<const CFaceValueEvent&>(a);
        const CFaceValueEvent& y = static_cast<const CFaceValueEvent&>(b);
        EXPECT_TRUE(SameBits(x.PercentageChange, y.PercentageChange));
        EXPECT_TRUE(SameBits(x.Change, y.Change));
        EXPECT_EQ(x.Notional, y.Notional);
    }
}

class LegBuildTest : public ::testing::TestWithParam<TBuildCase> {};

// Builds the case both ways from one set of sources, walks the two maps side by side, then prices
// both legs, so that a difference the event fields miss can still show in the amount.
TEST_P(LegBuildTest, AgreesToTheBitWithConventionsOfTheirOwn)
{
    const TBuildCase& c = GetParam();
    const TSources s(c);
    const FRNPtr made = MadeLeg(c, s);
    const FRNPtr plain = PlainLeg(c, s);
    // The made leg shares its convention and the plain one does not, else the
    // comparison proves nothing.
    const bool endOfMonth = c.Leg.BusinessDay >= 6 && c.Leg.BusinessDay <= 8;
    // Compares the pointers, not what they hold. With code 3 the leg and its maturity must have
    // the very same object; with code 7 the maturity needs a different one, so equality would be
    // wrong.
    EXPECT_EQ(made->GetBusinessDayConvention() == made->GetMaturityBDC(), !endOfMonth);
    EXPECT_NE(plain->GetBusinessDayConvention(), plain->GetMaturityBDC());

    // The loop below tests only the made leg's end, so with unequal counts the plain leg's
    // position could run past its own.
    ASSERT_EQ(made->DealMap.Count(), plain->DealMap.Count());
    // Two empty or nearly empty maps would agree without showing anything.
    ASSERT_GT(made->DealMap.Count(), 8);
    int32_t index = 0;
    for (CDealMap::Position a = made->DealMap.Begin(), b = plain->DealMap.Begin(); a != made->DealMap.End();
         ++a, ++b, ++index) {
        SCOPED_TRACE("event " + std::to_string(index) + " filed on " + a->first.ToText());
        // The date an event is filed under is the map's key, separate from the event's own fields,
        // and needs its own check.
        EXPECT_TRUE(SameBits(a->first.GetSerial(), b->first.GetSerial()));
        ExpectSameEvent(*a->second, *b->second);
    }

    BondPriceResult x, y;
    made->Calculate(x, c.Leg.Value, c.Leg.Value, 0.0, 2);
    plain->Calculate(y, c.Leg.Value, c.Leg.Value, 0.0, 2);
    EXPECT_TRUE(SameBits(x.DirtyAmount, y.DirtyAmount)) << x.DirtyAmount << " " << y.DirtyAmount;
}

// Works out each rate set's dates again from its unadjusted StartDate and EndDate, using new
// conventions, and compares them with what the maker laid. A date wrongly carried over from the
// neighbouring period shows up here even if both builds of the first test shared the mistake.
TEST_P(LegBuildTest, EveryRateSetHasTheFreshAdjustmentsOfItsOwnDates)
{
    const TBuildCase& c = GetParam();
    const TSources s(c);
    const FRNPtr leg = MadeLeg(c, s);
    // The factory's first behaviour tells whether rate sets follow the coupon periods. Only then
    // does the rule for a first stub's start apply below.
    const bool couponBased =
        boost::dynamic_pointer_cast<CCouponBasedRateSetBehaviour>(leg->DealMapFactory.GetBehaviour(0)) != nullptr;
    const OffsetConventionPtr offset =
        !c.Fixed && c.Leg.ResetOffsetDays > 0
            ? OffsetConventionPtr(new CBusinessDaysOffsetConvention(c.Leg.ResetOffsetDays, s.HolidayList))
            : OffsetConventionPtr(new CNoOffsetConvention());
    const CTamberDate dated = leg->GetDatedDate();
    const CTamberDate maturity = leg->GetMaturityDate();
    // The stub's rule is dropped once the value date is past the first coupon date. A value date
    // on that very day still counts as in play.
    const bool firstStubInPlay =
        leg->HasFirstStub() && qvfw::WholeDay(CTamberDate(c.Leg.Value)) <= qvfw::WholeDay(leg->GetFirstCouponDate());

    int32_t sets = 0, moved = 0;
    for (CDealMap::Position it = leg->DealMap.Begin(); it != leg->DealMap.End(); ++it) {
        if (it->second->GetEventType() != EVENT_RATESET)
            continue;
        const CRateSetEvent& e = static_cast<const CRateSetEvent&>(*it->second);
        SCOPED_TRACE("rate set from " + e.StartDate.ToText() + " to " + e.EndDate.ToText());
        ++sets;
        // A convention of its own for every date: nothing carried from the period before.
        // A first stub's rate starts on the dated date adjusted, where its coupon accrues
        // from, and no other starts earlier.
        CTamberDate start = GetBDC(c.Leg.BusinessDay, s.HolidayList)->GetAdjustedBusinessDay(e.StartDate);
        const CTamberDate adjustedDated = GetBDC(c.Leg.BusinessDay, s.HolidayList)->GetAdjustedBusinessDay(dated);
        if ((firstStubInPlay && couponBased && qvfw::WholeDay(e.StartDate) <= qvfw::WholeDay(dated)) ||
            qvfw::WholeDay(start) < qvfw::WholeDay(adjustedDated))
            start = adjustedDated;
        // No rate period runs past the adjusted maturity, where the final coupon accrues to.
        CTamberDate end = GetBDC(c.Leg.BusinessDay, s.HolidayList)->GetAdjustedBusinessDay(e.EndDate);
        const CTamberDate adjustedMaturity = GetBDC(c.Leg.BusinessDay, s.HolidayList)->GetAdjustedBusinessDay(maturity);
        // With maturity on 2 May 2030, which is not a holiday here, an end of 15 June 2030 would
        // be cut back to 2 May.
        if (qvfw::WholeDay(end) > qvfw::WholeDay(adjustedMaturity))
            end = adjustedMaturity;
        CTamberDate reset(0.0);
        // Applied after the start has been limited by the dated date: taken from the earlier
        // start, the reset could fall on a different day.
        offset->Apply(reset, start);
        EXPECT_TRUE(SameBits(e.RateStartDate.GetSerial(), start.GetSerial())) << e.RateStartDate.ToText();
        EXPECT_TRUE(SameBits(e.RateEndDate.GetSerial(), end.GetSerial())) << e.RateEndDate.ToText();
        EXPECT_TRUE(SameBits(e.ResetDate.GetSerial(), reset.GetSerial())) << e.ResetDate.ToText();
        // The event takes place on the adjusted start of its rate period, not on the reset date,
        // which may lie days before.
        EXPECT_TRUE(SameBits(e.ActualEventDate.GetSerial(), start.GetSerial()));
        if (qvfw::WholeDay(e.RateEndDate) != qvfw::WholeDay(e.EndDate))
            ++moved;
    }
    if (c.Fixed) {
        // A fixed leg's coupons read no rate set, so it lays none.
        EXPECT_EQ(sets, 0);
        return;
    }
    // Guards against a map with few or no rate sets, for which the loop above would pass without
    // checking much.
    EXPECT_GT(sets, 2);
    // The holiday cases must move some period ends, or the cache was never tried.
    if (c.Leg.Holidays && c.Leg.BusinessDay != 1) {
        EXPECT_GT(moved, 0);
    }
}

// The pointers are borrowed from the map's events and must not be kept after those are released.
std::vector<const CRateSetEvent*> RateSetsOf(const CDealMap& map)
{
    return EventsOf<const CRateSetEvent>(map, EVENT_RATESET);
}

// Fixing an existing leg again on a new curve must give the same bits as building the leg on that
// curve from the start.
TEST_P(LegBuildTest, RefixedRateSetsAreThoseOfANewBuildOnTheNewCurve)
{
    const TBuildCase& c = GetParam();
    const TSources s(c);
    const FRNPtr leg = MadeLeg(c, s);
    TSources moved(c);
    // Only the curve differs between the two sets of sources, so the rebuilt leg keeps the
    // notional, past rates, margin and holidays of the first.
    moved.Curve = Curve(c.Leg.Value, 0.027);
    const FRNPtr rebuilt = MadeLeg(c, moved);

    if (c.Fixed) {
        // Nothing to fix again: a fixed leg lays no rate sets.
        EXPECT_TRUE(RateSetsOf(leg->DealMap).empty());
        EXPECT_FALSE(FindRateSetBehaviour(leg->DealMapFactory));
        return;
    }
    // The result has one entry for each event of the map, not for each rate set, so k below counts
    // the events it skips as well.
    const std::vector<double> refixed = Refix(leg, moved.Curve, c.Leg.Value);
    ASSERT_EQ(leg->DealMap.Count(), rebuilt->DealMap.Count());
    size_t k = 0, sets = 0;
    for (CDealMap::Position a = leg->DealMap.Begin(), b = rebuilt->DealMap.Begin(); a != leg->DealMap.End();
         ++a, ++b, ++k) {
        ASSERT_EQ(a->Kind, b->Kind) << k;
        if (a->Kind != EVENT_RATESET)
            continue;
        ++sets;
        EXPECT_TRUE(SameBits(refixed[k], b->second->Value))
            << "event " << k << ": " << refixed[k] << " against " << b->second->Value;
    }
    EXPECT_GT(sets, 2u);
}

// Breaks the dates that neighbouring rate sets normally share, then checks each new fixing against
// a rate worked out directly from that set's own dates.
TEST_P(LegBuildTest, RateSetsLaidOnOtherDatesAreRefixedOnTheirOwnDates)
{
    const TBuildCase& c = GetParam();
    const TSources s(c);
    const FRNPtr leg = MadeLeg(c, s);
    const bool couponBased =
        boost::dynamic_pointer_cast<CCouponBasedRateSetBehaviour>(leg->DealMapFactory.GetBehaviour(0)) != nullptr;
    if (c.Fixed) {
        EXPECT_TRUE(RateSetsOf(leg->DealMap).empty());
        return;
    }
    // With six sets the altered ones, at 2, 4 and the last at 5, are all different. With five, the
    // last would also be number 4 and take both changes.
    ASSERT_GE(RateSetsOf(leg->DealMap).size(), 6u);
    // Laid again with other dates, as a customised schedule would lay them (a map's
    // events never change once built): these fixings are counted on their own dates.
    CDealMap customised;
    std::vector<const CRateSetEvent*> sets;
    for (CDealMap::Position it = leg->DealMap.Begin(); it != leg->DealMap.End(); ++it) {
        if (it->Kind != EVENT_RATESET) {
            // Other events go in as the same objects. The cast only removes the const the map's
            // pointers carry; nothing is written through it.
            customised.Insert(boost::const_pointer_cast<CDealMapEvent>(it->second));
            continue;
        }
        // A copy, because the dates are about to change and the original belongs to the built leg.
        boost::shared_ptr<CRateSetEvent> e(new CRateSetEvent(static_cast<const CRateSetEvent&>(*it->second)));
        e->Projected = false;
        const size_t k = sets.size();
        // Counted on the leg's own map, which stays complete until it is replaced after the loop.
        const bool last = k + 1 == RateSetsOf(leg->DealMap).size();
        // Set 2 now ends a day after set 3 starts, and below set 4 starts two days before set 3
        // ends. A fixing that borrowed a date from its neighbour would come out different. The
        // last set's end moves by three days, past anything the schedule laid.
        if (k == 2 || last)
            e->RateEndDate = e->RateEndDate.AddDays(last ? 3 : 1);
        if (k == 4)
            e->RateStartDate = e->RateStartDate.AddDays(-2);
        sets.push_back(e.get());
        customised.Insert(e);
    }
    leg->DealMap = customised;

    const boost::shared_ptr<IRate> curve = Curve(c.Leg.Value, 0.027);
    const std::vector<double> refixed = Refix(leg, curve, c.Leg.Value);
    // Links the i-th rate set to its place among all events, since the refixed values are indexed
    // by event. The event dates were left alone, so the sets keep their order.
    std::vector<size_t> positions;
    for (size_t k = 0; k < static_cast<size_t>(leg->DealMap.Count()); ++k)
        if (leg->DealMap.At(k).GetEventType() == EVENT_RATESET)
            positions.push_back(k);
    ASSERT_EQ(positions.size(), sets.size());

    // Sets that follow the coupons count days and years by the coupon's terms, the others by the
    // reset's. Mixing the two would change the year fraction.
    const boost::shared_ptr<IDaysBasis> basis = couponBased ? leg->GetAccrualBasis() : leg->GetResetBasis();
    const boost::shared_ptr<IPeriodFrequency> frequency =
        couponBased ? leg->GetCouponFrequency() : leg->GetCompoundingFrequency();
    const boost::shared_ptr<IRate> past = c.Fixed ? s.CouponRate : s.PastRates;
    for (size_t i = 0; i < sets.size(); ++i) {
        const CRateSetEvent& e = *sets[i];
        // A reset on or before the value date reads the past rates, so a reset on that very day is
        // not projected. A later one takes the forward rate between its own two dates.
        const double expected =
            qvfw::WholeDay(e.ResetDate) <= qvfw::WholeDay(c.Leg.Value)
                ? past->Rate(e.RateStartDate)
                : curve->ForwardRate(c.Leg.Value, e.RateStartDate, e.RateEndDate,
                                     basis->DaysBetween(e.RateStartDate, e.RateEndDate),
                                     // A stub's fixing keeps its coupon's year.
                                     e.CouponYear != 0.0
                                         ? e.CouponYear
                                         : basis->CouponDaysInYear(e.RateStartDate, e.RateEndDate, *frequency));
        // The makers' reset margin is zero.
        const double fixed = refixed[positions[i]];
        // Adding 0.0 changes no bits except to turn a negative zero into a positive one, as adding
        // the zero margin does.
        EXPECT_TRUE(SameBits(fixed, expected + 0.0)) << "rate set " << i << ": " << fixed << " against "
                                                      << expected;
    }
}

// Each case runs through all four tests, so a new floating one must lay at least six rate sets,
// and one with holidays and a code other than 1 must have some period end that moves. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Legs, LegBuildTest,
    ::testing::Values(
        TBuildCase{"FloatingQuarterlyBackward", false,
                   {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2030, 3, 15),
                    3, 3, 3, 2, false, true, false, 2}},
        TBuildCase{"FloatingQuarterlyForward", false,
                   {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2030, 3, 15),
                    3, 3, 3, 2, true, true, false, 2}},
        TBuildCase{"FloatingMonthlyResetsQuarterlyPayments", false,
                   {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2029, 3, 15),
                    4, 3, 2, 1, false, true, true, 3}},
        TBuildCase{"FloatingMonthEndsLeapYear", false,
                   {D(2024, 2, 27), D(2024, 2, 29), kNone, kNone, D(2030, 2, 28),
                    3, 3, 7, 2, false, true, false, 2}},
        TBuildCase{"FloatingMonthEndsForwardPreceding", false,
                   {D(2024, 1, 29), D(2024, 1, 31), kNone, kNone, D(2029, 1, 31),
                    4, 2, 8, 0, true, true, false, 2}},
        TBuildCase{"FloatingPrecedingNoHolidays", false,
                   {D(2024, 3, 13), D(2024, 3, 16), kNone, kNone, D(2030, 3, 16),
                    2, 2, 4, 0, false, false, false, 2}},
        TBuildCase{"FloatingNoAdjustment", false,
                   {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2030, 3, 15),
                    3, 3, 1, 2, false, true, false, 1}},
        TBuildCase{"FloatingShortFirstStub", false,
                   {D(2024, 3, 13), D(2024, 3, 15), D(2024, 5, 31), kNone, D(2030, 3, 15),
                    3, 3, 3, 2, false, true, true, 2}},
        TBuildCase{"FloatingLongLastStub", false,
                   {D(2024, 3, 13), D(2024, 3, 15), kNone, D(2029, 12, 15), D(2030, 5, 2),
                    3, 3, 5, 2, true, true, true, 2}},
        // Stubs whose fixings are projected over their notional periods' year.
        TBuildCase{"FloatingShortFirstStubIcma", false,
                   {D(2024, 3, 13), D(2024, 3, 15), D(2024, 5, 31), kNone, D(2030, 3, 15),
                    3, 3, 3, 2, false, true, true, 2},
                   Basis_Act_Act_ICMA},
        TBuildCase{"FloatingShortFirstStubIsda", false,
                   {D(2024, 3, 13), D(2024, 3, 15), D(2024, 5, 31), kNone, D(2030, 3, 15),
                    3, 3, 3, 2, false, true, true, 2},
                   Basis_Act_Act_ISDA},
        TBuildCase{"FloatingLongLastStubIcma", false,
                   {D(2024, 3, 13), D(2024, 3, 15), kNone, D(2029, 12, 15), D(2030, 5, 2),
                    3, 3, 5, 2, true, true, true, 2},
                   Basis_Act_Act_ICMA},
        TBuildCase{"FloatingSeasonedWithPastFixings", false,
                   {D(2025, 8, 20), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15),
                    3, 3, 3, 2, false, true, true, 2}},
        TBuildCase{"FloatingSeasonedOnAResetDate", false,
                   {D(2026, 3, 17), D(2023, 3, 15), kNone, kNone, D(2030, 3, 15),
                    3, 3, 3, 2, true, true, true, 3}},
        TBuildCase{"FixedSemiAnnual", true,
                   {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2030, 3, 15),
                    2, 2, 3, 0, false, true, false, 2}},
        TBuildCase{"FixedAmortisingWithExchangeForward", true,
                   {D(2024, 3, 13), D(2024, 3, 15), kNone, kNone, D(2030, 3, 15),
                    2, 2, 2, 0, true, true, true, 3}},
        TBuildCase{"FixedMonthEnds", true,
                   {D(2024, 2, 27), D(2024, 2, 29), kNone, kNone, D(2030, 2, 28),
                    2, 2, 6, 0, false, true, false, 2}},
        TBuildCase{"FixedLongFirstStubSeasoned", true,
                   {D(2025, 1, 10), D(2024, 3, 15), D(2024, 11, 29), kNone, D(2030, 3, 15),
                    2, 2, 3, 0, false, true, true, 2}}),
    [](const ::testing::TestParamInfo<TBuildCase>& info) { return info.param.Name; });

} // namespace
