// The barrier cap and floor exports: a knock-in and its knock-out together are the plain
// cap or floor of the Black exports, optlet by optlet and in total; the styles alive at or
// below the lower level against a Monte Carlo of lognormal fixings; styles outside the
// sixteen are refused before anything is priced, and so is a notional of 0 or below;
// ended optlets are left out of both figures and table, and a strip with none left has
// expired.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "ExportTestSupport.h"

namespace {

using namespace exporttest;

struct TBarrierCall {
    const TCapDeal& deal;
    int32_t style;
    double strike, lower, upper;

    bool Price(COptionResultSet& out, std::string* error = nullptr) const
    {
        char text[kKorrintErrorTextSize] = "";
        const bool ok = IROBarrierPrice(deal.value, deal.settlement, deal.effective, 0, 0, deal.maturity, style,
                                        deal.basis, deal.convention, deal.frequency, deal.resetOffset, deal.forward,
                                        deal.atEnd, deal.Notionals(), deal.Strikes(strike),
                                        boost::make_shared<CRate>(lower), boost::make_shared<CRate>(upper),
                                        deal.Volatility(), deal.pastFixings, deal.forecast, deal.discount,
                                        deal.calendar.Vector(), &out, text);
        if (error)
            *error = text;
        return ok;
    }
    std::vector<OptletCashflowRow> Rows(std::string* error = nullptr) const
    {
        std::vector<OptletCashflowRow> buffer(41);
        TRowBuffer rows {buffer.data(), 40};
        int32_t count = 0;
        char text[kKorrintErrorTextSize] = "";
        const bool ok = IROBarrierCFM(deal.value, deal.settlement, deal.effective, 0, 0, deal.maturity, style,
                                      deal.basis, deal.convention, deal.frequency, deal.resetOffset, deal.forward,
                                      deal.atEnd, deal.Notionals(), deal.Strikes(strike),
                                      boost::make_shared<CRate>(lower), boost::make_shared<CRate>(upper),
                                      deal.Volatility(), deal.pastFixings, deal.forecast, deal.discount,
                                      deal.calendar.Vector(), &rows, &count, text);
        if (error)
            *error = text;
        EXPECT_TRUE(ok || error) << text;
        buffer.resize(static_cast<size_t>(count));
        return buffer;
    }
    // The text both exports refuse the call with, the same for each.
    std::string Refusal() const
    {
        COptionResultSet out;
        std::string price, rows;
        EXPECT_FALSE(Price(out, &price));
        Rows(&rows);
        EXPECT_EQ(price, rows);
        return price;
    }
};

// Styles whose live regions split every fixing between them add up to the plain optlet:
// a knock-in and its knock-out; alive at or below the lower level (9, 13), at or above
// the upper (10, 14) and between the two (11, 15).
TEST(BarrierExports, AKnockInAndItsKnockOutAreThePlainOptlet)
{
    struct TCase {
        std::vector<int32_t> styles;
        bool cap;
        double strike, lower, upper;
    };
    const TCase cases[] = {
        {{2, 0}, true, 0.03, 0.0, 0.036},          {{1, 3}, true, 0.03, 0.0, 0.036},
        {{4, 6}, false, 0.036, 0.0, 0.03},         {{7, 5}, false, 0.036, 0.0, 0.03},
        {{8, 11}, true, 0.025, 0.03, 0.04},        {{12, 15}, false, 0.045, 0.03, 0.04},
        {{9, 10, 11}, true, 0.03, 0.032, 0.036},   {{13, 14, 15}, false, 0.036, 0.025, 0.03},
        {{9, 10, 11}, true, 0.02, 0.028, 0.045},   {{13, 14, 15}, false, 0.05, 0.03, 0.042},
    };
    const TCapDeal deal;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.styles.front()) + " to " + std::to_string(c.styles.back()) + " lower " +
                     std::to_string(c.lower));
        const std::vector<OptletCashflowRow> plain = deal.Rows(c.cap, c.strike);
        std::vector<double> rowSums(plain.size(), 0.0);
        double sum = 0.0;
        for (int32_t style : c.styles) {
            const TBarrierCall call {deal, style, c.strike, c.lower, c.upper};
            const std::vector<OptletCashflowRow> rows = call.Rows();
            ASSERT_EQ(rows.size(), plain.size());
            for (size_t i = 0; i < plain.size(); ++i) {
                rowSums[i] += rows[i].OptletValue;
                EXPECT_EQ(rows[i].ResetRate, plain[i].ResetRate);
            }
            COptionResultSet figures;
            ASSERT_TRUE(call.Price(figures));
            EXPECT_GT(figures.Get(0), 0.0) << style;
            sum += figures.Get(0);
        }
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_LT(Relative(rowSums[i], plain[i].OptletValue), 1e-10) << i;
        EXPECT_LT(Relative(sum, deal.Value(c.cap, c.strike)), 1e-10);
    }
}

