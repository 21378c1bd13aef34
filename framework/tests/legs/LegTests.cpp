// Swap legs made by the leg makers, valued by the leg calculators; the
// floating-rate note's calculators and its discount-margin solve.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/TamberError.h>
#include <tovic/ZeroCurve.h>
#include "framework/DateUtil.h"
#include "framework/legs/FRN.h"
#include "framework/legs/FRNCalculators.h"
#include "framework/legs/LegCalculators.h"
#include "framework/legs/LegFactory.h"
#include "framework/legs/PaymentBehaviours.h"
#include "framework/legs/FloatingCouponAmountCalculators.h"
#include "framework/legs/LegValuation.h"

#include "LegTestCurves.h"

void PrintTo(const CTamberDate& d, std::ostream* os);

namespace {

using legtest::D;
using legtest::Flat;
using legtest::SwapFrequency;
using legtest::Basis;
using legtest::Convention;
using legtest::SetBases;

const double kNotional = 1000000.0;
const int32_t kSemiAnnual = 2;
const int32_t kNoAdjustment = 1;
const int32_t kAct365 = Basis_Act_365F;

// Zero curve rows (day index, annual actual/365 zero rate), read linearly in rates.
const std::pair<int32_t, double> kRows[] = {{0, 0.020}, {365, 0.025}, {1095, 0.030}, {1825, 0.033}, {3650, 0.036}};

boost::shared_ptr<CZeroCurve> MakeCurve(const CTamberDate& base)
{
    boost::shared_ptr<CZeroCurve> c(
        new CZeroCurve(base, boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation())));
    c->SetInterpolateDiscountFactors(false);
    for (const auto& r : kRows)
        c->Add(CZeroCurveRow(r.first, r.second, true));
    return c;
}

// The curve's discount factor from its base date worked out by hand.
double HandDiscountFactor(const CTamberDate& base, const CTamberDate& date)
{
    const int32_t d = date.GetWholeSerial() - base.GetWholeSerial();
    double r = kRows[0].second;
    for (size_t i = 0; i + 1 < sizeof(kRows) / sizeof(kRows[0]); ++i)
        if (d >= kRows[i].first && d <= kRows[i + 1].first)
            r = kRows[i].second + (kRows[i + 1].second - kRows[i].second) * (d - kRows[i].first) /
                                      double(kRows[i + 1].first - kRows[i].first);
    return std::pow(1.0 + r, -d / 365.0);
}

CTamberDate AddMonthsTo(const CTamberDate& d, int months)
{
    int m = d.GetMonth() - 1 + months;
    return CTamberDate(d.GetYear() + m / 12, m % 12 + 1, d.GetDay());
}

void ExpectRelative(double actual, double expected, double tolerance)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << "relative error "
                                                                   << (actual - expected) / expected;
}

double LegValue(const FRNPtr& leg, const CTamberDate& valueDate, const CTamberDate& settlementDate)
{
    BondPriceResult r;
    leg->Calculate(r, valueDate, settlementDate, 0.0, 2);
    return r.DirtyAmount;
}

// The terms most legs here share: valued and settled on `value`, built at once,
// semi-annual and unadjusted, the notional repaid at maturity, Act/365 throughout.
template <class TTerms>
TTerms BaseTerms(double value, double effective, double maturity)
{
    TTerms terms;
    terms.ValueDate = value;
    terms.SettlementDate = value;
    terms.EffectiveDate = effective;
    terms.MaturityDate = maturity;
    terms.BuildNow = true;
    terms.ResetFrequency = SwapFrequency(kSemiAnnual);
    terms.PaymentFrequency = SwapFrequency(kSemiAnnual);
    terms.NotionalPayment = 2;
    terms.BusinessDayConvention = Convention(kNoAdjustment, terms.Holidays);
    terms.NotionalSchedule = Flat(kNotional);
    return terms;
}

// A 4% fixed leg on a flat 3% curve, in the home currency.
TFixedLegTerms BaseFixedTerms(double value, double effective, double maturity)
{
    TFixedLegTerms terms = BaseTerms<TFixedLegTerms>(value, effective, maturity);
    terms.ResetBasis = terms.AccrualBasis = Basis(kAct365);
    terms.CouponBasis = Basis(kAct365);
    terms.YieldBasis = Basis(kAct365);
    terms.CouponRate = Flat(0.04);
    terms.Curve = Flat(0.03);
    terms.ExchangeRate = Flat(1.0);
    return terms;
}

// The rate sources of the floating and knock-out legs: no margin, past rates at 1%,
// projected and discounted on flat 2% curves.
template <class TTerms>
TTerms WithFloatingSources(TTerms terms)
{
    terms.PastRates = Flat(0.01);
    terms.ProjectionCurve = Flat(0.02);
    terms.CouponMargin = Flat(0.0);
    terms.DiscountCurve = Flat(0.02);
    return terms;
}

// A floating leg on those sources, in the home currency.
TFloatingLegTerms BaseFloatingTerms(double value, double effective, double maturity)
{
    TFloatingLegTerms terms = WithFloatingSources(BaseTerms<TFloatingLegTerms>(value, effective, maturity));
    terms.ResetBasis = Basis(kAct365);
    terms.AccrualBasis = Basis(kAct365);
    terms.CouponBasis = Basis(kAct365);
    terms.YieldBasis = Basis(kAct365);
    terms.ExchangeRate = Flat(1.0);
    return terms;
}

// A knock-out leg on the same sources, knocked out at 5%.
TKnockoutLegTerms BaseKnockoutTerms(double value, double effective, double maturity)
{
    TKnockoutLegTerms terms = WithFloatingSources(BaseTerms<TKnockoutLegTerms>(value, effective, maturity));
    SetBases(terms, kAct365, kAct365, kAct365, kAct365);
    terms.KnockoutLevel = Flat(0.05);
    return terms;
}

