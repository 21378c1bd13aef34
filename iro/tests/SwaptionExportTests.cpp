// The Black swaption exports: the swap map of a forward-starting swap against its periods
// worked out here, the swaption's value per unit of annuity against Black's formula on the
// map's par rate, payer less receiver against the forward swap, and the map, the price
// and the implied volatility in a round trip; the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/RateCurve.h>
#include <tovic/Strings.h>

#include "BlackTestSupport.h"
#include "ExportTestSupport.h"

namespace {

using namespace exporttest;

// A 5-year semi-annual swap starting a year after the value date, on the cap deal's curve
// and calendar; its fixed leg is Act/360, modified following, built back from maturity.
struct TSwap {
    TCapDeal market;
    double settlement = D(2024, 3, 19);
    double effective = D(2025, 3, 17);
    double maturity = D(2030, 3, 17);
    int32_t frequency = 2;
    int32_t basis = 2; // Act/360
    KorrintRatePtr notional = boost::make_shared<CRate>(1e6);

    bool Map(int32_t capacity, std::vector<TSwaptionMapRow>& rows, std::string* error = nullptr) const
    {
        std::vector<TSwaptionMapRow> buffer(static_cast<size_t>(capacity) + 1);
        TRowBuffer rowBuffer {buffer.data(), capacity};
        int32_t count = 0;
        char text[kKorrintErrorTextSize] = "";
        const bool ok = CreateSwapMap(market.value, settlement, effective, 0.0, 0.0, maturity, frequency, frequency,
                                      notional, market.forecast, basis, market.convention, false,
                                      market.calendar.Vector(), &rowBuffer, &count, text);
        if (error)
            *error = text;
        rows.assign(buffer.begin(), buffer.begin() + count);
        return ok;
    }
    KorrintSwapMapPtr Map() const
    {
        KorrintSwapMapPtr map = boost::make_shared<std::vector<TSwaptionMapRow>>();
        std::string error;
        EXPECT_TRUE(Map(50, *map, &error)) << error;
        return map;
    }
};

// The unadjusted coupon dates: the 17th of March and September from the effective date to
// maturity.
std::vector<int> UnadjustedDates(const TSwap& s)
{
    std::vector<int> dates;
    for (int k = 0; k <= 10; ++k)
        dates.push_back(static_cast<int>(D(2025 + (2 + 6 * k) / 12, 1 + (2 + 6 * k) % 12, 17)));
    EXPECT_EQ(dates.front(), s.effective);
    EXPECT_EQ(dates.back(), s.maturity);
    return dates;
}

TEST(CreateSwapMap, EachRowIsItsPeriodsAccrualNotionalAndDiscountFactor)
{
    TSwap swap;
    // A notional stepping down on a coupon date: the period that ends there keeps the
    // notional it accrued on.
    boost::shared_ptr<CRateCurve> schedule = boost::make_shared<CRateCurve>(CTamberDate(swap.market.value));
    schedule->Add(CTamberDate(swap.market.value), 1e6);
    schedule->Add(CTamberDate(D(2027, 9, 17)), 6e5);
    schedule->SetInterpolation(boost::make_shared<CPreviousItemInterpolation>());
    schedule->SetEndExtrapolation(boost::make_shared<CPreviousItemInterpolation>());
    for (bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "stepped notional" : "flat notional");
        if (stepped)
            swap.notional = schedule;
        const KorrintSwapMapPtr map = swap.Map();
        const std::vector<int> dates = UnadjustedDates(swap);
        ASSERT_EQ(map->size(), dates.size() - 1);
        for (size_t i = 0; i < map->size(); ++i) {
            SCOPED_TRACE(i);
            const int start = swap.market.calendar.ModifiedFollowing(dates[i]);
            const int end = swap.market.calendar.ModifiedFollowing(dates[i + 1]);
            const TSwaptionMapRow& row = (*map)[i];
            EXPECT_DOUBLE_EQ(row.AccrualFraction, (end - start) / 360.0);
            EXPECT_LT(Relative(row.DiscountFactor, swap.market.HandDiscountFactor(end)), 1e-14);
            EXPECT_EQ(row.Notional, stepped && dates[i] >= D(2027, 9, 17) ? 6e5 : 1e6);
        }
    }

    // A capacity smaller than the coupons truncates the map.
    std::vector<TSwaptionMapRow> rows;
    ASSERT_TRUE(swap.Map(3, rows));
    EXPECT_EQ(rows.size(), 3u);
    ASSERT_TRUE(swap.Map(0, rows));
    EXPECT_TRUE(rows.empty());
}

struct TSwaption {
    TSwap swap;
    double expiry = D(2025, 3, 13);
    double sigma = 0.25;
    KorrintSwapMapPtr map = swap.Map();

