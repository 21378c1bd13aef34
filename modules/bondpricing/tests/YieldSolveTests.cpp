// The yield and margin solves over every rate their discounting allows, and the durations
// they report: low and negative yields found in every market, price -> yield -> price over
// yields from -2% to 30%, coupons from 0 to 12% and settlements across a period, for the
// markets, the generic bonds' yield methods and the floating-rate notes' margins; the
// Macaulay duration against the present-value-weighted time of the flows, and against the
// time to the one flow left.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BondTestSupport.h"
#include "FRNTestSupport.h"

using namespace bondtest;

namespace {

// Days into the period from 15 March 2027 (to 15 September 2027 semi-annually, 184 days; to
// 15 March 2028 annually, 366 days), and into the last one, to the maturity on 15 March of
// the final year: on a coupon date, a day after it, a quarter, a half and most of the way
// through, the day before the next coupon (ex-dividend in the markets that have a period),
// and early and late in the final period.
struct TSettlementPoint {
    const char* name;
    double semiAnnual;
    double annual;
};
std::vector<TSettlementPoint> SettlementPoints(int32_t finalYear)
{
    return {
        {"on a coupon date", Serial(2027, 3, 15), Serial(2027, 3, 15)},
        {"a day into the period", Serial(2027, 3, 16), Serial(2027, 3, 16)},
        {"a quarter through", Serial(2027, 4, 30), Serial(2027, 6, 15)},
        {"half way", Serial(2027, 6, 15), Serial(2027, 9, 14)},
        {"most of the way", Serial(2027, 8, 20), Serial(2028, 1, 25)},
        {"the day before the coupon", Serial(2027, 9, 14), Serial(2028, 3, 14)},
        {"early in the final period", Serial(finalYear - 1, 9, 20), Serial(finalYear - 1, 3, 20)},
        {"late in the final period", Serial(finalYear, 2, 20), Serial(finalYear, 2, 20)},
    };
}

// A generic bond from 15 March 2024 to 15 March 2034 on Act/Act ICMA.
TGenericBond TenYearGeneric(double settlement, double couponRate, int32_t coupons, int32_t compounding,
                            int32_t yieldMethod, int32_t firstPeriodMethod = bond::FirstPeriod_Compound)
{
    TGenericBond b;
    b.settlement = settlement;
    b.dated = Serial(2024, 3, 15);
    b.maturity = Serial(2034, 3, 15);
    b.couponRate = couponRate;
    b.couponFrequency = coupons;
    b.compoundingFrequency = compounding;
    b.yieldMethod = yieldMethod;
    b.firstPeriodYieldMethod = firstPeriodMethod;
    b.Basis(5);
    return b;
}

const double kYields[] = {-0.02, -0.01, -0.002, -0.0001, 0.0, 0.0003, 0.004, 0.03, 0.08, 0.15, 0.3};
const double kCoupons[] = {0.0, 0.001, 0.0425, 0.07, 0.12};

// One unit of a market's last quoted place, 0 where it does not round its quotes.
double QuoteUnit(int32_t country)
{
    switch (country) {
    case bond::Country_AU:
    case bond::Country_NZ:
    case bond::Country_SE: return 1e-3;
    case bond::Country_ZA: return 1e-5;
    default: return 0.0;
    }
}

// Price -> yield -> price: the clean and dirty prices back to 1e-10 per 100, or to the unit
// of the quote where the market rounds (the solve's target is the clean price plus the
// accrued interest rounded once more, which can move the price by that unit).
void ExpectRoundTrip(const std::function<TCall<TPriceVector>(double)>& price,
                     const std::function<TCall<TPriceVector>(double)>& yield, double quoted, double unit = 0.0)
{
    const TCall<TPriceVector> first = price(quoted);
    ASSERT_TRUE(first.ok) << first.error;
    const double clean = first.figures[bond::Price_Clean];
    const TCall<TPriceVector> solved = yield(clean);
    ASSERT_TRUE(solved.ok) << solved.error;
    const TCall<TPriceVector> again = price(solved.figures[bond::Price_Yield]);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_NEAR(clean, again.figures[bond::Price_Clean], unit + 1e-10);
    EXPECT_NEAR(first.figures[bond::Price_Dirty], again.figures[bond::Price_Dirty], unit + 1e-10);
}

} // namespace

