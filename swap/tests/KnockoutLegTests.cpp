// Knock-out swap legs: the knock-out rule at the level, values against an independent
// discounting of forward coupons, the curve-shift risk, and the cash-flow maps with
// their notional-exchange row and row limits.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tovic/RateCurve.h>
#include <tovic/Strings.h>

#include "CommodityLegTestSupport.h"

using namespace legtest;

namespace
{

struct TPeriod
{
    int32_t start;
    int32_t end;
};

// A two-year quarterly leg from 15 January 2024 on actual/365, unadjusted, built
// forward, valued before it starts so that every rate is projected.
struct KnockoutLegTest : ::testing::Test
{
    double value = Day(2024, 1, 10);
    double settlement = Day(2024, 1, 10);
    double effective = Day(2024, 1, 15);
    double firstCoupon = 0.0;
    double maturity = Day(2026, 1, 15);
    int32_t frequency = 3;
    int32_t notionalPayment = 1;
    int32_t dayCount = 3;  // actual/365 fixed
    int32_t bdc = 1;
    double face = 1000000.0;
    double z = 0.05;
    double margin = 0.001;
    double fixedRate = 0.045;
    BelmundRatePtr curve = Flat(0.05);
    BelmundRatePtr notional = Flat(1000000.0);
    BelmundRatePtr level = Flat(1.0);  // far above every rate: nothing knocked out

    std::vector<TPeriod> Periods() const
    {
        const int32_t d[] = {Day(2024, 1, 15), Day(2024, 4, 15), Day(2024, 7, 15), Day(2024, 10, 15),
                             Day(2025, 1, 15), Day(2025, 4, 15), Day(2025, 7, 15), Day(2025, 10, 15),
                             Day(2026, 1, 15)};
        std::vector<TPeriod> p;
        for (int i = 0; i + 1 < 9; ++i)
            p.push_back({d[i], d[i + 1]});
        return p;
    }

    // Independent reference: the simple forward rate of each period on the flat annual
    // curve, plus the margin, knocked out when the level is at or below it; the coupon
    // (the index rate plus margin, or the fixed rate when one is paid) accrues on
    // actual/365 and is discounted from the settlement date to the period end.
    double ReferenceValue(double knockoutLevel, bool fixedPays) const
    {
        double v = 0.0;
        for (const TPeriod& p : Periods())
        {
            const double days = p.end - p.start;
            const double forward = (1.0 / AnnualDF(z, p.start, p.end) - 1.0) * 365.0 / days;
            if (knockoutLevel <= forward + margin)
                continue;
            const double rate = fixedPays ? fixedRate : forward + margin;
            v += face * rate * days / 365.0 * AnnualDF(z, settlement, p.end);
        }
        return v;
    }

    bool Floating(BondPriceResult& r, double& recorded, bool risk, bool shiftProjection, std::string& error,
                  BelmundRatePtr projection = BelmundRatePtr())
    {
        char text[kBelmundErrorTextSize] = {};
        const bool ok = KnockoutFloatingLegPrice(
            value, settlement, effective, firstCoupon, 0.0, maturity, frequency, frequency, notionalPayment,
            dayCount, bdc, 0, Flat(margin), notional, Flat(0.04), projection ? projection : curve, curve, level,
            NoHolidays(), true, risk, shiftProjection, &recorded, &r, text);
        error = text;
        return ok;
    }

    bool Fixed(BondPriceResult& r, double& annuity, double& ratio, bool risk, std::string& error)
    {
        char text[kBelmundErrorTextSize] = {};
        const bool ok = KnockoutFixedLegPrice(value, settlement, effective, firstCoupon, 0.0, maturity, frequency,
                                              frequency, notionalPayment, dayCount, bdc, true, risk,
                                              Flat(fixedRate), Flat(margin), notional, Flat(0.04), curve, curve,
                                              level, NoHolidays(), &annuity, &ratio, &r, text);
        error = text;
        return ok;
    }

    bool FloatingMap(GuardedRows<TLegCashflowRow>& rows, std::string& error)
    {
        char text[kBelmundErrorTextSize] = {};
        const bool ok = KnockoutFloatingLegCFM(value, settlement, effective, firstCoupon, 0.0, maturity, frequency,
                                               frequency, notionalPayment, dayCount, bdc, true, Flat(margin),
                                               notional, Flat(0.04), curve, curve, level, NoHolidays(),
                                               &rows.Buffer, &rows.Count, text);
        error = text;
        return ok;
    }

