// The cap, floor and collar exports: each optlet of a 5-year quarterly strip against
// Black's formula on terms worked out here (dates on the test's own calendar, forward and
// discount factors from the curve's rows by hand), cap less floor against the swap of the
// same optlets, the greeks against central differences of the exported value, the
// zero-cost collar's strike repricing the collar, the tables' bounds, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/RateList.h>
#include <tovic/Strings.h>

#include "BlackTestSupport.h"
#include "ExportTestSupport.h"

namespace {

using namespace exporttest;

// The unadjusted period starts of the deal's strip: quarterly on the 17th from the
// effective date (the schedule rolled back from maturity lands there).
std::vector<int> UnadjustedStarts(const TCapDeal& deal)
{
    std::vector<int> starts;
    for (int q = 0; q <= 20; ++q)
        starts.push_back(static_cast<int>(D(2024 + (3 + 3 * q) / 12, 1 + (3 + 3 * q) % 12, 17)));
    EXPECT_EQ(starts.front(), deal.effective);
    EXPECT_EQ(starts.back(), deal.maturity);
    return starts;
}

TEST(CapFloorExports, EachOptletIsBlacksFormulaOnItsOwnForwardAccrualExpiryAndDiscountFactor)
{
    const TCapDeal deal;
    const std::vector<int> starts = UnadjustedStarts(deal);
    for (bool cap : {true, false}) {
        SCOPED_TRACE(cap ? "cap" : "floor");
        const std::vector<OptletCashflowRow> rows = deal.Rows(cap, deal.strike);
        ASSERT_EQ(rows.size(), 20u);
        double sum = 0.0;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const OptletCashflowRow& r = rows[i];
            const int start = deal.calendar.ModifiedFollowing(starts[i]);
            const int end = deal.calendar.ModifiedFollowing(starts[i + 1]);
            const int reset = deal.calendar.BusinessDaysBefore(start, 2);
            EXPECT_EQ(r.RowNumber, static_cast<int32_t>(i + 1));
            EXPECT_EQ(r.PeriodStart, start);
            EXPECT_EQ(r.PeriodEnd, end);
            EXPECT_EQ(r.PaymentDate, end);
            EXPECT_EQ(r.ResetDate, reset);
            EXPECT_EQ(r.DaysInPeriod, end - start);
            EXPECT_EQ(r.DaysToReset, reset - deal.value);
            EXPECT_EQ(r.CapFlag, cap ? 1 : 0);

            // The forward from the reset date to the period end, simple on Act/360.
            const double forward
                = (deal.HandDiscountFactor(reset) / deal.HandDiscountFactor(end) - 1.0) * 360.0 / (end - reset);
            const double accrual = (end - start) / 360.0;
            const double expiry = (reset - deal.value) / 365.0;
            const double discount = deal.HandDiscountFactor(end);
            EXPECT_LT(Relative(r.ResetRate, forward), 1e-12);
            EXPECT_LT(Relative(r.DiscountFactor, discount), 1e-14);
            const double black = blacktest::Black(cap, forward, deal.strike, deal.sigma, expiry, discount);
            EXPECT_LT(Relative(r.OptletValue, deal.notional * accrual * black), 1e-10);
            sum += r.OptletValue;
        }
        EXPECT_LT(Relative(deal.Value(cap, deal.strike), sum), 1e-12);
    }
}

// Long a caplet and short the floorlet at the same strike is the optlet's swap:
// notional x accrual x discount factor x (forward - strike), optlet by optlet and in total.
TEST(CapFloorExports, CapLessFloorIsTheSwapOfTheSameOptlets)
{
    struct TCase {
        const char* what;
        std::vector<double> strikes; // one: every optlet
    };
    std::vector<double> stepped;
    for (int i = 0; i < 20; ++i)
        stepped.push_back(0.025 + 0.001 * i);
    const TCase cases[] = {{"at the forwards", {0.034}}, {"deep in and out", {0.01}}, {"a strike per period", stepped}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TCapDeal deal;
        deal.strikes = boost::make_shared<CRateList>();
        for (double k : c.strikes)
            deal.strikes->AddToEnd(k);
        const std::vector<OptletCashflowRow> caps = deal.Rows(true, 0.0), floors = deal.Rows(false, 0.0);
        ASSERT_EQ(caps.size(), floors.size());
        double swap = 0.0;
        for (size_t i = 0; i < caps.size(); ++i) {
            const OptletCashflowRow& r = caps[i];
            const double scale = r.FaceValue * r.DaysInPeriod / 360.0 * r.DiscountFactor;
            const double optletSwap = scale * (r.ResetRate - r.StrikeRate);
            EXPECT_NEAR(caps[i].OptletValue - floors[i].OptletValue, optletSwap, 1e-10 * scale) << i;
            swap += optletSwap;
        }
        const double cap = deal.Value(true, 0.0), floor = deal.Value(false, 0.0);
        EXPECT_NEAR(cap - floor, swap, 1e-10 * deal.notional);
    }
}