// Low and negative yields a bond is quoted at: each yield is found again from the price it
// gives. The first three were refused or solved to a false root (-194% for the Swiss bond)
// by a Newton solve started at 100%.
TEST(YieldSolve, FindsLowAndNegativeYieldsInEveryMarket)
{
    struct TCase {
        const char* name;
        int32_t country;
        double clean, settlement, dated, maturity, face, coupon, yield;
    } cases[] = {
        {"a Bund at -0.0974%", bond::Country_DE, 145.82524927184656, 45378, 45351, 52656, 100, 0.02179, -0.000974},
        {"a Swiss bond at 0.141%", bond::Country_CH, 127.39536331141531, 45448, 44625, 46909, 1000, 0.07014, 0.00141},
        {"an Austrian zero coupon at -0.1624%", bond::Country_AT, 102.46748686929791, 43878, 43147, 49356, 100, 0.0,
         -0.001624},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TMarketBond b = MarketBond(c.country, c.settlement, c.dated, c.maturity, c.coupon, c.face);
        const TCall<TPriceVector> y = MarketYield(b, c.clean);
        ASSERT_TRUE(y.ok) << y.error;
        EXPECT_NEAR(c.yield, y.figures[bond::Price_Yield], 1e-12);
        const TCall<TPriceVector> p = MarketPrice(b, y.figures[bond::Price_Yield]);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_NEAR(c.clean, p.figures[bond::Price_Clean], 1e-10);
    }
    // Every market at yields close to and below zero, on the ten-year bond mid-period.
    for (int32_t country = 0; country < bond::kBondCountryCount; ++country)
        for (double quoted : {-0.004, -0.001, -0.00002, 0.0, 0.00005, 0.002}) {
            SCOPED_TRACE(std::string(kCountryCodes[country]) + " at " + std::to_string(quoted));
            TMarketBond b = TenYearBond(country, Serial(2027, 6, 10));
            b.couponRate = 0.001;
            const TCall<TPriceVector> p = MarketPrice(b, quoted);
            ASSERT_TRUE(p.ok) << p.error;
            const TCall<TPriceVector> y = MarketYield(b, p.figures[bond::Price_Clean]);
            ASSERT_TRUE(y.ok) << y.error;
            if (QuoteUnit(country) == 0.0) {
                EXPECT_NEAR(quoted, y.figures[bond::Price_Yield], 1e-12);
            }
        }
}

// A price far above every flow's sum is a yield near -100% a period, which the solve
// reaches; a price that no yield gives in doubles is refused, saying so.
TEST(YieldSolve, APriceNoYieldGivesIsRefusedSayingSo)
{
    const TMarketBond de = TenYearBond(bond::Country_DE, Serial(2027, 6, 10));
    const TCall<TPriceVector> high = MarketYield(de, 5000.0);
    ASSERT_TRUE(high.ok) << high.error;
    EXPECT_LT(high.figures[bond::Price_Yield], -0.3);
    EXPECT_GT(high.figures[bond::Price_Yield], -1.0);
    const TCall<TPriceVector> back = MarketPrice(de, high.figures[bond::Price_Yield]);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_NEAR(5000.0, back.figures[bond::Price_Clean], 1e-9);

    for (int32_t country : {bond::Country_DE, bond::Country_US, bond::Country_AU}) {
        const TCall<TPriceVector> none = MarketYield(TenYearBond(country, Serial(2027, 6, 10)), 1e300);
        EXPECT_FALSE(none.ok) << kCountryCodes[country];
        EXPECT_EQ(0, none.error.rfind("Error - no yield gives this price", 0)) << none.error;
    }
}

// Price -> yield -> price in every market over yields from -2% to 30%, coupons from 0 to
// 12%, settlements anywhere in a period, on the ten-year bond and on a thirty-year one.
TEST(YieldSolve, RoundTripsInEveryMarketOverTheWholeRange)
{
    for (int32_t finalYear : {2034, 2054})
        for (int32_t country = 0; country < bond::kBondCountryCount; ++country)
            for (const TSettlementPoint& s : SettlementPoints(finalYear))
                for (double coupon : kCoupons)
                    for (double quoted : kYields) {
                        SCOPED_TRACE(std::string(kCountryCodes[country]) + " to " + std::to_string(finalYear) + ", " +
                                     s.name + ", coupon " + std::to_string(coupon) + ", yield " +
                                     std::to_string(quoted));
                        TMarketBond b = TenYearBond(country, PaysTwiceAYear(country) ? s.semiAnnual : s.annual);
                        b.maturity = Serial(finalYear, 3, 15);
                        b.couponRate = coupon;
                        ExpectRoundTrip([&](double y) { return MarketPrice(b, y); },
                                        [&](double p) { return MarketYield(b, p); }, quoted, QuoteUnit(country));
                        if (HasFatalFailure())
                            return;
                    }
}

