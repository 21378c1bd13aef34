// SwapMap, SwapLegValue and AssetSwapSpread against hand-computed worked examples,
// and the row-capacity rules of SwapMap.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <tovic/Strings.h>

#include "SwapDefinitionTestSupport.h"

using namespace swapdeftest;

namespace
{

constexpr int32_t kAct360 = 2;  // the 0-based day-count code

double Df(double days) { return std::pow(1.04, -days / 365.0); }  // 4 % annual, actual/365

// ---------------------------------------------------------------------------------
// SwapMap

// A two-year semi-annual fixed leg of 1,000,000 at 5 % with equal coupons, paid in a
// currency converted at 1.25, valued on Wednesday 10 January 2024, five days before
// it starts on 15 January 2024, with the initial exchange (NotionalPayment 3).
class SwapMapExample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        terms.effective = Serial(2024, 1, 15);
        terms.maturity = Serial(2026, 1, 15);
        terms.notionalPayment = 3;
        terms.exchangeRate = 1.25;
        valueDate = Serial(2024, 1, 10);
    }

    LegTerms terms;
    int32_t valueDate = 0;
};

TEST_F(SwapMapExample, MatchesTheHandComputation)
{
    // By hand: each coupon is 0.05 / 2 * 1,000,000 = 25,000, converted 31,250; the
    // last row adds the redemption 1,000,000 * 1.25. Days from the valuation on
    // 10 Jan 2024: 5 to the start, then 187, 371, 552 and 736 to the four payments
    // (182, 184, 181 and 184-day periods). PV = cash flow * 1.04^-(days/365). The
    // initial exchange is -1,000,000 on 15 Jan 2024, converted -1,250,000 like the rest.
    struct Expected
    {
        int32_t period;
        int32_t start;
        int32_t payment;
        double rate;
        double face;
        double coupon;
        double fx;
        double cashFlow;
        double days;
    };
    const Expected expected[] = {
        {1, Serial(2024, 1, 15), Serial(2024, 1, 15), 0.0, 0.0, 0.0, 1.25, -1250000.0, 5.0},
        {1, Serial(2024, 1, 15), Serial(2024, 7, 15), 0.05, 1e6, 25000.0, 1.25, 31250.0, 187.0},
        {2, Serial(2024, 7, 15), Serial(2025, 1, 15), 0.05, 1e6, 25000.0, 1.25, 31250.0, 371.0},
        {3, Serial(2025, 1, 15), Serial(2025, 7, 15), 0.05, 1e6, 25000.0, 1.25, 31250.0, 552.0},
        {4, Serial(2025, 7, 15), Serial(2026, 1, 15), 0.05, 1e6, 25000.0, 1.25, 1281250.0, 736.0},
    };
    const int32_t n = static_cast<int32_t>(sizeof(expected) / sizeof(expected[0]));

    const MapResult r = CallSwapMap(valueDate, valueDate, FixedDefinition(terms, 0.05), 10, 11);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.count, n);
    for (int32_t i = 0; i < n; ++i)
    {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const TSwapMapRow& row = r.rows[static_cast<std::size_t>(i)];
        const Expected& e = expected[i];
        EXPECT_EQ(row.PeriodNumber, e.period);
        EXPECT_EQ(row.PeriodStartDate, e.start);
        EXPECT_EQ(row.PaymentDate, e.payment);
        EXPECT_NEAR(row.RateUsed, e.rate, 1e-12);
        EXPECT_NEAR(row.FaceValue, e.face, 1e-6);
        EXPECT_NEAR(row.CouponAmount, e.coupon, 1e-6);
        EXPECT_NEAR(row.FxRate, e.fx, 1e-12);
        EXPECT_NEAR(row.CashFlow, e.cashFlow, 1e-6);
        EXPECT_NEAR(row.PresentValue, e.cashFlow * Df(e.days), 1e-6);
    }
    for (std::size_t i = static_cast<std::size_t>(n); i < r.rows.size(); ++i)
        EXPECT_TRUE(Untouched(r.rows[i])) << "row " << i;
}