// On a forecast curve of one forward F, an actual/365 basis and a flat continuous discount
// rate (so each optlet's discount factor is e^(-r t), the footing of the theta formula):
// the greeks of the rows, summed and times the notional, are the central differences of
// the strip's value in F, in the volatility and in the value date.
TEST(CapFloorExports, GreeksAreCentralDifferencesOfTheExportedValue)
{
    const double f0 = 0.035;
    auto dealAt = [&](double forward, double sigma, double valueDate) {
        TCapDeal d;
        d.basis = 3;
        d.forecast = boost::make_shared<blacktest::CFlatForwardCurve>(forward);
        d.discount = blacktest::ContinuousRate(0.03);
        d.sigma = sigma;
        d.value = d.settlement = valueDate;
        return d;
    };
    auto value = [&](bool cap, double forward, double sigma, double valueDate) {
        double sum = 0.0;
        for (const OptletCashflowRow& r : dealAt(forward, sigma, valueDate).Rows(cap, 0.034))
            sum += r.OptletValue;
        return sum;
    };
    // Midday, so the dates moved a thousandth of a day either way stay on the same day.
    const double v = D(2024, 3, 15) + 0.5;
    for (bool cap : {true, false}) {
        SCOPED_TRACE(cap ? "cap" : "floor");
        const TCapDeal deal = dealAt(f0, 0.22, v);
        double delta = 0.0, gamma = 0.0, theta = 0.0, vega = 0.0;
        for (const OptletCashflowRow& r : deal.Rows(cap, 0.034)) {
            delta += r.Delta;
            gamma += r.Gamma;
            theta += r.Theta;
            vega += r.Vega;
        }
        const double n = deal.notional, v0 = value(cap, f0, 0.22, v);
        const double hf = 1e-6, hg = 1e-5, hs = 1e-5, ht = 1e-3;
        const double dDelta = (value(cap, f0 + hf, 0.22, v) - value(cap, f0 - hf, 0.22, v)) / (2 * hf);
        const double dGamma = (value(cap, f0 + hg, 0.22, v) - 2 * v0 + value(cap, f0 - hg, 0.22, v)) / (hg * hg);
        const double dVega = (value(cap, f0, 0.22 + hs, v) - value(cap, f0, 0.22 - hs, v)) / (2 * hs);
        // Per year as the value date moves on.
        const double dTheta = (value(cap, f0, 0.22, v + ht) - value(cap, f0, 0.22, v - ht)) / (2 * ht / 365.0);
        EXPECT_LT(Relative(delta * n, dDelta), 1e-6);
        EXPECT_LT(Relative(gamma * n, dGamma), 1e-6);
        EXPECT_LT(Relative(vega * n, dVega), 1e-6);
        EXPECT_LT(Relative(theta * n, dTheta), 1e-6);
        // IRODealPrice gives the same sums (its dates are whole days, so at the day's start).
        COptionResultSet out;
        TCapDeal whole = dealAt(f0, 0.22, D(2024, 3, 15));
        ASSERT_TRUE(whole.Price(cap, 0.034, out));
        double rowsDelta = 0.0;
        for (const OptletCashflowRow& r : whole.Rows(cap, 0.034))
            rowsDelta += r.Delta;
        EXPECT_LT(Relative(out.Get(1), rowsDelta), 1e-12);
    }
}