// The generic bonds take the same solves through each yield method and first-period method,
// with coupon and compounding frequencies that agree and that differ.
TEST(YieldSolve, RoundTripsForEveryGenericYieldMethod)
{
    struct TFrequencies {
        int32_t coupons, compounding;
    } frequencies[] = {{2, 2}, {2, 1}, {1, 2}, {3, 2}, {4, 4}};
    for (int32_t method : {bond::YieldMethod_Street, bond::YieldMethod_Compound, bond::YieldMethod_JapaneseSimple})
        for (int32_t first : {bond::FirstPeriod_Compound, bond::FirstPeriod_Simple})
            for (const TFrequencies& f : frequencies)
                for (const TSettlementPoint& s : SettlementPoints(2034))
                    for (double coupon : {0.0, 0.03, 0.12})
                        for (double quoted : {-0.02, -0.0005, 0.0, 0.001, 0.05, 0.3}) {
                            SCOPED_TRACE("method " + std::to_string(method) + "/" + std::to_string(first) +
                                         ", frequencies " + std::to_string(f.coupons) + "/" +
                                         std::to_string(f.compounding) + ", " + s.name + ", coupon " +
                                         std::to_string(coupon) + ", yield " + std::to_string(quoted));
                            const TGenericBond b =
                                TenYearGeneric(s.semiAnnual, coupon, f.coupons, f.compounding, method, first);
                            ExpectRoundTrip([&](double y) { return GenericPrice(b, y); },
                                            [&](double p) { return GenericYield(b, p); }, quoted);
                            if (HasFatalFailure())
                                return;
                        }
}

// The equivalent yields solve on the same bracket: an annual-coupon market compounding
// annually gives its quoted yield as its annually compounded one, at negative yields too.
TEST(YieldSolve, EquivalentYieldsAtLowAndNegativeYields)
{
    for (double quoted : {-0.015, -0.0002, 0.0, 0.0007, 0.2}) {
        SCOPED_TRACE(quoted);
        const TMarketBond b = TenYearBond(bond::Country_DE, Serial(2027, 6, 10));
        const TCall<TYieldVector> eq = MarketEquivalentYields(b, bond::PriceMethod_Yield, quoted);
        ASSERT_TRUE(eq.ok) << eq.error;
        EXPECT_NEAR(quoted, eq.figures[bond::Yield_Annual], 1e-12);
        // Compounded more often, the same growth: (1 + y/2)^2 = 1 + y_annual.
        EXPECT_NEAR(1.0 + quoted, std::pow(1.0 + eq.figures[bond::Yield_SemiAnnual] / 2.0, 2.0), 1e-12);
        for (double y : eq.figures)
            EXPECT_TRUE(std::isfinite(y));
    }
}

// The discount margin of the price a margin gives is that margin, on curves at and below
// zero, for both standard models and the customised note.
TEST(YieldSolve, DiscountMarginsRoundTripOnLowAndNegativeCurves)
{
    using namespace frntest;
    for (double rate : {-0.006, -0.0001, 0.0, 0.0015})
        for (double margin : {-80.0, -3.0, 0.0, 0.5, 45.0}) {
            SCOPED_TRACE("curve " + std::to_string(rate) + ", margin " + std::to_string(margin));
            for (int32_t model : {1, 2}) {
                TStandardNote n;
                n.model = model;
                n.valuation = n.settlement = Serial(2026, 7, 10);
                n.forecast = n.discount = FlatRate(rate);
                n.lastReset = rate + 0.0002;
                const TCall<TPriceVector> price = StandardPrice(n, margin);
                ASSERT_TRUE(price.ok) << price.error;
                const TCall<TPriceVector> solved = StandardMargin(n, price.figures[bond::Price_Clean]);
                ASSERT_TRUE(solved.ok) << solved.error;
                EXPECT_NEAR(margin, solved.figures[bond::Price_Yield], 1e-8) << "model " << model;
                EXPECT_NEAR(price.figures[bond::Price_Clean], solved.figures[bond::Price_Clean], 1e-10);
            }
            TCustomNote c;
            c.valuation = c.settlement = Serial(2026, 7, 10);
            c.zeroCurve = FlatRate(rate);
            c.pastRates = FlatRate(rate + 0.0002);
            const TCall<TPriceVector> price = CustomPrice(c, margin);
            ASSERT_TRUE(price.ok) << price.error;
            const TCall<TPriceVector> solved = CustomMargin(c, price.figures[bond::Price_Clean]);
            ASSERT_TRUE(solved.ok) << solved.error;
            EXPECT_NEAR(margin, solved.figures[bond::Price_Yield], 1e-8) << "customised";
        }
}