TEST_F(SwapMapExample, WithoutNotionalFlowsEveryCashFlowIsTheConvertedCoupon)
{
    terms.notionalPayment = 1;
    const MapResult r = CallSwapMap(valueDate, valueDate, FixedDefinition(terms, 0.05), 10, 11);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.count, 4);
    for (int32_t i = 0; i < r.count; ++i)
    {
        const TSwapMapRow& row = r.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.PeriodNumber, i + 1);
        EXPECT_NEAR(row.CashFlow, row.CouponAmount * row.FxRate, 1e-9);
        EXPECT_NEAR(row.CashFlow, 31250.0, 1e-6);
    }
}

TEST_F(SwapMapExample, TheFirstRowStartsAtTheEffectiveDateOfALegLongUnderWay)
{
    terms.notionalPayment = 2;
    terms.effective = Serial(2020, 1, 15);
    const int32_t settlement = Serial(2024, 3, 6);
    const MapResult r = CallSwapMap(settlement, settlement, FixedDefinition(terms, 0.05), 10, 11);
    ASSERT_TRUE(r.ok) << r.error;
    // The window opens six months before the settlement, on 6 Sep 2023: the coupons of
    // 15 Jan 2024 to 15 Jan 2026.
    ASSERT_EQ(r.count, 5);
    EXPECT_EQ(r.rows[0].PeriodNumber, 1);
    EXPECT_EQ(r.rows[0].PeriodStartDate, Serial(2020, 1, 15));
    EXPECT_EQ(r.rows[0].PaymentDate, Serial(2024, 1, 15));
    EXPECT_EQ(r.rows[1].PeriodStartDate, Serial(2024, 1, 15));
    EXPECT_EQ(r.rows[4].PeriodNumber, 5);
    EXPECT_NEAR(r.rows[4].CashFlow, (25000.0 + 1e6) * 1.25, 1e-6);
}

// Capacity, notional payment, starting count, the count SwapMap must report. The
// caller allocates capacity + 1 rows; the spare row and one more guard row after
// them must stay untouched, as must every row after the written ones: the initial
// exchange counts against the capacity like any other row.
struct CapacityCase
{
    int32_t capacity;
    int32_t notionalPayment;
    int32_t startCount;
    int32_t expectedCount;
};

const CapacityCase kCapacityCases[] = {
    {0, 3, 0, 0},    // not even the initial exchange goes into the spare row
    {0, 1, 0, 0},
    {1, 3, 0, 1},    // the initial exchange fills the capacity
    {1, 1, 0, 1},
    {2, 3, 0, 2},
    {2, 1, 0, 2},
    {4, 3, 0, 4},    // the exchange and three of the four coupons
    {5, 3, 0, 5},    // exactly full
    {8, 3, 0, 5},
    {-3, 1, 0, 0},   // a negative capacity is read as 0
    {-3, 3, 0, 0},
    {0, 3, -5, 0},   // the count always starts afresh
    {3, 1, -5, 3},
    {3, 3, 42, 3},
};

TEST_F(SwapMapExample, RowsStayWithinTheCapacity)
{
    for (const CapacityCase& c : kCapacityCases)
    {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " notional payment "
                                        << c.notionalPayment << " start count " << c.startCount);
        terms.notionalPayment = c.notionalPayment;
        const int32_t allocated = (c.capacity > 0 ? c.capacity : 0) + 2;
        const MapResult r =
            CallSwapMap(valueDate, valueDate, FixedDefinition(terms, 0.05), c.capacity, allocated, c.startCount);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.count, c.expectedCount);
        for (std::size_t i = static_cast<std::size_t>(r.count); i < r.rows.size(); ++i)
            EXPECT_TRUE(Untouched(r.rows[i])) << "row " << i;
        if (c.expectedCount > 0 && c.notionalPayment == 3)
        {
            EXPECT_NEAR(r.rows[0].CashFlow, -1.25e6, 1e-6);
            EXPECT_EQ(r.rows[0].PaymentDate, terms.effective);
        }
    }
}