TEST(ZeroCostCollar, TheSolvedStrikeRepricesTheCollarAtItsPremium)
{
    struct TCase {
        bool knownIsCap;
        double knownStrike;
        double premium;
    };
    const TCase cases[] = {{true, 0.036, 0.0}, {true, 0.04, 1500.0}, {false, 0.03, 0.0}, {false, 0.028, -2500.0}};
    const TCapDeal deal;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.knownIsCap ? "cap " : "floor ") + std::to_string(c.knownStrike) + " premium " +
                     std::to_string(c.premium));
        double strike = 0.0;
        std::string text;
        ASSERT_TRUE(deal.Collar(c.knownIsCap, c.premium, c.knownStrike, &strike, &text)) << text;
        const double capStrike = c.knownIsCap ? c.knownStrike : strike;
        const double floorStrike = c.knownIsCap ? strike : c.knownStrike;
        const double collar = deal.Value(true, capStrike) - deal.Value(false, floorStrike);
        EXPECT_NEAR(collar, c.premium, 1e-9 * deal.Value(true, capStrike));
    }
}

TEST(ZeroCostCollar, APremiumNoStrikeReachesIsAnError)
{
    const TCapDeal deal;
    const double cap = deal.Value(true, 0.036);
    struct TCase {
        bool knownIsCap;
        double premium; // the floor would have to be worth less than nothing
        const char* text;
    };
    const TCase cases[] = {
        {true, cap + 1.0, "Error - no floor strike between 0.000001 and 100000 gives the collar the target premium"},
        {false, -deal.Value(false, 0.036) - 1.0,
         "Error - no cap strike between 0.000001 and 100000 gives the collar the target premium"},
    };
    for (const TCase& c : cases) {
        double strike = -7.0;
        std::string text;
        EXPECT_FALSE(deal.Collar(c.knownIsCap, c.premium, 0.036, &strike, &text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(strike, -7.0);
    }
}

// A collar whose solved leg no strike moves has no strike to give: a notional of 0 or below
// (refused as every strip's), a value date after maturity, or every optlet already paid.
TEST(ZeroCostCollar, ACollarWithNothingLeftToPayIsRefused)
{
    const char kNothingLeft[]
        = "Error - the collar has no optlet left to pay after the Value Date, so no strike gives it the target premium";
    struct TCase {
        const char* what;
        void (*change)(TCapDeal&);
        const char* text;
    };
    const TCase cases[] = {
        {"a notional of 0", [](TCapDeal& d) { d.notional = 0.0; },
         "Error - the Notional must be a number greater than zero"},
        {"a negative notional", [](TCapDeal& d) { d.notional = -1e6; },
         "Error - the Notional must be a number greater than zero"},
        {"valued after maturity", [](TCapDeal& d) { d.value = d.settlement = D(2030, 6, 3); }, kNothingLeft},
        // Paid at their period starts, the last optlet was paid in January 2029.
        {"every optlet paid",
         [](TCapDeal& d) {
             d.value = d.settlement = D(2029, 3, 1);
             d.atEnd = false;
         },
         kNothingLeft},
    };
    for (const TCase& c : cases) {
        for (bool knownIsCap : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (knownIsCap ? ", cap known" : ", floor known"));
            TCapDeal deal;
            c.change(deal);
            deal.forecast = deal.discount = deal.Curve();
            double strike = -7.0;
            std::string text;
            EXPECT_FALSE(deal.Collar(knownIsCap, 0.0, 0.036, &strike, &text));
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(strike, -7.0);
        }
    }
}

// Rows go to the caller's array up to its capacity and no further; optlets whose period
// ended by the settlement date are left out of the table but counted in the price (worth
// nothing once paid).
TEST(CapFloorExports, TablesStopAtTheCapacityAndLeaveOutEndedOptlets)
{
    const TCapDeal deal;
    for (int32_t capacity : {0, 1, 7, 20, 30}) {
        SCOPED_TRACE(capacity);
        std::vector<OptletCashflowRow> buffer(static_cast<size_t>(capacity) + 3);
        for (OptletCashflowRow& r : buffer)
            r.RowNumber = -1;
        TRowBuffer rows {buffer.data(), capacity};
        int32_t count = 55;
        char text[kKorrintErrorTextSize] = "";
        ASSERT_TRUE(IRODealCFM(true, deal.value, deal.settlement, deal.effective, 0, 0, deal.maturity, deal.basis,
                               deal.convention, deal.frequency, deal.resetOffset, deal.forward, deal.atEnd,
                               deal.Notionals(), deal.Strikes(0.03), deal.Volatility(), deal.pastFixings,
                               deal.forecast, deal.discount, deal.calendar.Vector(), &rows, &count, text));
        EXPECT_EQ(count, std::min<int32_t>(capacity, 20));
        for (size_t i = 0; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i].RowNumber, static_cast<int32_t>(i) < count ? static_cast<int32_t>(i + 1) : -1) << i;
    }

    // Settled in the middle of the strip: the optlets that ended are gone from the table.
    TCapDeal later = deal;
    later.value = later.settlement = D(2026, 8, 3);
    later.forecast = later.discount = later.Curve();
    const std::vector<OptletCashflowRow> rows = later.Rows(true, 0.03);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().PeriodStart, D(2026, 7, 17));
    EXPECT_EQ(rows.size(), 11u);
    double sum = 0.0;
    for (const OptletCashflowRow& r : rows)
        sum += r.OptletValue;
    EXPECT_LT(Relative(later.Value(true, 0.03), sum), 1e-12);
    // The current optlet's rate is fixed: it is its payoff, discounted.
    const OptletCashflowRow& fixed = rows.front();
    EXPECT_EQ(fixed.ResetRate, 0.031);
    EXPECT_NEAR(fixed.OptletValue, 1e6 * fixed.DaysInPeriod / 360.0 * 0.001 * fixed.DiscountFactor, 1e-8);
}