// ---------------------------------------------------------------------------
// Fixed leg: 5 years semi-annual, 4%, NotionalPayment 2.

struct FixedLeg {
    const CTamberDate value = D(2020, 1, 15);
    const CTamberDate effective = D(2020, 1, 15);
    const CTamberDate maturity = D(2025, 1, 15);
    const double rate = 0.04;

    FRNPtr Make(const boost::shared_ptr<IRate>& exchange, int32_t notionalPayment = 2,
                const CTamberDate& settlement = D(2020, 1, 15))
    {
        FRNPtr leg(new CFRN());
        TFixedLegTerms legTerms =
            BaseFixedTerms(std::min(value, settlement).GetSerial(), effective.GetSerial(), maturity.GetSerial());
        legTerms.SettlementDate = settlement.GetSerial();
        legTerms.NotionalPayment = notionalPayment;
        legTerms.CouponRate = Flat(rate);
        legTerms.Curve = MakeCurve(std::min(value, settlement));
        legTerms.ExchangeRate = exchange;
        MakeFixedLeg(legTerms, leg);
        return leg;
    }
};

class FixedLegTest : public ::testing::Test, public FixedLeg {};

TEST_F(FixedLegTest, MatchesDiscountingItsCashFlowsByHand)
{
    FRNPtr leg = Make(Flat(1.0));
    double expected = 0.0, annuity = 0.0;
    for (int i = 1; i <= 10; ++i) {
        const double df = HandDiscountFactor(value, AddMonthsTo(effective, 6 * i));
        expected += kNotional * rate / 2.0 * df;
        annuity += kNotional / 2.0 * df;
    }
    const double principal = kNotional * HandDiscountFactor(value, maturity);
    expected += principal;

    FixedLegCalculatorPtr calculator = RequireFixedLegCalculator(GetValuationCalculator(*leg, value));
    const TLegValue v = calculator->ValueLeg(*leg, value);
    ExpectRelative(LegValue(leg, value, value), expected, 1e-8);
    ExpectRelative(v.Value, expected, 1e-8);
    ExpectRelative(v.Annuity, annuity, 1e-8);
    ExpectRelative(v.PrincipalValue / v.Annuity, principal / annuity, 1e-8);

    // The calculator keeps nothing of a valuation: one at another date leaves the
    // figures of this one as they are.
    LegValue(leg, value, D(2021, 2, 1));
    EXPECT_EQ(v.Annuity, calculator->ValueLeg(*leg, value).Annuity);
}

TEST_F(FixedLegTest, NotionalPaymentDecidesThePrincipalFlows)
{
    const CTamberDate early = D(2019, 12, 16);
    const double dfEffective = MakeCurve(early)->DiscountFactor(early, effective);
    const double withRepayment = LegValue(Make(Flat(1.0), 2, early), early, early);
    const double withoutFlows = LegValue(Make(Flat(1.0), 1, early), early, early);
    const double withExchange = LegValue(Make(Flat(1.0), 3, early), early, early);
    const double unknownCode = LegValue(Make(Flat(1.0), 5, early), early, early);
    const double dfMaturity = MakeCurve(early)->DiscountFactor(early, maturity);
    ExpectRelative(withRepayment - withoutFlows, kNotional * dfMaturity, 1e-10);
    ExpectRelative(withRepayment - withExchange, kNotional * dfEffective, 1e-10);
    EXPECT_DOUBLE_EQ(unknownCode, withoutFlows);
}

// ---------------------------------------------------------------------------
// Floating leg: forward starting, 3 years semi-annual, zero margin.

class FloatingLegTest : public ::testing::Test {
protected:
    const CTamberDate value = D(2020, 1, 15);
    const CTamberDate effective = D(2020, 3, 16);
    const CTamberDate maturity = D(2023, 3, 16);

    FRNPtr Make(const boost::shared_ptr<IRate>& projection, const boost::shared_ptr<IRate>& discount,
                const boost::shared_ptr<IRate>& exchange, bool buildForward = false, bool qdrx = false)
    {
        FRNPtr leg(new CFRN());
        TFloatingLegTerms legTerms = BaseFloatingTerms(value.GetSerial(), effective.GetSerial(), maturity.GetSerial());
        legTerms.BuildForward = buildForward;
        legTerms.ProjectionCurve = projection;
        legTerms.DiscountCurve = discount;
        legTerms.ExchangeRate = exchange;
        legTerms.QDRXCoupons = qdrx;
        MakeFloatingLeg(legTerms, leg);
        return leg;
    }
};

TEST_F(FloatingLegTest, ParFloaterIsWorthNotionalDiscountedToItsStart)
{
    const boost::shared_ptr<IRate> curve = MakeCurve(value);
    // Built either way, and with coupons accrued from payment date to payment date.
    for (bool forward : {false, true})
        for (bool qdrx : {false, true}) {
            FRNPtr leg = Make(curve, curve, Flat(1.0), forward, qdrx);
            ExpectRelative(LegValue(leg, value, value), kNotional * HandDiscountFactor(value, effective), 1e-10);
        }
}

