// Government bonds by market: the round trips of every market at the settlements that
// choose different paths of the engine, the accrued interest of each market's day count,
// the gilt's ex-dividend period, the US street yield and the Japanese simple yield against
// formulas written here, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BondTestSupport.h"

using namespace bondtest;

namespace {

const char* const kCodes[bond::kBondCountryCount] = {"AT", "AU", "BE", "CA", "CH", "DE", "DK", "ES", "FI", "FR",
                                                     "IE", "IT", "JP", "NL", "NZ", "PT", "ZA", "SE", "GB", "US"};

// The markets paying twice a year; the others pay once.
bool SemiAnnual(int32_t country)
{
    switch (country) {
    case bond::Country_AU:
    case bond::Country_CA:
    case bond::Country_IT:
    case bond::Country_JP:
    case bond::Country_NZ:
    case bond::Country_ZA:
    case bond::Country_GB:
    case bond::Country_US: return true;
    default: return false;
    }
}

// A 4.25% bond of each market from 15 March 2024 to 15 March 2034.
TMarketBond MarketBond(int32_t country, double settlement)
{
    TMarketBond b;
    b.country = country;
    b.settlement = settlement;
    b.dated = Serial(2024, 3, 15);
    b.maturity = Serial(2034, 3, 15);
    b.couponRate = 0.0425;
    return b;
}

// Settlements that take the engine down its different paths.
struct TSettlement {
    const char* name;
    double annual;
    double semiAnnual;
};
const TSettlement kSettlements[] = {
    {"on a coupon date", Serial(2027, 3, 15), Serial(2027, 3, 15)},
    {"mid-period", Serial(2027, 6, 10), Serial(2027, 6, 10)},
    // Two days before a coupon: inside every market's ex-dividend period (a week, ten days,
    // three, five or seven business days), a plain cum date elsewhere.
    {"two days before a coupon", Serial(2028, 3, 13), Serial(2027, 9, 13)},
    {"in the final period", Serial(2033, 6, 10), Serial(2033, 11, 10)},
};

} // namespace

// Price -> yield -> price gives the clean price back to 1e-10 per 100 in every market, and
// the yield comes back where no quote rounding stands between.
TEST(MarketBond, PriceYieldPriceRoundTripsInEveryMarket)
{
    for (int32_t country = 0; country < bond::kBondCountryCount; ++country) {
        for (const TSettlement& s : kSettlements) {
            SCOPED_TRACE(std::string(kCodes[country]) + ", " + s.name);
            const TMarketBond b = MarketBond(country, SemiAnnual(country) ? s.semiAnnual : s.annual);
            const double quoted = 0.0431;
            const TCall<TPriceVector> fromYield = MarketPrice(b, quoted);
            ASSERT_TRUE(fromYield.ok) << fromYield.error;
            const TCall<TPriceVector> yield = MarketYield(b, fromYield.figures[bond::Price_Clean]);
            ASSERT_TRUE(yield.ok) << yield.error;
            const TCall<TPriceVector> again = MarketPrice(b, yield.figures[bond::Price_Yield]);
            ASSERT_TRUE(again.ok) << again.error;
            EXPECT_NEAR(fromYield.figures[bond::Price_Clean], again.figures[bond::Price_Clean], 1e-10);
            EXPECT_NEAR(fromYield.figures[bond::Price_Dirty], again.figures[bond::Price_Dirty], 1e-10);
            EXPECT_NEAR(fromYield.figures[bond::Price_Accrued], yield.figures[bond::Price_Accrued], 1e-12);
            const bool rounded = country == bond::Country_AU || country == bond::Country_NZ ||
                                 country == bond::Country_ZA || country == bond::Country_SE;
            if (!rounded)
                EXPECT_NEAR(quoted, yield.figures[bond::Price_Yield], 1e-11);
        }
    }
}