TEST(CapFloorExports, DatesAreTheCashflowTablesDates)
{
    const TCapDeal deal;
    const std::vector<OptletCashflowRow> cashflows = deal.Rows(true, 0.03);
    for (bool atEnd : {true, false}) {
        std::vector<OptletDatesRow> buffer(31);
        TRowBuffer rows {buffer.data(), 30};
        int32_t count = 0;
        char text[kKorrintErrorTextSize] = "";
        ASSERT_TRUE(IRODealDates(deal.value, deal.settlement, deal.effective, 0, 0, deal.maturity, deal.convention,
                                 deal.frequency, deal.resetOffset, deal.forward, atEnd, deal.calendar.Vector(), &rows,
                                 &count, text))
            << text;
        ASSERT_EQ(count, 20);
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(buffer[i].ResetDate, cashflows[i].ResetDate);
            EXPECT_EQ(buffer[i].PeriodStart, cashflows[i].PeriodStart);
            EXPECT_EQ(buffer[i].PeriodEnd, cashflows[i].PeriodEnd);
            EXPECT_EQ(buffer[i].PaymentDate, atEnd ? cashflows[i].PeriodEnd : cashflows[i].PeriodStart);
        }
    }
}

TEST(CapFloorExports, AResultSetHoldsOnlyTheExportsFiguresAfterwards)
{
    const TCapDeal deal;
    COptionResultSet out;
    out.Set(17, 1.0);
    out.Set(0, -5.0);
    ASSERT_TRUE(deal.Price(true, 0.03, out));
    ASSERT_EQ(out.Count(), 5);
    const int32_t ids[] = {0, 1, 2, 4, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out.GetAt(i)->ResultId, ids[i]);
    EXPECT_GT(out.Get(0), 0.0);
}