// The discounted mean, over lognormal fixings drawn here, of what a style-9 or style-13
// optlet pays, summed over the strip: each optlet fixes at its forward (from the reset date
// to the period end, simple Act/360, on the curve worked out by hand) times
// exp(sigma sqrt(t) z - sigma^2 t / 2), and pays while the fixing is at or below the lower
// level (and below the upper one). The strip's figure must lie within four standard
// errors of the mean: 100,000 draws an optlet put the standard error near 0.1% to 0.3% of
// the value.
TEST(BarrierExports, AnOptletAliveAtOrBelowTheLowerLevelIsTheMeanOfItsLognormalPayoff)
{
    struct TCase {
        int32_t style;
        double strike, lower, upper;
    } const cases[] = {
        {9, 0.025, 0.03, 0.04},    {9, 0.025, 0.028, 0.04},  {9, 0.02, 0.032, 0.036},
        {13, 0.045, 0.03, 0.04},   {13, 0.05, 0.034, 0.045}, {13, 0.042, 0.028, 0.035},
    };
    const TCapDeal deal;
    const int draws = 100000;
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << " lower " << c.lower << " upper " << c.upper);
        const bool call = c.style == 9;
        const TBarrierCall barrier {deal, c.style, c.strike, c.lower, c.upper};
        std::mt19937_64 random(20240531);
        std::normal_distribution<double> normal;
        double mean = 0.0, variance = 0.0;
        for (const OptletCashflowRow& r : barrier.Rows()) {
            const double reset = r.ResetDate, end = r.PeriodEnd;
            const double forward
                = (deal.HandDiscountFactor(reset) / deal.HandDiscountFactor(end) - 1.0) * 360.0 / (end - reset);
            const double scale = deal.notional * (end - r.PeriodStart) / 360.0 * deal.HandDiscountFactor(end);
            const double sd = deal.sigma * std::sqrt((reset - deal.value) / 365.0);
            double sum = 0.0, squares = 0.0;
            for (int n = 0; n < draws; ++n) {
                const double fixing = forward * std::exp(sd * normal(random) - 0.5 * sd * sd);
                const bool alive = fixing <= c.lower && fixing < c.upper;
                const double pays = alive ? std::max(call ? fixing - c.strike : c.strike - fixing, 0.0) * scale : 0.0;
                sum += pays;
                squares += pays * pays;
            }
            const double m = sum / draws;
            mean += m;
            variance += (squares / draws - m * m) / draws;
        }
        COptionResultSet figures;
        ASSERT_TRUE(barrier.Price(figures));
        const double error = std::sqrt(variance);
        EXPECT_LT(error, 0.005 * mean);
        EXPECT_NEAR(figures.Get(0), mean, 4.0 * error) << "standard error " << error;
    }
}