    bool FixedMap(GuardedRows<TLegCashflowRow>& rows, std::string& error)
    {
        char text[kBelmundErrorTextSize] = {};
        const bool ok = KnockoutFixedLegCFM(value, settlement, effective, firstCoupon, 0.0, maturity, frequency,
                                            frequency, notionalPayment, dayCount, bdc, true, Flat(fixedRate),
                                            Flat(margin), notional, Flat(0.04), curve, curve, level, NoHolidays(),
                                            &rows.Buffer, &rows.Count, text);
        error = text;
        return ok;
    }

    // A level read at each accrual start: the rates the floating map reports, each
    // moved by `ulps` steps of the double (0: exactly at the rate).
    BelmundRatePtr LevelAtReportedRates(int ulps)
    {
        GuardedRows<TLegCashflowRow> rows(20);
        std::string error;
        EXPECT_TRUE(FloatingMap(rows, error)) << error;
        boost::shared_ptr<CRateCurve> levels(new CRateCurve(CTamberDate(value)));
        for (int32_t i = 0; i < rows.Count; ++i)
        {
            double x = rows[i].RateUsed;
            for (int k = 0; k < ulps; ++k)
                x = std::nextafter(x, 1.0);
            levels->Add(CTamberDate(rows[i].AccrualStart), x);
        }
        return levels;
    }
};

// Values agree with the reference to a relative 1e-9 (the forward rates are formed
// the same way; only the order of operations differs).
constexpr double kRelTol = 1e-9;

TEST_F(KnockoutLegTest, FloatingLegMatchesIndependentDiscounting)
{
    struct Case
    {
        const char* name;
        double level;
    };
    // Forward rates on this curve are about 4.9%, plus 0.1% margin.
    const Case cases[] = {{"nothing knocked out", 1.0}, {"everything knocked out", 0.03}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        level = Flat(c.level);
        BondPriceResult r{};
        double recorded = -1.0;
        std::string error;
        ASSERT_TRUE(Floating(r, recorded, false, true, error)) << error;
        const double expected = ReferenceValue(c.level, false);
        EXPECT_NEAR(r.DirtyAmount, expected, std::max(1e-6, expected * kRelTol));
        EXPECT_NEAR(recorded, r.DirtyAmount, std::max(1e-6, expected * kRelTol));
    }
}

TEST_F(KnockoutLegTest, FixedLegPaysTheFixedRateUnlessKnockedOut)
{
    for (double l : {1.0, 0.03})
    {
        SCOPED_TRACE(l);
        level = Flat(l);
        BondPriceResult r{};
        double annuity = -1.0, ratio = -1.0;
        std::string error;
        ASSERT_TRUE(Fixed(r, annuity, ratio, false, error)) << error;
        const double expected = ReferenceValue(l, true);
        EXPECT_NEAR(r.DirtyAmount, expected, std::max(1e-6, expected * kRelTol));
    }
}

// The fixed leg is knocked out on the period's floating rate (the past reset rate once
// reset, the projection curve's forward after) plus margin, in its price as in its map
// and the floating leg, never on its own fixed rate. Valued on 10 May 2024, inside the
// period reset on 15 April; projection at 3% against discounting at 5%.
TEST_F(KnockoutLegTest, FixedLegIsKnockedOutOnTheFloatingRateInPriceAndMap)
{
    struct Case
    {
        const char* name;
        double pastRate;
        double fixed;
        double level;
        bool currentPaid;  // the current period's coupon
        bool laterPaid;    // the projected periods' coupons
    };
    // Forwards on the 3% curve are about 2.96%, plus 0.1% margin.
    const Case cases[] = {
        {"fixed rate above the level, fixing below: paid", 0.040, 0.060, 0.045, true, true},
        {"fixing above the level, fixed rate below: knocked out", 0.050, 0.030, 0.045, false, true},
        {"fixing paid, forwards knocked out", 0.020, 0.070, 0.025, true, false},
        {"fixing knocked out, forwards paid", 0.060, 0.020, 0.040, false, true},
    };
    value = settlement = Day(2024, 5, 10);
    const double zp = 0.03;
    const BelmundRatePtr projection = Flat(zp);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fixedRate = c.fixed;
        // Discounting at zd, projecting at zf.
        const auto reference = [&](double zd, double zf) {
            double v = 0.0;
            for (const TPeriod& p : Periods())
            {
                if (p.end <= settlement)
                    continue;
                const bool current = p.start <= settlement;
                const double days = p.end - p.start;
                const double floating =
                    current ? c.pastRate : (1.0 / AnnualDF(zf, p.start, p.end) - 1.0) * 365.0 / days;
                EXPECT_EQ(floating + margin < c.level, current ? c.currentPaid : c.laterPaid);
                if (floating + margin < c.level)
                    v += face * c.fixed * days / 365.0 * AnnualDF(zd, settlement, p.end);
            }
            return v;
        };
        const double expected = reference(z, zp);

        char text[kBelmundErrorTextSize] = {};
        BondPriceResult r{};
        double annuity = 0.0, ratio = 0.0;
        ASSERT_TRUE(KnockoutFixedLegPrice(value, settlement, effective, firstCoupon, 0.0, maturity, frequency,
                                          frequency, notionalPayment, dayCount, bdc, true, false, Flat(c.fixed),
                                          Flat(margin), notional, Flat(c.pastRate), projection, curve,
                                          Flat(c.level), NoHolidays(), &annuity, &ratio, &r, text))
            << text;
        EXPECT_NEAR(r.DirtyAmount, expected, std::max(1e-6, expected * kRelTol));
        // With risk both curves move a basis point, the knock-outs staying as they are.
        BondPriceResult risk{};
        ASSERT_TRUE(KnockoutFixedLegPrice(value, settlement, effective, firstCoupon, 0.0, maturity, frequency,
                                          frequency, notionalPayment, dayCount, bdc, true, true, Flat(c.fixed),
                                          Flat(margin), notional, Flat(c.pastRate), projection, curve,
                                          Flat(c.level), NoHolidays(), &annuity, &ratio, &risk, text))
            << text;
        const double pvbp = (reference(z - 1e-4, zp - 1e-4) - reference(z + 1e-4, zp + 1e-4)) * 0.5;
        EXPECT_NEAR(risk.PVBP, pvbp, std::fabs(pvbp) * 1e-6);

        GuardedRows<TLegCashflowRow> rows(20);
        ASSERT_TRUE(KnockoutFixedLegCFM(value, settlement, effective, firstCoupon, 0.0, maturity, frequency,
                                        frequency, notionalPayment, dayCount, bdc, true, Flat(c.fixed), Flat(margin),
                                        notional, Flat(c.pastRate), projection, curve, Flat(c.level), NoHolidays(),
                                        &rows.Buffer, &rows.Count, text))
            << text;
        ASSERT_EQ(rows.Count, 7);
        double mapped = 0.0;
        for (int32_t i = 0; i < rows.Count; ++i)
        {
            EXPECT_EQ(rows[i].CouponAmount > 0.0, i == 0 ? c.currentPaid : c.laterPaid) << i;
            mapped += rows[i].PresentValue;
        }
        EXPECT_NEAR(mapped, expected, std::max(1e-6, expected * kRelTol));
    }
}