    double Annuity() const
    {
        double a = 0.0;
        for (const TSwaptionMapRow& r : *map)
            a += r.AccrualFraction * r.Notional * r.DiscountFactor;
        return a;
    }
    // The par rate of the swap on the map: the floating leg's value over the annuity.
    double ParRate() const
    {
        const double start = swap.market.HandDiscountFactor(swap.market.calendar.ModifiedFollowing(
                             static_cast<int>(swap.effective))),
                     end = map->back().DiscountFactor;
        return (start - end) * map->front().Notional / Annuity();
    }
    bool Price(bool payer, double fixed, COptionResultSet& out, std::string* error = nullptr, double vol = -1) const
    {
        char text[kKorrintErrorTextSize] = "";
        const bool ok = SwaptionPrice(payer, swap.market.value, expiry, ParRate(), fixed, vol < 0 ? sigma : vol,
                                      swap.frequency, swap.basis, map, &out, text);
        if (error)
            *error = text;
        return ok;
    }
};

TEST(SwaptionPrice, ValuePerUnitOfAnnuityIsBlacksFormulaAndPayerLessReceiverTheForwardSwap)
{
    const TSwaption s;
    const double f = s.ParRate(), a = s.Annuity(), t = (s.expiry - s.swap.market.value) / 365.0;
    for (double fixed : {0.03, f, 0.045}) {
        SCOPED_TRACE(fixed);
        COptionResultSet payer, receiver;
        ASSERT_TRUE(s.Price(true, fixed, payer));
        ASSERT_TRUE(s.Price(false, fixed, receiver));
        EXPECT_LT(Relative(payer.Get(0) / a, blacktest::Black(true, f, fixed, s.sigma, t, 1.0)), 1e-10);
        EXPECT_LT(Relative(receiver.Get(0) / a, blacktest::Black(false, f, fixed, s.sigma, t, 1.0)), 1e-10);
        EXPECT_NEAR(payer.Get(0) - receiver.Get(0), a * (f - fixed), 1e-10 * a * f);
        // Per unit of notional: delta of the payer less the receiver's is the annuity.
        EXPECT_NEAR(payer.Get(1) - receiver.Get(1), a / 1e6, 1e-12 * a);
    }
}

TEST(SwaptionIV, TheMapThePriceAndTheImpliedVolatilityRoundTrip)
{
    const TSwaption s;
    for (double sigma : {0.08, 0.25, 0.6}) {
        for (bool payer : {true, false}) {
            SCOPED_TRACE(std::to_string(sigma) + (payer ? " payer" : " receiver"));
            COptionResultSet out;
            ASSERT_TRUE(s.Price(payer, 0.036, out, nullptr, sigma));
            double vol = 0.0, errorAmount = -1.0;
            char text[kKorrintErrorTextSize] = "";
            ASSERT_TRUE(SwaptionIV(payer, s.swap.market.value, s.expiry, out.Get(0), s.ParRate(), 0.036,
                                   s.swap.frequency, s.swap.basis, s.map, &vol, &errorAmount, text))
                << text;
            EXPECT_LT(Relative(vol, sigma), 1e-8);
            EXPECT_GE(errorAmount, 0.0);
        }
    }
}