// A floating leg's stubs, short and long at either end, pay the margin once over their
// days, as its regular coupons do, and show the rate they are paid at: the margin was
// added after the equal-coupons division, so paid once a period a year (four times on a
// quarterly leg), and the rate shown was divided by the periods a year.
TEST(SwapMapStubs, PayTheMarginOnceAndShowTheRateTheyPay)
{
    const struct
    {
        const char* name;
        int32_t first, penultimate;
    } stubs[] = {
        {"short first and last", Serial(2024, 5, 1), Serial(2026, 8, 15)},
        {"long first and last", Serial(2024, 7, 1), Serial(2026, 5, 15)},
    };
    for (const auto& stub : stubs)
    {
        SCOPED_TRACE(stub.name);
        LegTerms t;
        t.effective = Serial(2024, 1, 15);
        t.maturity = Serial(2026, 10, 1);
        t.resetFrequency = t.paymentFrequency = kQuarterly;
        MapResult maps[2];
        for (int k = 0; k < 2; ++k)
        {
            const SwapDefinitionPtr leg = FloatingDefinition(t, k * 0.0025, 0.03, 0.035);
            leg->Common->FirstCouponDate = stub.first;
            leg->Common->PenultimateCouponDate = stub.penultimate;
            maps[k] = CallSwapMap(Serial(2024, 1, 10), Serial(2024, 1, 10), leg, 40, 41);
            ASSERT_TRUE(maps[k].ok) << maps[k].error;
        }
        ASSERT_EQ(maps[0].count, maps[1].count);
        ASSERT_GT(maps[0].count, 8);
        for (int32_t i = 0; i < maps[0].count; ++i)
        {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            const TSwapMapRow &plain = maps[0].rows[i], &margined = maps[1].rows[i];
            const double share = (plain.PaymentDate - plain.PeriodStartDate) / 365.0;
            EXPECT_NEAR(margined.CouponAmount - plain.CouponAmount, t.notional * 0.0025 * share, 1e-8 * t.notional);
            EXPECT_NEAR(margined.RateUsed - plain.RateUsed, 0.0025, 1e-12);
            for (const TSwapMapRow* r : {&plain, &margined})
                EXPECT_NEAR(r->CouponAmount, r->FaceValue * r->RateUsed * share, 1e-8 * t.notional);
        }
    }
}

TEST(SwapMapErrors, BadBuffersAndDefinitionsAreRefused)
{
    LegTerms terms;
    terms.effective = Serial(2024, 1, 15);
    terms.maturity = Serial(2026, 1, 15);
    const int32_t v = Serial(2024, 1, 15);
    char error[kErrorBufferSize] = {};
    int32_t count = 0;

    TRowBuffer noRows = {nullptr, 4};
    EXPECT_FALSE(SwapMap(v, v, FixedDefinition(terms, 0.05), &noRows, &count, error));
    EXPECT_NE(std::string(error).find("Error - "), std::string::npos);

    TSwapMapRow rows[3] = {};
    TRowBuffer buffer = {rows, 2};
    EXPECT_FALSE(SwapMap(v, v, FixedDefinition(terms, 0.05), &buffer, nullptr, error));
    EXPECT_FALSE(SwapMap(v, v, SwapDefinitionPtr(), &buffer, &count, error));

    // A capacity of 0 with no rows is fine: nothing is written, not even an initial
    // exchange.
    TRowBuffer empty = {nullptr, 0};
    for (int32_t notionalPayment : {1, 3})
    {
        terms.notionalPayment = notionalPayment;
        count = 9;
        EXPECT_TRUE(SwapMap(Serial(2024, 1, 10), Serial(2024, 1, 10), FixedDefinition(terms, 0.05), &empty, &count,
                            error))
            << error;
        EXPECT_EQ(count, 0) << "notional payment " << notionalPayment;
    }
}

// ---------------------------------------------------------------------------------
// SwapLegValue

TEST(SwapLegValueTest, WritesOnlyTheFiguresOfItsLegKind)
{
    LegTerms terms;
    terms.effective = Serial(2024, 1, 15);
    terms.maturity = Serial(2026, 1, 15);
    terms.notionalPayment = 2;
    const int32_t v = Serial(2024, 3, 6);

    const LegValue fixed = ValueLeg(v, v, FixedDefinition(terms, 0.05));
    ASSERT_TRUE(fixed.ok) << fixed.error;
    EXPECT_EQ(fixed.floating, -777.0);
    EXPECT_NE(fixed.annuity, -777.0);
    EXPECT_NE(fixed.ratio, -777.0);
    EXPECT_GT(fixed.price.DirtyAmount, 0.0);

    const LegValue floating = ValueLeg(v, v, FloatingDefinition(terms, 0.0, 0.03, 0.04));
    ASSERT_TRUE(floating.ok) << floating.error;
    EXPECT_EQ(floating.annuity, -777.0);
    EXPECT_EQ(floating.ratio, -777.0);
    EXPECT_NE(floating.floating, -777.0);
}