TEST_F(KnockoutLegTest, RatePlusMarginAtTheLevelPaysNothing)
{
    // Exactly at the level every coupon is knocked out; one step of the double above
    // it, every coupon is paid.
    level = LevelAtReportedRates(1);
    GuardedRows<TLegCashflowRow> paid(20);
    std::string error;
    ASSERT_TRUE(FloatingMap(paid, error)) << error;
    ASSERT_EQ(paid.Count, 8);
    for (int32_t i = 0; i < paid.Count; ++i)
        EXPECT_GT(paid[i].CouponAmount, 0.0) << i;

    level = LevelAtReportedRates(0);
    GuardedRows<TLegCashflowRow> knocked(20);
    ASSERT_TRUE(FloatingMap(knocked, error)) << error;
    ASSERT_EQ(knocked.Count, 8);
    for (int32_t i = 0; i < knocked.Count; ++i)
        EXPECT_EQ(knocked[i].CouponAmount, 0.0) << i;

    // The fixed leg of the same swap is knocked out with it.
    GuardedRows<TLegCashflowRow> fixedKnocked(20);
    ASSERT_TRUE(FixedMap(fixedKnocked, error)) << error;
    for (int32_t i = 0; i < fixedKnocked.Count; ++i)
        EXPECT_EQ(fixedKnocked[i].CouponAmount, 0.0) << i;
}

