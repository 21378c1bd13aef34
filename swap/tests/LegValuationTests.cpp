// The leg valuation steps on their own: the exchange rate, the checked behaviour and
// calculator lookups, and the risk formulas.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Rate.h>
#include <tovic/TamberError.h>

#include <framework/legs/LegFactory.h>

#include "LegValuation.h"

using namespace belmund;

namespace
{

double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }

struct LegTerms
{
    double value = Serial(2024, 3, 1);
    double effective = Serial(2024, 3, 15);
    double maturity = Serial(2027, 3, 15);
    boost::shared_ptr<IRate> notional = boost::make_shared<CRate>(1000000.0);
    boost::shared_ptr<IRate> past = boost::make_shared<CRate>(0.05);
    boost::shared_ptr<IRate> curve = boost::make_shared<CRate>(0.04);
    boost::shared_ptr<IRate> margin = boost::make_shared<CRate>(0.002);
    boost::shared_ptr<IRate> coupon = boost::make_shared<CRate>(0.045);
    boost::shared_ptr<CDateVector> holidays = boost::make_shared<CDateVector>();
};

// What both legs take from the terms: valued and settled on the value date, one
// frequency for resets and payments, Act/365F coupons and yield, in the home currency.
template <class TMakerTerms>
TMakerTerms BaseTerms(const LegTerms& t, int32_t frequency, int32_t notionalPayment)
{
    TMakerTerms terms;
    terms.ValueDate = t.value;
    terms.SettlementDate = t.value;
    terms.EffectiveDate = t.effective;
    terms.MaturityDate = t.maturity;
    terms.ResetFrequency = frequency;
    terms.PaymentFrequency = frequency;
    terms.NotionalPayment = notionalPayment;
    terms.CouponBasis = Basis_Act_365F;
    terms.YieldBasis = Basis_Act_365F;
    terms.NotionalSchedule = t.notional;
    terms.ExchangeRate = boost::make_shared<CRate>(1.0);
    terms.Holidays = t.holidays;
    return terms;
}

FRNPtr FloatingLeg(const LegTerms& t, int32_t notionalPayment)
{
    const FRNPtr leg(new CFRN());
    TFloatingLegTerms legTerms = BaseTerms<TFloatingLegTerms>(t, 3, notionalPayment);
    legTerms.ResetBasis = Basis_Act_365F;
    legTerms.AccrualBasis = Basis_Act_365F;
    legTerms.PastRates = t.past;
    legTerms.ProjectionCurve = t.curve;
    legTerms.CouponMargin = t.margin;
    legTerms.DiscountCurve = t.curve;
    MakeFloatingLeg(legTerms, leg);
    return leg;
}

FRNPtr FixedLeg(const LegTerms& t, int32_t notionalPayment)
{
    const FRNPtr leg(new CFRN());
    TFixedLegTerms legTerms = BaseTerms<TFixedLegTerms>(t, 2, notionalPayment);
    legTerms.ResetAndAccrualBasis = Basis_Act_365F;
    legTerms.CouponRate = t.coupon;
    legTerms.Curve = t.curve;
    MakeFixedLeg(legTerms, leg);
    return leg;
}

double ValueFloating(const LegTerms& t, int32_t notionalPayment, double exchangeRate)
{
    const FRNPtr leg = FloatingLeg(t, notionalPayment);
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(notionalPayment);
    const CTamberDate start = LegValuationPeriodStart(t.value, *leg, 3);
    MakeFloatingLegFactory(start, t.value, t.value, t.maturity, 3, 3, 1, 0, flags.Notional, flags.InitialExchange,
                           false, true, t.notional, t.past, t.curve, t.curve,
                           boost::make_shared<CRate>(exchangeRate), t.holidays, leg);
    double captured = 0.0;
    const BondPriceResult r = ValueFloatingLeg(start, t.value, t.value, t.maturity, t.margin, &captured, leg);
    EXPECT_EQ(captured, r.DirtyAmount);
    return r.DirtyAmount;
}