TEST(BarrierExports, AStyleOutsideTheSixteenIsRefusedBeforeAnyPricing)
{
    const TCapDeal live;
    TCapDeal ended;
    // Every optlet ended: no optlet would ask the model.
    ended.value = ended.settlement = D(2030, 1, 2);
    ended.forecast = ended.discount = ended.Curve();
    for (const TCapDeal* deal : {&live, static_cast<const TCapDeal*>(&ended)}) {
        for (int32_t style : {-1, 16, 1000}) {
            SCOPED_TRACE(style);
            const TBarrierCall call {*deal, style, 0.03, 0.02, 0.04};
            EXPECT_EQ(call.Refusal(), "Error - Invalid Barrier Style");
        }
    }
    const TCapDeal& deal = live;
    char text[kKorrintErrorTextSize] = "";
    COptionResultSet out;
    EXPECT_FALSE(IROBarrierPrice(deal.value, deal.settlement, deal.effective, 0, 0, deal.maturity, 0, 2, 3, 3, 2,
                                 false, true, deal.Notionals(), deal.Strikes(0.03), boost::make_shared<CRate>(0.0),
                                 KorrintRatePtr(), deal.Volatility(), deal.pastFixings, deal.forecast, deal.discount,
                                 deal.calendar.Vector(), &out, text));
    EXPECT_STREQ(text, "Error - the Upper Barrier was not supplied");
}

// A barrier strip, like a cap, has no way to say it is sold.
TEST(BarrierExports, ANotionalOfZeroOrBelowIsRefused)
{
    for (double notional : {0.0, -1e7}) {
        TCapDeal deal;
        deal.notional = notional;
        const TBarrierCall call {deal, 9, 0.025, 0.03, 0.04};
        EXPECT_EQ(call.Refusal(), "Error - the Notional must be a number greater than zero");
    }
}

// Optlets whose unadjusted period end is on or before the settlement date belong to no one
// holding the strip now: neither the price nor the table counts them.
TEST(BarrierExports, EndedOptletsCountInNeitherThePriceNorTheTable)
{
    TCapDeal later;
    later.value = later.settlement = D(2026, 8, 3);
    later.forecast = later.discount = later.Curve();
    const TBarrierCall call {later, 0, 0.03, 0.0, 0.036};
    const std::vector<OptletCashflowRow> rows = call.Rows();
    ASSERT_EQ(rows.size(), 11u);
    double sum = 0.0, delta = 0.0;
    for (const OptletCashflowRow& r : rows) {
        sum += r.OptletValue;
        delta += r.Delta;
    }
    COptionResultSet out;
    ASSERT_TRUE(call.Price(out));
    EXPECT_LT(Relative(out.Get(0), sum), 1e-12);
    EXPECT_LT(Relative(out.Get(1), delta), 1e-12);
}

// Every period ends by the maturity: settled on it or later (whole days) no optlet is left,
// and both exports say the option has expired instead of answering 0 or no rows; settled
// the day before, the last optlet is still the holder's.
TEST(BarrierExports, AStripSettledOnOrAfterItsMaturityHasExpired)
{
    const double maturity = TCapDeal().maturity;
    struct TCase {
        double value, settlement;
        bool expired;
    } const cases[] = {
        {maturity - 1.0, maturity - 1.0, false},
        {maturity - 1.0, maturity - 0.25, false},
        {maturity, maturity, true},
        {maturity - 10.0, maturity, true},
        {maturity + 0.5, maturity + 0.5, true},
        {2958465.0, 2958465.0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value << " settlement " << c.settlement);
        TCapDeal deal;
        deal.value = c.value;
        deal.settlement = c.settlement;
        deal.forecast = deal.discount = deal.Curve();
        const TBarrierCall call {deal, 0, 0.03, 0.0, 0.036};
        if (c.expired) {
            EXPECT_EQ(call.Refusal(), "Error - The option has expired (the Settlement Date is on or after the "
                                      "Maturity Date)");
            continue;
        }
        // The last optlet fixed on the past rate (3.1%), below the barrier: alive, in the money.
        const std::vector<OptletCashflowRow> rows = call.Rows();
        ASSERT_EQ(rows.size(), 1u);
        COptionResultSet out;
        ASSERT_TRUE(call.Price(out));
        EXPECT_GT(out.Get(0), 0.0);
        EXPECT_EQ(out.Get(0), rows[0].OptletValue);
    }
}

} // namespace