TEST_F(KnockoutLegTest, RiskFiguresFollowTheShiftedCurves)
{
    BondPriceResult base{}, withRisk{};
    double recorded = 0.0;
    std::string error;
    ASSERT_TRUE(Floating(base, recorded, false, true, error)) << error;
    ASSERT_TRUE(Floating(withRisk, recorded, true, true, error)) << error;

    // Reference: the same leg on curves one basis point up and down, valued here.
    const double v0 = ReferenceValue(1.0, false);
    z = 0.0501;
    const double vUp = ReferenceValue(1.0, false);
    z = 0.0499;
    const double vDown = ReferenceValue(1.0, false);
    z = 0.05;
    // CRate shifts move the annual rate by 1e-4 exactly as the reference does.
    const double pvbp = (vDown - vUp) * 0.5;
    EXPECT_NEAR(withRisk.PVBP, pvbp, std::fabs(pvbp) * 1e-6);
    EXPECT_NEAR(withRisk.MacaulayDuration, pvbp / (v0 * 1e-4), std::fabs(pvbp / (v0 * 1e-4)) * 1e-6);
    EXPECT_EQ(withRisk.ModifiedDuration, 0.0);
    // Everything but the four risk fields is the base valuation's.
    EXPECT_EQ(withRisk.DirtyAmount, base.DirtyAmount);
    EXPECT_EQ(withRisk.AccruedAmount, base.AccruedAmount);
}

TEST_F(KnockoutLegTest, WithoutShiftProjectionOnlyDiscountingMoves)
{
    // A separate projection curve: with the flag clear it stays where it is.
    BondPriceResult r{};
    double recorded = 0.0;
    std::string error;
    ASSERT_TRUE(Floating(r, recorded, true, false, error, Flat(0.05))) << error;

    // Reference: the coupons of the unshifted forwards, discounted one basis point up
    // and down.
    auto valueOn = [&](double discount) {
        double v = 0.0;
        for (const TPeriod& p : Periods())
        {
            const double days = p.end - p.start;
            const double forward = (1.0 / AnnualDF(z, p.start, p.end) - 1.0) * 365.0 / days;
            v += face * (forward + margin) * days / 365.0 * AnnualDF(discount, settlement, p.end);
        }
        return v;
    };
    const double pvbp = (valueOn(0.0499) - valueOn(0.0501)) * 0.5;
    EXPECT_NEAR(r.PVBP, pvbp, std::fabs(pvbp) * 1e-6);
}

TEST_F(KnockoutLegTest, RiskFlagClearOrZeroValueKeepsTheCalculatorsFigures)
{
    BondPriceResult plain{}, zero{}, zeroRisk{};
    double recorded = 0.0, annuity = 0.0, ratio = 0.0;
    std::string error;
    ASSERT_TRUE(Floating(plain, recorded, false, true, error)) << error;
    EXPECT_NE(plain.DirtyAmount, 0.0);

    // Every coupon knocked out: a value of 0 skips the shifted valuations.
    level = Flat(0.0);
    ASSERT_TRUE(Fixed(zero, annuity, ratio, false, error)) << error;
    ASSERT_TRUE(Fixed(zeroRisk, annuity, ratio, true, error)) << error;
    EXPECT_EQ(zero.DirtyAmount, 0.0);
    EXPECT_EQ(zeroRisk.PVBP, zero.PVBP);
    EXPECT_EQ(zeroRisk.MacaulayDuration, zero.MacaulayDuration);
    EXPECT_EQ(zeroRisk.Convexity, zero.Convexity);
    EXPECT_TRUE(std::isfinite(zeroRisk.MacaulayDuration));
}

