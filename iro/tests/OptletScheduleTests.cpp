/*
 * Prices strips of caplets and floorlets through a deal map and checks the dates, rates, values
 * and greeks of the events that come out. A test takes a TStrip with its default terms, changes
 * the fields it is about and calls Build, which makes the instrument, the option and the optlet
 * behaviour afresh from the fields as they then stand. Expected values come from Black's formula
 * or from a payoff written out in the test. A change made after Build reaches the next call, not
 * the events already returned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <framework/DealMap.h>
#include <framework/OffsetConventions.h>
#include <tovic/BusinessDay.h>
#include <tovic/RateCurve.h>
#include <tovic/TamberError.h>

#include "BlackTestSupport.h"
#include "CalendarTestSupport.h"
#include "barrier/BarrierCCFModel.h"
#include "black/BlackModel.h"
#include "optlets/OptletEvent.h"
#include "optlets/RegularOptletsBehaviour.h"

using namespace korrint;

namespace {

using namespace blacktest;

using calendartest::D;
using calendartest::TCalendar;

// The defaults are a five-year quarterly cap struck at 2% on a notional of 1,000,000, priced five
// days before its first period starts. The initialisers run in the order of declaration, so the
// constructor can rely on pricing being set.
struct TStrip {
    // The holidays are placed to matter. 20 April 2021 and 20 January 2023 are roll dates of the
    // default schedule, so those period ends move. 16 July 2021 is the Friday on which the reset
    // two business days before Tuesday 20 July would fall, so that reset goes back to 15 July.
    TCalendar calendar {D(2021, 4, 20), D(2021, 7, 16), D(2023, 1, 20)};
    CTamberDate pricing = CTamberDate(2021, 1, 15);
    // Dates are held as serial numbers; a first or penultimate coupon date of 0 stands for none
    // given.
    double dated = D(2021, 1, 20), first = 0.0, penultimate = 0.0, maturity = D(2026, 1, 20);
    bool cap = true, atEnd = true, forward = false, datesOnly = false;
    int resetOffset = 2;
    // Build uses this one curve both to forecast the forwards and to discount the payments, so its
    // discount factors are enough to work out a price by hand.
    boost::shared_ptr<CZeroCurve> curve = MakeZeroCurve(CTamberDate(2021, 1, 15), {0.01, 0.015, 0.02, 0.024, 0.027, 0.03});
    boost::shared_ptr<IRate> fixings = boost::make_shared<CRate>(0.012);
    boost::shared_ptr<CRateCurve> volatility;
    boost::shared_ptr<CRateList> notionals = boost::make_shared<CRateList>(1e6);
    boost::shared_ptr<CRateList> strikes = boost::make_shared<CRateList>(0.02);
    IModelPtr model = boost::make_shared<CBlackModel>();
    IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_360);

    TStrip()
    {
        // The curve is dated when the strip is constructed. A test that moves the pricing date
        // afterwards keeps this curve, its points on the same calendar dates.
        volatility = boost::make_shared<CRateCurve>(pricing);
        volatility->Add(CTamberDate(2021, 6, 1), 0.35);
        volatility->Add(CTamberDate(2023, 1, 1), 0.28);
        volatility->Add(CTamberDate(2026, 1, 1), 0.22);
    }

    // The strip's optlets, in date order.
    std::vector<COptletEvent> Build() const
    {
        // One holiday vector serves the instrument's business day convention and the reset offset,
        // so that period dates and resets are moved by the same calendar.
        const CDateVectorPtr holidays = calendar.Vector();
        boost::shared_ptr<IInstrument> instrument(new CRateInstrument(
            1.0, curve, fixings, volatility, CTamberDate(dated), CTamberDate(first), CTamberDate(penultimate),
            CTamberDate(maturity), GetFrequency(Freq_Quarterly), basis, GetBDC(3, holidays)));
        IExerciseStylePtr style(new CEuropeanExercise(CTamberDate(), CTamberDate(maturity), 0.0));
        CVanillaOptionParameterSet set(cap, CTamberDate(maturity), model, instrument, style, curve, basis);
        IOptionPtr option(new CVanillaOption(set));
        OffsetConventionPtr offset;
        if (resetOffset != 0)
            offset.reset(new CBusinessDaysOffsetConvention(resetOffset, holidays));
        else
            offset.reset(new CNoOffsetConvention());
        CDealMapFactory factory;
        factory.AddBehaviour(boost::make_shared<CRegularOptletsBehaviour>(
            atEnd, forward, curve, curve, notionals, strikes, volatility, option, offset, datesOnly));
        const CDealMap map = factory.BuildDealMap(pricing, pricing, pricing, CTamberDate(maturity), instrument);
        std::vector<COptletEvent> events;
        for (CDealMap::Position p = map.Begin(); p != map.End(); ++p) {
            // EXPECT_NE reports a failure but lets the function go on, and ASSERT_NE can't be used
            // where a value is returned, hence the second test of the pointer. The events are
            // copied because the map is local to this call.
            const COptletEvent* e = qvfw::EventAs<COptletEvent>(p->second.get());
            EXPECT_NE(e, nullptr);
            if (e)
                events.push_back(*e);
        }
        return events;
    }
};

// Black's formula on each optlet's own forward (reset date to period end, Act/360),
// accrual fraction, time to its reset and discount factor to its period end.
double OptletBlack(const TStrip& s, const COptletEvent& e, bool cap)
{
    // Two spans of days are in play: the forward runs from the reset date, the accrual from the
    // adjusted start. The first default optlet resets on 18 January 2021 and runs from 20 January
    // to 21 April, so its forward covers 93 days, its accrual fraction is 91/360 and its time to
    // reset 3/365.
    const double reset = e.ResetDate.GetSerial(), end = e.AdjustedEndDate.GetSerial();
    const double forward = (s.curve->DiscountFactor(e.ResetDate) / s.curve->DiscountFactor(e.AdjustedEndDate) - 1.0)
        * 360.0 / (end - reset);
    const double tau = (end - e.AdjustedStartDate.GetSerial()) / 360.0;
    const double t = (reset - s.pricing.GetSerial()) / 365.0;
    // The volatility is read at the reset date, where the uncertainty about the rate ends, not at
    // the payment date.
    const double sigma = s.volatility->Rate(e.ResetDate);
    return Black(cap, forward, e.StrikeRate, sigma, t, s.curve->DiscountFactor(e.AdjustedEndDate)) * tau * e.FaceValue;
}

TEST(OptletSchedule, EachCapletOfAFiveYearStripIsBlacksFormulaOnItsOwnTerms)
{
    for (bool cap : {true, false}) {
        TStrip s;
        s.cap = cap;
        const std::vector<COptletEvent> events = s.Build();
        ASSERT_EQ(events.size(), 20u);
        // Carries the unadjusted end of one period to the start of the next. Starting at the dated
        // date and arriving at maturity after the loop, it shows that the periods leave no gap and
        // don't overlap.
        double previousEnd = s.dated;
        for (const COptletEvent& e : events) {
            SCOPED_TRACE(::testing::Message() << (cap ? "cap " : "floor ") << e.StartDate.ToText());
            // Dates: the period on the schedule, adjusted modified following, reset two
            // business days before the adjusted start, paid at the adjusted end.
            EXPECT_EQ(e.StartDate.GetSerial(), previousEnd);
            previousEnd = e.EndDate.GetSerial();
            const int start = static_cast<int>(e.StartDate.GetSerial());
            // Each end is adjusted from its own unadjusted date, so neighbours still meet: the
            // first period's end of 20 April 2021 and the second's start on that day both move to
            // 21 April.
            EXPECT_EQ(e.AdjustedStartDate.GetSerial(), s.calendar.ModifiedFollowing(start));
            EXPECT_EQ(e.AdjustedEndDate.GetSerial(), s.calendar.ModifiedFollowing(static_cast<int>(e.EndDate.GetSerial())));
            EXPECT_EQ(e.ResetDate.GetSerial(),
                      s.calendar.BusinessDaysBefore(static_cast<int>(e.AdjustedStartDate.GetSerial()), 2));
            EXPECT_EQ(e.PaymentDate.GetSerial(), e.AdjustedEndDate.GetSerial());
            EXPECT_EQ(e.ActualEventDate.GetSerial(), e.PaymentDate.GetSerial());
            EXPECT_EQ(e.DaysInPeriod, e.AdjustedEndDate.GetSerial() - e.AdjustedStartDate.GetSerial());
            EXPECT_EQ(e.DaysToReset, e.ResetDate.GetSerial() - s.pricing.GetSerial());
            EXPECT_NEAR(e.DiscountFactor, s.curve->DiscountFactor(e.AdjustedEndDate), 1e-15);
            // The tolerance is relative because the values differ in size from the first optlet,
            // three days from its reset, to the last, nearly five years from it.
            EXPECT_LT(Relative(e.Value, OptletBlack(s, e, cap)), 1e-10) << e.Value;
        }
        EXPECT_EQ(previousEnd, s.maturity);
    }
}

// Whatever the volatility, a caplet less the floorlet on the same terms is worth the forward less
// the strike, times fraction, discount factor and notional. The check therefore needs no option
// formula.
TEST(OptletSchedule, CapLessFloorIsTheSwapOfTheSameOptlets)
{
    TStrip s;
    s.notionals = boost::make_shared<CRateList>();
    // An amortising notional, from 1,000,000 down by 40,000 a period to 240,000 for the last,
    // makes an optlet paired with the wrong notional show up in the difference.
    for (int i = 0; i < 20; ++i)
        s.notionals->AddToEnd(1e6 - 4e4 * i);
    const std::vector<COptletEvent> caps = s.Build();
    s.cap = false;
    const std::vector<COptletEvent> floors = s.Build();
    ASSERT_EQ(caps.size(), floors.size());
    double capTotal = 0.0, floorTotal = 0.0, swapTotal = 0.0;
    for (size_t i = 0; i < caps.size(); ++i) {
        const COptletEvent& e = caps[i];
        const double tau = e.DaysInPeriod / 360.0;
        const double swaplet = (e.ResetRate - e.StrikeRate) * tau * e.DiscountFactor * e.FaceValue;
        // The bound is relative to the swaplet but never below 1e-10. A forward close to the
        // strike makes the swaplet nearly 0, and a purely relative bound would then ask for more
        // than rounding allows.
        EXPECT_NEAR(caps[i].Value - floors[i].Value, swaplet, 1e-10 * std::max(1.0, std::fabs(swaplet)));
        capTotal += caps[i].Value;
        floorTotal += floors[i].Value;
        swapTotal += swaplet;
    }
    EXPECT_NEAR(capTotal - floorTotal, swapTotal, 1e-10 * std::fabs(swapTotal));
}

// The event's value is scaled by the notional, its greeks aren't: five times the notional gives
// five times the value and the same delta and vega to the last bit. Code that adds up deltas over
// optlets has to bring in the notional itself.
TEST(OptletSchedule, GreeksCarryTheAccrualFractionButNotTheNotional)
{
    TStrip s;
    const std::vector<COptletEvent> unit = s.Build();
    s.notionals = boost::make_shared<CRateList>(5e6);
    const std::vector<COptletEvent> big = s.Build();
    for (size_t i = 0; i < unit.size(); ++i) {
        EXPECT_NEAR(big[i].Value, 5.0 * unit[i].Value, 1e-9 * big[i].Value);
        EXPECT_EQ(big[i].Delta, unit[i].Delta);
        EXPECT_EQ(big[i].Vega, unit[i].Vega);
    }
    // The delta of one optlet is the model's (the discounted N(d1)) times its fraction.
    const COptletEvent& e = unit[5];
    // The discounted N(d1) lies between 0 and 1 here, so the fraction is an upper bound. The sixth
    // optlet runs 91 days, from 20 April to 20 July 2022, which puts its delta below 0.2528.
    EXPECT_GT(e.Delta, 0.0);
    EXPECT_LT(e.Delta, e.DaysInPeriod / 360.0);
}

// On 10 June 2022 five periods have ended, the last of them on 20 April, one is running until 20
// July and fourteen are still to start, which makes up the 20 optlets of the strip.
TEST(OptletSchedule, PastAndFixedOptletsAsThePricingDateFindsThem)
{
    boost::shared_ptr<CRateCurve> fixings = boost::make_shared<CRateCurve>(CTamberDate(2020, 1, 1));
    fixings->Add(CTamberDate(2022, 4, 14), 0.031); // the fixing of the period running at the pricing date
    // The running period resets on 18 April 2022, four days after the point on the curve. Taking
    // the previous item carries 3.1% forward to that date.
    fixings->SetInterpolation(boost::make_shared<CPreviousItemInterpolation>());
    for (bool atEnd : {true, false}) {
        for (double strike : {0.02, 0.04}) {
            SCOPED_TRACE(::testing::Message() << "atEnd " << atEnd << " strike " << strike);
            TStrip s;
            s.fixings = fixings;
            s.atEnd = atEnd;
            s.strikes = boost::make_shared<CRateList>(strike);
            s.pricing = CTamberDate(2022, 6, 10);
            const std::vector<COptletEvent> events = s.Build();
            ASSERT_EQ(events.size(), 20u);
            int past = 0, running = 0, open = 0;
            for (const COptletEvent& e : events) {
                // The comparison is strict: a period that ends on the pricing date itself would
                // not count as past here.
                if (e.AdjustedEndDate.GetSerial() < s.pricing.GetSerial()) {
                    ++past;
                    // Ended before the pricing date: still listed, with nothing.
                    EXPECT_EQ(e.ResetRate, 0.0);
                    EXPECT_EQ(e.Value, 0.0);
                    EXPECT_EQ(e.DiscountFactor, 0.0);
                } else if (e.AdjustedStartDate.GetSerial() <= s.pricing.GetSerial()) {
                    // Running at the pricing date, its rate fixed.
                    ++running;
                    EXPECT_EQ(e.ResetRate, 0.031);
                    const double tau = e.DaysInPeriod / 360.0;
                    // With a strike of 2% the payoff is 0.011 * 91/360 * 1,000,000, about 2,780.56
                    // before discounting; with 4% it is 0.
                    const double intrinsic = std::max(0.0, 0.031 - strike) * tau * e.DiscountFactor * e.FaceValue;
                    // Paid at the start, its payment is behind the pricing date.
                    EXPECT_NEAR(e.Value, atEnd ? intrinsic : 0.0, 1e-9);
                    EXPECT_EQ(e.Delta, 0.0);
                } else {
                    ++open;
                    EXPECT_GT(e.Value, 0.0);
                }
            }
            EXPECT_EQ(past, 5);
            EXPECT_EQ(running, 1);
            EXPECT_EQ(open, 14);
        }
    }
}

// Once its rate is fixed, an optlet is worth the payoff of its own model, barrier included, and
// not a plain caplet's payoff. A fixing of 3% lies under the barrier and pays 1%; one of 4% lies
// above it and pays nothing, though it is further in the money.
TEST(OptletSchedule, AFixedBarrierOptletHonoursItsBarrier)
{
    // Style 0: pays F - K while the fixing stays at or below the barrier 3.5%.
    for (double fixing : {0.03, 0.04}) {
        TStrip s;
        s.fixings = boost::make_shared<CRate>(fixing);
        s.model.reset(new CBarrierCCFModel(0, boost::make_shared<CRate>(0.0), boost::make_shared<CRate>(0.035)));
        // If this flag did decide, the 3% fixing against the 2% strike would be a floorlet out of
        // the money and worth 0, so the first pass of the loop would fail.
        s.cap = false; // the style alone decides
        s.pricing = CTamberDate(2022, 6, 10);
        const std::vector<COptletEvent> events = s.Build();
        int fixed = 0;
        for (const COptletEvent& e : events) {
            // Keeps the optlet whose reset has passed and whose period has not ended, the one
            // running from 20 April to 20 July 2022.
            if (e.ResetDate.GetSerial() > s.pricing.GetSerial() || e.AdjustedEndDate.GetSerial() < s.pricing.GetSerial())
                continue;
            ++fixed;
            const double payoff = fixing <= 0.035 ? fixing - 0.02 : 0.0;
            EXPECT_NEAR(e.Value, payoff * e.DaysInPeriod / 360.0 * e.DiscountFactor * e.FaceValue, 1e-9)
                << "fixing " << fixing;
        }
        EXPECT_EQ(fixed, 1);
    }
}

TEST(OptletSchedule, StrikeAndNotionalListsGiveOneValuePerOptlet)
{
    TStrip s;
    s.strikes = boost::make_shared<CRateList>();
    // The strikes rise from 1% to 2.9% in date order, so an optlet that took its neighbour's entry
    // would be off by 0.1%.
    for (int i = 0; i < 20; ++i)
        s.strikes->AddToEnd(0.01 + 0.001 * i);
    const std::vector<COptletEvent> events = s.Build();
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].StrikeRate, 0.01 + 0.001 * static_cast<double>(i));

    // Two strikes for 20 optlets: a list that runs short is an error, and its last entry is not
    // repeated for the rest.
    s.strikes = boost::make_shared<CRateList>();
    s.strikes->AddToEnd(0.02);
    s.strikes->AddToEnd(0.03);
    EXPECT_THROW(s.Build(), CInvalidIndexError);
}

TEST(OptletSchedule, LaysStubsAndGeneratesForwardOrBackward)
{
    // A date of 0 is one not given. In the first case the roll dates counted back from 20 January
    // 2026 reach 20 April 2021, 19 quarters, and the piece from 1 March makes 20 periods. In the
    // third, 19 quarters run from 1 March 2021 to 1 December 2025, with a short period at either
    // end, making 21.
    struct TCase {
        double dated, first, penultimate, maturity;
        bool forward;
        size_t count;
        double firstEnd, lastStart;
    } const cases[] = {
        // A short front period from the effective date to the schedule rolled back.
        {D(2021, 3, 1), 0, 0, D(2026, 1, 20), false, 20, D(2021, 4, 20), D(2025, 10, 20)},
        {D(2021, 3, 1), 0, 0, D(2026, 1, 20), true, 20, D(2021, 4, 20), D(2025, 10, 20)},
        // A first coupon date off the schedule gives a short last period too.
        {D(2021, 1, 20), D(2021, 3, 1), 0, D(2026, 1, 20), true, 21, D(2021, 3, 1), D(2025, 12, 1)},
        {D(2021, 1, 20), 0, 0, D(2026, 1, 20), true, 20, D(2021, 4, 20), D(2025, 10, 20)},
        // From a month's end every date is whole quarters from the start (30 November,
        // 28 February, 31 May), each period starting where the last one ended.
        {D(2021, 5, 31), 0, 0, D(2026, 5, 31), true, 20, D(2021, 8, 31), D(2026, 2, 28)},
        {D(2021, 5, 31), 0, 0, D(2026, 5, 31), false, 20, D(2021, 8, 31), D(2026, 2, 28)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << CTamberDate(c.dated).ToText() << " forward " << c.forward);
        TStrip s;
        s.dated = c.dated;
        s.first = c.first;
        s.penultimate = c.penultimate;
        s.maturity = c.maturity;
        s.forward = c.forward;
        const std::vector<COptletEvent> events = s.Build();
        ASSERT_EQ(events.size(), c.count);
        EXPECT_EQ(events.front().StartDate.GetSerial(), c.dated);
        EXPECT_EQ(events.front().EndDate.GetSerial(), c.firstEnd);
        EXPECT_EQ(events.back().StartDate.GetSerial(), c.lastStart);
        EXPECT_EQ(events.back().EndDate.GetSerial(), c.maturity);
        // The dates compared are the unadjusted ones, so a holiday or weekend can't hide a gap in
        // the schedule.
        for (size_t i = 1; i < events.size(); ++i)
            EXPECT_EQ(events[i].StartDate.GetSerial(), events[i - 1].EndDate.GetSerial());
    }
}

TEST(OptletSchedule, DatesOnlyLaysTheSameDatesWithoutPricing)
{
    TStrip s;
    const std::vector<COptletEvent> priced = s.Build();
    s.datesOnly = true;
    // The lists are emptied to show that laying the dates takes no strike or notional from them.
    s.strikes = boost::make_shared<CRateList>();
    s.notionals = boost::make_shared<CRateList>();
    // Payment at the start changes the payment date but not the reset or the period end. Those two
    // can still be compared with the strip paid at the end, while the payment date is held against
    // this strip's own adjusted start.
    s.atEnd = false;
    const std::vector<COptletEvent> dates = s.Build();
    ASSERT_EQ(dates.size(), priced.size());
    for (size_t i = 0; i < dates.size(); ++i) {
        EXPECT_EQ(dates[i].ResetDate.GetSerial(), priced[i].ResetDate.GetSerial());
        EXPECT_EQ(dates[i].AdjustedEndDate.GetSerial(), priced[i].AdjustedEndDate.GetSerial());
        EXPECT_EQ(dates[i].PaymentDate.GetSerial(), dates[i].AdjustedStartDate.GetSerial());
        EXPECT_EQ(dates[i].Value, 0.0);
        EXPECT_EQ(dates[i].ResetRate, 0.0);
    }
}

TEST(OptletSchedule, NeedsAnOptletModelAndABondsTerms)
{
    // Implements the general model interface with its single pricing date, but not the calculation
    // that takes an optlet's reset, start and end dates. A strip can't be priced with it, and the
    // build fails instead of leaving optlets at 0.
    class CTreeLikeModel : public IModel {
    public:
        void Calculate(COptionResultSet&, const IOption&, const CTamberDate&) override { }
        void GetResultIds(std::vector<int32_t>&, const IOption&) const override { }
        double CalculateValue(int32_t, const IOption&, const CTamberDate&) override { return 0.0; }
    };
    TStrip s;
    s.model.reset(new CTreeLikeModel());
    EXPECT_THROW(s.Build(), CUnsupportedInterfaceError);

    // Build makes a CRateInstrument each time, so the refusal of another kind of instrument is
    // tested on the behaviour directly. Its own arguments are complete and it is constructed
    // outside EXPECT_THROW, so the error can come only from the instrument passed in.
    TStrip plain;
    const boost::shared_ptr<CBlackModel> model(new CBlackModel());
    TOptionParts parts;
    parts.Forecast = plain.curve;
    parts.Discount = plain.curve;
    parts.PastFixings = plain.fixings;
    parts.Volatility = plain.volatility;
    CRegularOptletsBehaviour behaviour(true, false, plain.curve, plain.curve, plain.notionals, plain.strikes,
                                       plain.volatility, parts.Make(model, true, CTamberDate(plain.maturity), 0.0),
                                       boost::make_shared<CNoOffsetConvention>(), false);
    class CNotABond : public IInstrument { };
    EXPECT_THROW(behaviour.SupportsInstrument(boost::make_shared<CNotABond>()), CUnsupportedInterfaceError);
}

TEST(OptletSchedule, AnOptletDescribesItself)
{
    // The unadjusted end is 20 April, the adjusted one 21 April. DaysInPeriod counts between the
    // adjusted dates, 20 January to 21 April, which gives the 91 expected below and not 90.
    COptletEvent e(CTamberDate(2021, 1, 20), CTamberDate(2021, 4, 20), CTamberDate(2021, 1, 18),
                   CTamberDate(2021, 1, 20), CTamberDate(2021, 4, 21), CTamberDate(2021, 4, 21));
    e.StrikeRate = 0.025;
    const std::string text = e.DebugText();
    // With a start position of 0, rfind can match only at the front of the text, so this is a test
    // of the prefix.
    EXPECT_EQ(text.rfind("(COptletEvent) { StartDate: ", 0), 0u);
    for (const char* label : {" ResetDate: ", " PaymentDate: ", " DaysInPeriod: (double) { 91.0000 }",
                              " DaysToMaturity: ", " FaceValue: ", " Volatility: ", " StrikeRate: (double) { 0.0250 }",
                              " ResetRate: ", " Delta: ", " Gamma: ", " Theta: ", " Vega: "})
        EXPECT_NE(text.find(label), std::string::npos) << label;
    EXPECT_EQ(text.substr(text.size() - 3), " }\n");
    EXPECT_EQ(e.GetEventType(), EVENT_OPTLET);
}

} // namespace