double ValueFixed(const LegTerms& t, int32_t notionalPayment, double exchangeRate)
{
    const FRNPtr leg = FixedLeg(t, notionalPayment);
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(notionalPayment);
    const CTamberDate start = LegValuationPeriodStart(t.value, *leg, 2);
    MakeFixedLegFactory(start, t.value, t.value, t.maturity, 2, 2, 1, flags.Notional, flags.InitialExchange, false,
                        true, t.notional, t.coupon, t.curve, boost::make_shared<CRate>(exchangeRate), t.holidays,
                        leg);
    return ValueFixedLeg(start, t.value, t.value, t.maturity, t.coupon, t.curve, nullptr, nullptr, leg).DirtyAmount;
}

// Every payment of the leg, coupons and principal alike, is converted once.
TEST(LegValuation, ConvertsByTheExchangeRateOnce)
{
    const LegTerms t;
    for (int32_t notionalPayment : {1, 2, 3})
    {
        const double floating = ValueFloating(t, notionalPayment, 1.0);
        EXPECT_NE(floating, 0.0);
        EXPECT_NEAR(ValueFloating(t, notionalPayment, 2.0), 2.0 * floating, 1e-9 * std::fabs(floating))
            << "NotionalPayment " << notionalPayment;
        const double fixed = ValueFixed(t, notionalPayment, 1.0);
        EXPECT_NEAR(ValueFixed(t, notionalPayment, 2.0), 2.0 * fixed, 1e-9 * std::fabs(fixed))
            << "NotionalPayment " << notionalPayment;
    }
}

TEST(LegValuation, RefusesALegNotPreparedForIt)
{
    const LegTerms t;
    const CTamberDate start(t.value);

    // No factory step: the behaviour list is empty.
    FRNPtr fixed = FixedLeg(t, 2);
    fixed->DealMapFactory = CDealMapFactory();
    EXPECT_THROW(ValueFixedLeg(start, t.value, t.value, t.maturity, t.coupon, t.curve, nullptr, nullptr, fixed),
                 CCollectionEmptyError);

    // A floating leg's factory ends with its face-value behaviour, not a rate-set one.
    FRNPtr floating = FloatingLeg(t, 2);
    MakeFloatingLegFactory(start, t.value, t.value, t.maturity, 3, 3, 1, 0, false, false, false, true, t.notional,
                           t.past, t.curve, t.curve, boost::make_shared<CRate>(1.0), t.holidays, floating);
    EXPECT_THROW(ValueFixedLeg(start, t.value, t.value, t.maturity, t.coupon, t.curve, nullptr, nullptr, floating),
                 CPointerConversionFailure);

    // A fixed leg's calculators are not floating-leg calculators.
    fixed = FixedLeg(t, 2);
    MakeFixedLegFactory(start, t.value, t.value, t.maturity, 2, 2, 1, false, false, false, true, t.notional,
                        t.coupon, t.curve, boost::make_shared<CRate>(1.0), t.holidays, fixed);
    EXPECT_THROW(ValueFloatingLeg(start, t.value, t.value, t.maturity, t.margin, nullptr, fixed),
                 CPointerConversionFailure);
}

TEST(LegValuation, RiskFormulas)
{
    const TShiftRiskFigures r = ShiftRiskFigures(100.0, 99.0, 101.0);
    EXPECT_DOUBLE_EQ(r.PVBP, 1.0);
    EXPECT_DOUBLE_EQ(r.MacaulayDuration, 100.0);
    EXPECT_EQ(r.ModifiedDuration, 0.0);
    EXPECT_DOUBLE_EQ(r.Convexity, 0.0);

    // A zero base value keeps the fields and values nothing shifted.
    BondPriceResult zero = {};
    zero.PVBP = 7.0;
    int calls = 0;
    ReplaceRiskFigures(zero, [&](double) { return ++calls, 1.0; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(zero.PVBP, 7.0);
}

}  // namespace