TEST_F(KnockoutLegTest, BadArgumentsAreErrors)
{
    struct Case
    {
        const char* name;
        double value, settlement, maturity;
        int32_t frequency, bdc;
        const char* message;  // null: any message
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"value after settlement", settlement + 1, settlement, maturity, 3, 1,
         "Error - the Value Date cannot be after the Settlement Date"},
        {"end of month with weekly", value, settlement, maturity, 5, 6,
         "Error - The End Of Month business day conventions cannot be used when the frequency is greater than "
         "monthly"},
        {"value date not a number", nan, settlement, maturity, 3, 1,
         "Error - the Value Date is not a date of the years 1900 to 9999"},
        {"maturity beyond any serial", value, settlement, 1e300, 3, 1,
         "Error - the Maturity Date is not a date of the years 1900 to 9999"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        value = c.value;
        settlement = c.settlement;
        maturity = c.maturity;
        frequency = c.frequency;
        bdc = c.bdc;
        BondPriceResult r{};
        double a = 0, b = 0;
        std::string error;
        EXPECT_FALSE(Floating(r, a, false, true, error));
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(Fixed(r, a, b, false, error));
        EXPECT_EQ(error, c.message);
        GuardedRows<TLegCashflowRow> rows(4);
        EXPECT_FALSE(FloatingMap(rows, error));
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(FixedMap(rows, error));
        EXPECT_EQ(error, c.message);
    }
}

// ---------------------------------------------------------------------------------
// Cash-flow maps.

TEST_F(KnockoutLegTest, MapRowsAreTheDiscountedCoupons)
{
    GuardedRows<TLegCashflowRow> rows(20);
    std::string error;
    ASSERT_TRUE(FloatingMap(rows, error)) << error;
    const std::vector<TPeriod> periods = Periods();
    ASSERT_EQ(rows.Count, static_cast<int32_t>(periods.size()));
    double total = 0.0;
    for (int32_t i = 0; i < rows.Count; ++i)
    {
        SCOPED_TRACE(i);
        const TLegCashflowRow& row = rows[i];
        EXPECT_EQ(row.PeriodNumber, i + 1);
        EXPECT_EQ(row.AccrualStart, periods[i].start);
        EXPECT_EQ(row.PaymentDate, periods[i].end);
        EXPECT_EQ(row.FaceValue, face);
        // NotionalPayment 1: no notional flows.
        EXPECT_EQ(row.CashFlow, row.CouponAmount);
        EXPECT_NEAR(row.PresentValue, row.CashFlow * AnnualDF(z, settlement, periods[i].end),
                    std::fabs(row.CashFlow) * 1e-12);
        total += row.PresentValue;
    }
    const double expected = ReferenceValue(1.0, false);
    EXPECT_NEAR(total, expected, expected * kRelTol);
}

TEST_F(KnockoutLegTest, NotionalExchangeRowLeadsTheMap)
{
    notionalPayment = 3;
    const double dfExchange = AnnualDF(z, value, effective);

    // The floating form needs a zero curve for the exchange, the fixed form does not.
    curve = FlatZeroCurve(static_cast<int32_t>(value), z);
    GuardedRows<TLegCashflowRow> floating(20), fixed(20);
    std::string error;
    ASSERT_TRUE(FloatingMap(floating, error)) << error;
    ASSERT_TRUE(FixedMap(fixed, error)) << error;
    for (GuardedRows<TLegCashflowRow>* rows : {&floating, &fixed})
    {
        ASSERT_EQ(rows->Count, 9);
        const TLegCashflowRow& exchange = (*rows)[0];
        EXPECT_EQ(exchange.PeriodNumber, 1);
        EXPECT_EQ(exchange.AccrualStart, effective);
        EXPECT_EQ(exchange.PaymentDate, effective);
        EXPECT_EQ(exchange.CouponAmount, 0.0);
        EXPECT_EQ(exchange.CashFlow, -face);
        EXPECT_NEAR(exchange.PresentValue, -face * dfExchange, face * 1e-12);
        EXPECT_EQ((*rows)[1].PeriodNumber, 1);  // coupons are numbered from 1 again
        EXPECT_EQ((*rows)[8].PeriodNumber, 8);
        // The last coupon carries the repayment.
        EXPECT_NEAR((*rows)[8].CashFlow, (*rows)[8].CouponAmount + face, 1e-6);
    }

    curve = Flat(z);
    GuardedRows<TLegCashflowRow> floatingFlat(20), fixedFlat(20);
    ASSERT_TRUE(FloatingMap(floatingFlat, error)) << error;
    ASSERT_TRUE(FixedMap(fixedFlat, error)) << error;
    EXPECT_EQ(floatingFlat.Count, 8);
    EXPECT_EQ(floatingFlat[0].PeriodNumber, 1);
    EXPECT_GT(floatingFlat[0].CouponAmount, 0.0);
    EXPECT_EQ(fixedFlat.Count, 9);
    EXPECT_EQ(fixedFlat[0].CashFlow, -face);
}

