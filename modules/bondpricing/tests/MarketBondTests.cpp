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

// Price -> yield -> price gives the clean price back to 1e-10 per 100 in every market, at a
// negative, an ordinary and a high yield, and the yield comes back where no quote rounding
// stands between.
TEST(MarketBond, PriceYieldPriceRoundTripsInEveryMarket)
{
    for (int32_t country = 0; country < bond::kBondCountryCount; ++country) {
        for (const TSettlement& s : kSettlements) {
            for (const double quoted : {-0.004, 0.0431, 0.12}) {
                SCOPED_TRACE(std::string(kCountryCodes[country]) + ", " + s.name + ", " + std::to_string(quoted));
                const TMarketBond b = TenYearBond(country, PaysTwiceAYear(country) ? s.semiAnnual : s.annual);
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
                if (!rounded) {
                    EXPECT_NEAR(quoted, yield.figures[bond::Price_Yield], 1e-11);
                }
            }
        }
    }
}

// Accrued interest 87 days into the period from 15 March 2027 (85 days on 30E/360), by each
// market's day count, written out here.
TEST(MarketBond, AccruedInterestFollowsEachMarketsDayCount)
{
    const double c = 4.25;
    const double icmaAnnual = c * 87.0 / 366.0; // 15 Mar 2027 to 15 Mar 2028: 366 days
    const double icmaSemi = c / 2.0 * 87.0 / 184.0; // 15 Mar to 15 Sep 2027: 184 days
    const double act365 = c * 87.0 / 365.0;
    const double thirty = c * 85.0 / 360.0;
    const double expected[bond::kBondCountryCount] = {
        icmaAnnual, // AT
        std::round(icmaSemi * 1000) / 1000, // AU, to three decimals
        icmaAnnual, // BE
        act365, // CA
        thirty, // CH
        icmaAnnual, // DE
        icmaAnnual, // DK
        icmaAnnual, // ES
        icmaAnnual, // FI
        icmaAnnual, // FR
        icmaAnnual, // IE
        icmaSemi, // IT
        act365, // JP: no 29 February in the period
        icmaAnnual, // NL
        std::round(icmaSemi * 1000) / 1000, // NZ
        icmaAnnual, // PT
        std::round(act365 * 1e5) / 1e5, // ZA, to five decimals
        thirty, // SE
        icmaSemi, // GB
        icmaSemi, // US
    };
    for (int32_t country = 0; country < bond::kBondCountryCount; ++country) {
        SCOPED_TRACE(kCountryCodes[country]);
        const TCall<TPriceVector> p = MarketPrice(TenYearBond(country, Serial(2027, 6, 10)), 0.04);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_NEAR(expected[country], p.figures[bond::Price_Accrued], 1e-12);
        EXPECT_NEAR(p.figures[bond::Price_Accrued], p.figures[bond::Price_AccruedAmount], 1e-12); // face 100
    }
}

// The Japanese day count leaves 29 February out: 15 September 2027 to 10 March 2028 is 177
// days, 176 of them counted.
TEST(MarketBond, JapaneseAccrualLeavesOutTheLeapDay)
{
    const TCall<TPriceVector> p = MarketPrice(TenYearBond(bond::Country_JP, Serial(2028, 3, 10)), 0.01);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_NEAR(4.25 * 176.0 / 365.0, p.figures[bond::Price_Accrued], 1e-12);
}