TEST(SwaptionExports, RefusalsAreFalseWithTheirText)
{
    const TSwaption s;
    struct TCase {
        const char* what;
        double value, expiry, fixed, vol;
        int32_t basis;
        KorrintSwapMapPtr map;
        std::string text;
    };
    KorrintSwapMapPtr bad = boost::make_shared<std::vector<TSwaptionMapRow>>(*s.map);
    (*bad)[3].DiscountFactor = std::nan("");
    // A row that would make the option worth less than nothing.
    const auto changed = [&](size_t row, double TSwaptionMapRow::*field, double to) {
        KorrintSwapMapPtr map = boost::make_shared<std::vector<TSwaptionMapRow>>(*s.map);
        (*map)[row].*field = to;
        return map;
    };
    const double v = s.swap.market.value;
    const TCase cases[] = {
        {"no value date", 0, s.expiry, 0.03, 0.2, 2, s.map,
         "Error - the Value Date is not a date of the years 1900 to 9999"},
        {"no expiry", v, 0, 0.03, 0.2, 2, s.map, "Error - the Expiry Date is not a date of the years 1900 to 9999"},
        {"no map", v, s.expiry, 0.03, 0.2, 2, KorrintSwapMapPtr(), "Error - the Swap Map was not supplied"},
        {"a map row not a number", v, s.expiry, 0.03, 0.2, 2, bad,
         "Error - row 4 of the Swap Map holds a figure that is not a finite number"},
        {"a fixed rate of 0", v, s.expiry, 0.0, 0.2, 2, s.map, STR_NegativeFixedRate},
        {"a volatility of 0", v, s.expiry, 0.03, 0.0, 2, s.map, "Error - the Volatility must be greater than zero"},
        {"a day count out of range", v, s.expiry, 0.03, 0.2, 13, s.map,
         "Error - the day count basis code 14 is not recognised; the codes are 1 to 13"},
        {"an empty map", v, s.expiry, 0.03, 0.2, 2, boost::make_shared<std::vector<TSwaptionMapRow>>(),
         "Error - you must specify at least one row in the Swap Map"},
        {"a discount factor of -1", v, s.expiry, 0.03, 0.2, 2, changed(1, &TSwaptionMapRow::DiscountFactor, -1.0),
         "Error - the discount factor in row 2 of the Swap Map must be greater than zero"},
        {"a discount factor of 0", v, s.expiry, 0.03, 0.2, 2, changed(0, &TSwaptionMapRow::DiscountFactor, 0.0),
         "Error - the discount factor in row 1 of the Swap Map must be greater than zero"},
        {"a negative notional", v, s.expiry, 0.03, 0.2, 2, changed(2, &TSwaptionMapRow::Notional, -1e6),
         "Error - the notional in row 3 of the Swap Map must not be negative"},
        {"a negative accrual fraction", v, s.expiry, 0.03, 0.2, 2, changed(4, &TSwaptionMapRow::AccrualFraction, -0.5),
         "Error - the accrual fraction in row 5 of the Swap Map must not be negative"},
        {"an expiry before the value date", v, v - 1, 0.03, 0.2, 2, s.map,
         "Error - the swaption has expired: its Expiry Date is before the Value Date"},
        {"a volatility whose variance is infinite", v, s.expiry, 0.03, 1e308, 2, s.map,
         "Error - the Volatility is too large: its variance to the expiry is not a finite number"},
        {"an infinite volatility", v, s.expiry, 0.03, HUGE_VAL, 2, s.map,
         "Error - the Volatility must be greater than zero"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        COptionResultSet out;
        char text[kKorrintErrorTextSize] = "";
        EXPECT_FALSE(SwaptionPrice(true, c.value, c.expiry, 0.035, c.fixed, c.vol, 2, c.basis, c.map, &out, text));
        EXPECT_EQ(std::string(text).substr(0, c.text.size()), c.text);
        EXPECT_EQ(out.Count(), 0);
    }
    char text[kKorrintErrorTextSize] = "";
    EXPECT_FALSE(SwaptionPrice(true, v, s.expiry, 0.035, 0.03, 0.2, 2, 2, s.map, nullptr, text));
    EXPECT_STREQ(text, "Error - no result set was supplied for the results");
    double vol = 0.0, error = 0.0;
    // More than any volatility in the solver's reach can give.
    EXPECT_FALSE(SwaptionIV(true, v, s.expiry, s.Annuity(), 0.035, 0.03, 2, 2, s.map, &vol, &error, text));
    EXPECT_STREQ(text, STR_FailedToConverge);
    EXPECT_FALSE(SwaptionIV(true, v, v - 1, 1000.0, 0.035, 0.03, 2, 2, s.map, &vol, &error, text));
    EXPECT_STREQ(text, STR_CantCalculateIVAfterExpiry);

    std::vector<TSwaptionMapRow> rows;
    std::string mapText;
    TSwap late = s.swap;
    late.settlement = late.market.value - 1;
    EXPECT_FALSE(late.Map(10, rows, &mapText));
    EXPECT_EQ(mapText, "Error - the Value Date cannot be after the Settlement Date");
    TSwap unending = s.swap;
    unending.effective = 3000000.0;
    EXPECT_FALSE(unending.Map(10, rows, &mapText));
    EXPECT_EQ(mapText, "Error - the Effective Date is not a date of the years 1900 to 9999");
    late = s.swap;
    late.maturity = 0;
    EXPECT_FALSE(late.Map(10, rows, &mapText));
    EXPECT_EQ(mapText, "Error - the Maturity Date is not a date of the years 1900 to 9999");
}

// Valued on its expiry date the swaption's figures are all 0; a volatility as large as the
// variance allows gives the value's limit, the par rate times the map's weight (the payer
// keeps the whole forward, as N(d1) goes to 1 and N(d2) to 0), rising to it and staying.
TEST(SwaptionPrice, OnItsExpiryDateZeroAndAtHugeVolatilitiesThePayersLimit)
{
    const TSwaption s;
    TSwaption onExpiry;
    onExpiry.expiry = s.swap.market.value;
    COptionResultSet out;
    std::string error;
    ASSERT_TRUE(onExpiry.Price(true, 0.036, out, &error)) << error;
    for (const ResultItem& item : out.Items())
        EXPECT_EQ(item.Value, 0.0) << item.ResultId;

    const double limit = s.ParRate() * s.Annuity();
    double last = 0.0;
    for (double vol : {1.0, 10.0, 100.0, 1e10, 1e150}) {
        SCOPED_TRACE(vol);
        ASSERT_TRUE(s.Price(true, 0.036, out, &error, vol)) << error;
        EXPECT_GE(out.Get(0), last);
        EXPECT_LE(out.Get(0), limit * (1.0 + 1e-14));
        last = out.Get(0);
    }
    EXPECT_LT(Relative(last, limit), 1e-14);
}

} // namespace
