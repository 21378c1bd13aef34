// FloatingLegPrice and FixedLegPrice: leg values against independent discounting, the
// par-floater identity, the shifted-curve risk figures and the failures.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "LegTestSupport.h"

using namespace legtest;

namespace
{

double DF(const BelmundRatePtr& curve, double from, double to)
{
    return curve->DiscountFactor(CTamberDate(from), CTamberDate(to));
}

// ---------------------------------------------------------------------------------
// Fixed leg against its own discounted cash flows.

struct FixedCase
{
    const char* name;
    bool equalCoupons;
    int32_t couponBasis;
};

class FixedLegValue : public ::testing::TestWithParam<FixedCase>
{
};

TEST_P(FixedLegValue, MatchesIndependentDiscounting)
{
    const FixedCase& c = GetParam();
    Leg leg;  // 5 years semi-annual from 15 March 2024, notional 1,000,000, NotionalPayment 2
    leg.equalCoupons = c.equalCoupons;
    leg.couponBasis = c.couponBasis;
    const double N = 1000000.0, rate = 0.04;

    const std::vector<double> dates = RegularPaymentDates(leg.effectiveDate, leg.maturityDate, 6);
    ASSERT_EQ(dates.size(), 10u);
    double expected = 0.0, annuity = 0.0, start = leg.effectiveDate;
    for (double pay : dates)
    {
        const double fraction = c.equalCoupons ? 0.5 : (pay - start) / 365.0;
        expected += N * rate * fraction * DF(leg.discount, leg.settlementDate, pay);
        annuity += N * fraction * DF(leg.discount, leg.settlementDate, pay);
        start = pay;
    }
    const double principal = N * DF(leg.discount, leg.settlementDate, leg.maturityDate);
    expected += principal;

    const PriceCall p = FixedPrice(leg);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_LT(RelativeDifference(p.result.DirtyAmount, expected), 1e-8);
    EXPECT_LT(RelativeDifference(p.captured, annuity), 1e-8);
    EXPECT_LT(RelativeDifference(p.ratio, principal / annuity), 1e-8);
    EXPECT_EQ(p.result.Yield, 0.0);
    EXPECT_EQ(p.result.CleanPrice, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Coupons, FixedLegValue,
                         ::testing::Values(FixedCase{"EqualCoupons", true, Basis_Act_365F},
                                           FixedCase{"CouponsByAccrual", false, Basis_Act_365F}),
                         ByCaseName());

// A leg paying 0 has the annuity its dates, notionals and discount factors give (its
// amounts over its rate would be 0 / 0), and the same annuity as the leg paying 1%.
TEST(FixedLegAnnuity, AZeroRateLegHasTheTrueAnnuity)
{
    for (bool equal : {true, false})
    {
        SCOPED_TRACE(equal ? "equal coupons" : "coupons by days");
        Leg leg;
        leg.equalCoupons = equal;
        leg.couponBasis = Basis_Act_365F;
        const double N = 1000000.0;
        const std::vector<double> dates = RegularPaymentDates(leg.effectiveDate, leg.maturityDate, 6);
        double hand = 0.0, start = leg.effectiveDate;
        for (double pay : dates)
        {
            hand += N * (equal ? 0.5 : (pay - start) / 365.0) * DF(leg.discount, leg.settlementDate, pay);
            start = pay;
        }
        const double principal = N * DF(leg.discount, leg.settlementDate, leg.maturityDate);
        leg.couponRate = Flat(0.0);
        const PriceCall zero = FixedPrice(leg);
        ASSERT_TRUE(zero.ok) << zero.error;
        leg.couponRate = Flat(0.01);
        const PriceCall one = FixedPrice(leg);
        ASSERT_TRUE(one.ok) << one.error;
        EXPECT_LT(RelativeDifference(zero.captured, hand), 1e-8);
        EXPECT_LT(RelativeDifference(zero.captured, one.captured), 1e-12);
        EXPECT_LT(RelativeDifference(zero.ratio, principal / hand), 1e-8);
        EXPECT_LT(RelativeDifference(zero.result.DirtyAmount, principal), 1e-8);
        EXPECT_LT(RelativeDifference(one.result.DirtyAmount - zero.result.DirtyAmount, 0.01 * one.captured), 1e-8);
    }
}

// ---------------------------------------------------------------------------------
// Daily legs whose dates adjust across week-ends and holidays: dates that adjust onto
// the same business day make no period of their own; the period before runs to the
// next adjusted date that differs (Friday's coupon accrues to Monday).

struct DailyCase
{
    const char* name;
    int32_t businessDayCode;
    bool buildForward;
    bool holiday;  // Wednesday 10 January 2024 a holiday too
};

class DailyLeg : public ::testing::TestWithParam<DailyCase>
{
};

Leg DailyLegOf(const DailyCase& c)
{
    Leg leg;
    leg.valueDate = 45292.0;  // Monday 1 January 2024
    leg.settlementDate = leg.effectiveDate = 45294.0;
    leg.maturityDate = 45660.0;  // Friday 3 January 2025
    leg.resetFrequency = leg.paymentFrequency = 6;
    leg.notionalPayment = 1;
    leg.businessDayCode = c.businessDayCode;
    leg.buildForward = c.buildForward;
    leg.pastRates = Flat(0.04);
    if (c.holiday)
        leg.holidays->Add(CTamberDate(2024, 1, 10));
    const BelmundRatePtr curve = MakeZeroCurve(leg.valueDate);
    leg.projection = leg.discount = curve;
    return leg;
}

TEST_P(DailyLeg, AdjustedDatesThatCoincideMakeNoEmptyPeriod)
{
    const DailyCase& c = GetParam();
    const Leg leg = DailyLegOf(c);

    // The coupon periods: each at least a day, each starting where the one before ends,
    // from the effective date to maturity (both business days).
    Rows<TCouponDateRow> dates(800);
    CouponDates(leg, dates);
    ASSERT_TRUE(dates.ok) << dates.error;
    ASSERT_GT(dates.count, 200);
    EXPECT_EQ(dates.storage[0].AccrualStart, leg.effectiveDate);
    EXPECT_EQ(dates.storage[static_cast<std::size_t>(dates.count - 1)].AccrualEnd, leg.maturityDate);
    int32_t longPeriods = 0;
    for (int32_t i = 0; i < dates.count; ++i)
    {
        const TCouponDateRow& row = dates.storage[static_cast<std::size_t>(i)];
        EXPECT_GE(row.AccrualEnd - row.AccrualStart, 1.0) << "period " << row.PeriodNumber;
        EXPECT_EQ(row.PeriodNumber, i + 1);
        if (i > 0) {
            EXPECT_EQ(row.AccrualStart, dates.storage[static_cast<std::size_t>(i - 1)].AccrualEnd) << row.PeriodNumber;
        }
        const int32_t weekDay = static_cast<int32_t>(row.AccrualStart) % 7;  // 0 Saturday, 6 Friday
        EXPECT_NE(weekDay, 0) << "a period starts on a Saturday: " << row.AccrualStart;
        EXPECT_NE(weekDay, 1) << "a period starts on a Sunday: " << row.AccrualStart;
        if (row.AccrualEnd - row.AccrualStart > 1.0)
            ++longPeriods;
    }
    // About 52 week-ends in the year, each folded into the period before it.
    EXPECT_GE(longPeriods, 50);

    // Every rate period is at least a day long.
    Rows<TResetDateRow> resets(800);
    ResetDates(leg, resets);
    ASSERT_TRUE(resets.ok) << resets.error;
    ASSERT_EQ(resets.count, dates.count);
    for (int32_t i = 0; i < resets.count; ++i)
    {
        const TResetDateRow& row = resets.storage[static_cast<std::size_t>(i)];
        EXPECT_GE(row.RateEndDate - row.RateStartDate, 1.0) << "reset " << i;
    }

    // Projected and discounted on one curve, no margin, coupons only: the coupons
    // telescope to N (DF(start) - DF(maturity)), whatever the periods are.
    const double N = 1000000.0;
    const double expected = N * (DF(leg.discount, leg.settlementDate, leg.effectiveDate) -
                                 DF(leg.discount, leg.settlementDate, leg.maturityDate));
    const PriceCall p = FloatingPrice(leg, true, true);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_LT(RelativeDifference(p.result.DirtyAmount, expected), 1e-9);
    EXPECT_TRUE(std::isfinite(p.result.PVBP));

    // The fixed leg lays the same periods: by days, the coupons pay the year's rate over
    // the year's days, so the rate times the annuity.
    Leg fixed = leg;
    fixed.equalCoupons = false;
    const PriceCall q = FixedPrice(fixed, true);
    ASSERT_TRUE(q.ok) << q.error;
    double annuity = 0.0;
    for (int32_t i = 0; i < dates.count; ++i)
    {
        const TCouponDateRow& row = dates.storage[static_cast<std::size_t>(i)];
        annuity += N * (row.AccrualEnd - row.AccrualStart) / 365.0 * DF(leg.discount, leg.settlementDate, row.AccrualEnd);
    }
    EXPECT_LT(RelativeDifference(q.captured, annuity), 1e-9);
    EXPECT_LT(RelativeDifference(q.result.DirtyAmount, 0.04 * annuity), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Conventions, DailyLeg,
                         ::testing::Values(DailyCase{"FollowingBackward", 2, false, false},
                                           DailyCase{"FollowingForward", 2, true, false},
                                           DailyCase{"ModifiedFollowingWithAHoliday", 3, false, true},
                                           DailyCase{"PrecedingForwardWithAHoliday", 4, true, true}),
                         ByCaseName());

// ---------------------------------------------------------------------------------
// Floating legs.

struct ParFloaterCase
{
    const char* name;
    bool buildForward;
    int32_t frequency;
};

class ParFloater : public ::testing::TestWithParam<ParFloaterCase>
{
};

// Forecast and discount on one curve, no margin, unadjusted dates: every coupon plus the
// final repayment telescopes to the notional at the first accrual start.
TEST_P(ParFloater, IsWorthTheNotionalAtItsStart)
{
    Leg leg;
    leg.buildForward = GetParam().buildForward;
    leg.resetFrequency = leg.paymentFrequency = GetParam().frequency;
    const PriceCall p = FloatingPrice(leg);
    ASSERT_TRUE(p.ok) << p.error;
    const double expected = 1000000.0 * DF(leg.discount, leg.settlementDate, leg.effectiveDate);
    EXPECT_LT(RelativeDifference(p.result.DirtyAmount, expected), 1e-10);
    EXPECT_LT(RelativeDifference(p.captured, expected), 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Schedules, ParFloater,
                         ::testing::Values(ParFloaterCase{"BackwardQuarterly", false, 3},
                                           ParFloaterCase{"ForwardQuarterly", true, 3},
                                           ParFloaterCase{"BackwardSemiAnnual", false, 2}),
                         ByCaseName());

TEST(FloatingLegPrice, NotionalPaymentDecidesThePrincipalFlows)
{
    Leg leg;
    const double N = 1000000.0;
    const double atStart = N * DF(leg.discount, leg.settlementDate, leg.effectiveDate);
    const double atEnd = N * DF(leg.discount, leg.settlementDate, leg.maturityDate);

    leg.notionalPayment = 3;  // settlement before the effective date: the initial exchange counts
    const PriceCall withExchange = FloatingPrice(leg);
    ASSERT_TRUE(withExchange.ok) << withExchange.error;
    EXPECT_NEAR(withExchange.result.DirtyAmount, 0.0, 1e-6);

    leg.notionalPayment = 1;  // coupons only
    const PriceCall couponsOnly = FloatingPrice(leg);
    ASSERT_TRUE(couponsOnly.ok) << couponsOnly.error;
    EXPECT_LT(RelativeDifference(couponsOnly.result.DirtyAmount, atStart - atEnd), 1e-9);

    leg.notionalPayment = 5;  // an unknown code acts as 1
    const PriceCall unknown = FloatingPrice(leg);
    ASSERT_TRUE(unknown.ok) << unknown.error;
    EXPECT_DOUBLE_EQ(unknown.result.DirtyAmount, couponsOnly.result.DirtyAmount);
}

// The forecasts come from the projection curve, the discounting from the discount curve.
TEST(FloatingLegPrice, ProjectionCurveDrivesTheForecasts)
{
    Leg leg;
    leg.resetFrequency = leg.paymentFrequency = 3;
    leg.projection = MakeZeroCurve(leg.valueDate, 0.055, 0.0010);
    leg.discount = MakeZeroCurve(leg.valueDate, 0.030, 0.0002);
    const double N = 1000000.0;

    double expected = 0.0, start = leg.effectiveDate;
    for (double pay : RegularPaymentDates(leg.effectiveDate, leg.maturityDate, 3))
    {
        const double days = pay - start;
        const double forward = (DF(leg.projection, leg.valueDate, start) / DF(leg.projection, leg.valueDate, pay) - 1.0)
                               * 365.0 / days;
        expected += N * forward * days / 365.0 * DF(leg.discount, leg.settlementDate, pay);
        start = pay;
    }
    expected += N * DF(leg.discount, leg.settlementDate, leg.maturityDate);

    const PriceCall p = FloatingPrice(leg);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_LT(RelativeDifference(p.result.DirtyAmount, expected), 1e-10);
}

// A reset two business days before its period, across a holiday: with the holiday the
// reset falls on or before the value date and takes the past rate; without it the
// rate is still projected. The two values differ by that one coupon.
TEST(FloatingLegPrice, ResetOffsetCountsBusinessDaysOfTheHolidays)
{
    Leg leg;
    leg.valueDate = leg.settlementDate = Serial(2024, 4, 13);  // a Saturday
    leg.effectiveDate = Serial(2024, 1, 17);
    leg.maturityDate = Serial(2026, 1, 17);
    leg.resetFrequency = leg.paymentFrequency = 3;
    leg.resetOffset = 2;
    leg.pastRates = Flat(0.10);
    const BelmundRatePtr curve = MakeZeroCurve(leg.valueDate);
    leg.projection = leg.discount = curve;

    const PriceCall plain = FloatingPrice(leg);
    leg.holidays->Add(Serial(2024, 4, 16));  // the Tuesday before the period starting Wednesday 17 April
    const PriceCall overHoliday = FloatingPrice(leg);
    ASSERT_TRUE(plain.ok) << plain.error;
    ASSERT_TRUE(overHoliday.ok) << overHoliday.error;

    const double start = Serial(2024, 4, 17), end = Serial(2024, 7, 17), days = end - start;
    const double forward = (DF(curve, leg.valueDate, start) / DF(curve, leg.valueDate, end) - 1.0) * 365.0 / days;
    const double expected = 1000000.0 * (0.10 - forward) * days / 365.0 * DF(curve, leg.settlementDate, end);
    EXPECT_LT(RelativeDifference(overHoliday.result.DirtyAmount - plain.result.DirtyAmount, expected), 1e-8);
}

// ---------------------------------------------------------------------------------
// Risk figures against valuations on curves shifted by hand.

void ExpectRiskFrom(const BondPriceResult& r, double v0, double vu, double vd)
{
    const double pvbp = (vd - vu) * 0.5;
    EXPECT_LT(RelativeDifference(r.PVBP, pvbp), 1e-9);
    EXPECT_LT(RelativeDifference(r.MacaulayDuration, pvbp / (v0 * 0.0001)), 1e-9);
    EXPECT_EQ(r.ModifiedDuration, 0.0);
    EXPECT_NEAR(r.Convexity, (vd - 2.0 * v0 + vu) / (v0 * 0.00000001), 1e-6 * std::fabs(r.Convexity) + 1e-6);
    EXPECT_EQ(r.DirtyAmount, v0);
}

boost::shared_ptr<CZeroCurve> Shifted(const BelmundRatePtr& curve, double bp)
{
    return boost::make_shared<CZeroCurve>(dynamic_cast<const CZeroCurve&>(*curve), bp);
}

TEST(FixedLegPrice, RiskFiguresEqualValuesOnShiftedCurves)
{
    Leg leg;
    const PriceCall base = FixedPrice(leg, true);
    ASSERT_TRUE(base.ok) << base.error;

    Leg up = leg, down = leg;
    up.discount = Shifted(leg.discount, 1.0);
    down.discount = Shifted(leg.discount, -1.0);
    const PriceCall u = FixedPrice(up), d = FixedPrice(down);
    ASSERT_TRUE(u.ok && d.ok);
    ExpectRiskFrom(base.result, base.result.DirtyAmount, u.result.DirtyAmount, d.result.DirtyAmount);
    EXPECT_GT(base.result.PVBP, 0.0);

    // The captured figures are the base valuation's.
    const PriceCall plain = FixedPrice(leg, false);
    EXPECT_EQ(base.captured, plain.captured);
    EXPECT_EQ(base.ratio, plain.ratio);
}

class FloatingRisk : public ::testing::TestWithParam<bool>
{
};

// One curve for forecast and discount: with the shift-projection flag both move, so the
// par floater hardly moves; without it only the discounting does.
TEST_P(FloatingRisk, RiskFiguresEqualValuesOnShiftedCurves)
{
    const bool shiftProjection = GetParam();
    Leg leg;
    leg.resetFrequency = leg.paymentFrequency = 3;
    const PriceCall base = FloatingPrice(leg, true, shiftProjection);
    ASSERT_TRUE(base.ok) << base.error;

    Leg up = leg, down = leg;
    up.discount = Shifted(leg.discount, 1.0);
    down.discount = Shifted(leg.discount, -1.0);
    if (shiftProjection)
    {
        up.projection = Shifted(leg.projection, 1.0);
        down.projection = Shifted(leg.projection, -1.0);
    }
    const PriceCall u = FloatingPrice(up), d = FloatingPrice(down);
    ASSERT_TRUE(u.ok && d.ok);
    ExpectRiskFrom(base.result, base.result.DirtyAmount, u.result.DirtyAmount, d.result.DirtyAmount);

    // A par floater moves only with the discounting to its start.
    const double N = 1000000.0;
    const double startPVBP = N * (DF(down.discount, leg.settlementDate, leg.effectiveDate) -
                                  DF(up.discount, leg.settlementDate, leg.effectiveDate)) * 0.5;
    if (shiftProjection)
        EXPECT_LT(RelativeDifference(base.result.PVBP, startPVBP), 1e-6);
    else
        EXPECT_GT(base.result.PVBP, 100.0 * startPVBP);

    EXPECT_EQ(base.captured, FloatingPrice(leg).captured);
}

INSTANTIATE_TEST_SUITE_P(ShiftProjection, FloatingRisk, ::testing::Bool());

TEST(FixedLegPrice, ZeroValueKeepsTheCalculatorRiskFields)
{
    Leg leg;
    leg.couponRate = Flat(0.0);
    leg.notionalPayment = 1;
    const PriceCall withRisk = FixedPrice(leg, true), without = FixedPrice(leg, false);
    ASSERT_TRUE(withRisk.ok && without.ok);
    EXPECT_EQ(without.result.DirtyAmount, 0.0);
    EXPECT_EQ(std::memcmp(&withRisk.result, &without.result, sizeof(BondPriceResult)), 0);
}

// ---------------------------------------------------------------------------------
// Failures.

TEST(LegPriceFailures, ReturnFalseWithTheMessage)
{
    Leg late;
    late.valueDate = late.settlementDate + 1.0;
    PriceCall p = FloatingPrice(late);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, "Error - the Value Date cannot be after the Settlement Date");
    p = FixedPrice(late);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, "Error - the Value Date cannot be after the Settlement Date");

    // End-of-month conventions need monthly or longer periods.
    Leg eom;
    eom.businessDayCode = 6;
    eom.paymentFrequency = 5;
    p = FixedPrice(eom);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error,
              "Error - The End Of Month business day conventions cannot be used when the frequency is greater than "
              "monthly");
    eom.paymentFrequency = eom.resetFrequency = 4;
    EXPECT_TRUE(FixedPrice(eom).ok);

    Leg noCurve;
    noCurve.discount.reset();
    EXPECT_FALSE(FloatingPrice(noCurve).ok);
    EXPECT_FALSE(FixedPrice(noCurve).ok);
}

TEST(LegPriceFailures, NeedAResultRecordAndStayInTheErrorBuffer)
{
    Leg leg;
    char error[kBelmundErrorTextSize + 16];
    std::memset(error, 'x', sizeof(error));
    double captured = 0.0;
    EXPECT_FALSE(FloatingLegPrice(leg.valueDate, leg.settlementDate, leg.effectiveDate, 0.0, 0.0, leg.maturityDate,
                                  2, 2, leg.margin, leg.notional, 2, leg.pastRates, leg.projection, leg.discount, 3,
                                  3, 3, 3, 1, 0, false, leg.holidays, false, false, &captured, nullptr, error));
    EXPECT_LT(std::strlen(error), static_cast<std::size_t>(kBelmundErrorTextSize));
    for (std::size_t i = kBelmundErrorTextSize; i < sizeof(error); ++i)
        ASSERT_EQ(error[i], 'x');
}

}  // namespace