TEST(SwapLegValueTest, TheLegValueIsTheSumOfItsMapsPresentValues)
{
    // With the initial exchange (NotionalPayment 3), in the leg's own currency and in
    // one converted at 1.25: every row of the map, the exchange included, is in the
    // currency the leg is valued in.
    LegTerms terms;
    terms.effective = Serial(2024, 1, 15);
    terms.maturity = Serial(2026, 1, 15);
    terms.notionalPayment = 3;
    const int32_t v = Serial(2024, 1, 10);
    for (double exchangeRate : {1.0, 1.25})
    {
        terms.exchangeRate = exchangeRate;
        for (const SwapDefinitionPtr& leg :
             {FixedDefinition(terms, 0.05), FloatingDefinition(terms, 0.001, 0.03, 0.04)})
        {
            SCOPED_TRACE(testing::Message() << (leg->IsFixed ? "fixed" : "floating") << " at " << exchangeRate);
            const LegValue value = ValueLeg(v, v, leg);
            ASSERT_TRUE(value.ok) << value.error;
            const MapResult map = CallSwapMap(v, v, leg, 20, 21);
            ASSERT_TRUE(map.ok) << map.error;
            ASSERT_GT(map.count, 0);
            EXPECT_DOUBLE_EQ(map.rows[0].FxRate, exchangeRate);
            EXPECT_NEAR(map.rows[0].CashFlow, -terms.notional * exchangeRate, 1e-6);
            double sum = 0.0;
            for (int32_t i = 0; i < map.count; ++i)
                sum += map.rows[static_cast<std::size_t>(i)].PresentValue;
            EXPECT_NEAR(sum, value.price.DirtyAmount, 1e-9 * std::fabs(value.price.DirtyAmount));
        }
    }
}

// ---------------------------------------------------------------------------------
// AssetSwapSpread

// A one-year asset swap valued on Friday 15 March 2024: the floating leg pays semi-
// annually on 15 Jul 2024 and 15 Jan 2025 from 15 Jan 2024, the fixed leg 5 % a year
// over the same dates; both on actual/actual ISDA, discounted at 4 % annual on
// actual/365, the fixed flows converted at 1.1.
class AssetSwapExample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        floatingTerms.effective = fixedTerms.effective = Serial(2024, 1, 15);
        floatingTerms.maturity = fixedTerms.maturity = Serial(2025, 1, 15);
        floatingTerms.basis = fixedTerms.basis = kActActISDA;
        fixedTerms.paymentFrequency = kAnnual;
        fixedTerms.exchangeRate = 1.1;
        fixed = FixedDefinition(fixedTerms, 0.05);
        floating = FloatingDefinition(floatingTerms, 0.0, 0.03, 0.04);
        settlement = Serial(2024, 3, 15);
    }

    bool Spread(double notional, double average, double face, double spot, double premium, double* spread,
                std::string* error, SwapDefinitionPtr first = SwapDefinitionPtr(),
                SwapDefinitionPtr second = SwapDefinitionPtr()) const
    {
        char text[kErrorBufferSize] = {};
        const bool ok = AssetSwapSpread(settlement, settlement, first ? first : fixed, second ? second : floating,
                                        notional, average, face, spot, premium, spread, text);
        *error = text;
        return ok;
    }

    LegTerms fixedTerms;
    LegTerms floatingTerms;
    SwapDefinitionPtr fixed;
    SwapDefinitionPtr floating;
    int32_t settlement = 0;
};

