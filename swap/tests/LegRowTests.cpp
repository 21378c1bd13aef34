// FloatingLegCFM, FixedLegCFM, SwapCouponDates and SwapResetDates: the rows they list,
// the numbering, and that nothing is written outside the caller's capacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LegTestSupport.h"

using namespace legtest;

namespace
{

const double N = 1000000.0;

// ---------------------------------------------------------------------------------
// Cash-flow maps.

TEST(LegCashflowMap, FixedRowsAddUpToThePrice)
{
    Leg leg;
    Rows<TLegCashflowRow> rows(20);
    FixedCFM(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(rows.count, 10);
    EXPECT_TRUE(rows.Untouched(10));

    const std::vector<double> dates = RegularPaymentDates(leg.effectiveDate, leg.maturityDate, 6);
    double sum = 0.0;
    for (int32_t i = 0; i < rows.count; ++i)
    {
        const TLegCashflowRow& r = rows.storage[i];
        EXPECT_EQ(r.PeriodNumber, i + 1);
        EXPECT_EQ(r.PaymentDate, dates[i]);
        EXPECT_EQ(r.AccrualStart, i == 0 ? leg.effectiveDate : dates[i - 1]);
        EXPECT_DOUBLE_EQ(r.RateUsed, 0.04);
        EXPECT_DOUBLE_EQ(r.FaceValue, N);
        EXPECT_NEAR(r.CouponAmount, N * 0.02, 1e-6);
        EXPECT_NEAR(r.CashFlow, N * 0.02 + (i == 9 ? N : 0.0), 1e-6);
        EXPECT_NEAR(r.PresentValue,
                    r.CashFlow * leg.discount->DiscountFactor(CTamberDate(leg.settlementDate), CTamberDate(dates[i])),
                    1e-6);
        sum += r.PresentValue;
    }
    const PriceCall p = FixedPrice(leg);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_LT(RelativeDifference(sum, p.result.DirtyAmount), 1e-10);
}

TEST(LegCashflowMap, FloatingRowsCarryTheProjectedRates)
{
    Leg leg;
    leg.resetFrequency = leg.paymentFrequency = 3;
    leg.projection = MakeZeroCurve(leg.valueDate, 0.05, 0.001);
    Rows<TLegCashflowRow> rows(40);
    FloatingCFM(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(rows.count, 20);

    double sum = 0.0;
    for (int32_t i = 0; i < rows.count; ++i)
    {
        const TLegCashflowRow& r = rows.storage[i];
        const CTamberDate start(r.AccrualStart), end(r.PaymentDate);
        const double days = r.PaymentDate - r.AccrualStart;
        const double forward =
            (leg.projection->DiscountFactor(start) / leg.projection->DiscountFactor(end) - 1.0) * 365.0 / days;
        EXPECT_NEAR(r.RateUsed, forward, 1e-12) << "row " << i;
        EXPECT_NEAR(r.CouponAmount, N * forward * days / 365.0, 1e-6) << "row " << i;
        sum += r.PresentValue;
    }
    Leg priced = leg;
    const PriceCall p = FloatingPrice(priced);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_LT(RelativeDifference(sum, p.result.DirtyAmount), 1e-10);
}

// Every row pays its rate over its days: coupon = face value x rate x the row's share of
// the year (Act/360, Act/365F: its days over the basis year), long stubs too, whose
// coupon sums quasi-coupon periods at rates of their own and shows the rate it is paid at
// (their forwards weighted by their days), not the last part's forward alone; and a margin
// is paid once over the row's days, where the final part of a long last stub paid it once
// a period a year. The knock-out floating leg (a level no rate reaches) shows the rate its
// stubs pay, not that rate divided by the periods a year.
struct TStubRateCase
{
    std::string name;
    double value, effective, first, penultimate, maturity;
    int32_t frequency, basis;
    bool forward;
};

class StubRowRates : public ::testing::TestWithParam<TStubRateCase>
{
};

std::vector<TLegCashflowRow> StubRows(const TStubRateCase& c, double margin, bool knockout, bool fixed)
{
    Leg l;
    l.valueDate = l.settlementDate = c.value;
    l.effectiveDate = c.effective;
    l.firstCouponDate = c.first;
    l.penultimateCouponDate = c.penultimate;
    l.maturityDate = c.maturity;
    l.resetFrequency = l.paymentFrequency = c.frequency;
    l.resetBasis = l.accrualBasis = l.couponBasis = l.yieldBasis = c.basis;
    l.buildForward = c.forward;
    l.notionalPayment = 1;
    l.margin = Flat(margin);
    l.pastRates = Flat(0.02);
    l.equalCoupons = false;
    l.projection = l.discount = MakeZeroCurve(c.value, 0.03, 0.004);
    Rows<TLegCashflowRow> rows(40);
    if (knockout)
    {
        char error[kBelmundErrorTextSize] = {};
        rows.ok = KnockoutFloatingLegCFM(l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate,
                                         l.penultimateCouponDate, l.maturityDate, c.frequency, c.frequency, 1, c.basis,
                                         1, l.buildForward, l.margin, l.notional, l.pastRates, l.projection,
                                         l.discount, Flat(1.0), l.holidays, &rows.buffer, &rows.count, error);
        rows.error = error;
    }
    else if (fixed)
        FixedCFM(l, rows);
    else
        FloatingCFM(l, rows);
    EXPECT_TRUE(rows.ok) << rows.error;
    return std::vector<TLegCashflowRow>(rows.storage.begin(), rows.storage.begin() + std::max(rows.count, 0));
}

TEST_P(StubRowRates, EveryRowPaysItsRateOverItsDays)
{
    const TStubRateCase& c = GetParam();
    const double year = c.basis == Basis_Act_360 ? 360.0 : 365.0;
    for (const char* leg : {"floating", "knock-out", "fixed"})
    {
        SCOPED_TRACE(leg);
        const bool knockout = std::string(leg) == "knock-out", fixed = std::string(leg) == "fixed";
        const std::vector<TLegCashflowRow> plain = StubRows(c, 0.0, knockout, fixed);
        const std::vector<TLegCashflowRow> margined = StubRows(c, 0.0025, knockout, fixed);
        ASSERT_FALSE(plain.empty());
        ASSERT_EQ(plain.size(), margined.size());
        for (std::size_t i = 0; i < plain.size(); ++i)
        {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            const double share = (plain[i].PaymentDate - plain[i].AccrualStart) / year;
            for (const TLegCashflowRow* r : {&plain[i], &margined[i]})
                EXPECT_NEAR(r->CouponAmount, r->FaceValue * r->RateUsed * share, 1e-8 * N);
            if (!fixed)
            {
                EXPECT_NEAR(margined[i].CouponAmount - plain[i].CouponAmount, N * 0.0025 * share, 1e-8 * N);
                EXPECT_NEAR(margined[i].RateUsed - plain[i].RateUsed, 0.0025, 1e-12);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stubs, StubRowRates,
    ::testing::Values(
        // The reported leg: a long last stub from 25 September 2025 to 12 March 2026, its
        // first quarter fixed at 2%, valued inside it.
        TStubRateCase{"LongLastQuarterlyFixedInPart", 45987, 45285, 0, 45925, 46093, 3, Basis_Act_360, true},
        TStubRateCase{"LongLastSemiAnnual", Serial(2024, 3, 1), Serial(2024, 3, 15), 0, Serial(2027, 3, 15),
                      Serial(2027, 12, 1), 2, Basis_Act_365F, false},
        TStubRateCase{"LongFirstSemiAnnual", Serial(2024, 1, 10), Serial(2024, 1, 20), Serial(2024, 9, 15), 0,
                      Serial(2027, 3, 15), 2, Basis_Act_360, false},
        TStubRateCase{"LongBothQuarterly", Serial(2024, 3, 1), Serial(2024, 3, 15), Serial(2024, 7, 28),
                      Serial(2026, 10, 28), Serial(2027, 3, 2), 3, Basis_Act_360, true},
        // Stubs the backward schedule derives: a short first one.
        TStubRateCase{"DerivedShortFirstQuarterly", Serial(2023, 12, 20), Serial(2023, 12, 25), 0, 0,
                      Serial(2024, 12, 30), 3, Basis_Act_360, false}),
    ByCaseName());

// A floating coupon projected on the curve pays N (DF(start) / DF(payment) - 1) over its
// row's dates, on the interpolation the discounting uses: the rate sets span exactly the
// coupon's accrual period, also when the schedule steps from a month end, rolls to month
// ends, compounds monthly resets into quarterly coupons, or ends on an adjusted maturity.
struct ForwardCase
{
    const char* name;
    double effective, maturity;
    int32_t resetFrequency, paymentFrequency, businessDay;
    bool buildForward, interpolateDiscountFactors;
    bool firstStub, lastStub;  // stub rows add their periods' coupons and are not checked
};

class FloatingRows : public ::testing::TestWithParam<ForwardCase>
{
};

TEST_P(FloatingRows, ForwardsAreTheRatioOfTheDiscountFactorsTheySpan)
{
    const ForwardCase& c = GetParam();
    Leg leg;
    leg.valueDate = leg.settlementDate = Serial(2024, 3, 1);
    leg.effectiveDate = c.effective;
    leg.maturityDate = c.maturity;
    leg.resetFrequency = c.resetFrequency;
    leg.paymentFrequency = c.paymentFrequency;
    leg.businessDayCode = c.businessDay;
    leg.buildForward = c.buildForward;
    leg.resetBasis = leg.accrualBasis = leg.couponBasis = leg.yieldBasis = Basis_Act_360;
    const boost::shared_ptr<CZeroCurve> curve = MakeZeroCurve(leg.valueDate, 0.031, 0.002);
    curve->SetInterpolateDiscountFactors(c.interpolateDiscountFactors);
    leg.projection = leg.discount = curve;
    Rows<TLegCashflowRow> rows(200);
    FloatingCFM(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_GT(rows.count, 2);
    for (int32_t i = c.firstStub ? 1 : 0; i < rows.count - (c.lastStub ? 1 : 0); ++i)
    {
        const TLegCashflowRow& r = rows.storage[static_cast<std::size_t>(i)];
        const double growth =
            curve->DiscountFactor(CTamberDate(r.AccrualStart)) / curve->DiscountFactor(CTamberDate(r.PaymentDate));
        EXPECT_NEAR(r.CouponAmount, N * (growth - 1.0), 1e-12 * N) << "row " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, FloatingRows,
    ::testing::Values(
        // From 31 May: 31 August, 30 November, 28 February, 31 May; the resets stepped
        // from the period start lost the month end (29 February to 29 May).
        ForwardCase{"ForwardFromAMonthEndDiscountFactors", Serial(2024, 5, 31), Serial(2030, 5, 28), 3, 3, 1, true,
                    true, false, true},
        ForwardCase{"ForwardFromAMonthEndRates", Serial(2024, 5, 31), Serial(2030, 5, 28), 3, 3, 1, true, false,
                    false, true},
        ForwardCase{"MonthlyResetsQuarterlyPayments", Serial(2024, 5, 31), Serial(2029, 5, 31), 4, 3, 3, true, true,
                    false, false},
        // Rolled to month ends from a mid-month effective date: 30 June, 30 September, ...
        ForwardCase{"EndOfMonthFollowing", Serial(2024, 3, 20), Serial(2028, 6, 30), 3, 3, 6, true, true, false,
                    false},
        // Built back from Saturday 31 March 2029: the final period ends on Friday the 30th.
        ForwardCase{"EndOfMonthPrecedingBackward", Serial(2024, 3, 15), Serial(2029, 3, 31), 2, 2, 8, false, true,
                    true, false},
        // Saturday 26 September 2026 under following: the last period ends on Monday the
        // 28th, where its coupon accrues to; the rate ran to the Saturday.
        ForwardCase{"FollowingToASaturdayMaturity", Serial(2024, 7, 26), Serial(2026, 9, 26), 4, 4, 2, true, true,
                    false, false}),
    [](const ::testing::TestParamInfo<ForwardCase>& info) { return std::string(info.param.name); });

// End-of-month preceding built back from Sunday 10 May 2026: the dates roll to month
// ends (31 January, not 10 February) and the final coupon is one long period from 30
// January (the 31st is a Saturday) to Friday 8 May, where maturity moves: its row, and
// the date list, show that period and its amount, 98 days at the coupon rate.
TEST(LegCashflowMap, EndOfMonthLongFinalCouponIsOnePeriod)
{
    Leg leg;
    leg.valueDate = leg.settlementDate = Serial(2024, 3, 13);
    leg.effectiveDate = Serial(2024, 3, 15);
    leg.maturityDate = Serial(2026, 5, 10);
    leg.resetFrequency = leg.paymentFrequency = 3;
    leg.businessDayCode = 8;
    leg.equalCoupons = false;
    leg.couponRate = Flat(0.05);
    leg.accrualBasis = leg.couponBasis = leg.yieldBasis = Basis_Act_360;
    Rows<TLegCashflowRow> rows(20);
    FixedCFM(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    Rows<TCouponDateRow> dates(20);
    CouponDates(leg, dates);
    ASSERT_TRUE(dates.ok) << dates.error;
    ASSERT_EQ(rows.count, 9);
    ASSERT_EQ(dates.count, 9);
    const TLegCashflowRow& last = rows.storage[8];
    EXPECT_EQ(last.AccrualStart, Serial(2026, 1, 30));
    EXPECT_EQ(last.PaymentDate, Serial(2026, 5, 8));
    EXPECT_NEAR(last.CouponAmount, 0.05 * N * 98.0 / 360.0, 1e-9);
    for (int32_t i = 0; i < dates.count; ++i)
    {
        const TCouponDateRow& d = dates.storage[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.PeriodNumber, i + 1);
        EXPECT_EQ(d.AccrualStart, rows.storage[static_cast<std::size_t>(i)].AccrualStart) << "row " << i + 1;
        EXPECT_EQ(d.AccrualEnd, rows.storage[static_cast<std::size_t>(i)].PaymentDate) << "row " << i + 1;
    }
}

TEST(LegCashflowMap, InitialExchangeIsRowZeroWithinTheCapacity)
{
    Leg leg;
    leg.notionalPayment = 3;  // settlement before the effective date

    Rows<TLegCashflowRow> all(20);
    FloatingCFM(leg, all);
    ASSERT_TRUE(all.ok) << all.error;
    ASSERT_EQ(all.count, 11);
    const TLegCashflowRow& exchange = all.storage[0];
    EXPECT_EQ(exchange.PeriodNumber, 1);
    EXPECT_EQ(exchange.AccrualStart, leg.effectiveDate);
    EXPECT_EQ(exchange.PaymentDate, leg.effectiveDate);
    EXPECT_EQ(exchange.CouponAmount, 0.0);
    EXPECT_EQ(exchange.CashFlow, -N);
    EXPECT_DOUBLE_EQ(exchange.PresentValue, -N * leg.discount->DiscountFactor(CTamberDate(leg.settlementDate),
                                                                              CTamberDate(leg.effectiveDate)));
    EXPECT_EQ(all.storage[1].PeriodNumber, 1);
    EXPECT_EQ(all.storage[10].PeriodNumber, 10);
    double sum = 0.0;
    for (int32_t i = 0; i < all.count; ++i)
        sum += all.storage[i].PresentValue;
    EXPECT_NEAR(sum, 0.0, 1e-6);  // a par floater with its exchange

    // The exchange row counts against the capacity like any other.
    for (int32_t capacity : {0, 1, 3})
    {
        Rows<TLegCashflowRow> few(capacity, 2);
        FloatingCFM(leg, few);
        ASSERT_TRUE(few.ok) << few.error;
        EXPECT_EQ(few.count, capacity);
        for (int32_t i = capacity; i < capacity + 2; ++i)
            EXPECT_TRUE(few.Untouched(i)) << "capacity " << capacity << " row " << i;
        if (capacity > 0)
        {
            EXPECT_EQ(few.storage[0].CashFlow, -N);
        }
    }
}

TEST(LegCashflowMap, StopsAtTheCapacity)
{
    Leg leg;
    leg.paymentFrequency = leg.resetFrequency = 3;
    leg.maturityDate = Serial(2026, 3, 15);  // eight coupons
    Rows<TLegCashflowRow> rows(3);
    FixedCFM(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    EXPECT_EQ(rows.count, 3);
    EXPECT_TRUE(rows.Untouched(3));

    // A negative capacity is none; the count starts at 0 whatever the caller left.
    Rows<TLegCashflowRow> none(-4, 1, 9);
    FloatingCFM(leg, none);
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.Untouched(0));
}

TEST(LegCashflowMap, NotionalPaymentOneListsTheCouponsAlone)
{
    Leg leg;
    leg.notionalPayment = 1;
    Rows<TLegCashflowRow> rows(20);
    FixedCFM(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(rows.count, 10);
    for (int32_t i = 0; i < rows.count; ++i)
        EXPECT_DOUBLE_EQ(rows.storage[i].CashFlow, rows.storage[i].CouponAmount);
}

// ---------------------------------------------------------------------------------
// Schedule direction: a leg with an irregular period built both ways.

struct DirectionCase
{
    const char* name;
    bool buildForward;
    std::vector<std::pair<double, double>> periods;
};

class StubDirection : public ::testing::TestWithParam<DirectionCase>
{
};

TEST_P(StubDirection, PutsTheStubAtTheRightEnd)
{
    const DirectionCase& c = GetParam();
    Leg leg;
    leg.valueDate = leg.settlementDate = Serial(2024, 1, 2);
    leg.effectiveDate = Serial(2024, 1, 15);
    leg.maturityDate = Serial(2026, 4, 15);
    leg.buildForward = c.buildForward;

    Rows<TCouponDateRow> dates(20);
    CouponDates(leg, dates);
    ASSERT_TRUE(dates.ok) << dates.error;
    ASSERT_EQ(dates.count, static_cast<int32_t>(c.periods.size()));
    for (int32_t i = 0; i < dates.count; ++i)
    {
        EXPECT_EQ(dates.storage[i].PeriodNumber, i + 1);
        EXPECT_EQ(dates.storage[i].AccrualStart, c.periods[i].first) << "row " << i;
        EXPECT_EQ(dates.storage[i].AccrualEnd, c.periods[i].second) << "row " << i;
    }

    // The cash-flow map of the same leg pays on the same period ends.
    leg.projection = leg.discount = MakeZeroCurve(leg.valueDate);
    Rows<TLegCashflowRow> flows(20);
    FloatingCFM(leg, flows);
    ASSERT_TRUE(flows.ok) << flows.error;
    ASSERT_EQ(flows.count, static_cast<int32_t>(c.periods.size()));
    for (int32_t i = 0; i < flows.count; ++i)
    {
        EXPECT_EQ(flows.storage[i].AccrualStart, c.periods[i].first) << "row " << i;
        EXPECT_EQ(flows.storage[i].PaymentDate, c.periods[i].second) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, StubDirection,
    ::testing::Values(DirectionCase{"Forward",
                                    true,
                                    {{Serial(2024, 1, 15), Serial(2024, 7, 15)},
                                     {Serial(2024, 7, 15), Serial(2025, 1, 15)},
                                     {Serial(2025, 1, 15), Serial(2025, 7, 15)},
                                     {Serial(2025, 7, 15), Serial(2026, 1, 15)},
                                     {Serial(2026, 1, 15), Serial(2026, 4, 15)}}},
                      DirectionCase{"Backward",
                                    false,
                                    {{Serial(2024, 1, 15), Serial(2024, 4, 15)},
                                     {Serial(2024, 4, 15), Serial(2024, 10, 15)},
                                     {Serial(2024, 10, 15), Serial(2025, 4, 15)},
                                     {Serial(2025, 4, 15), Serial(2025, 10, 15)},
                                     {Serial(2025, 10, 15), Serial(2026, 4, 15)}}}),
    ByCaseName());

// ---------------------------------------------------------------------------------
// Date lists.

TEST(SwapCouponDates, ContinueFromTheCallersCountWithinTheCapacity)
{
    Leg leg;
    Rows<TCouponDateRow> rows(5, 1, 2);
    CouponDates(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    EXPECT_EQ(rows.count, 5);
    EXPECT_TRUE(rows.Untouched(0));
    EXPECT_TRUE(rows.Untouched(1));
    EXPECT_EQ(rows.storage[2].PeriodNumber, 1);
    EXPECT_EQ(rows.storage[2].AccrualStart, leg.effectiveDate);
    EXPECT_EQ(rows.storage[4].PeriodNumber, 3);
    EXPECT_TRUE(rows.Untouched(5));

    Rows<TCouponDateRow> empty(0);
    CouponDates(leg, empty);
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(empty.Untouched(0));

    Rows<TCouponDateRow> negative(5, 1, -1);
    CouponDates(leg, negative);
    EXPECT_FALSE(negative.ok);
    EXPECT_EQ(negative.count, -1);
    EXPECT_TRUE(negative.Untouched(0));
}

TEST(SwapDateLists, RefuseASettlementAfterMaturity)
{
    Leg leg;
    leg.valueDate = leg.settlementDate = leg.maturityDate;
    Rows<TCouponDateRow> atMaturity(5);
    CouponDates(leg, atMaturity);
    EXPECT_TRUE(atMaturity.ok) << atMaturity.error;

    leg.settlementDate = leg.maturityDate + 1.0;
    Rows<TCouponDateRow> coupons(5);
    CouponDates(leg, coupons);
    EXPECT_FALSE(coupons.ok);
    EXPECT_EQ(coupons.error, "Error - The Settlement Date is after the Maturity Date");
    Rows<TResetDateRow> resets(5);
    ResetDates(leg, resets);
    EXPECT_FALSE(resets.ok);
    EXPECT_EQ(resets.error, "Error - The Settlement Date is after the Maturity Date");
}

// The prices and cash-flow maps follow the date lists' one rule: a leg settled after its
// maturity is refused, not valued at zero with an empty map.
TEST(LegExports, RefuseASettlementAfterMaturityAsTheDateListsDo)
{
    const std::string message = "Error - The Settlement Date is after the Maturity Date";
    Leg leg;
    leg.valueDate = leg.settlementDate = leg.maturityDate + 1.0;
    leg.projection = leg.discount = MakeZeroCurve(leg.valueDate);
    const PriceCall floating = FloatingPrice(leg), fixed = FixedPrice(leg);
    EXPECT_FALSE(floating.ok);
    EXPECT_EQ(floating.error, message);
    EXPECT_FALSE(fixed.ok);
    EXPECT_EQ(fixed.error, message);
    Rows<TLegCashflowRow> floatingRows(40), fixedRows(40);
    FloatingCFM(leg, floatingRows);
    FixedCFM(leg, fixedRows);
    EXPECT_FALSE(floatingRows.ok);
    EXPECT_EQ(floatingRows.error, message);
    EXPECT_FALSE(fixedRows.ok);
    EXPECT_EQ(fixedRows.error, message);
    EXPECT_TRUE(floatingRows.Untouched(0));
    EXPECT_TRUE(fixedRows.Untouched(0));
}

// A projected rate is the simple forward over its row's own accrual dates, the ratio of
// the curve's discount factors there, on the interpolation the discounting uses: rates
// or discount factors, under each convention, with holidays on coupon dates.
TEST(LegExports, FloatingRowsProjectOnTheCurvesOwnDiscountFactors)
{
    for (bool factors : {false, true})
        for (int32_t code : {1, 2, 3, 4, 6, 7})
            for (bool forward : {false, true})
              for (int32_t resets : {3, 4}) {
                SCOPED_TRACE(std::string(factors ? "discount factors" : "rates") + ", convention " +
                             std::to_string(code) + (forward ? ", forward" : ", backward") +
                             (resets == 4 ? ", monthly resets" : ""));
                Leg leg;
                leg.effectiveDate = Serial(2024, 3, 13);
                leg.maturityDate = Serial(2031, 8, 30);
                leg.paymentFrequency = 3;
                leg.resetFrequency = resets;
                leg.businessDayCode = code;
                leg.buildForward = forward;
                for (double h : {Serial(2024, 6, 13), Serial(2025, 3, 13), Serial(2026, 5, 29), Serial(2028, 8, 31)})
                    leg.holidays->Add(CTamberDate(h));
                const boost::shared_ptr<CZeroCurve> curve = MakeZeroCurve(leg.valueDate, 0.02, 0.003);
                curve->SetInterpolateDiscountFactors(factors);
                leg.projection = leg.discount = curve;
                Rows<TLegCashflowRow> rows(60);
                FloatingCFM(leg, rows);
                ASSERT_TRUE(rows.ok) << rows.error;
                ASSERT_GT(rows.count, 20);
                for (int32_t i = 0; i < rows.count; ++i) {
                    const TLegCashflowRow& row = rows.storage[i];
                    const double start = row.AccrualStart, end = row.PaymentDate;
                    const double forwardRate = (curve->DiscountFactor(CTamberDate(start)) /
                                                    curve->DiscountFactor(CTamberDate(end)) -
                                                1.0) *
                                               365.0 / (end - start);
                    EXPECT_NEAR(row.RateUsed, forwardRate, 1e-13) << "row " << i + 1;
                }
            }
}

// Lives with no regular period: shorter than one period, or with stub dates that leave
// none between them. Each coupon is one row from its start to its end, priced and mapped
// alike; the stub's quasi-period past maturity is neither a row nor a value (it was laid
// as a regular period with a face of 0 and its coupon added to the price), and an
// end-of-month leg built back from a maturity that is no month end lays no period before
// its effective date.
TEST(LegExports, LivesWithoutARegularPeriodPayEachCouponOnce)
{
    struct Case {
        const char* name;
        double effective, first, penultimate, maturity;
        int32_t frequency;  // swap code
        int32_t businessDays;
        bool forward;
        std::vector<double> ends;  // each coupon's accrual end; the first starts on the effective date
    };
    const double e = Serial(2024, 11, 15), f = Serial(2025, 1, 1), m = Serial(2025, 4, 11);
    const Case cases[] = {
        {"forward, shorter than a period", e, 0.0, 0.0, m, 2, 1, true, {m}},
        {"backward, shorter than a period", e, 0.0, 0.0, m, 2, 1, false, {m}},
        {"forward, first coupon date, no regular period", e, f, 0.0, m, 2, 1, true, {f, m}},
        {"backward, first coupon date, no regular period", e, f, 0.0, m, 2, 1, false, {f, m}},
        {"forward, penultimate date, no regular period", e, 0.0, f, m, 2, 1, true, {f, m}},
        {"backward, penultimate date, no regular period", e, 0.0, f, m, 2, 1, false, {f, m}},
        {"end of month, backward, shorter than a period", Serial(2024, 4, 15), 0.0, 0.0, Serial(2024, 11, 19), 1,
         8, false, {Serial(2024, 11, 19)}},
        {"end of month, forward, shorter than a period", Serial(2024, 4, 15), 0.0, 0.0, Serial(2024, 11, 19), 1,
         8, true, {Serial(2024, 11, 19)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Leg leg;
        leg.effectiveDate = c.effective;
        leg.firstCouponDate = c.first;
        leg.penultimateCouponDate = c.penultimate;
        leg.maturityDate = c.maturity;
        leg.resetFrequency = leg.paymentFrequency = c.frequency;
        leg.businessDayCode = c.businessDays;
        leg.buildForward = c.forward;
        leg.notionalPayment = 1;
        leg.equalCoupons = false;
        const double settlement = leg.settlementDate;
        Rows<TLegCashflowRow> rows(10);
        FixedCFM(leg, rows);
        ASSERT_TRUE(rows.ok) << rows.error;
        ASSERT_EQ(rows.count, static_cast<int32_t>(c.ends.size()));
        double start = c.effective, expected = 0.0;
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            const TLegCashflowRow& row = rows.storage[i];
            EXPECT_EQ(row.AccrualStart, start) << i;
            EXPECT_EQ(row.PaymentDate, c.ends[i]) << i;
            // 4% on 1,000,000 over the period's actual days on Act/365.
            const double coupon = 0.04 * 1000000.0 * (c.ends[i] - start) / 365.0;
            EXPECT_NEAR(row.CouponAmount, coupon, 1e-8) << i;
            expected += coupon * leg.discount->DiscountFactor(CTamberDate(settlement), CTamberDate(c.ends[i]));
            start = c.ends[i];
        }
        const PriceCall price = FixedPrice(leg);
        ASSERT_TRUE(price.ok) << price.error;
        EXPECT_NEAR(price.result.DirtyAmount, expected, 1e-8);
        Rows<TLegCashflowRow> floating(10);
        FloatingCFM(leg, floating);
        ASSERT_TRUE(floating.ok) << floating.error;
        EXPECT_EQ(floating.count, rows.count);
    }
}

// The leg's refusals name its own terms (the Notional, the Effective Date), not the bond's
// "Face Value" and "Dated Date".
TEST(LegExports, RefusalsNameTheLegsTerms)
{
    struct Case {
        const char* name;
        void (*change)(Leg&);
        const char* message;
    } cases[] = {
        {"negative notional", [](Leg& l) { l.notional = Flat(-5.0); }, "Error - the Notional cannot be less than zero"},
        {"maturity on the effective date", [](Leg& l) { l.maturityDate = l.effectiveDate; },
         "Error - the Maturity Date must be after the Effective Date"},
        {"maturity before the effective date", [](Leg& l) { l.effectiveDate = l.maturityDate + 30.0; },
         "Error - the Maturity Date must be after the Effective Date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Leg leg;
        c.change(leg);
        Rows<TLegCashflowRow> floating(40), fixed(40);
        FloatingCFM(leg, floating);
        FixedCFM(leg, fixed);
        EXPECT_EQ(floating.error, c.message);
        EXPECT_EQ(fixed.error, c.message);
        EXPECT_EQ(FloatingPrice(leg).error, c.message);
        EXPECT_EQ(FixedPrice(leg).error, c.message);
    }
}

// Holidays over the whole life leave the dates nowhere to move but past maturity: every
// leg export refuses the leg instead of valuing one date listed ten times.
TEST(LegExports, RefuseHolidaysCoveringTheWholeLife)
{
    const std::string message = "Error - the holidays and week-ends cover every day from the start of the schedule to "
                                "its maturity: its dates have no business day to move to";
    Leg leg;
    leg.businessDayCode = 2;
    leg.holidays = boost::make_shared<CDateVector>();
    for (double d = leg.effectiveDate - 5.0; d <= leg.maturityDate + 5.0; d += 1.0)
        leg.holidays->Add(CTamberDate(d));
    const PriceCall floating = FloatingPrice(leg), fixed = FixedPrice(leg);
    EXPECT_EQ(floating.error, message);
    EXPECT_EQ(fixed.error, message);
    Rows<TLegCashflowRow> floatingRows(40), fixedRows(40);
    FloatingCFM(leg, floatingRows);
    FixedCFM(leg, fixedRows);
    EXPECT_EQ(floatingRows.error, message);
    EXPECT_EQ(fixedRows.error, message);
    Rows<TCouponDateRow> coupons(40);
    CouponDates(leg, coupons);
    EXPECT_EQ(coupons.error, message);
}

// A long first stub is one coupon: its row runs from the effective date to the first
// coupon date, its quasi-coupon period folded in, as the cash-flow map's first row
// accrues.
TEST(SwapCouponDates, LongFirstStubIsOneRowFromTheEffectiveDate)
{
    Leg leg;
    leg.valueDate = leg.settlementDate = Serial(2024, 1, 2);
    leg.effectiveDate = Serial(2024, 1, 15);
    leg.firstCouponDate = Serial(2024, 9, 15);
    leg.maturityDate = Serial(2026, 3, 15);
    leg.projection = leg.discount = MakeZeroCurve(leg.valueDate);

    Rows<TCouponDateRow> dates(20);
    CouponDates(leg, dates);
    ASSERT_TRUE(dates.ok) << dates.error;
    Rows<TLegCashflowRow> flows(20);
    FloatingCFM(leg, flows);
    ASSERT_TRUE(flows.ok) << flows.error;

    ASSERT_EQ(flows.count, 4);  // 15 Sep 2024, 15 Mar 2025, 15 Sep 2025, 15 Mar 2026
    EXPECT_EQ(flows.storage[0].PaymentDate, Serial(2024, 9, 15));
    EXPECT_EQ(flows.storage[0].AccrualStart, leg.effectiveDate);
    ASSERT_EQ(dates.count, 4);
    EXPECT_EQ(dates.storage[0].PeriodNumber, 1);
    EXPECT_EQ(dates.storage[0].AccrualStart, leg.effectiveDate);
    EXPECT_EQ(dates.storage[0].AccrualEnd, Serial(2024, 9, 15));
    EXPECT_EQ(dates.storage[1].PeriodNumber, 2);
    EXPECT_EQ(dates.storage[1].AccrualStart, Serial(2024, 9, 15));
    EXPECT_EQ(dates.storage[3].PeriodNumber, 4);
    EXPECT_EQ(dates.storage[3].AccrualEnd, leg.maturityDate);
}

struct ResetCase
{
    const char* name;
    bool holiday;
    double expectedReset;
};

class ResetOffset : public ::testing::TestWithParam<ResetCase>
{
};

// Two business days before the period starting Wednesday 17 April 2024.
TEST_P(ResetOffset, CountsBusinessDaysAcrossHolidays)
{
    Leg leg;
    leg.valueDate = leg.settlementDate = Serial(2024, 4, 1);
    leg.effectiveDate = Serial(2024, 1, 17);
    leg.maturityDate = Serial(2025, 1, 17);
    leg.resetFrequency = leg.paymentFrequency = 3;
    leg.resetOffset = 2;
    if (GetParam().holiday)
        leg.holidays->Add(Serial(2024, 4, 16));

    Rows<TResetDateRow> rows(10);
    ResetDates(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(rows.count, 4);  // from the period running at settlement
    EXPECT_EQ(rows.storage[0].PeriodNumber, 1);
    EXPECT_EQ(rows.storage[0].RateStartDate, leg.effectiveDate);
    EXPECT_EQ(rows.storage[0].ResetDate, Serial(2024, 1, 15));
    EXPECT_TRUE(rows.storage[0].Fixed);
    EXPECT_EQ(rows.storage[1].PeriodNumber, 2);
    EXPECT_EQ(rows.storage[1].RateStartDate, Serial(2024, 4, 17));
    EXPECT_EQ(rows.storage[1].RateEndDate, Serial(2024, 7, 17));
    EXPECT_EQ(rows.storage[1].ResetDate, GetParam().expectedReset);
    EXPECT_FALSE(rows.storage[1].Fixed);
    EXPECT_EQ(rows.storage[3].PeriodNumber, 4);
    EXPECT_TRUE(rows.Untouched(4));
}

INSTANTIATE_TEST_SUITE_P(Holidays, ResetOffset,
                         ::testing::Values(ResetCase{"NoHoliday", false, Serial(2024, 4, 15)},
                                           ResetCase{"HolidayBefore", true, Serial(2024, 4, 12)}),
                         ByCaseName());

// A negative offset counts business days forward from the period's start, in the reset
// list as in the price: the leg's one offset convention serves both.
TEST(SwapResetDates, ANegativeOffsetCountsForwardAsThePriceDoes)
{
    struct Case
    {
        const char* name;
        bool holiday;  // Thursday 18 April 2024
        double expectedReset;
    } cases[] = {{"NoHoliday", false, Serial(2024, 4, 19)}, {"HolidayAfter", true, Serial(2024, 4, 22)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Leg leg;
        leg.valueDate = leg.settlementDate = Serial(2024, 4, 1);
        leg.effectiveDate = Serial(2024, 1, 17);
        leg.maturityDate = Serial(2025, 1, 17);
        leg.resetFrequency = leg.paymentFrequency = 3;
        leg.resetOffset = -2;
        if (c.holiday)
            leg.holidays->Add(Serial(2024, 4, 18));
        Rows<TResetDateRow> rows(10);
        ResetDates(leg, rows);
        ASSERT_TRUE(rows.ok) << rows.error;
        ASSERT_GE(rows.count, 2);
        EXPECT_EQ(rows.storage[1].RateStartDate, Serial(2024, 4, 17));
        EXPECT_EQ(rows.storage[1].ResetDate, c.expectedReset);

        // Valued on the day before that reset the period's rate is projected, valued on
        // the reset it is the past rate: the price moves between the two days by that
        // coupon only if the price resets on the same day as the list.
        leg.pastRates = Flat(0.10);
        leg.projection = leg.discount = MakeZeroCurve(leg.valueDate);
        Leg before = leg, on = leg;
        before.valueDate = before.settlementDate = c.expectedReset - 1.0;
        on.valueDate = on.settlementDate = c.expectedReset;
        before.resetOffset = on.resetOffset = -2;
        const PriceCall a = FloatingPrice(before);
        const PriceCall b = FloatingPrice(on);
        ASSERT_TRUE(a.ok) << a.error;
        ASSERT_TRUE(b.ok) << b.error;
        // At 10% the fixed coupon is worth far more than the projected one (about 4%).
        EXPECT_GT(b.result.DirtyAmount - a.result.DirtyAmount, 1000000.0 * 0.05 * 0.2);
    }
}

TEST(SwapResetDates, ResetOnTheValueDateIsFixed)
{
    Leg leg;
    leg.effectiveDate = Serial(2024, 1, 17);
    leg.maturityDate = Serial(2025, 1, 17);
    leg.resetFrequency = leg.paymentFrequency = 3;
    leg.valueDate = leg.settlementDate = Serial(2024, 4, 17);  // a reset with offset 0
    Rows<TResetDateRow> rows(10, 1, 1);
    ResetDates(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_GE(rows.count, 2);
    EXPECT_TRUE(rows.Untouched(0));
    const TResetDateRow& first = rows.storage[1];
    EXPECT_EQ(first.ResetDate, leg.valueDate);
    EXPECT_TRUE(first.Fixed);
    EXPECT_FALSE(rows.storage[2].Fixed);
}

// More resets than coupons: each coupon period numbers all of its resets.
TEST(SwapResetDates, NumberResetsByTheirCouponPeriod)
{
    Leg leg;
    leg.valueDate = leg.settlementDate = Serial(2024, 1, 2);
    leg.effectiveDate = Serial(2024, 1, 17);
    leg.maturityDate = Serial(2025, 1, 17);
    leg.resetFrequency = 3;    // quarterly resets
    leg.paymentFrequency = 2;  // semi-annual coupons
    Rows<TResetDateRow> rows(10);
    ResetDates(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(rows.count, 4);
    const int32_t expected[] = {1, 1, 2, 2};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(rows.storage[i].PeriodNumber, expected[i]) << "row " << i;
}

}  // namespace
