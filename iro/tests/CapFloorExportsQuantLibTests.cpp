// The cap and floor exports against QuantLib's CapFloor with BlackCapFloorEngine on the
// same 5-year quarterly strip: the same calendar, schedule, reset offset, accrual, curve
// and volatility. Each caplet's rate runs from its reset date to its period end, so each
// QuantLib coupon fixes an index of its own whose tenor is that span (QuantLib's indexed
// coupons forecast an index over its tenor from its value date).
#include <gtest/gtest.h>

#include <vector>

#include <ql/cashflows/couponpricer.hpp>
#include <ql/cashflows/iborcoupon.hpp>
#include <ql/currencies/europe.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/instruments/capfloor.hpp>
#include <ql/math/interpolations/linearinterpolation.hpp>
#include <ql/pricingengines/capfloor/blackcapfloorengine.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/volatility/optionlet/constantoptionletvol.hpp>
#include <ql/termstructures/yield/discountcurve.hpp>
#include <ql/time/calendars/bespokecalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/schedule.hpp>

#include "ExportTestSupport.h"

namespace {

using namespace exporttest;
namespace ql = QuantLib;

ql::Date QlDate(double serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

// QuantLib's price of the deal's cap or floor at the strike.
double QuantLibValue(const TCapDeal& deal, bool cap, double strike)
{
    ql::Settings::instance().evaluationDate() = QlDate(deal.value);
    ql::IborCoupon::Settings::instance().createIndexedCoupons();

    ql::BespokeCalendar calendar("cap calendar");
    calendar.addWeekend(ql::Saturday);
    calendar.addWeekend(ql::Sunday);
    for (int h : deal.calendar.holidays)
        calendar.addHoliday(QlDate(h));

    std::vector<ql::Date> dates;
    std::vector<ql::DiscountFactor> factors;
    for (int i = 0; i < kCurveRows; ++i) {
        dates.push_back(QlDate(deal.value + kCurveDays[i]));
        factors.push_back(NodeDiscountFactor(i));
    }
    const ql::Handle<ql::YieldTermStructure> curve(
        ql::ext::make_shared<ql::InterpolatedDiscountCurve<ql::Linear>>(dates, factors, ql::Actual365Fixed()));

    const int months = deal.frequency == 4 ? 1 : 3; // monthly or quarterly
    const ql::Schedule schedule(QlDate(deal.effective), QlDate(deal.maturity), ql::Period(months, ql::Months),
                                calendar, ql::ModifiedFollowing, ql::ModifiedFollowing,
                                deal.forward ? ql::DateGeneration::Forward : ql::DateGeneration::Backward, false);
    ql::Leg leg;
    for (ql::Size i = 0; i + 1 < schedule.size(); ++i) {
        const ql::Date start = schedule[i], end = schedule[i + 1];
        const ql::Date reset = calendar.advance(start, -deal.resetOffset, ql::Days);
        const ql::Integer span = static_cast<ql::Integer>(calendar.businessDaysBetween(reset, end, false, true));
        const auto index = ql::ext::make_shared<ql::IborIndex>("Reset to end", ql::Period(span, ql::Days), 0,
                                                               ql::EURCurrency(), calendar, ql::Unadjusted, false,
                                                               ql::Actual360(), curve);
        EXPECT_EQ(index->maturityDate(reset), end);
        leg.push_back(ql::ext::make_shared<ql::IborCoupon>(end, deal.notional, start, end, deal.resetOffset, index,
                                                           1.0, 0.0, start, end, ql::Actual360()));
    }
    ql::setCouponPricer(leg, ql::ext::make_shared<ql::BlackIborCouponPricer>());

    const std::vector<ql::Rate> strikes(leg.size(), strike);
    ql::CapFloor instrument(cap ? ql::CapFloor::Cap : ql::CapFloor::Floor, leg, strikes);
    const ql::Handle<ql::OptionletVolatilityStructure> vol(ql::ext::make_shared<ql::ConstantOptionletVolatility>(
        QlDate(deal.value), calendar, ql::ModifiedFollowing, deal.sigma, ql::Actual365Fixed()));
    instrument.setPricingEngine(ql::ext::make_shared<ql::BlackCapFloorEngine>(curve, vol));
    return instrument.NPV();
}

TEST(CapFloorExportsQuantLib, TheStripIsQuantLibsBlackCapFloorEngineOnTheSameDates)
{
    const TCapDeal deal;
    for (double strike : {0.025, 0.034, 0.045}) {
        for (bool cap : {true, false}) {
            SCOPED_TRACE(std::string(cap ? "cap " : "floor ") + std::to_string(strike));
            EXPECT_LT(Relative(deal.Value(cap, strike), QuantLibValue(deal, cap, strike)), 1e-8);
        }
    }
}

// Rolled forward from the end of a month, each period starts where the last ended, as
// QuantLib's schedule lays them (from 31 May: 30 June, 31 July, 31 August, ...): one
// period on from a date cut short by a shorter month ended a day or more before the next.
TEST(CapFloorExportsQuantLib, AStripRolledForwardFromAMonthsEndIsQuantLibsSchedule)
{
    struct TCase {
        double effective, maturity;
        int32_t frequency;
        bool forward;
    } const cases[] = {
        {D(2024, 5, 31), D(2029, 5, 31), 4, true},  {D(2024, 5, 31), D(2029, 5, 31), 3, true},
        {D(2024, 8, 30), D(2029, 8, 30), 4, true},  {D(2024, 4, 29), D(2029, 4, 29), 4, true},
        {D(2024, 5, 31), D(2029, 5, 31), 4, false}, {D(2024, 8, 31), D(2029, 8, 31), 3, true},
    };
    for (const TCase& c : cases) {
        TCapDeal deal;
        deal.effective = c.effective;
        deal.maturity = c.maturity;
        deal.frequency = c.frequency;
        deal.forward = c.forward;
        SCOPED_TRACE(::testing::Message() << CTamberDate(c.effective).ToText() << " frequency " << c.frequency
                                          << (c.forward ? " forward" : " backward"));
        const std::vector<OptletCashflowRow> rows = deal.Rows(true, 0.034);
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].PeriodStart, rows[i - 1].PeriodEnd) << "row " << i + 1;
        for (bool cap : {true, false})
            EXPECT_LT(Relative(deal.Value(cap, 0.034), QuantLibValue(deal, cap, 0.034)), 1e-8) << cap;
    }
}

} // namespace