TEST_F(AssetSwapExample, MatchesTheHandComputation)
{
    // By hand. Periods 15 Jan - 15 Jul 2024 (182 days, all of 2024) and 15 Jul 2024 -
    // 15 Jan 2025 (170 days of 2024 and 14 of 2025); the settlement on 15 Mar 2024 is
    // 60 days into the first. The full-period fractions y1, y2 are the basis' regular
    // period: on actual/actual ISDA the period's own days over each year's length, on
    // a fixed-year basis half its year (360 / 2 / 360 = 0.5 on Act/360). The accrued
    // fraction a is the 60 days to the settlement over the basis' year: 60/366 on
    // actual/actual ISDA, 60/360 on Act/360 (not the half year a whole period would
    // give), 60/365 on Act/365F; the same on both legs. Discount factors from
    // 15 Mar 2024: 122 and 306 days at 4 % annual on actual/365.
    struct Case
    {
        const char* name;
        int32_t basis;
        double y1;
        double y2;
        double a;
    };
    const Case cases[] = {
        {"actual/actual ISDA", kActActISDA, 182.0 / 366.0, 170.0 / 366.0 + 14.0 / 365.0, 60.0 / 366.0},
        {"Act/360", kAct360, 0.5, 0.5, 60.0 / 360.0},
        {"Act/365F", kAct365F, 0.5, 0.5, 60.0 / 365.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        floatingTerms.basis = fixedTerms.basis = c.basis;
        fixed = FixedDefinition(fixedTerms, 0.05);
        floating = FloatingDefinition(floatingTerms, 0.0, 0.03, 0.04);

        // The floating rates of the two periods, as the floating leg's own map shows
        // them (the first is the past reset of 3 %).
        const MapResult map = CallSwapMap(settlement, settlement, floating, 10, 11);
        ASSERT_TRUE(map.ok) << map.error;
        ASSERT_EQ(map.count, 2);
        const double r1 = map.rows[0].RateUsed;
        const double r2 = map.rows[1].RateUsed;
        EXPECT_NEAR(r1, 0.03, 1e-12);

        const double N = 1000000.0, M = 900000.0, FV = 950000.0, S = 1.05, P = 1.5, R = 0.05, Fx = 1.1;
        const double y1 = c.y1, y2 = c.y2, a = c.a;
        const double D1 = Df(122.0), D2 = Df(306.0);
        const double A = N * (y1 * D1 + y2 * D2);
        const double B = N * (y1 * D1 * r1 + y2 * D2 * r2);
        const double C = Fx * R * FV * (y1 * D1 + y2 * D2);
        const double L = D2 * N;            // floating redemption
        const double K = Fx * D2 * FV + C;  // fixed value
        const double Gf = a * N * r1;       // floating accrued
        const double Gx = a * R * FV * S;   // fixed accrued at the spot rate
        const double W = M * P * 0.01;      // premium amount
        const double expected = 10000.0 * (W + K - Gx - B - L + Gf) / (A - a * N);

        double spread = -1.0;
        std::string error;
        ASSERT_TRUE(Spread(N, M, FV, S, P, &spread, &error)) << error;
        EXPECT_NEAR(spread, expected, 1e-7);
    }
}

// Annual coupon periods, both legs annual, valued before they start (no accrued parts).
// On actual/365L with annual coupons a period's year is 366 when it holds 29 February
// and 365 otherwise, whatever its end year, so every whole annual period counts 1; the
// end-year rule gave 366/365 to 18 Feb 2024 - 18 Feb 2025. Act/365F counts a regular
// period as its year over the periods a year (1), actual/actual ISDA each calendar
// year's days over its length.
TEST_F(AssetSwapExample, AnnualPeriodsCountTheirCouponYear)
{
    constexpr int32_t kAct365L = 6;
    const double isda = (Serial(2025, 1, 1) - Serial(2024, 2, 18)) / 366.0 +
                        (Serial(2025, 2, 18) - Serial(2025, 1, 1)) / 365.0;
    struct Case
    {
        const char* name;
        int32_t basis;
        int32_t effective;
        int32_t maturity;
        std::vector<double> y;  // each annual period's fraction
    };
    const Case cases[] = {
        {"365L holding 29 Feb, ending in a common year", kAct365L, Serial(2024, 2, 18), Serial(2025, 2, 18), {1.0}},
        {"365L without 29 Feb, ending in a leap year", kAct365L, Serial(2023, 2, 18), Serial(2024, 2, 18), {1.0}},
        {"365L holding 29 Feb, ending in a leap year", kAct365L, Serial(2023, 3, 1), Serial(2024, 3, 1), {1.0}},
        {"365L without 29 Feb, ending in a common year", kAct365L, Serial(2021, 3, 1), Serial(2022, 3, 1), {1.0}},
        {"365L two periods across 29 Feb", kAct365L, Serial(2023, 2, 18), Serial(2025, 2, 18), {1.0, 1.0}},
        {"Act/365F holding 29 Feb", kAct365F, Serial(2024, 2, 18), Serial(2025, 2, 18), {1.0}},
        {"actual/actual ISDA holding 29 Feb", kActActISDA, Serial(2024, 2, 18), Serial(2025, 2, 18), {isda}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        settlement = c.effective - 40;
        floatingTerms.effective = fixedTerms.effective = c.effective;
        floatingTerms.maturity = fixedTerms.maturity = c.maturity;
        floatingTerms.basis = fixedTerms.basis = c.basis;
        floatingTerms.resetFrequency = floatingTerms.paymentFrequency = kAnnual;
        fixedTerms.paymentFrequency = kAnnual;
        fixed = FixedDefinition(fixedTerms, 0.05);
        floating = FloatingDefinition(floatingTerms, 0.0, 0.03, 0.04);

        const MapResult map = CallSwapMap(settlement, settlement, floating, 10, 11);
        ASSERT_TRUE(map.ok) << map.error;
        ASSERT_EQ(static_cast<std::size_t>(map.count), c.y.size());

        const double N = 1000000.0, M = 900000.0, FV = 950000.0, P = 1.5, R = 0.05, Fx = 1.1;
        double A = 0.0, B = 0.0, C = 0.0, D = 1.0;
        for (std::size_t i = 0; i < c.y.size(); ++i)
        {
            const double paid = map.rows[i].PaymentDate;
            D = Df(paid - settlement);
            A += c.y[i] * D * N;
            B += c.y[i] * D * N * map.rows[i].RateUsed;
            C += c.y[i] * Fx * D * R * FV;
        }
        const double expected = 10000.0 * (M * P * 0.01 + Fx * D * FV + C - B - D * N) / A;

        double spread = -1.0;
        std::string error;
        ASSERT_TRUE(Spread(N, M, FV, 1.05, P, &spread, &error)) << error;
        EXPECT_NEAR(spread, expected, 1e-7);
    }
}

TEST_F(AssetSwapExample, AFloatingLegThatHasNotStartedHasNoAccruedParts)
{
    // Both legs start on 15 Apr 2024, after the settlement; the spot rate then enters
    // nowhere.
    floatingTerms.effective = fixedTerms.effective = Serial(2024, 4, 15);
    floatingTerms.maturity = fixedTerms.maturity = Serial(2025, 4, 15);
    fixed = FixedDefinition(fixedTerms, 0.05);
    floating = FloatingDefinition(floatingTerms, 0.0, 0.03, 0.04);
    double atSpot1 = 0.0, atSpot2 = 0.0;
    std::string error;
    ASSERT_TRUE(Spread(1e6, 1e6, 1e6, 1.0, 0.0, &atSpot1, &error)) << error;
    ASSERT_TRUE(Spread(1e6, 1e6, 1e6, 3.0, 0.0, &atSpot2, &error)) << error;
    EXPECT_NE(atSpot1, 0.0);
    EXPECT_DOUBLE_EQ(atSpot1, atSpot2);
}

TEST_F(AssetSwapExample, AZeroOrVanishingDenominatorGivesZero)
{
    // A notional of 0 makes the annuity and the accrued part both exactly 0; one of
    // 1e-12 leaves a rounding-sized denominator that must not be divided by either.
    for (double notional : {0.0, 1e-12})
    {
        double spread = -1.0;
        std::string error;
        ASSERT_TRUE(Spread(notional, 1e6, 1e6, 1.0, 1.0, &spread, &error)) << error;
        EXPECT_EQ(spread, 0.0) << "notional " << notional;
    }
}

TEST_F(AssetSwapExample, LegsOfTheWrongKindAreRefused)
{
    double spread = -1.0;
    std::string error;
    EXPECT_FALSE(Spread(1e6, 1e6, 1e6, 1.0, 0.0, &spread, &error, floating, fixed));
    EXPECT_EQ(error, STR_Unknown);
    EXPECT_FALSE(Spread(1e6, 1e6, 1e6, 1.0, 0.0, &spread, &error, fixed, fixed));
    EXPECT_EQ(error, STR_Unknown);
    EXPECT_EQ(spread, -1.0);
}

}  // namespace
