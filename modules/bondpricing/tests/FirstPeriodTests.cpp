// A short first period left for the module to find (no first coupon date given) when the
// coupon day is the 29th, 30th or 31st and February clips a quasi-coupon date: each
// quasi-coupon date is whole periods back from the maturity, so the bond is the one given
// its first coupon date, and no coupon date of a clipped day appears.
#include <gtest/gtest.h>

#include <string>

#include "BondTestSupport.h"

using namespace bondtest;

namespace {

void ExpectSameRows(const TRows& a, const TRows& b)
{
    ASSERT_EQ(a.count, b.count);
    for (int32_t k = 0; k < a.count; ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_EQ(a.rows[k].PaymentDate, b.rows[k].PaymentDate);
        EXPECT_EQ(a.rows[k].AccrualStart, b.rows[k].AccrualStart);
        EXPECT_EQ(a.rows[k].AccrualEnd, b.rows[k].AccrualEnd);
        EXPECT_EQ(a.rows[k].Coupon, b.rows[k].Coupon);
        EXPECT_EQ(a.rows[k].Total, b.rows[k].Total);
    }
}

void ExpectSameFigures(const TCall<TPriceVector>& a, const TCall<TPriceVector>& b)
{
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
    for (int32_t k = 0; k < bond::kPriceFigureCount; ++k)
        EXPECT_EQ(a.figures[k], b.figures[k]) << "figure " << k;
}

} // namespace

// Market bonds: the first coupon the module finds is the one a period before the regular
// schedule's second date, and the cash flows, accrued interest and prices are those of the
// bond given that first coupon date.
TEST(ShortFirstPeriod, QuasiCouponDatesAreWholePeriodsFromTheMaturity)
{
    struct TCase {
        const char* name;
        int32_t country;
        double settlement, dated, maturity, face, coupon, yield;
        double firstCoupon; // whole half-years back from the maturity, past the dated date
        int32_t flows;
    } cases[] = {
        // Dated 30 April 2025, maturing 30 August 2029: 28 February 2025 then 30 August 2025
        // (not 28 August).
        {"US, dated 30 April 2025", bond::Country_US, 45811, 45777, 47360, 100, 0.05, 0.05, Serial(2025, 8, 30), 9},
        // Dated 30 April 2022, maturing 30 August 2039: first coupon 30 August 2022.
        {"IT, dated 30 April 2022", bond::Country_IT, 44772, 44681, 51012, 1000000, 0.11724, 0.0442,
         Serial(2022, 8, 30), 35},
        // The 29th: dated 29 April 2027, maturing 29 August 2031 (28 February in common years).
        {"GB, dated 29 April 2027", bond::Country_GB, Serial(2027, 5, 20), Serial(2027, 4, 29), Serial(2031, 8, 29),
         100, 0.04, 0.035, Serial(2027, 8, 29), 9},
        // Annual coupons on the 29th of February's month: dated 31 March 2025, maturing 29
        // February 2028 (a month's last day: the coupons fall on the last of February).
        {"DE, maturing 29 February 2028", bond::Country_DE, Serial(2025, 5, 2), Serial(2025, 3, 31),
         Serial(2028, 2, 29), 100, 0.03, 0.025, Serial(2026, 2, 28), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TMarketBond found = MarketBond(c.country, c.settlement, c.dated, c.maturity, c.coupon, c.face);
        TMarketBond given = found;
        given.firstCoupon = c.firstCoupon;

        const TRows rows = MarketCashflows(found, 60);
        ASSERT_TRUE(rows.ok) << rows.error;
        ASSERT_EQ(c.flows, rows.count);
        EXPECT_EQ(c.firstCoupon, rows.rows[0].AccrualEnd);
        ExpectSameRows(rows, MarketCashflows(given, 60));
        ExpectSameFigures(MarketPrice(found, c.yield), MarketPrice(given, c.yield));
    }
}

// The figures of the examples: the US bond's accrued interest on 3 June 2025 is 34 days of
// the 183-day quasi period from 28 February to 30 August 2025 (it was 0.469613, with a
// coupon date on 28 August), and the Italian bond's price is QuantLib's 187.83474 (it was
// 189.53736, a period too many).
TEST(ShortFirstPeriod, ExamplesGiveTheirReferenceFigures)
{
    const TCall<TPriceVector> p = MarketPrice(MarketBond(bond::Country_US, 45811, 45777, 47360, 0.05), 0.05);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_NEAR(2.5 * 34.0 / 183.0, p.figures[bond::Price_Accrued], 1e-14);

    const TCall<TPriceVector> q = MarketPrice(MarketBond(bond::Country_IT, 44772, 44681, 51012, 0.11724, 1e6), 0.0442);
    ASSERT_TRUE(q.ok) << q.error;
    EXPECT_NEAR(187.83474, q.figures[bond::Price_Clean], 5e-6);
}

// The generic quarterly zero-coupon bond dated 31 August 2025 and maturing 30 November 2028
// pays next on 30 November 2025 (it showed 28 November), and its price at 9.8733% on
// 30E/360 is the spreadsheet PRICE's 74.08793 (it was 72.34244, a period too many).
TEST(ShortFirstPeriod, GenericQuarterlyBondMatchesTheSpreadsheetPrice)
{
    TGenericBond b;
    b.settlement = 45964;
    b.dated = 45900;
    b.maturity = 47087;
    b.couponRate = 0.0;
    b.couponFrequency = b.compoundingFrequency = 3;
    b.Basis(1);
    const TCall<TPriceVector> p = GenericPrice(b, 0.098733);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_NEAR(74.08793, p.figures[bond::Price_Clean], 5e-6);
    TBondCashflowInfo info = {};
    char error[qvmod::kModuleErrorTextSize] = {};
    ASSERT_TRUE(GenericBond_CashflowInfo(QV_TEST_GENERIC_TERMS(b), &info, error)) << error;
    EXPECT_EQ(Serial(2025, 11, 30), info.D0);

    TGenericBond given = b;
    given.firstCoupon = Serial(2025, 11, 30);
    ExpectSameFigures(p, GenericPrice(given, 0.098733));
}