namespace {

// A semi-annual bond's street price: the flows at x, x + 1, ... coupon periods, discounted
// at 1 / (1 + y/2) a period.
double StreetDirtyPrice(double coupon, int flows, double x, double y, bool firstPaid = true)
{
    const double v = 1.0 / (1.0 + y / 2.0);
    double p = 0.0;
    for (int k = 0; k < flows; ++k)
        p += (k == 0 && !firstPaid ? 0.0 : coupon / 2.0) * std::pow(v, x + k);
    return p + 100.0 * std::pow(v, x + flows - 1);
}

double Bisect(double lo, double hi, double target, double (*price)(double, const void*), const void* context)
{
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (price(mid, context) > target ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

// A gilt settling inside its ex-dividend period (from seven business days before the
// dividend) accrues negative interest, keeps none of the next dividend and is priced without it.
TEST(MarketBond, GiltInItsExDividendPeriodDropsTheNextCoupon)
{
    // The dividend of Wednesday 15 September 2027 goes ex on Monday 6 September.
    const double exDate = Serial(2027, 9, 6);
    struct TCase {
        const char* name;
        double settlement;
        bool cum;
    } cases[] = {{"the business day before the ex date", Serial(2027, 9, 3), true},
                 {"on the ex date", exDate, false},
                 {"two days before the dividend", Serial(2027, 9, 13), false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TMarketBond b = TenYearBond(bond::Country_GB, c.settlement);
        const double toDividend = Serial(2027, 9, 15) - c.settlement;
        const double sinceDividend = c.settlement - Serial(2027, 3, 15);
        const double x = toDividend / 184.0;
        const double y = 0.0431;

        const TCall<TPriceVector> p = MarketPrice(b, y);
        ASSERT_TRUE(p.ok) << p.error;
        const double accrued = c.cum ? 2.125 * sinceDividend / 184.0 : -2.125 * toDividend / 184.0;
        EXPECT_NEAR(accrued, p.figures[bond::Price_Accrued], 1e-12);
        // 14 dividends from September 2027 to March 2034, the first one only cum.
        EXPECT_NEAR(StreetDirtyPrice(4.25, 14, x, y, c.cum), p.figures[bond::Price_Dirty], 1e-10);

        const TRows rows = MarketCashflows(b, 20);
        ASSERT_TRUE(rows.ok) << rows.error;
        ASSERT_EQ(c.cum ? 14 : 13, rows.count);
        EXPECT_EQ(c.cum ? Serial(2027, 9, 15) : Serial(2028, 3, 15), rows.rows[0].AccrualEnd);

        const TCall<TBondCashflowInfo> info = MarketInfo(b);
        ASSERT_TRUE(info.ok) << info.error;
        EXPECT_EQ(c.cum, info.figures.Cum);
        EXPECT_EQ(exDate, info.figures.D2);
        EXPECT_EQ(Serial(2027, 9, 15), info.figures.D0);
        EXPECT_EQ(Serial(2027, 3, 15), info.figures.D1);
        EXPECT_EQ(c.cum ? sinceDividend : -toDividend, info.figures.D3);
        EXPECT_EQ(c.cum ? 14 : 13, info.figures.N0);
    }
}

namespace {

struct TStreetContext {
    double coupon;
    int flows;
    double x;
};
double StreetPriceOf(double y, const void* c)
{
    const TStreetContext& s = *static_cast<const TStreetContext*>(c);
    return StreetDirtyPrice(s.coupon, s.flows, s.x, y);
}

} // namespace

// The US Treasury's street yield: compounded semi-annually over the broken period and every
// period after it, on simple interest once only the final coupon is left.
TEST(MarketBond, USTreasuryStreetYieldFollowsTheStreetFormula)
{
    const double clean = 97.40625; // 97-13
    {
        // 10 June 2027: 97 of the 184 days to 15 September 2027 left, 14 flows.
        const TMarketBond b = TenYearBond(bond::Country_US, Serial(2027, 6, 10));
        const TCall<TPriceVector> y = MarketYield(b, clean);
        ASSERT_TRUE(y.ok) << y.error;
        const TStreetContext s = {4.25, 14, 97.0 / 184.0};
        const double dirty = clean + 2.125 * 87.0 / 184.0;
        EXPECT_NEAR(Bisect(-0.5, 1.0, dirty, StreetPriceOf, &s), y.figures[bond::Price_Yield], 1e-10);
        EXPECT_NEAR(dirty, y.figures[bond::Price_Dirty], 1e-12);
    }
    {
        // 10 November 2033: the last coupon period (15 Sep 2033 to 15 Mar 2034, 181 days),
        // 125 days left: y = ((100 + c/2) / dirty - 1) / (125 / 181 / 2).
        const TMarketBond b = TenYearBond(bond::Country_US, Serial(2033, 11, 10));
        const TCall<TPriceVector> y = MarketYield(b, 99.96875);
        ASSERT_TRUE(y.ok) << y.error;
        const double dirty = 99.96875 + 2.125 * 56.0 / 181.0;
        EXPECT_NEAR((102.125 / dirty - 1.0) / (125.0 / 181.0 / 2.0), y.figures[bond::Price_Yield], 1e-12);
        // Its Macaulay duration is the time to the one flow, in years.
        EXPECT_NEAR(125.0 / 181.0 / 2.0, y.figures[bond::Price_MacaulayDuration], 1e-12);
    }
}

// The Japanese simple yield: (C + (100 - P) / T) / P, T the years to maturity on actual days
// over 365, and the price from it.
TEST(MarketBond, JapaneseBondSimpleYieldFollowsItsFormula)
{
    const TMarketBond b = TenYearBond(bond::Country_JP, Serial(2027, 6, 10));
    const double years = (Serial(2034, 3, 15) - Serial(2027, 6, 10)) / 365.0;
    const double clean = 101.37;
    const TCall<TPriceVector> y = MarketYield(b, clean);
    ASSERT_TRUE(y.ok) << y.error;
    EXPECT_NEAR((4.25 + (100.0 - clean) / years) / clean, y.figures[bond::Price_Yield], 1e-14);

    const double quoted = 0.0123;
    const TCall<TPriceVector> p = MarketPrice(b, quoted);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_NEAR((4.25 * years + 100.0) / (1.0 + quoted * years), p.figures[bond::Price_Clean], 1e-12);
}

// Face value scales the amounts and the value of a basis point, not the prices.
TEST(MarketBond, FaceValueScalesAmountsOnly)
{
    TMarketBond b = TenYearBond(bond::Country_DE, Serial(2027, 6, 10));
    const TCall<TPriceVector> hundred = MarketPrice(b, 0.03);
    b.faceValue = 2500000.0;
    const TCall<TPriceVector> big = MarketPrice(b, 0.03);
    ASSERT_TRUE(hundred.ok && big.ok);
    for (int32_t k : {bond::Price_Clean, bond::Price_Dirty, bond::Price_Accrued, bond::Price_Yield,
                      bond::Price_ModifiedDuration, bond::Price_Convexity})
        EXPECT_DOUBLE_EQ(hundred.figures[k], big.figures[k]);
    for (int32_t k : {bond::Price_CleanAmount, bond::Price_DirtyAmount, bond::Price_AccruedAmount, bond::Price_PVBP})
        EXPECT_NEAR(hundred.figures[k] * 25000.0, big.figures[k], 1e-7 * std::fabs(big.figures[k]));
    // PVBP: the money value of a basis point, against the price one basis point either side.
    const TCall<TPriceVector> up = MarketPrice(b, 0.03005);
    const TCall<TPriceVector> down = MarketPrice(b, 0.02995);
    EXPECT_NEAR(down.figures[bond::Price_DirtyAmount] - up.figures[bond::Price_DirtyAmount],
                big.figures[bond::Price_PVBP], 1e-6 * big.figures[bond::Price_PVBP]);
}

// A holiday on a coupon date moves its payment to the next business day in the map.
TEST(MarketBond, CashflowMapPaysOnBusinessDays)
{
    TMarketBond b = TenYearBond(bond::Country_FR, Serial(2027, 6, 10));
    b.holidays->Add(Serial(2028, 3, 15));
    const TRows rows = MarketCashflows(b, 10);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(7, rows.count);
    EXPECT_EQ(Serial(2028, 3, 16), rows.rows[0].PaymentDate);
    EXPECT_EQ(Serial(2027, 3, 15), rows.rows[0].AccrualStart);
    EXPECT_EQ(Serial(2028, 3, 15), rows.rows[0].AccrualEnd);
    EXPECT_NEAR(4.25, rows.rows[0].Coupon, 1e-12);
    // 15 March 2031 is a Saturday: paid on Monday the 17th.
    EXPECT_EQ(Serial(2031, 3, 17), rows.rows[3].PaymentDate);
    const TBondCashflowRow& last = rows.rows[6];
    EXPECT_EQ(Serial(2034, 3, 15), last.AccrualEnd);
    EXPECT_NEAR(100.0, last.Principal, 1e-12);
    EXPECT_NEAR(104.25, last.Total, 1e-12);
}

// A bond maturing on a month's last day pays on the last day of its coupon months.
TEST(MarketBond, MonthEndMaturityKeepsCouponsOnMonthEnds)
{
    TMarketBond b = TenYearBond(bond::Country_US, Serial(2027, 6, 10));
    b.dated = Serial(2024, 5, 31);
    b.maturity = Serial(2034, 11, 30);
    const TRows rows = MarketCashflows(b, 3);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(3, rows.count);
    EXPECT_EQ(Serial(2027, 5, 31), rows.rows[0].AccrualStart);
    EXPECT_EQ(Serial(2027, 11, 30), rows.rows[0].AccrualEnd);
    EXPECT_EQ(Serial(2028, 5, 31), rows.rows[1].AccrualEnd);
}

// Each refusal names its argument; the caller's vector is left as it was.
TEST(MarketBond, BadTermsAreRefusedWithAMessage)
{
    struct TCase {
        const char* name;
        void (*change)(TMarketBond&, double&);
        const char* message;
    } cases[] = {
        {"country 20", [](TMarketBond& b, double&) { b.country = 20; }, "country index must be between 0 and 19"},
        {"country -1", [](TMarketBond& b, double&) { b.country = -1; }, "country index must be between 0 and 19"},
        {"settlement on maturity", [](TMarketBond& b, double&) { b.settlement = b.maturity; },
         "Settlement Date must be before the Maturity Date"},
        {"settlement after maturity", [](TMarketBond& b, double&) { b.settlement = b.maturity + 40; },
         "Settlement Date must be before the Maturity Date"},
        {"first coupon before the dated date", [](TMarketBond& b, double&) { b.firstCoupon = b.dated - 30; },
         "First Coupon Date must be after the Dated Date"},
        {"first coupon on the dated date", [](TMarketBond& b, double&) { b.firstCoupon = b.dated; },
         "First Coupon Date must be after the Dated Date"},
        {"first coupon after maturity", [](TMarketBond& b, double&) { b.firstCoupon = b.maturity + 1; },
         "First Coupon Date must be between"},
        {"no dated date", [](TMarketBond& b, double&) { b.dated = 0.0; }, "Dated Date is not a date"},
        // The one date rule of every export: the spreadsheet's 1 January 1900 to 31 December 9999.
        {"a dated date before the first day", [](TMarketBond& b, double&) { b.dated = 0.5; },
         "Error - the Dated Date is not a date of the years 1900 to 9999"},
        {"a maturity past 9999", [](TMarketBond& b, double&) { b.maturity = 2958466.0; },
         "Error - the Maturity Date is not a date of the years 1900 to 9999"},
        {"maturity not a number", [](TMarketBond& b, double&) { b.maturity = NAN; }, "Maturity Date is not a date"},
        {"maturity before dated", [](TMarketBond& b, double&) { b.maturity = b.dated - 1; },
         "Maturity Date must be after the Dated Date"},
        {"face value 0", [](TMarketBond& b, double&) { b.faceValue = 0.0; }, "Face Value must be a finite number"},
        {"face value negative", [](TMarketBond& b, double&) { b.faceValue = -100.0; },
         "Face Value must be a finite number greater than zero"},
        {"coupon negative", [](TMarketBond& b, double&) { b.couponRate = -0.01; }, "Coupon Rate cannot be negative"},
        {"yield not a number", [](TMarketBond&, double& y) { y = NAN; }, "Yield is not a finite number"},
        {"yield at -200% semi-annually", [](TMarketBond&, double& y) { y = -2.0; }, "Yield must be greater than -100%"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMarketBond b = TenYearBond(bond::Country_GB, Serial(2027, 6, 10));
        double yield = 0.04;
        c.change(b, yield);
        double figures[bond::kPriceFigureCount];
        std::fill(figures, figures + bond::kPriceFigureCount, -7.0);
        char error[qvmod::kModuleErrorTextSize] = {};
        EXPECT_FALSE(BondXX_Price(b.country, yield, b.settlement, b.dated, b.firstCoupon, 0.0, b.maturity, b.faceValue,
                                  b.couponRate, b.holidays, figures, error));
        EXPECT_NE(std::string::npos, std::string(error).find(c.message)) << error;
        EXPECT_EQ(0, std::string(error).rfind("Error - ", 0)) << error;
        for (double f : figures)
            EXPECT_EQ(-7.0, f);
    }
}

// A yield solve handed a price it cannot use, or one it cannot reach, fails with a message.
// A price of 1e12 is reached, at a yield not far above -100% a period (the Japanese simple
// yield in closed form, just above -1/T); 1e300 is beyond every yield a double holds there.
TEST(MarketBond, YieldSolvesThatCannotSucceedFail)
{
    const double prices[] = {0.0, -5.0, NAN, INFINITY, 1e300};
    for (int32_t country : {bond::Country_GB, bond::Country_US, bond::Country_JP, bond::Country_SE}) {
        for (double clean : prices) {
            SCOPED_TRACE(std::string(kCountryCodes[country]) + " at " + std::to_string(clean));
            const TCall<TPriceVector> y = MarketYield(TenYearBond(country, Serial(2027, 6, 10)), clean);
            EXPECT_FALSE(y.ok);
            EXPECT_EQ(0, y.error.rfind("Error - ", 0)) << y.error;
        }
        const TCall<TPriceVector> huge = MarketYield(TenYearBond(country, Serial(2027, 6, 10)), 1e12);
        ASSERT_TRUE(huge.ok) << kCountryCodes[country] << ": " << huge.error;
        EXPECT_LT(huge.figures[bond::Price_Yield], -0.1) << kCountryCodes[country];
    }
}