TEST_F(FloatingLegTest, AnotherCurrencyIsConvertedExactlyOnce)
{
    const boost::shared_ptr<IRate> curve = MakeCurve(value);
    const double home = LegValue(Make(curve, curve, Flat(1.0)), value, value);
    FRNPtr foreign = Make(curve, curve, Flat(2.0));
    ExpectRelative(LegValue(foreign, value, value), 2.0 * home, 1e-12);

    FixedLeg fixed;
    const double fixedHome = LegValue(fixed.Make(Flat(1.0)), fixed.value, fixed.value);
    ExpectRelative(LegValue(fixed.Make(Flat(2.0)), fixed.value, fixed.value), 2.0 * fixedHome, 1e-12);
    // So is the accrued interest, part way through a period.
    BondPriceResult one, two;
    fixed.Make(Flat(1.0))->Calculate(one, D(2020, 4, 15), D(2020, 4, 15), 0.0, 2);
    fixed.Make(Flat(2.0))->Calculate(two, D(2020, 4, 15), D(2020, 4, 15), 0.0, 2);
    EXPECT_GT(one.AccruedAmount, 0.0);
    ExpectRelative(two.AccruedAmount, 2.0 * one.AccruedAmount, 1e-12);
    ExpectRelative(two.CleanAmount, 2.0 * one.CleanAmount, 1e-12);

    // The coupons keep the leg's own currency; the rate applied is on record in the
    // valuation's figures of each coupon, and so is the converted value.
    const CDealMap& map = foreign->DealMap;
    const CRate twice(2.0);
    TValuationContext market;
    market.DiscountCurve = curve.get();
    market.ExchangeRate = &twice;
    const CLegValuation valuation(*foreign, market, value, value, false);
    ExpectRelative(valuation.Value().Value, 2.0 * home, 1e-12);
    int coupons = 0;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
        if (auto c = boost::dynamic_pointer_cast<const CCouponEvent>(it->second)) {
            const TEventFigures& f = valuation[map.PositionOf(it)];
            EXPECT_DOUBLE_EQ(f.ExchangeRate, 2.0);
            EXPECT_LT(c->Value, kNotional * 0.05);
            EXPECT_EQ(f.Value, c->Value);
            ++coupons;
        }
    EXPECT_EQ(coupons, 6);
}

TEST_F(FloatingLegTest, TheProjectionCurveDrivesTheForecasts)
{
    const boost::shared_ptr<IRate> curve = MakeCurve(value);
    const boost::shared_ptr<IRate> up = curve->Shift(50.0);
    FRNPtr leg = Make(curve, curve, Flat(1.0));
    const double base = LegValue(leg, value, value);
    const double shifted = LegValue(Make(up, curve, Flat(1.0)), value, value);
    // Half a percent more on every coupon: about notional x 0.005 x 3 years, discounted.
    EXPECT_GT(shifted - base, kNotional * 0.005 * 3.0 * 0.85);
    EXPECT_LT(shifted - base, kNotional * 0.005 * 3.0 * 1.05);

    // The made leg valued on a market projecting on the curve up moves the same way,
    // and is left as it was built.
    TValuationContext market;
    market.DiscountCurve = curve.get();
    market.ProjectionCurve = up.get();
    ExpectRelative(CLegValuation(*leg, market, value, value, false).Value().Value, shifted, 1e-12);
    EXPECT_EQ(LegValue(leg, value, value), base);
}

TEST_F(FloatingLegTest, TheValuationGivesTheLegsValue)
{
    const boost::shared_ptr<IRate> curve = MakeCurve(value);
    FRNPtr leg = Make(curve, curve, Flat(1.0));
    FloatingLegCalculatorPtr calculator = RequireFloatingLegCalculator(GetValuationCalculator(*leg, value));
    const double v = LegValue(leg, value, value);
    EXPECT_DOUBLE_EQ(calculator->ValueLeg(*leg, value).Value, v);
    // The margin has no effect on a leg, so its derivatives are zero.
    BondPriceResult r;
    leg->Calculate(r, value, value, 0.01, 2);
    EXPECT_DOUBLE_EQ(r.DirtyAmount, v);
    EXPECT_DOUBLE_EQ(r.FirstDerivative, 0.0);
    EXPECT_DOUBLE_EQ(r.CleanPrice, 0.0);
    EXPECT_DOUBLE_EQ(r.DirtyPrice, 0.0);
}

TEST_F(FloatingLegTest, KnockoutLevelRemovesTheCouponsItIsReachedBy)
{
    const boost::shared_ptr<IRate> curve = MakeCurve(value);
    auto knockout = [&](double level) {
        FRNPtr leg(new CFRN());
        TKnockoutLegTerms legTerms = BaseKnockoutTerms(value.GetSerial(), effective.GetSerial(), maturity.GetSerial());
        legTerms.ProjectionCurve = curve;
        legTerms.DiscountCurve = curve;
        legTerms.KnockoutLevel = Flat(level);
        MakeKnockoutFloatingLeg(legTerms, leg);
        return LegValue(leg, value, value);
    };
    // Every forward rate here lies between 2% and 4%.
    ExpectRelative(knockout(0.02), kNotional * HandDiscountFactor(value, maturity), 1e-10);
    ExpectRelative(knockout(0.5), LegValue(Make(curve, curve, Flat(1.0)), value, value), 1e-12);
}

// ---------------------------------------------------------------------------
// Checked casts and empty behaviour lists.

