// The risk figures of the leg price exports come from valuations on curves shifted by
// one basis point. Whatever way the export reaches them, they must be exactly the
// figures of separate valuations on those curves, leg by leg, for every kind of leg.
#include <functional>

#include <gtest/gtest.h>

#include <tovic/RateCurve.h>

#include "LegTestSupport.h"

using namespace legtest;

namespace
{

// Builds a new curve from the given one, moved by bp basis points, and leaves the original as it
// was. The reference cast throws std::bad_cast for any curve that is not a CZeroCurve, so a case
// cannot put a flat CRate where this test shifts.
BelmundRatePtr Shifted(const BelmundRatePtr& curve, double bp)
{
    return boost::make_shared<CZeroCurve>(dynamic_cast<const CZeroCurve&>(*curve), bp);
}

struct ShiftCase
{
    const char* name;
    bool fixed;
    // Read for floating legs only; a fixed leg's projection follows its discount curve whatever
    // this says.
    bool shiftProjection;
    // Edits a default Leg in place before any curve is shifted; an empty lambda prices the
    // defaults.
    std::function<void(Leg&)> shape;
};

// GoogleTest finds this by argument-dependent lookup, so a failure prints the case name instead of
// raw bytes.
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class ShiftedValuations : public ::testing::TestWithParam<ShiftCase>
{
};

TEST_P(ShiftedValuations, GiveExactlyTheSeparateValuesOnShiftedCurves)
{
    const ShiftCase& c = GetParam();
    Leg leg;
    c.shape(leg);

    // Copied after the shape has run. The copies then receive new curve pointers, so the base leg
    // keeps its unshifted curves.
    Leg up = leg, down = leg;
    up.discount = Shifted(leg.discount, 1.0);
    down.discount = Shifted(leg.discount, -1.0);
    if (c.fixed)
    {
        // A fixed leg forecasts on its one curve.
        up.projection = up.discount;
        down.projection = down.discount;
    }
    else if (c.shiftProjection)
    {
        // Shifted from the leg's own projection, which may differ from its discount curve. Without
        // this branch the projection stays put and only discounting moves.
        up.projection = Shifted(leg.projection, 1.0);
        down.projection = Shifted(leg.projection, -1.0);
    }

    // One call must produce the risk figures itself; the three calls after it are single
    // valuations on the base, up and down curves.
    const PriceCall base = c.fixed ? FixedPrice(leg, true) : FloatingPrice(leg, true, c.shiftProjection);
    const PriceCall plain = c.fixed ? FixedPrice(leg) : FloatingPrice(leg);
    const PriceCall u = c.fixed ? FixedPrice(up) : FloatingPrice(up);
    const PriceCall d = c.fixed ? FixedPrice(down) : FloatingPrice(down);
    ASSERT_TRUE(base.ok && plain.ok && u.ok && d.ok) << base.error << plain.error << u.error << d.error;

    const double v0 = plain.result.DirtyAmount, vu = u.result.DirtyAmount, vd = d.result.DirtyAmount;
    // The convexity below divides by this value.
    ASSERT_NE(v0, 0.0);
    EXPECT_EQ(base.result.DirtyAmount, v0);
    // Half the fall in value from the down curve to the up curve. With 100.05 down and 99.96 up it
    // is 0.045. The comparison is exact, so even a reordered sum in the export could fail here.
    EXPECT_EQ(base.result.PVBP, (vd - vu) * 0.5);
    // The divisor holds one basis point squared, 0.0001 * 0.0001. With 100.05, 100 and 99.96 the
    // second difference is 0.01, giving 10,000.
    EXPECT_EQ(base.result.Convexity, (vd - 2.0 * v0 + vu) / (v0 * 0.00000001));
    // Rules out a match in which both sides are merely zero.
    EXPECT_NE(base.result.PVBP, 0.0);

    // The figures the base valuation captures do not see the shifted ones.
    EXPECT_EQ(base.captured, plain.captured);
    EXPECT_EQ(base.ratio, plain.ratio);
}

void Quarterly(Leg& l) { l.resetFrequency = l.paymentFrequency = 3; }

// Seasoned: fixings before the value date come from the past rates, the next one two
// business days before its period across a holiday.
void Seasoned(Leg& l)
{
    l.valueDate = l.settlementDate = Serial(2025, 7, 9);
    l.pastRates = Flat(0.047);
    l.resetOffset = 2;
    l.businessDayCode = 3;
    l.holidays = boost::make_shared<CDateVector>();
    // For a period starting Monday 15 September 2025, two business days back skip this Friday and
    // land on Wednesday the 10th, not Thursday the 11th.
    l.holidays->Add(Serial(2025, 9, 12));
    l.holidays->Add(Serial(2026, 3, 13));
    // Needs the value date set above, since the curve is built from it.
    const BelmundRatePtr curve = MakeZeroCurve(l.valueDate, 0.034, 0.0007);
    l.projection = l.discount = curve;
}

void Amortising(Leg& l)
{
    // Stepped down on three dates, linear in between.
    boost::shared_ptr<CRateCurve> notional = boost::make_shared<CRateCurve>(CTamberDate(Serial(2024, 3, 1)));
    notional->Add(CTamberDate(Serial(2024, 3, 15)), 1000000.0);
    notional->Add(CTamberDate(Serial(2026, 3, 15)), 600000.0);
    notional->Add(CTamberDate(Serial(2028, 3, 15)), 250000.0);
    l.notional = notional;
}

const ShiftCase kCases[] = {
    {"FloatingSemiAnnual", false, false, [](Leg&) {}},
    {"FloatingShiftProjection", false, true, [](Leg&) {}},
    {"FloatingQuarterlyShiftProjection", false, true, Quarterly},
    {"FloatingQuarterlyResetsSemiAnnualPayments", false, true,
     [](Leg& l) {
         // Two resets fall in each payment period.
         l.resetFrequency = 3;
         l.paymentFrequency = 2;
     }},
    {"FloatingSeasonedWithResetOffset", false, true, Seasoned},
    {"FloatingSeasonedDiscountOnly", false, false, Seasoned},
    {"FloatingBuiltForward", false, true, [](Leg& l) { l.buildForward = true; }},
    {"FloatingMarginAndSeparateCurves", false, true,
     [](Leg& l) {
         l.margin = Flat(0.0025);
         l.projection = MakeZeroCurve(l.valueDate, 0.036, 0.0004);
     }},
    {"FloatingNoPrincipalFlows", false, true, [](Leg& l) { l.notionalPayment = 0; }},
    {"FloatingInitialExchange", false, true, [](Leg& l) { l.notionalPayment = 3; }},
    {"FloatingAmortising", false, true, Amortising},
    {"FloatingShortFirstStub", false, true, [](Leg& l) { l.firstCouponDate = Serial(2024, 6, 17); }},
    {"FloatingLongLastStub", false, true,
     [](Leg& l) {
         // Fifteen months remain from here to maturity, more than two semi-annual periods.
         l.penultimateCouponDate = Serial(2028, 3, 15);
         l.maturityDate = Serial(2029, 6, 15);
     }},
    {"FloatingFirstStubPassed", false, true,
     [](Leg& l) {
         l.firstCouponDate = Serial(2024, 6, 17);
         // Valuation falls after the first coupon date, so the stub is already over; the curve is
         // rebuilt from the new date.
         l.valueDate = l.settlementDate = Serial(2025, 1, 8);
         l.projection = l.discount = MakeZeroCurve(l.valueDate);
     }},
    {"FixedSemiAnnual", true, false, [](Leg&) {}},
    {"FixedUnequalCoupons", true, false,
     [](Leg& l) {
         l.equalCoupons = false;
         l.businessDayCode = 3;
     }},
    {"FixedSeasoned", true, false, Seasoned},
    {"FixedQuarterlyBuiltForward", true, false,
     [](Leg& l) {
         Quarterly(l);
         l.buildForward = true;
     }},
    {"FixedInitialExchange", true, false, [](Leg& l) { l.notionalPayment = 3; }},
    {"FixedAmortising", true, false, Amortising},
    {"FixedZeroRate", true, false, [](Leg& l) { l.couponRate = Flat(0.0); }},
    {"FixedShortFirstStub", true, false, [](Leg& l) { l.firstCouponDate = Serial(2024, 6, 17); }},
    {"FixedShortLastStub", true, false,
     [](Leg& l) {
         // Four months to maturity, shorter than a semi-annual period.
         l.penultimateCouponDate = Serial(2028, 9, 15);
         l.maturityDate = Serial(2029, 1, 15);
     }},
};

// GoogleTest requires the generated names to be unique and free of spaces and punctuation, which a
// new case must respect.
INSTANTIATE_TEST_SUITE_P(Legs, ShiftedValuations, ::testing::ValuesIn(kCases), ByCaseName());

}  // namespace