namespace {

// Years from settlement to maturity in the final period of the ten-year bond, on each
// market's discounting day count: Act/Act ICMA over the period's actual days (181
// semi-annually, 365 annually), 30E/360 (CH, SE: 275 days of 360), NL/365 (JP: 125 days
// over half a 365-day year, twice a year).
double YearsToTheLastFlow(int32_t country)
{
    switch (country) {
    case bond::Country_CH:
    case bond::Country_SE: return 275.0 / 360.0;
    case bond::Country_JP: return 125.0 / 182.5 / 2.0;
    default: return PaysTwiceAYear(country) ? 125.0 / 181.0 / 2.0 : 278.0 / 365.0;
    }
}

} // namespace

// With one flow left the Macaulay duration is the time to that flow, in every market and at
// any yield: 10 November 2033 (semi-annual) or 10 June 2033 (annual) to 15 March 2034.
TEST(MacaulayDuration, IsTheTimeToTheOneFlowLeftInEveryMarket)
{
    for (int32_t country = 0; country < bond::kBondCountryCount; ++country)
        for (double quoted : {-0.01, 0.0, 0.11689}) {
            SCOPED_TRACE(std::string(kCountryCodes[country]) + " at " + std::to_string(quoted));
            const TMarketBond b =
                TenYearBond(country, PaysTwiceAYear(country) ? Serial(2033, 11, 10) : Serial(2033, 6, 10));
            const TCall<TPriceVector> p = MarketPrice(b, quoted);
            ASSERT_TRUE(p.ok) << p.error;
            EXPECT_NEAR(YearsToTheLastFlow(country), p.figures[bond::Price_MacaulayDuration], 1e-12);
        }
    // The Italian bond of 23 March to 23 September 2029, 0.101% coupons, at 11.689%, settled
    // on 17 May: its one flow is 129 of the period's 184 days away, 0.350543 years (it
    // showed 0.332200, the modified duration times 1 + y/2).
    const TCall<TPriceVector> p = MarketPrice(MarketBond(bond::Country_IT, 47255, 47200, 47384, 0.00101), 0.11689);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_NEAR(129.0 / 184.0 / 2.0, p.figures[bond::Price_MacaulayDuration], 1e-12);
}

// The same for the generic bonds, whatever their yield method, first-period method and
// compounding: the time to the one flow on Act/Act ICMA, the days left of the last period
// over its days, over the coupons a year.
TEST(MacaulayDuration, IsTheTimeToTheOneFlowLeftForEveryGenericYieldMethod)
{
    struct TLastPeriod {
        int32_t frequency;
        double periodsAYear, settlement, start;
    } periods[] = {
        {1, 1.0, Serial(2033, 11, 10), Serial(2033, 3, 15)},
        {2, 2.0, Serial(2033, 11, 10), Serial(2033, 9, 15)},
        {3, 4.0, Serial(2034, 1, 10), Serial(2033, 12, 15)},
        {4, 12.0, Serial(2034, 3, 1), Serial(2034, 2, 15)},
    };
    const double maturity = Serial(2034, 3, 15);
    for (int32_t method : {bond::YieldMethod_Street, bond::YieldMethod_Compound, bond::YieldMethod_JapaneseSimple})
        for (int32_t first : {bond::FirstPeriod_Compound, bond::FirstPeriod_Simple})
            for (const TLastPeriod& lp : periods)
                for (int32_t compounding : {1, 2, 4}) {
                    SCOPED_TRACE("method " + std::to_string(method) + "/" + std::to_string(first) + ", frequency " +
                                 std::to_string(lp.frequency) + ", compounding " + std::to_string(compounding));
                    const TGenericBond b =
                        TenYearGeneric(lp.settlement, 0.05, lp.frequency, compounding, method, first);
                    const TCall<TPriceVector> p = GenericPrice(b, 0.037);
                    ASSERT_TRUE(p.ok) << p.error;
                    const double years = (maturity - lp.settlement) / (maturity - lp.start) / lp.periodsAYear;
                    EXPECT_NEAR(years, p.figures[bond::Price_MacaulayDuration], 1e-12);
                }
}