TEST(LegAccessTest, CastsAndEmptyListsAreTheFamilysErrors)
{
    auto code = [](auto&& f) {
        try {
            f();
        } catch (const CTamberError& e) {
            return e.GetCode();
        }
        return 0;
    };
    const boost::shared_ptr<IRate> flat = Flat(0.03);
    BondCalculatorPtr floating(new CFloatingLegCalculator(flat, false));
    BondCalculatorPtr fixed(new CFixedLegCalculator(flat, false));
    BondCalculatorPtr yield(new CCompoundYieldCalculator());

    EXPECT_EQ(code([&] { RequireFixedLegCalculator(floating); }), 12);
    EXPECT_EQ(code([&] { RequireFloatingLegCalculator(fixed); }), 12);
    EXPECT_EQ(code([&] { RequireFixedLegCalculator(BondCalculatorPtr()); }), 12);
    EXPECT_EQ(code([&] { RequireFixedLegCalculator(fixed); }), 0);

    CDealMapFactory empty;
    EXPECT_EQ(code([&] { GetLastRateSetSources(empty); }), 8);
    EXPECT_EQ(code([&] { FindRateSetSources(empty); }), 8);
    CDealMapFactory couponsOnly;
    couponsOnly.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(
        new CRegularCouponsBehaviour(RegularCouponsParameters(false))));
    EXPECT_EQ(code([&] { GetLastRateSetSources(couponsOnly); }), 12);
    EXPECT_EQ(code([&] { FindRateSetSources(couponsOnly); }), 12);

    FRNPtr note(new CFRN());
    EXPECT_EQ(code([&] { note->SetCalculator(yield); }), 1);
    EXPECT_EQ(code([&] { note->SetFinalPeriodCalculator(yield); }), 1);
    note->SetDates(D(2020, 1, 15), CTamberDate(0.0), CTamberDate(0.0), D(2023, 1, 15));
    EXPECT_EQ(code([&] { GetValuationCalculator(*note, D(2020, 6, 1)); }), 12);
    // A note without an FRN calculator is refused, not valued at zero.
    BondPriceResult r;
    EXPECT_EQ(code([&] { note->Calculate(r, D(2020, 6, 1), D(2020, 6, 1), 0.0, 2); }), 1);
    // On or after maturity there is nothing to value.
    EXPECT_EQ(code([&] { note->Calculate(r, D(2023, 1, 15), D(2020, 6, 1), 0.0, 2); }), 0);
    EXPECT_DOUBLE_EQ(r.DirtyAmount, 0.0);

    // The leg calculators price notes only.
    boost::shared_ptr<CBond> bond(new CBond());
    EXPECT_EQ(code([&] { floating->CalculateDirtyPrice(bond.get(), 0.0, D(2020, 1, 1), D(2020, 1, 1)); }), 1);
}

// ---------------------------------------------------------------------------
// Schedule direction: true builds forward from the effective date.

std::vector<std::pair<CTamberDate, CTamberDate>> RealPeriods(const CFRN& leg)
{
    std::vector<std::pair<CTamberDate, CTamberDate>> out;
    CDealMap coupons;
    leg.DealMap.CopyEventsOfKind(coupons, EVENT_COUPON, true);
    for (CDealMap::Position it = coupons.Begin(); it != coupons.End(); ++it)
        out.push_back(std::make_pair(it->second->StartDate, it->second->EndDate));
    return out;
}

