// FindSwapLeg: the solve for an unknown leg's coupon rate or margin, checked by
// repricing the solved leg through SwapLegValue, and its failures.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "SwapDefinitionTestSupport.h"

using namespace swapdeftest;

namespace
{

const char kSolveFailed[] = "Error - unable to solve for the swap value.  Are the input parameters reasonable?";

// Value and settlement on Monday 15 January 2024, a two-year semi-annual swap that
// starts on the same day.
class LegSolve : public ::testing::Test
{
protected:
    void SetUp() override
    {
        terms.effective = Serial(2024, 1, 15);
        terms.maturity = Serial(2026, 1, 15);
        terms.notionalPayment = 2;
        valueDate = Serial(2024, 3, 4);
        settlementDate = Serial(2024, 3, 6);
    }

    double CleanValue(const SwapDefinitionPtr& leg) const
    {
        const LegValue v = ValueLeg(valueDate, settlementDate, leg);
        EXPECT_TRUE(v.ok) << v.error;
        return v.price.CleanAmount;
    }

    struct SolveResult
    {
        bool ok;
        std::string error;
        double result;
    };

    SolveResult Solve(const SwapDefinitionPtr& unknown, double known, double target, bool payLegKnown) const
    {
        SolveResult r = {false, "", -999.0};
        char error[kErrorBufferSize] = {};
        r.ok = FindSwapLeg(valueDate, settlementDate, unknown, known, target, payLegKnown, &r.result, error);
        r.error = error;
        return r;
    }

    LegTerms terms;
    int32_t valueDate = 0;
    int32_t settlementDate = 0;
};

struct SolveCase
{
    bool payLegKnown;
    double target;
};

const SolveCase kSolveCases[] = {{true, 0.0}, {true, 12500.0}, {false, 0.0}, {false, -40000.0}, {false, 3000.0}};

// Received less paid: with the known leg paid, unknown - known; received, known - unknown.
double SwapValue(bool payLegKnown, double unknown, double known)
{
    return payLegKnown ? unknown - known : known - unknown;
}

TEST_F(LegSolve, FixedRateRepricesToTheTarget)
{
    const double known = CleanValue(FloatingDefinition(terms, 0.001, 0.035, 0.045));
    for (const SolveCase& c : kSolveCases)
    {
        SCOPED_TRACE(testing::Message() << "payLegKnown " << c.payLegKnown << " target " << c.target);
        const SolveResult solved = Solve(FixedDefinition(terms, 0.05), known, c.target, c.payLegKnown);
        ASSERT_TRUE(solved.ok) << solved.error;
        EXPECT_LT(std::fabs(solved.result), 0.2);  // a fraction, not per cent
        const double repriced = CleanValue(FixedDefinition(terms, solved.result));
        EXPECT_NEAR(SwapValue(c.payLegKnown, repriced, known), c.target, 1e-8);
    }
}

TEST_F(LegSolve, FloatingMarginComesBackInBasisPoints)
{
    const double known = CleanValue(FixedDefinition(terms, 0.048));
    for (const SolveCase& c : kSolveCases)
    {
        SCOPED_TRACE(testing::Message() << "payLegKnown " << c.payLegKnown << " target " << c.target);
        const SolveResult solved = Solve(FloatingDefinition(terms, 0.0, 0.035, 0.045), known, c.target,
                                         c.payLegKnown);
        ASSERT_TRUE(solved.ok) << solved.error;
        const double repriced = CleanValue(FloatingDefinition(terms, solved.result / 10000.0, 0.035, 0.045));
        EXPECT_NEAR(SwapValue(c.payLegKnown, repriced, known), c.target, 1e-8);
    }
}

TEST_F(LegSolve, FloatingMarginRecoversTheMarginThatMadeTheKnownValue)
{
    // The known value is the leg's own value at a margin of 25 bp: the solve at target
    // 0 must find 25, not 0.0025.
    const double known = CleanValue(FloatingDefinition(terms, 0.0025, 0.035, 0.045));
    const SolveResult solved = Solve(FloatingDefinition(terms, 0.0, 0.035, 0.045), known, 0.0, true);
    ASSERT_TRUE(solved.ok) << solved.error;
    EXPECT_NEAR(solved.result, 25.0, 1e-6);
}

TEST_F(LegSolve, FixedRateAgainstAHandComputedAnnuity)
{
    // No notional flows, settlement on the effective date (nothing accrued), equal
    // semi-annual coupons R/2 * N on 15 Jul 2024, 15 Jan 2025, 15 Jul 2025 and
    // 15 Jan 2026, discounted at 4 % annual on actual/365: D = 1.04^-(days/365) with
    // 182, 366, 547 and 731 days from 15 Jan 2024. The clean value is R/2 * N * sum(D),
    // so the rate that makes it K is R = 2K / (N * sum(D)).
    terms.notionalPayment = 1;
    valueDate = settlementDate = terms.effective;
    const double sumD = std::pow(1.04, -182.0 / 365.0) + std::pow(1.04, -366.0 / 365.0) +
                        std::pow(1.04, -547.0 / 365.0) + std::pow(1.04, -731.0 / 365.0);
    const double known = 100000.0;
    const SolveResult solved = Solve(FixedDefinition(terms, 0.05), known, 0.0, true);
    ASSERT_TRUE(solved.ok) << solved.error;
    EXPECT_NEAR(solved.result, 2.0 * known / (1000000.0 * sumD), 1e-12);
}

TEST_F(LegSolve, ASolveThatCannotReachTheTargetIsAnError)
{
    // A zero notional makes the leg worth nothing at every rate: no rate gives 1.0.
    terms.notional = 0.0;
    const SolveResult solved = Solve(FixedDefinition(terms, 0.05), 0.0, 1.0, true);
    EXPECT_FALSE(solved.ok);
    EXPECT_EQ(solved.error, kSolveFailed);
    EXPECT_EQ(solved.result, -999.0);

    const SolveResult floating = Solve(FloatingDefinition(terms, 0.0, 0.03, 0.04), 0.0, 1.0, false);
    EXPECT_FALSE(floating.ok);
    EXPECT_EQ(floating.error, kSolveFailed);
}

TEST_F(LegSolve, ErrorsBeforeTheSolveKeepTheirOwnMessages)
{
    // End-of-month convention with a weekly frequency.
    terms.businessDay = 6;
    terms.paymentFrequency = 5;
    const SolveResult eom = Solve(FixedDefinition(terms, 0.05), 0.0, 0.0, true);
    EXPECT_FALSE(eom.ok);
    EXPECT_EQ(eom.error,
              "Error - The End Of Month business day conventions cannot be used when the frequency is greater "
              "than monthly");

    const SolveResult none = Solve(SwapDefinitionPtr(), 0.0, 0.0, true);
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.error.find("Error - "), std::string::npos);
    EXPECT_NE(none.error, kSolveFailed);