namespace {

// The present-value-weighted time in years of a regular bond's flows, each discounted at
// (1 + y/c)^(-c t), t = (x + k) / p for the k-th flow, x the part of the running period
// still to run (Act/Act ICMA); the flows are the cash-flow map's.
struct TWeightedTime {
    double price; // per 100
    double years;
};
TWeightedTime PresentValueWeightedTime(const TRows& rows, double face, double settlement, double y, double c,
                                       double p)
{
    const TBondCashflowRow& next = rows.rows[0];
    const double x = (next.AccrualEnd - settlement) / (next.AccrualEnd - next.AccrualStart);
    double price = 0.0, weighted = 0.0;
    for (int32_t k = 0; k < rows.count; ++k) {
        const double t = (x + k) / p;
        const double pv = rows.rows[k].Total * 100.0 / face * std::pow(1.0 + y / c, -c * t);
        price += pv;
        weighted += t * pv;
    }
    return {price, weighted / price};
}

} // namespace

// Where the yield compounds at another frequency than the coupons, the Macaulay duration is
// still the flows' present-value-weighted time: the modified duration grown over one period
// of the yield's compounding, not of the coupons (the Italian bond of the example had
// 0.933953, the modified duration times 1 + y/2).
TEST(MacaulayDuration, IsThePresentValueWeightedTimeWhateverTheCompounding)
{
    {
        // BTP, semi-annual coupons, yield compounded annually: 21 March 2027 to 8 August
        // 2038, settled 24 August 2037 at 2.2316%.
        const TMarketBond it = MarketBond(bond::Country_IT, 50276, 46467, 50625, 0.051, 1000.0);
        const TCall<TPriceVector> p = MarketPrice(it, 0.022316);
        ASSERT_TRUE(p.ok) << p.error;
        const TRows rows = MarketCashflows(it, 10);
        ASSERT_TRUE(rows.ok) << rows.error;
        const TWeightedTime w = PresentValueWeightedTime(rows, it.faceValue, it.settlement, 0.022316, 1.0, 2.0);
        EXPECT_NEAR(w.price, p.figures[bond::Price_Dirty], 1e-10);
        EXPECT_NEAR(w.years, p.figures[bond::Price_MacaulayDuration], 1e-12);
        EXPECT_NEAR(0.944259, p.figures[bond::Price_MacaulayDuration], 1e-6);
    }
    struct TCase {
        int32_t coupons, compounding;
        double periodsAYear, compoundingAYear;
    } cases[] = {{2, 1, 2.0, 1.0}, {3, 2, 4.0, 2.0}, {1, 2, 1.0, 2.0}, {1, 4, 1.0, 12.0}, {2, 2, 2.0, 2.0}};
    for (const TCase& c : cases)
        for (double y : {-0.01, 0.0425, 0.2}) {
            SCOPED_TRACE(std::to_string(c.coupons) + "/" + std::to_string(c.compounding) + " at " + std::to_string(y));
            const TGenericBond b =
                TenYearGeneric(Serial(2027, 6, 10), 0.0425, c.coupons, c.compounding, bond::YieldMethod_Compound);
            const TCall<TPriceVector> p = GenericPrice(b, y);
            ASSERT_TRUE(p.ok) << p.error;
            const TRows rows = GenericCashflows(b, 60);
            ASSERT_TRUE(rows.ok) << rows.error;
            const TWeightedTime w =
                PresentValueWeightedTime(rows, b.faceValue, b.settlement, y, c.compoundingAYear, c.periodsAYear);
            EXPECT_NEAR(w.price, p.figures[bond::Price_Dirty], 1e-10);
            EXPECT_NEAR(w.years, p.figures[bond::Price_MacaulayDuration], 1e-12);
        }
}