TEST(LegScheduleTest, BuildForwardDecidesWhereTheStubFalls)
{
    struct Case {
        bool buildForward;
        std::vector<std::pair<CTamberDate, CTamberDate>> periods;
    };
    const Case cases[] = {
        {true,
         {{D(2020, 1, 15), D(2020, 7, 15)}, {D(2020, 7, 15), D(2021, 1, 15)}, {D(2021, 1, 15), D(2021, 7, 15)},
          {D(2021, 7, 15), D(2022, 1, 15)}, {D(2022, 1, 15), D(2022, 5, 15)}}},
        {false,
         {{D(2020, 1, 15), D(2020, 5, 15)}, {D(2020, 5, 15), D(2020, 11, 15)}, {D(2020, 11, 15), D(2021, 5, 15)},
          {D(2021, 5, 15), D(2021, 11, 15)}, {D(2021, 11, 15), D(2022, 5, 15)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildForward ? "forward" : "backward");
        FRNPtr leg(new CFRN());
        TFixedLegTerms legTerms =
            BaseFixedTerms(D(2020, 1, 15).GetSerial(), D(2020, 1, 15).GetSerial(), D(2022, 5, 15).GetSerial());
        legTerms.BuildForward = c.buildForward;
        MakeFixedLeg(legTerms, leg);
        EXPECT_EQ(leg->GetBuildForward(), c.buildForward);
        EXPECT_EQ(leg->HasLastStub(), c.buildForward);
        EXPECT_EQ(leg->HasFirstStub(), !c.buildForward);
        auto periods = RealPeriods(*leg);
        std::sort(periods.begin(), periods.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ(periods, c.periods);
    }
}

// ---------------------------------------------------------------------------
// The leg definition's checks.

TEST(CreateFRNTest, DateChecksGiveTheirMessages)
{
    struct Case {
        double value, settlement, effective, first, penultimate, maturity;
        const char* message;  // null: accepted
        const char* source;
    };
    const double e = D(2020, 1, 15).GetSerial(), m = D(2023, 1, 15).GetSerial();
    const double mid = D(2021, 1, 15).GetSerial();
    const char* between = "Error - the First Coupon Date must be between the Effective Date and the Maturity Date";
    const Case cases[] = {
        {e, e, 0.0, 0.0, 0.0, m, STR_InvalidDate, "FRNFactory"},
        {0.0, e, e, 0.0, 0.0, m, STR_InvalidDate, "FRNFactory"},
        {e, e, e, e, 0.0, m, between, "FRNFactory"},
        {e, e, e, m, 0.0, m, between, "FRNFactory"},
        {e, e, e, mid + 1, mid, m, "Error - the First Coupon Date must be prior to the Penultimate Coupon Date",
         "FRNFactory"},
        {e, e, e, 0.0, m, m, "Error - the Penultimate Coupon Date must be between the Effective Date and the Maturity Date",
         "FRNFactory"},
        // The leg's own names: its dated date is its effective date.
        {e, e, m, 0.0, 0.0, e, "Error - the Maturity Date must be after the Effective Date", "FRNFactory"},
        {e, e, m, 0.0, 0.0, m, "Error - the Maturity Date must be after the Effective Date", "FRNFactory"},
        {e + 1, e, e, 0.0, 0.0, m, "Error - the Value Date cannot be after the Settlement Date", "FRNFactory"},
        // Equal first and penultimate dates pass the leg's own check; the bond's
        // schedule then refuses them.
        {e, e, e, mid, mid, m, "Error - the First Coupon Date must be prior to the Penultimate Coupon Date", "Bond"},
        {e, e, e, 0.0, 0.0, m, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        FRNPtr leg(new CFRN());
        try {
            TFixedLegTerms legTerms = BaseFixedTerms(c.value, c.effective, c.maturity);
            legTerms.SettlementDate = c.settlement;
            legTerms.FirstCouponDate = c.first;
            legTerms.PenultimateCouponDate = c.penultimate;
            MakeFixedLeg(legTerms, leg);
            EXPECT_EQ(c.message, nullptr) << "accepted, expected: " << c.message;
        } catch (const CTamberError& err) {
            ASSERT_NE(c.message, nullptr) << err.GetMessage() << " from " << err.GetSource();
            EXPECT_EQ(err.GetMessage(), c.message);
            EXPECT_EQ(err.GetCode(), 1);
            EXPECT_EQ(err.GetSource(), c.source);
        }
    }
}

TEST(CreateFRNTest, NotionalPaymentFlagsAndEndOfMonth)
{
    const int32_t codes[] = {1, 2, 3, 5};
    const bool notional[] = {true, false, false, true};
    const bool exchange[] = {false, false, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(NotionalPaymentFlags(codes[i]).Notional, notional[i]) << codes[i];
        EXPECT_EQ(NotionalPaymentFlags(codes[i]).InitialExchange, exchange[i]) << codes[i];
    }
    FRNPtr leg(new CFRN());
    TFixedLegTerms legTerms =
        BaseFixedTerms(D(2020, 1, 31).GetSerial(), D(2020, 1, 31).GetSerial(), D(2023, 1, 31).GetSerial());
    legTerms.BusinessDayConvention = Convention(7, legTerms.Holidays);
    MakeFixedLeg(legTerms, leg);
    EXPECT_TRUE(leg->GetAdjustCouponsToEndOfMonth());
}

// ---------------------------------------------------------------------------
// The note's own calculator: curve and iterative modes and the margin solve.

class FRNCalculatorTest : public FloatingLegTest {
protected:
    FRNPtr MakeNote(bool iterative)
    {
        const boost::shared_ptr<IRate> curve = MakeCurve(value);
        FRNPtr leg = Make(curve, curve, Flat(1.0));
        leg->SetCalculator(BondCalculatorPtr(new CFRNIterativeCalculator(curve, iterative)));
        leg->SetFinalPeriodCalculator(BondCalculatorPtr(new CFRNIterativeCalculator(curve, iterative)));
        return leg;
    }
};

TEST_F(FRNCalculatorTest, CurveModeAtZeroMarginIsTheLegValue)
{
    const boost::shared_ptr<IRate> curve = MakeCurve(value);
    const double legValue = LegValue(Make(curve, curve, Flat(1.0)), value, value);
    FRNPtr note = MakeNote(false);
    // The leg pays its principal at maturity; the note's value adds the same flows.
    ExpectRelative(LegValue(note, value, value), legValue, 1e-12);
}

// Curve mode discounts on the calculator's own curve (a calculator made on a shifted
// curve prices on it), on the note's discount rate when it has none.
TEST_F(FRNCalculatorTest, CurveModeDiscountsOnTheCalculatorsCurveElseTheNotes)
{
    const boost::shared_ptr<IRate> curve = MakeCurve(value);
    const boost::shared_ptr<IRate> other = Flat(0.03);
    FRNPtr note = Make(curve, curve, Flat(1.0));
    note->SetDiscountRate(other);
    CFRNIterativeCalculator own(curve);
    CFRNIterativeCalculator none{boost::shared_ptr<IRate>()};
    EXPECT_FALSE(own.IsIterative());
    const double onCurve = own.CalculateDirtyPrice(note.get(), 0.0, value, value);
    const double onNote = none.CalculateDirtyPrice(note.get(), 0.0, value, value);
    ExpectRelative(onCurve, LegValue(Make(curve, curve, Flat(1.0)), value, value), 1e-12);
    ExpectRelative(onNote, LegValue(Make(curve, other, Flat(1.0)), value, value), 1e-12);
    EXPECT_GT(std::fabs(onCurve - onNote), 1.0);
    // A calculator on the curve shifted up prices lower.
    CFRNIterativeCalculator up(curve->Shift(25.0));
    EXPECT_LT(up.CalculateDirtyPrice(note.get(), 0.0, value, value), onCurve);
}

TEST_F(FRNCalculatorTest, IterativeChainAtZeroMarginRebuildsTheCurvesFactors)
{
    // The running period is discounted at the curve's forward rate to the start and
    // every later one at its own coupon rate: for a par floater on one curve the
    // chain gives back the curve's discount factors, so the par value again.
    FRNPtr note = MakeNote(true);
    ExpectRelative(LegValue(note, value, value), kNotional * HandDiscountFactor(value, effective), 1e-10);
    BondPriceResult r;
    note->Calculate(r, value, value, 0.01, 2);
    EXPECT_LT(r.DirtyAmount, kNotional * HandDiscountFactor(value, effective));
}

TEST_F(FRNCalculatorTest, DiscountMarginReproducesThePrice)
{
    for (bool iterative : {false, true}) {
        SCOPED_TRACE(iterative ? "iterative" : "curve");
        FRNPtr note = MakeNote(iterative);
        BondPriceResult atMargin;
        note->Calculate(atMargin, value, value, 0.0025, 2);
        BondPriceResult fromClean, fromDirty;
        note->Calculate(fromClean, value, value, atMargin.CleanAmount, 0);
        note->Calculate(fromDirty, value, value, atMargin.DirtyAmount, 1);
        EXPECT_NEAR(fromClean.Yield, 0.0025, 1e-8);
        EXPECT_NEAR(fromDirty.Yield, 0.0025, 1e-8);
        // A higher margin lowers the price.
        EXPECT_LT(atMargin.FirstDerivative, 0.0);
        EXPECT_GT(atMargin.ModifiedDuration, 0.0);
        EXPECT_NEAR(atMargin.PVBP, atMargin.FirstDerivative * -0.0001, 1e-12);
    }
}

// The iterative chain divides by each period's growth factor 1 + (rate + margin)·τ. A
// margin that takes one below zero has no price (the factors would change sign from that
// period on, and back at the next): refused, where the sum of alternating factors was
// shown as the note's price. A negative margin short of that prices and solves back.
TEST_F(FRNCalculatorTest, AMarginBeyondTheRatesHasNoIterativePrice)
{
    const std::string beyond = "Error - the discount margin is beyond what the note's rates can discount: a "
                               "period's growth factor 1 + (rate + margin) x years would be below zero";
    struct Case {
        double margin;
        bool prices;
    } cases[] = {{-0.02, true}, {-0.5, true}, {-4.5, false}, {-9.9, false}};
    FRNPtr note = MakeNote(true);
    CFRNIterativeCalculator calculator(MakeCurve(value), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        if (!c.prices) {
            try {
                calculator.CalculateDirtyPrice(note.get(), c.margin, value, value);
                ADD_FAILURE() << "expected a refusal";
            } catch (const CTamberError& e) {
                EXPECT_EQ(beyond, e.GetMessage());
            }
            continue;
        }
        const double dirty = calculator.CalculateDirtyPrice(note.get(), c.margin, value, value);
        EXPECT_GT(dirty, kNotional);
        BondPriceResult fromDirty;
        note->Calculate(fromDirty, value, value, dirty, 1);
        EXPECT_NEAR(fromDirty.Yield, c.margin, 1e-8);
    }
}

// A price with its derivatives works the note's flows out once and discounts them at each
// margin: the same figures, to the bit, as the calculator's own calls working them out
// each time, on a curve, on a flat rate (shifted in place) and on the iterative chain.
TEST_F(FRNCalculatorTest, FlowsWorkedOutOnceGiveTheCalculatorsOwnFigures)
{
    struct Case {
        const char* name;
        bool iterative;
        bool flat;
    } cases[] = {{"curve", false, false}, {"flat rate", false, true}, {"iterative", true, false}};
    const double margin = 0.0025;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FRNPtr note = MakeNote(c.iterative);
        const boost::shared_ptr<IRate> flat = Flat(0.03);
        boost::shared_ptr<IRate> discount = MakeCurve(value);
        if (c.flat) {
            note->SetDiscountRate(flat);
            discount = flat;
            note->SetCalculator(BondCalculatorPtr(new CFRNIterativeCalculator(flat)));
            note->SetFinalPeriodCalculator(BondCalculatorPtr(new CFRNIterativeCalculator(flat)));
        }
        CFRNIterativeCalculator calculator(discount, c.iterative);
        const CFRNIterativeCalculator::TNoteFlows flows = calculator.NoteFlows(note.get(), value, value);
        const double dirty = calculator.DirtyPrice(note.get(), flows, margin, value);
        EXPECT_EQ(dirty, calculator.CalculateDirtyPrice(note.get(), margin, value, value));
        const TPriceDerivatives once = calculator.Derivatives(note.get(), flows, margin, dirty, value);
        const TPriceDerivatives each = calculator.CalculateDerivatives(note.get(), value, value, 0.0, dirty, margin);
        EXPECT_EQ(once.FirstDerivative, each.FirstDerivative);
        EXPECT_EQ(once.SecondDerivative, each.SecondDerivative);
        EXPECT_LT(once.FirstDerivative, 0.0);

        BondPriceResult given, workedOut;
        note->CalculateAtValue(given, value, value, margin, dirty, &once);
        note->CalculateAtValue(workedOut, value, value, margin, dirty);
        for (double BondPriceResult::*figure :
             {&BondPriceResult::CleanAmount, &BondPriceResult::AccruedAmount, &BondPriceResult::FirstDerivative,
              &BondPriceResult::SecondDerivative, &BondPriceResult::MacaulayDuration,
              &BondPriceResult::ModifiedDuration, &BondPriceResult::Convexity, &BondPriceResult::PVBP})
            EXPECT_EQ(given.*figure, workedOut.*figure);
        if (c.flat) {
            // The rate shifted in place prices as a shifted copy of it does.
            CFRNIterativeCalculator shifted(flat->Shift(margin * 10000.0));
            EXPECT_DOUBLE_EQ(dirty, shifted.CalculateDirtyPrice(note.get(), 0.0, value, value));
            EXPECT_EQ(flat->Rate(value), 0.03);
        }
    }
}

TEST_F(FRNCalculatorTest, AMarginThatCannotBeFoundIsReported)
{
    for (bool iterative : {false, true}) {
        SCOPED_TRACE(iterative ? "iterative" : "curve");
        FRNPtr note = MakeNote(iterative);
        note->SetDiscountRate(Flat(0.03));
        BondPriceResult r;
        try {
            // Even a margin of 1000% leaves the note worth more than this.
            note->Calculate(r, value, value, 0.001, 1);
            FAIL() << "expected an error";
        } catch (const CTamberError& e) {
            // Curve mode runs into the discount rate's own limits on the way.
            if (iterative) {
                EXPECT_EQ(e.GetCode(), 13) << e.GetMessage();
            }
        }
    }
}

// ---------------------------------------------------------------------------
// What the makers put into a leg.

TEST(LegMakerTest, RateSetBehaviourFollowsTheStubsAndThePeriodStart)
{
    struct Case {
        double first;         // first coupon date, 0 for none
        bool couponBased;
        int32_t compounding;  // expected compounding frequency kind
    };
    // Quarterly resets, semi-annual payments; settlement a month before the start.
    const Case cases[] = {{D(2020, 6, 1).GetSerial(), true, Freq_SemiAnnual}, {0.0, false, Freq_Quarterly}};
    for (const Case& c : cases) {
        FRNPtr leg(new CFRN());
        TFloatingLegTerms legTerms =
            BaseFloatingTerms(D(2020, 2, 14).GetSerial(), D(2020, 3, 16).GetSerial(), D(2023, 3, 16).GetSerial());
        legTerms.FirstCouponDate = c.first;
        legTerms.BuildNow = false;
        legTerms.ResetFrequency = SwapFrequency(3);
        MakeFloatingLeg(legTerms, leg);
        ASSERT_EQ(leg->DealMapFactory.BehaviourCount(), 3);
        const auto first = leg->DealMapFactory.GetBehaviour(0);
        EXPECT_EQ(boost::dynamic_pointer_cast<CCouponBasedRateSetBehaviour>(first) != nullptr, c.couponBased);
        EXPECT_EQ(boost::dynamic_pointer_cast<CPeriodicRateSetBehaviour>(first) != nullptr, !c.couponBased);
        EXPECT_TRUE(boost::dynamic_pointer_cast<CRegularCouponsBehaviour>(leg->DealMapFactory.GetBehaviour(1)));
        EXPECT_TRUE(
            boost::dynamic_pointer_cast<CCouponBasedFaceValueBehaviour>(leg->DealMapFactory.GetBehaviour(2)));
        EXPECT_EQ(leg->GetCompoundingFrequency()->GetFrequency(), c.compounding);
        EXPECT_EQ(leg->DealMap.Count(), 0);  // not built
    }
}

TEST(LegMakerTest, ResetOffsetMovesResetsToEarlierBusinessDays)
{
    for (int32_t offset : {0, 2}) {
        FRNPtr leg(new CFRN());
        // 16 March 2020 is a Monday: two business days before it is Thursday 12 March.
        TFloatingLegTerms legTerms =
            BaseFloatingTerms(D(2020, 1, 15).GetSerial(), D(2020, 3, 16).GetSerial(), D(2021, 3, 16).GetSerial());
        legTerms.ResetOffsetDays = offset;
        MakeFloatingLeg(legTerms, leg);
        CDealMap sets;
        leg->DealMap.CopyEventsOfKind(sets, EVENT_RATESET, false);
        ASSERT_EQ(sets.Count(), 2);
        const auto* first = dynamic_cast<const CRateSetEvent*>(sets.Begin()->second.get());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->RateStartDate, D(2020, 3, 16));
        EXPECT_EQ(first->ResetDate, offset == 0 ? D(2020, 3, 16) : D(2020, 3, 12));
    }
}

TEST(LegMakerTest, WithoutRateSetsOnlyTheScheduleIsBuilt)
{
    FRNPtr leg(new CFRN());
    // Only the schedule: no notional flows, zero figures, the default day count.
    TFloatingLegTerms legTerms =
        BaseFloatingTerms(D(2020, 1, 15).GetSerial(), D(2020, 1, 15).GetSerial(), D(2021, 1, 15).GetSerial());
    legTerms.NoRateSets = true;
    legTerms.NotionalPayment = 1;
    legTerms.ResetBasis = legTerms.AccrualBasis = legTerms.CouponBasis = legTerms.YieldBasis = Basis(0);
    legTerms.NotionalSchedule = Flat(0.0);
    legTerms.PastRates = Flat(0.0);
    legTerms.ProjectionCurve = Flat(0.0);
    legTerms.DiscountCurve = Flat(0.0);
    MakeFloatingLeg(legTerms, leg);
    // The coupons and the face values: no rate sets.
    EXPECT_EQ(leg->DealMapFactory.BehaviourCount(), 2);
    for (int32_t k = 0; k < leg->DealMapFactory.BehaviourCount(); ++k)
        EXPECT_FALSE(boost::dynamic_pointer_cast<IRateSetSources>(leg->DealMapFactory.GetBehaviour(k))) << k;
    CDealMap coupons;
    leg->DealMap.CopyEventsOfKind(coupons, EVENT_COUPON | EVENT_RATESET, false);
    EXPECT_EQ(coupons.Count(), 2);
}

// Daily coupons whose dates adjust onto one business day: one coupon runs from each
// business day to the next, over the week-end or holiday between, and the nominal dates
// stay contiguous, whichever way the schedule is built and dates are moved.
TEST(LegMakerTest, DatesAdjustingOntoOneDayMakeOneCoupon)
{
    struct Case { const char* name; int32_t businessDay; bool forward; };
    const Case cases[] = {{"following backward", 2, false}, {"following forward", 2, true},
                          {"preceding backward", 4, false}, {"modified following forward", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wednesday 3 January to Wednesday 31 January 2024; Monday 15 January a holiday.
        TFloatingLegTerms legTerms =
            BaseFloatingTerms(D(2024, 1, 3).GetSerial(), D(2024, 1, 3).GetSerial(), D(2024, 1, 31).GetSerial());
        legTerms.Holidays.reset(new CDateVector());
        legTerms.Holidays->Add(D(2024, 1, 15));
        legTerms.PaymentFrequency = legTerms.ResetFrequency = SwapFrequency(6);
        legTerms.BusinessDayConvention = Convention(c.businessDay, legTerms.Holidays);
        legTerms.BuildForward = c.forward;
        FRNPtr leg(new CFRN());
        MakeFloatingLeg(legTerms, leg);
        std::vector<const CCouponEvent*> coupons;
        for (CDealMap::Position it = leg->DealMap.Begin(); it != leg->DealMap.End(); ++it)
            if (it->Kind == EVENT_COUPON)
                coupons.push_back(static_cast<const CCouponEvent*>(it->second.get()));
        // A coupon from each business day from the 3rd up to the 30th: 3 to 5, 8 to 12,
        // 16 to 19, 22 to 26, 29 and 30 (the 15th a holiday), 19 coupons.
        ASSERT_EQ(coupons.size(), 19u);
        for (size_t i = 0; i < coupons.size(); ++i) {
            const CCouponEvent& e = *coupons[i];
            EXPECT_GT(qvfw::WholeDay(e.AccrualEndDate), qvfw::WholeDay(e.AccrualStartDate)) << i;
            EXPECT_GT(e.ActualDays, 0.0) << i;
            if (i > 0) {
                EXPECT_EQ(e.StartDate, coupons[i - 1]->EndDate) << i;
                EXPECT_EQ(e.AccrualStartDate, coupons[i - 1]->AccrualEndDate) << i;
            }
        }
        EXPECT_EQ(coupons.front()->StartDate, D(2024, 1, 3));
        EXPECT_EQ(coupons.back()->EndDate, D(2024, 1, 31));
        // Friday 12 January accrues to Tuesday 16 January: following, the week-end and
        // the holiday move on to the Tuesday; preceding, they move back to the Friday,
        // so Thursday's coupon runs on over their dates and Friday's starts from them.
        const int32_t friday = qvfw::WholeDay(D(2024, 1, 12));
        bool found = false;
        for (const CCouponEvent* e : coupons)
            if (qvfw::WholeDay(e->AccrualStartDate) == friday) {
                found = true;
                EXPECT_EQ(qvfw::WholeDay(e->AccrualEndDate), friday + 4);
            }
        EXPECT_TRUE(found);
        // Every rate set spans at least a day.
        for (CDealMap::Position it = leg->DealMap.Begin(); it != leg->DealMap.End(); ++it)
            if (it->Kind == EVENT_RATESET) {
                const CRateSetEvent& r = static_cast<const CRateSetEvent&>(*it->second);
                EXPECT_GT(qvfw::WholeDay(r.RateEndDate), qvfw::WholeDay(r.RateStartDate));
            }
    }
}

TEST(LegMakerTest, KnockoutLegsUseTheKnockoutCalculatorAndLegCalculators)
{
    FRNPtr floating(new CFRN()), fixed(new CFRN());
    const double e = D(2020, 1, 15).GetSerial(), m = D(2022, 1, 15).GetSerial();
    {
        TKnockoutLegTerms legTerms = BaseKnockoutTerms(e, e, m);
        legTerms.BuildNow = false;
        MakeKnockoutFloatingLeg(legTerms, floating);
    }
    {
        TKnockoutLegTerms legTerms = BaseKnockoutTerms(e, e, m);
        legTerms.BuildNow = false;
        legTerms.FixedRate = Flat(0.03);
        MakeKnockoutFixedLeg(legTerms, fixed);
    }
    EXPECT_TRUE(boost::dynamic_pointer_cast<CKnockoutCouponCalculator>(floating->GetCouponAmountCalculator()));
    EXPECT_TRUE(boost::dynamic_pointer_cast<CKnockoutCouponCalculator>(fixed->GetCouponAmountCalculator()));
    RequireFloatingLegCalculator(floating->GetCalculator());
    RequireFloatingLegCalculator(floating->GetFinalPeriodCalculator());
    RequireFixedLegCalculator(fixed->GetCalculator());
    EXPECT_NE(fixed->GetCalculator(), fixed->GetFinalPeriodCalculator());
}

TEST(LegMakerTest, AKnockoutFixedLegPayingNothingRecordsFiniteFigures)
{
    // At 0% no coupon can be rebuilt at a unit rate, so the annuity is 0: the recorded
    // ratio must then be 0.0, never 0/0.
    FRNPtr fixed(new CFRN());
    const double e = D(2020, 1, 15).GetSerial(), m = D(2022, 1, 15).GetSerial();
    {
        TKnockoutLegTerms legTerms = BaseKnockoutTerms(e, e, m);
        legTerms.FixedRate = Flat(0.0);
        MakeKnockoutFixedLeg(legTerms, fixed);
    }
    FixedLegCalculatorPtr calculator = RequireFixedLegCalculator(GetValuationCalculator(*fixed, D(2020, 1, 15)));
    const double value = LegValue(fixed, D(2020, 1, 15), D(2020, 1, 15));
    const TLegValue v = calculator->ValueLeg(*fixed, D(2020, 1, 15));
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_TRUE(std::isfinite(v.Annuity));
    EXPECT_EQ(0.0, v.Annuity);
    EXPECT_GT(v.ZeroRateCoupons, 0);
}

} // namespace
