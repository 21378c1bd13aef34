// NotionalPayment across every export that takes it: the principal flows of codes 2
// and 3 against a hand discounting of the notional on a flat curve, for every shape
// of schedule (no stub, first stubs, short and long last stubs, a last stub whose
// quasi-coupon dates fall on maturity), built backward and forward.
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <tovic/RateCurve.h>

#include "LegTestSupport.h"
#include "belmund/SwapInputs.h"

using namespace legtest;

namespace
{

// The test's curve: 4% annually compounded on actual/365, as CRate(0.04) discounts.
constexpr double kZ = 0.04;
double HandDF(double from, double to) { return std::pow(1.0 + kZ, -(to - from) / 365.0); }

// A quarterly leg of 1,000,000 from 15 March 2024 to 15 March 2029 (serials 45366 to
// 47192), unadjusted dates, valued on 1 March 2024, before the effective date.
struct Shape
{
    const char* name;
    double firstCoupon;
    double penultimate;
    bool onTheFifteenth;  // every coupon date, built either way, is a 15th
    // Other dates and a business-day code moving them, for the shapes whose principal
    // is paid on adjusted dates.
    double effective = 45366.0;
    double maturity = 47192.0;
    int32_t businessDay = 1;
};

const Shape kShapes[] = {
    {"NoStub", 0.0, 0.0, true},
    // The reported leg: two quarters from the penultimate date, maturity a quasi date.
    {"LongLastStubOnGrid", 0.0, 47011.0, true},
    {"LongLastStub", 0.0, Serial(2028, 10, 4), false},
    // One quarter from the penultimate date to maturity: a regular final period.
    {"LastStubOfOnePeriod", 0.0, Serial(2028, 12, 15), true},
    {"ShortLastStub", 0.0, Serial(2029, 1, 20), false},
    {"ShortFirstStub", Serial(2024, 5, 1), 0.0, false},
    {"LongFirstStub", Serial(2024, 8, 1), 0.0, false},
    {"LongFirstStubOnGrid", Serial(2024, 9, 15), 0.0, true},
    {"BothStubs", Serial(2024, 5, 1), 47011.0, false},
};

// A notional of 1,000,000 until 14 March 2026 and 600,000 from 15 March 2026, a
// coupon date of the legs that keep the 15th: a fall of 400,000 there.
BelmundRatePtr SteppedNotional()
{
    boost::shared_ptr<CRateCurve> n = boost::make_shared<CRateCurve>(CTamberDate(Serial(2024, 3, 1)));
    n->Add(CTamberDate(Serial(2026, 3, 14)), 1000000.0);
    n->Add(CTamberDate(Serial(2026, 3, 15)), 600000.0);
    return n;
}

struct Terms
{
    Shape shape;
    bool buildForward;
    bool stepped;
    int32_t notionalPayment;
};

Leg LegOf(const Terms& t)
{
    Leg l;
    l.valueDate = l.settlementDate = Serial(2024, 3, 1);
    l.effectiveDate = t.shape.effective;
    l.maturityDate = t.shape.maturity;
    l.businessDayCode = t.shape.businessDay;
    l.firstCouponDate = t.shape.firstCoupon;
    l.penultimateCouponDate = t.shape.penultimate;
    l.resetFrequency = l.paymentFrequency = 3;
    l.buildForward = t.buildForward;
    l.notionalPayment = t.notionalPayment;
    l.notional = t.stepped ? SteppedNotional() : Flat(1000000.0);
    l.projection = l.discount = Flat(kZ);
    l.pastRates = Flat(0.045);
    return l;
}

double SumOfPresentValues(const Rows<TLegCashflowRow>& rows)
{
    double sum = 0.0;
    for (int32_t i = 0; i < rows.count; ++i)
        sum += rows.storage[static_cast<std::size_t>(i)].PresentValue;
    return sum;
}

// The value of one leg of a family under the terms; false with the message on failure.
typedef std::function<bool(const Terms&, double&, std::string&)> Valuer;

bool FloatingPriceValue(const Terms& t, double& v, std::string& e)
{
    const PriceCall p = FloatingPrice(LegOf(t));
    v = p.result.DirtyAmount;
    e = p.error;
    return p.ok;
}

bool FixedPriceValue(const Terms& t, double& v, std::string& e)
{
    const PriceCall p = FixedPrice(LegOf(t));
    v = p.result.DirtyAmount;
    e = p.error;
    return p.ok;
}

bool FloatingMapValue(const Terms& t, double& v, std::string& e)
{
    Rows<TLegCashflowRow> rows(60);
    FloatingCFM(LegOf(t), rows);
    v = SumOfPresentValues(rows);
    e = rows.error;
    return rows.ok;
}

bool FixedMapValue(const Terms& t, double& v, std::string& e)
{
    Rows<TLegCashflowRow> rows(60);
    FixedCFM(LegOf(t), rows);
    v = SumOfPresentValues(rows);
    e = rows.error;
    return rows.ok;
}

// The knock-out legs with a level far above every rate: nothing is knocked out.
bool KnockoutFloatingValue(const Terms& t, double& v, std::string& e)
{
    const Leg l = LegOf(t);
    char text[kBelmundErrorTextSize] = {};
    double recorded = 0.0;
    BondPriceResult r = {};
    const bool ok = KnockoutFloatingLegPrice(
        l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate, l.penultimateCouponDate, l.maturityDate,
        3, 3, l.notionalPayment, Basis_Act_365F, l.businessDayCode, 0, Flat(0.001), l.notional, l.pastRates,
        l.projection,
        l.discount, Flat(1.0), l.holidays, l.buildForward, false, false, &recorded, &r, text);
    v = r.DirtyAmount;
    e = text;
    return ok;
}

bool KnockoutFixedValue(const Terms& t, double& v, std::string& e)
{
    const Leg l = LegOf(t);
    char text[kBelmundErrorTextSize] = {};
    double annuity = 0.0, ratio = 0.0;
    BondPriceResult r = {};
    const bool ok = KnockoutFixedLegPrice(
        l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate, l.penultimateCouponDate, l.maturityDate,
        3, 3, l.notionalPayment, Basis_Act_365F, l.businessDayCode, l.buildForward, false, Flat(0.045), Flat(0.001),
        l.notional,
        l.pastRates, l.projection, l.discount, Flat(1.0), l.holidays, &annuity, &ratio, &r, text);
    v = r.DirtyAmount;
    e = text;
    return ok;
}

// The same 4% as a zero curve from the settlement date: the knock-out floating map
// writes its initial-exchange row only when it discounts on a zero curve.
BelmundRatePtr FlatZeroCurve(double baseDate)
{
    boost::shared_ptr<CZeroCurve> curve = boost::make_shared<CZeroCurve>(
        CTamberDate(baseDate), boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    curve->SetInterpolateDiscountFactors(false);
    curve->Add(CZeroCurveRow(0, kZ, true));
    curve->Add(CZeroCurveRow(365 * 10, kZ, true));
    return curve;
}

bool KnockoutFloatingMapValue(const Terms& t, double& v, std::string& e)
{
    Leg l = LegOf(t);
    l.discount = FlatZeroCurve(l.settlementDate);
    Rows<TLegCashflowRow> rows(60);
    char text[kBelmundErrorTextSize] = {};
    rows.ok = KnockoutFloatingLegCFM(l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate,
                                     l.penultimateCouponDate, l.maturityDate, 3, 3, l.notionalPayment,
                                     Basis_Act_365F, l.businessDayCode, l.buildForward, Flat(0.001), l.notional,
                                     l.pastRates,
                                     l.projection, l.discount, Flat(1.0), l.holidays, &rows.buffer, &rows.count,
                                     text);
    v = SumOfPresentValues(rows);
    e = text;
    return rows.ok;
}

bool KnockoutFixedMapValue(const Terms& t, double& v, std::string& e)
{
    const Leg l = LegOf(t);
    Rows<TLegCashflowRow> rows(60);
    char text[kBelmundErrorTextSize] = {};
    rows.ok = KnockoutFixedLegCFM(l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate,
                                  l.penultimateCouponDate, l.maturityDate, 3, 3, l.notionalPayment, Basis_Act_365F,
                                  l.businessDayCode, l.buildForward, Flat(0.045), Flat(0.001), l.notional, l.pastRates,
                                  l.projection, l.discount, Flat(1.0), l.holidays, &rows.buffer, &rows.count, text);
    v = SumOfPresentValues(rows);
    e = text;
    return rows.ok;
}

// A swap-definition leg of the same terms.
SwapDefinitionPtr DefinitionOf(const Terms& t, bool fixed)
{
    const Leg l = LegOf(t);
    auto c = boost::make_shared<CommonParameters>();
    c->DateGenerationFromStart = t.buildForward;
    c->AdjustCouponDates = false;
    c->EffectiveDate = static_cast<int32_t>(l.effectiveDate);
    c->FirstCouponDate = static_cast<int32_t>(l.firstCouponDate);
    c->PenultimateCouponDate = static_cast<int32_t>(l.penultimateCouponDate);
    c->MaturityDate = static_cast<int32_t>(l.maturityDate);
    c->ResetFrequency = c->PaymentFrequency = 3;
    c->NotionalPayment = t.notionalPayment;
    c->AccrualBasis = Basis_Act_365F;
    c->BusinessDayConvention = l.businessDayCode;
    c->NotionalSchedule = l.notional;
    c->ZeroCurve = Flat(kZ);
    c->ExchangeRateCurve = Flat(1.0);
    c->Holidays = boost::make_shared<CDateVector>();
    auto d = boost::make_shared<SwapDefinition>();
    d->Common = c;
    d->IsFixed = fixed;
    if (fixed)
    {
        d->FixedLeg = boost::make_shared<FixedLegParameters>();
        d->FixedLeg->EqualCoupons = true;
        d->FixedLeg->CouponRate = Flat(0.045);
    }
    else
    {
        d->FloatingLeg = boost::make_shared<FloatingLegParameters>();
        d->FloatingLeg->ResetBasis = Basis_Act_365F;
        d->FloatingLeg->ResetOffset = 0;
        d->FloatingLeg->Margins = Flat(0.001);
        d->FloatingLeg->PastResetRates = Flat(0.045);
        d->FloatingLeg->ForecastCurve = Flat(kZ);
    }
    return d;
}

bool DefinitionValue(const Terms& t, bool fixed, double& v, std::string& e)
{
    const int32_t s = static_cast<int32_t>(Serial(2024, 3, 1));
    char text[kBelmundErrorTextSize] = {};
    double annuity = 0.0, ratio = 0.0, floating = 0.0;
    BondPriceResult r = {};
    const bool ok = SwapLegValue(s, s, DefinitionOf(t, fixed), &annuity, &ratio, &floating, &r, text);
    v = r.DirtyAmount;
    e = text;
    return ok;
}

bool DefinitionMapValue(const Terms& t, bool fixed, double& v, std::string& e)
{
    const int32_t s = static_cast<int32_t>(Serial(2024, 3, 1));
    std::vector<TSwapMapRow> rows(60);
    TRowBuffer buffer = {rows.data(), 60};
    int32_t count = 0;
    char text[kBelmundErrorTextSize] = {};
    const bool ok = SwapMap(s, s, DefinitionOf(t, fixed), &buffer, &count, text);
    v = 0.0;
    for (int32_t i = 0; i < count; ++i)
        v += rows[static_cast<std::size_t>(i)].PresentValue;
    e = text;
    return ok;
}

struct Family
{
    const char* name;
    Valuer value;
};

const std::vector<Family>& Families()
{
    static const std::vector<Family> families = {
        {"FloatingLegPrice", FloatingPriceValue},
        {"FixedLegPrice", FixedPriceValue},
        {"FloatingLegCFM", FloatingMapValue},
        {"FixedLegCFM", FixedMapValue},
        {"KnockoutFloatingLegPrice", KnockoutFloatingValue},
        {"KnockoutFixedLegPrice", KnockoutFixedValue},
        {"KnockoutFloatingLegCFM", KnockoutFloatingMapValue},
        {"KnockoutFixedLegCFM", KnockoutFixedMapValue},
        {"SwapLegValueFixed", [](const Terms& t, double& v, std::string& e) { return DefinitionValue(t, true, v, e); }},
        {"SwapLegValueFloating",
         [](const Terms& t, double& v, std::string& e) { return DefinitionValue(t, false, v, e); }},
        {"SwapMapFixed", [](const Terms& t, double& v, std::string& e) { return DefinitionMapValue(t, true, v, e); }},
        {"SwapMapFloating",
         [](const Terms& t, double& v, std::string& e) { return DefinitionMapValue(t, false, v, e); }},
    };
    return families;
}

// The principal flows differ only by their discounted amounts; the coupons are the
// same figures in every code, so the differences hold to far below a cent.
constexpr double kTolerance = 1e-6;

struct NotionalCase
{
    std::string name;
    Shape shape;
    bool buildForward;
    bool stepped;
};

std::vector<NotionalCase> Cases()
{
    std::vector<NotionalCase> cases;
    for (const Shape& s : kShapes)
        for (bool forward : {false, true})
        {
            const std::string name = std::string(s.name) + (forward ? "Forward" : "Backward");
            cases.push_back({name, s, forward, false});
            // The stepped notional falls on a coupon date only where the grid keeps
            // the 15th (elsewhere its fall is paid on the next coupon date).
            if (s.onTheFifteenth)
                cases.push_back({name + "Amortising", s, forward, true});
        }
    return cases;
}

class NotionalPayment : public ::testing::TestWithParam<NotionalCase>
{
};

TEST_P(NotionalPayment, PaysThePrincipalOfItsCode)
{
    const NotionalCase& c = GetParam();
    const double s = Serial(2024, 3, 1), effective = 45366.0, maturity = 47192.0;
    // Code 2: every fall of the face value at its payment date, the face value left at
    // maturity included. Code 3: the face value also paid out on the effective date.
    const double repaid = c.stepped ? 400000.0 * HandDF(s, Serial(2026, 3, 15)) + 600000.0 * HandDF(s, maturity)
                                    : 1000000.0 * HandDF(s, maturity);
    const double paidOut = 1000000.0 * HandDF(s, effective);

    for (const Family& f : Families())
    {
        SCOPED_TRACE(f.name);
        double v[4] = {};
        for (int32_t code = 1; code <= 3; ++code)
        {
            std::string error;
            ASSERT_TRUE(f.value(Terms{c.shape, c.buildForward, c.stepped, code}, v[code], error)) << error;
        }
        EXPECT_NEAR(v[2] - v[1], repaid, kTolerance);
        EXPECT_NEAR(v[3] - v[2], -paidOut, kTolerance);
        // Any other code is a notional only, as 1.
        for (int32_t other : {0, 4, -1, INT_MIN})
        {
            double x = 0.0;
            std::string error;
            ASSERT_TRUE(f.value(Terms{c.shape, c.buildForward, c.stepped, other}, x, error)) << error;
            EXPECT_DOUBLE_EQ(x, v[1]) << "code " << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Schedules, NotionalPayment, ::testing::ValuesIn(Cases()), ByCaseName());

// Dates a business-day convention moves: the face value is paid out on the effective date
// and repaid at maturity as the convention adjusts them, the days the first period starts
// and the last one ends (and a swap's other leg exchanges on).
struct AdjustedCase
{
    std::string name;
    Shape shape;
    bool buildForward;
    double paidOutOn, repaidOn;
};

std::vector<AdjustedCase> AdjustedCases()
{
    Shape ontoMaturity{"", 0.0, 0.0, false, Serial(2025, 2, 7), Serial(2026, 2, 9), 2};
    Shape saturday{"", 0.0, 0.0, false, Serial(2024, 5, 11), Serial(2026, 6, 1), 2};
    Shape saturdayPreceding = saturday;
    saturdayPreceding.businessDay = 4;
    Shape saturdayWithStub = saturday;
    saturdayWithStub.firstCoupon = Serial(2024, 7, 1);
    return {
        // Built forward from Friday 7 February 2025, the last quarterly date, Saturday 7
        // February 2026, moves onto the maturity, Monday the 9th: the repayment must not
        // vanish with the stub of no day left after it.
        {"LastRegularDateOntoMaturity", ontoMaturity, true, Serial(2025, 2, 7), Serial(2026, 2, 9)},
        {"LastRegularDateOntoMaturityBackward", ontoMaturity, false, Serial(2025, 2, 7), Serial(2026, 2, 9)},
        // Effective on Saturday 11 May 2024: out on Monday the 13th, or Friday the 10th
        // under preceding.
        {"SaturdayEffective", saturday, false, Serial(2024, 5, 13), Serial(2026, 6, 1)},
        {"SaturdayEffectiveForward", saturday, true, Serial(2024, 5, 13), Serial(2026, 6, 1)},
        {"SaturdayEffectivePreceding", saturdayPreceding, false, Serial(2024, 5, 10), Serial(2026, 6, 1)},
        {"SaturdayEffectiveShortFirstStub", saturdayWithStub, true, Serial(2024, 5, 13), Serial(2026, 6, 1)},
    };
}

class NotionalPaymentOnAdjustedDates : public ::testing::TestWithParam<AdjustedCase>
{
};

TEST_P(NotionalPaymentOnAdjustedDates, PaysThePrincipalOnTheAdjustedDates)
{
    const AdjustedCase& c = GetParam();
    const double s = Serial(2024, 3, 1);
    for (const Family& f : Families())
    {
        SCOPED_TRACE(f.name);
        double v[4] = {};
        for (int32_t code = 1; code <= 3; ++code)
        {
            std::string error;
            ASSERT_TRUE(f.value(Terms{c.shape, c.buildForward, false, code}, v[code], error)) << error;
        }
        EXPECT_NEAR(v[2] - v[1], 1000000.0 * HandDF(s, c.repaidOn), kTolerance);
        EXPECT_NEAR(v[3] - v[2], -1000000.0 * HandDF(s, c.paidOutOn), kTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Schedules, NotionalPaymentOnAdjustedDates, ::testing::ValuesIn(AdjustedCases()),
                         ByCaseName());

// The cash-flow map of the reported leg: the final row pays its coupon and the
// notional at maturity, and its period is the whole long last period it accrued over,
// from the penultimate date (its quasi-coupon period folded in), not from the last
// quasi-coupon date nor from maturity.
TEST(NotionalPaymentMap, LongLastStubOnGridRepaysAtMaturity)
{
    Leg l = LegOf(Terms{kShapes[1], false, false, 2});
    Rows<TLegCashflowRow> rows(60);
    FloatingCFM(l, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_GT(rows.count, 0);
    const TLegCashflowRow& last = rows.storage[static_cast<std::size_t>(rows.count - 1)];
    EXPECT_EQ(last.PaymentDate, 47192.0);
    EXPECT_EQ(last.AccrualStart, Serial(2028, 9, 15));
    EXPECT_EQ(last.FaceValue, 1000000.0);
    EXPECT_NEAR(last.CashFlow - last.CouponAmount, 1000000.0, 1e-9);
    EXPECT_NEAR(last.PresentValue, last.CashFlow * HandDF(l.settlementDate, 47192.0), 1e-6);
}

}  // namespace
