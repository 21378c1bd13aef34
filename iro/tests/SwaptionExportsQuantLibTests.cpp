// The swap map and the Black swaption export against QuantLib's Swaption with
// BlackSwaptionEngine on the same forward-starting swap: the same calendar, schedule, day
// count and curve; our swaption is given QuantLib's fair rate of the swap as its par rate.
#include <gtest/gtest.h>

#include <vector>

#include <boost/make_shared.hpp>

#include <ql/currencies/europe.hpp>
#include <ql/exercise.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/instruments/swaption.hpp>
#include <ql/instruments/vanillaswap.hpp>
#include <ql/math/interpolations/linearinterpolation.hpp>
#include <ql/pricingengines/swaption/blackswaptionengine.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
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

TEST(SwaptionExportsQuantLib, TheSwaptionIsQuantLibsBlackSwaptionEngineOnTheSameSwap)
{
    const TCapDeal market;
    const double settlement = D(2024, 3, 19), effective = D(2025, 3, 17), maturity = D(2030, 3, 17);
    const double expiry = D(2025, 3, 13), sigma = 0.25, notional = 1e6;

    std::vector<TSwaptionMapRow> map(30);
    TRowBuffer rows {map.data(), 29};
    int32_t count = 0;
    char text[kKorrintErrorTextSize] = "";
    ASSERT_TRUE(CreateSwapMap(market.value, settlement, effective, 0, 0, maturity, 2, 2,
                              boost::make_shared<CRate>(notional), market.forecast, 2, 3, false,
                              market.calendar.Vector(), &rows, &count, text))
        << text;
    map.resize(static_cast<size_t>(count));
    const KorrintSwapMapPtr swapMap = boost::make_shared<std::vector<TSwaptionMapRow>>(map);

    ql::Settings::instance().evaluationDate() = QlDate(market.value);
    ql::BespokeCalendar calendar("swap calendar");
    calendar.addWeekend(ql::Saturday);
    calendar.addWeekend(ql::Sunday);
    for (int h : market.calendar.holidays)
        calendar.addHoliday(QlDate(h));
    std::vector<ql::Date> dates;
    std::vector<ql::DiscountFactor> factors;
    for (int i = 0; i < kCurveRows; ++i) {
        dates.push_back(QlDate(market.value + kCurveDays[i]));
        factors.push_back(NodeDiscountFactor(i));
    }
    const ql::Handle<ql::YieldTermStructure> curve(
        ql::ext::make_shared<ql::InterpolatedDiscountCurve<ql::Linear>>(dates, factors, ql::Actual365Fixed()));
    const ql::Schedule schedule(QlDate(effective), QlDate(maturity), ql::Period(6, ql::Months), calendar,
                                ql::ModifiedFollowing, ql::ModifiedFollowing, ql::DateGeneration::Backward, false);
    const auto index = ql::ext::make_shared<ql::IborIndex>("Six months", ql::Period(6, ql::Months), 2,
                                                           ql::EURCurrency(), calendar, ql::ModifiedFollowing, false,
                                                           ql::Actual360(), curve);
    const auto vol = ql::ext::make_shared<ql::SimpleQuote>(sigma);
    for (double fixed : {0.03, 0.038, 0.046}) {
        for (bool payer : {true, false}) {
            SCOPED_TRACE(std::to_string(fixed) + (payer ? " payer" : " receiver"));
            const auto swap = ql::ext::make_shared<ql::VanillaSwap>(
                payer ? ql::Swap::Payer : ql::Swap::Receiver, notional, schedule, fixed, ql::Actual360(), schedule,
                index, 0.0, ql::Actual360());
            ql::Swaption swaption(swap, ql::ext::make_shared<ql::EuropeanExercise>(QlDate(expiry)));
            swaption.setPricingEngine(ql::ext::make_shared<ql::BlackSwaptionEngine>(
                curve, ql::Handle<ql::Quote>(vol), ql::Actual365Fixed()));
            const double theirs = swaption.NPV();
            const double parRate = swaption.result<ql::Real>("atmForward");

            COptionResultSet out;
            ASSERT_TRUE(SwaptionPrice(payer, market.value, expiry, parRate, fixed, sigma, 2, 2, swapMap, &out, text))
                << text;
            EXPECT_LT(Relative(out.Get(0), theirs), 1e-8);
            // Our annuity is QuantLib's: the map holds the fixed leg's accruals and discounting.
            const double annuity = swaption.result<ql::Real>("annuity");
            double ours = 0.0;
            for (const TSwaptionMapRow& r : map)
                ours += r.AccrualFraction * r.Notional * r.DiscountFactor;
            EXPECT_LT(Relative(ours, annuity), 1e-12);
        }
    }
}

} // namespace