TEST_F(KnockoutLegTest, MapRowsStayWithinTheCapacity)
{
    struct Case
    {
        int32_t notionalPayment;
        int32_t capacity;
        int32_t expectedRows;
    };
    // The exchange row counts against the capacity like any other: nothing goes into
    // the spare row the caller allocates, nor after it.
    const Case cases[] = {{1, 0, 0}, {1, -2, 0}, {1, 1, 1}, {1, 3, 3}, {1, 8, 8}, {1, 9, 8},
                          {3, 0, 0}, {3, -2, 0}, {3, 1, 1}, {3, 3, 3}, {3, 9, 9}, {3, 12, 9}};
    curve = FlatZeroCurve(static_cast<int32_t>(value), z);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.notionalPayment << "/" << c.capacity);
        notionalPayment = c.notionalPayment;
        GuardedRows<TLegCashflowRow> floating(c.capacity), fixed(c.capacity);
        std::string error;
        ASSERT_TRUE(FloatingMap(floating, error)) << error;
        ASSERT_TRUE(FixedMap(fixed, error)) << error;
        EXPECT_EQ(floating.Count, c.expectedRows);
        EXPECT_EQ(fixed.Count, c.expectedRows);
        EXPECT_TRUE(floating.UntouchedFrom(static_cast<std::size_t>(c.expectedRows)));
        EXPECT_TRUE(fixed.UntouchedFrom(static_cast<std::size_t>(c.expectedRows)));
        if (c.notionalPayment == 3 && c.expectedRows > 0)
        {
            EXPECT_EQ(floating[0].CashFlow, -face);  // the exchange is still row 0
            EXPECT_EQ(fixed[0].CashFlow, -face);
        }
    }
}

TEST_F(KnockoutLegTest, MapStartsAfterSettlementOrAtTheStubsDatedDate)
{
    // A coupon paid on the settlement date is not listed.
    value = settlement = Day(2024, 7, 15);
    GuardedRows<TLegCashflowRow> rows(20);
    std::string error;
    ASSERT_TRUE(FloatingMap(rows, error)) << error;
    ASSERT_EQ(rows.Count, 6);
    EXPECT_EQ(rows[0].PaymentDate, Day(2024, 10, 15));

    // A first stub valued before its first coupon date lists from the dated date.
    value = settlement = Day(2024, 1, 20);
    firstCoupon = Day(2024, 3, 15);
    GuardedRows<TLegCashflowRow> stub(20);
    ASSERT_TRUE(FloatingMap(stub, error)) << error;
    ASSERT_GE(stub.Count, 1);
    // Rows are not bounded by the leg's dates: the short stub shows the start of its
    // notional period.
    EXPECT_LE(stub[0].AccrualStart, effective);
    EXPECT_EQ(stub[0].PaymentDate, firstCoupon);
}

TEST_F(KnockoutLegTest, MissingOutputsAreRefused)
{
    std::string error;
    GuardedRows<TLegCashflowRow> rows(3);
    rows.Buffer.Rows = nullptr;
    EXPECT_FALSE(FloatingMap(rows, error));
    EXPECT_FALSE(error.empty());

    char text[kBelmundErrorTextSize] = {};
    double recorded = 0.0;
    EXPECT_FALSE(KnockoutFloatingLegPrice(value, settlement, effective, 0.0, 0.0, maturity, 3, 3, 1, 3, 1, 0,
                                          Flat(margin), notional, Flat(0.04), curve, curve, level, NoHolidays(),
                                          true, false, true, &recorded, nullptr, text));
    EXPECT_STRNE(text, "");
}

}  // namespace