// Every refusal is false with a message naming what is wrong, and the caller's storage
// left as it was.
TEST(CapFloorExports, RefusalsAreFalseWithTheirText)
{
    struct TCase {
        const char* what;
        void (*change)(TCapDeal&);
        std::string text; // the message, or its beginning when it ends in "..."
    };
    const TCase cases[] = {
        {"no value date", [](TCapDeal& d) { d.value = 0; },
         "Error - the Value Date is not a date of the years 1900 to 9999"},
        {"no maturity", [](TCapDeal& d) { d.maturity = 0; },
         "Error - the Maturity Date is not a date of the years 1900 to 9999"},
        {"settled before the value date", [](TCapDeal& d) { d.settlement = d.value - 1; },
         "Error - the Value Date cannot be after the Settlement Date"},
        {"maturity before the effective date", [](TCapDeal& d) { d.maturity = d.effective - 40; },
         "Error - the Maturity Date must be greater than the Dated Date"},
        {"a day count out of range", [](TCapDeal& d) { d.basis = 13; },
         "Error - the day count basis code 14 is not recognised; the codes are 1 to 13"},
        {"a convention out of range", [](TCapDeal& d) { d.convention = 9; },
         std::string(STR_InvalidBusinessDayConvention) + "..."},
        {"a frequency out of range", [](TCapDeal& d) { d.frequency = 9; }, std::string(STR_InvalidFrequency) + "..."},
        {"month-end convention, weekly resets",
         [](TCapDeal& d) {
             d.convention = 7;
             d.frequency = 5;
         },
         "Error - The End Of Month business day conventions cannot be used when the frequency is greater than monthly"},
        {"a negative volatility", [](TCapDeal& d) { d.sigma = -0.1; }, STR_NegativeVolatilityError},
        {"a strike of 0", [](TCapDeal& d) { d.strike = 0.0; }, STR_NegativeStrikeError},
        {"a strike list too short",
         [](TCapDeal& d) {
             d.strikes = boost::make_shared<CRateList>();
             d.strikes->AddToEnd(0.03);
             d.strikes->AddToEnd(0.031);
         },
         "Error - the Notional and Strike lists must each hold one value, or at least one value for every period of "
         "the schedule"},
        {"no reset curve", [](TCapDeal& d) { d.forecast.reset(); }, "Error - the Reset Curve was not supplied"},
        // A strip has no way to say it is sold: no notional of 0 or below prices one.
        {"a notional of 0", [](TCapDeal& d) { d.notional = 0.0; },
         "Error - the Notional must be a number greater than zero"},
        {"a negative notional", [](TCapDeal& d) { d.notional = -1e7; },
         "Error - the Notional must be a number greater than zero"},
        {"a negative notional in a list",
         [](TCapDeal& d) {
             d.notionals = boost::make_shared<CRateList>();
             for (int i = 0; i < 20; ++i)
                 d.notionals->AddToEnd(i == 4 ? -1e6 : 1e6);
         },
         "Error - the Notional of period 5 must be a number greater than zero"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TCapDeal deal;
        c.change(deal);
        auto expectText = [&](const std::string& text) {
            if (c.text.size() > 3 && c.text.compare(c.text.size() - 3, 3, "...") == 0)
                EXPECT_EQ(text.substr(0, c.text.size() - 3), c.text.substr(0, c.text.size() - 3)) << text;
            else
                EXPECT_EQ(text, c.text);
        };
        COptionResultSet out;
        out.Set(9, 9.0);
        std::string text;
        EXPECT_FALSE(deal.Price(true, deal.strike, out, &text));
        expectText(text);
        EXPECT_EQ(out.Count(), 1);
        std::vector<OptletCashflowRow> rows;
        EXPECT_FALSE(deal.Rows(true, deal.strike, 10, rows, &text));
        expectText(text);
    }

    const TCapDeal deal;
    char text[kKorrintErrorTextSize] = "";
    EXPECT_FALSE(IRODealPrice(true, 45366, 45366, 45399, 0, 0, 47225, 2, 3, 3, 2, false, true, deal.Notionals(),
                              deal.Strikes(0.03), deal.Volatility(), deal.pastFixings, deal.forecast, deal.discount,
                              deal.calendar.Vector(), nullptr, text));
    EXPECT_STREQ(text, "Error - no result set was supplied for the results");
    int32_t count = 0;
    EXPECT_FALSE(IRODealCFM(true, deal.value, deal.settlement, deal.effective, 0, 0, deal.maturity, 2, 3, 3, 2, false,
                            true, deal.Notionals(), deal.Strikes(0.03), deal.Volatility(), deal.pastFixings,
                            deal.forecast, deal.discount, deal.calendar.Vector(), nullptr, &count, text));
    EXPECT_STREQ(text, "Error - no row buffer was supplied for the results");
}

} // namespace