    auto incomplete = FixedDefinition(LegTerms(), 0.05);
    incomplete->FixedLeg.reset();
    const SolveResult missing = Solve(incomplete, 0.0, 0.0, true);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error, kSolveFailed);
}

}  // namespace

namespace
{

// The valuation window opens one payment period before the settlement for a fixed
// leg, and at the earlier of one payment and one reset period for a floating leg; a
// map lists the coupons from there on. Quarterly payments from 15 Jan 2024 and a
// settlement on 3 Jun 2024: three months back is 3 Mar 2024, six months 3 Dec 2023, so
// only the six-month window holds the coupon of 15 Jan 2024.
TEST(SwapPeriodStartTest, AFloatingLegLooksBackToTheEarlierOfItsTwoPeriods)
{
    LegTerms terms;
    terms.effective = Serial(2023, 10, 15);
    terms.maturity = Serial(2025, 10, 15);
    terms.paymentFrequency = kQuarterly;
    const int32_t settlement = Serial(2024, 6, 3);

    const MapResult fixed = CallSwapMap(settlement, settlement, FixedDefinition(terms, 0.05), 20, 21);
    ASSERT_TRUE(fixed.ok) << fixed.error;
    ASSERT_GT(fixed.count, 0);
    EXPECT_EQ(fixed.rows[0].PaymentDate, Serial(2024, 4, 15));

    terms.resetFrequency = kSemiAnnual;
    const MapResult floating =
        CallSwapMap(settlement, settlement, FloatingDefinition(terms, 0.0, 0.03, 0.04), 20, 21);
    ASSERT_TRUE(floating.ok) << floating.error;
    ASSERT_GT(floating.count, 0);
    EXPECT_EQ(floating.rows[0].PaymentDate, Serial(2024, 1, 15));
}

}  // namespace

namespace
{

// The coupon periods of a definition are laid unadjusted unless the definition asks
// for its business-day convention; payments always roll by the leg's own convention.
// 15 Jun 2024 is a Saturday, rolled to Monday 17 June by the following convention
// (code 2): the first coupon accrues 183 days from 15 Dec 2023 unadjusted, 185 days
// adjusted, at 5 % of 1,000,000 on actual/365.
TEST(SwapDefinitionLegsTest, CouponPeriodsFollowTheAdjustFlag)
{
    struct Case
    {
        bool adjust;
        double days;
    };
    const Case cases[] = {{false, 183.0}, {true, 185.0}};
    for (const Case& c : cases)
    {
        LegTerms terms;
        terms.effective = Serial(2023, 12, 15);
        terms.maturity = Serial(2025, 12, 15);
        terms.businessDay = 2;
        SwapDefinitionPtr leg = FixedDefinition(terms, 0.05, false);
        leg->Common->AdjustCouponDates = c.adjust;
        const int32_t settlement = Serial(2024, 1, 3);
        const MapResult map = CallSwapMap(settlement, settlement, leg, 20, 21);
        ASSERT_TRUE(map.ok) << map.error;
        ASSERT_GT(map.count, 0);
        EXPECT_EQ(map.rows[0].PaymentDate, Serial(2024, 6, 17));
        EXPECT_NEAR(map.rows[0].CouponAmount, 0.05 * 1e6 * c.days / 365.0, 1e-6) << "adjust " << c.adjust;
    }
}

}  // namespace
