// The leg valuation steps on their own: the exchange rate, the checked behaviour and
// calculator lookups, and the risk formulas.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <functional>
#include <string>

#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Rate.h>
#include <tovic/TamberError.h>

#include <framework/CurveShiftRisk.h>
#include <framework/FrameworkErrors.h>
#include <framework/legs/LegFactory.h>
#include <framework/legs/LegValuation.h>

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
// frequency for resets and payments, Act/365F throughout, in the home currency.
TLegArguments Arguments(const LegTerms& t, int32_t frequency, int32_t notionalPayment)
{
    TLegArguments a;
    a.ValueDate = t.value;
    a.SettlementDate = t.value;
    a.EffectiveDate = t.effective;
    a.MaturityDate = t.maturity;
    a.ResetFrequency = frequency;
    a.PaymentFrequency = frequency;
    a.NotionalPayment = notionalPayment;
    a.ResetBasis = a.AccrualBasis = a.CouponBasis = a.YieldBasis = Basis_Act_365F;
    a.NotionalSchedule = t.notional;
    a.Holidays = t.holidays;
    return a;
}

TFloatingLegTerms FloatingTerms(const LegTerms& t, int32_t notionalPayment, double exchangeRate)
{
    TFloatingLegTerms terms;
    static_cast<TLegSchedule&>(terms) = LegScheduleOf(Arguments(t, 3, notionalPayment), &GetSwapFrequency);
    terms.PastRates = t.past;
    terms.ProjectionCurve = t.curve;
    terms.CouponMargin = t.margin;
    terms.DiscountCurve = t.curve;
    terms.ExchangeRate = boost::make_shared<CRate>(exchangeRate);
    terms.BuildNow = true;
    return terms;
}

TFixedLegTerms FixedTerms(const LegTerms& t, int32_t notionalPayment, double exchangeRate)
{
    TFixedLegTerms terms;
    static_cast<TLegSchedule&>(terms) = LegScheduleOf(Arguments(t, 2, notionalPayment), &GetFrequency);
    terms.CouponRate = t.coupon;
    terms.Curve = t.curve;
    terms.ExchangeRate = boost::make_shared<CRate>(exchangeRate);
    terms.BuildNow = true;
    return terms;
}

TLegPricing Pricing(const LegTerms& t, int32_t notionalPayment, double exchangeRate)
{
    TLegPricing p;
    p.ValueDate = t.value;
    p.SettlementDate = t.value;
    p.NotionalPayment = notionalPayment;
    p.ProjectionCurve = t.curve;
    p.DiscountCurve = t.curve;
    p.PastRates = t.past;
    p.ExchangeRate = boost::make_shared<CRate>(exchangeRate);
    return p;
}

BondPriceResult PriceFloating(const LegTerms& t, int32_t notionalPayment, double exchangeRate)
{
    const TFloatingLegTerms terms = FloatingTerms(t, notionalPayment, exchangeRate);
    TLegPricing p = Pricing(t, notionalPayment, exchangeRate);
    p.Make = [&terms](const boost::shared_ptr<IRate>& projection, const boost::shared_ptr<IRate>& discount) {
        TFloatingLegTerms on = terms;
        on.ProjectionCurve = projection;
        on.DiscountCurve = discount;
        const FRNPtr leg(new CFRN());
        MakeFloatingLeg(on, leg);
        return leg;
    };
    double captured = 0.0;
    const BondPriceResult r = PriceFloatingLeg(p, true, true, &captured);
    EXPECT_EQ(captured, r.DirtyAmount);
    return r;
}

BondPriceResult PriceFixed(const LegTerms& t, int32_t notionalPayment, double exchangeRate)
{
    const TFixedLegTerms terms = FixedTerms(t, notionalPayment, exchangeRate);
    TLegPricing p = Pricing(t, notionalPayment, exchangeRate);
    p.PastRates = t.coupon;
    p.Make = [&terms](const boost::shared_ptr<IRate>&, const boost::shared_ptr<IRate>& discount) {
        TFixedLegTerms on = terms;
        on.Curve = discount;
        const FRNPtr leg(new CFRN());
        MakeFixedLeg(on, leg);
        return leg;
    };
    return PriceFixedLeg(p, true, std::function<FRNPtr()>(), nullptr, nullptr);
}

// Every payment of the leg, coupons and principal alike, is converted once, on the
// leg's own curves and on the shifted ones alike: the value and the value of a basis
// point double with the exchange rate, the duration and convexity stay.
TEST(LegValuation, ConvertsByTheExchangeRateOnce)
{
    const LegTerms t;
    for (int32_t notionalPayment : {1, 2, 3})
    {
        for (bool floating : {true, false})
        {
            const BondPriceResult one = floating ? PriceFloating(t, notionalPayment, 1.0)
                                                 : PriceFixed(t, notionalPayment, 1.0);
            const BondPriceResult two = floating ? PriceFloating(t, notionalPayment, 2.0)
                                                 : PriceFixed(t, notionalPayment, 2.0);
            const std::string what =
                std::string(floating ? "floating" : "fixed") + " NotionalPayment " + std::to_string(notionalPayment);
            EXPECT_NE(one.DirtyAmount, 0.0) << what;
            EXPECT_NEAR(two.DirtyAmount, 2.0 * one.DirtyAmount, 1e-9 * std::fabs(one.DirtyAmount)) << what;
            EXPECT_NEAR(two.PVBP, 2.0 * one.PVBP, 1e-9 * std::fabs(one.PVBP)) << what;
            EXPECT_NEAR(two.MacaulayDuration, one.MacaulayDuration, 1e-9 * std::fabs(one.MacaulayDuration))
                << what;
            EXPECT_NEAR(two.Convexity, one.Convexity, 1e-6 * (1.0 + std::fabs(one.Convexity))) << what;
        }
    }
}

TEST(LegValuation, RefusesALegNotPreparedForIt)
{
    const LegTerms t;

    // A leg with no calculator has no leg calculator to value it.
    const FRNPtr bare(new CFRN());
    bare->SetDates(CTamberDate(t.effective), CTamberDate(0.0), CTamberDate(0.0), CTamberDate(t.maturity));
    EXPECT_THROW(PriceMadeLeg(*bare, t.value, t.value), CPointerConversionFailure);

    // A leg with a first stub: only a new build gives the stub's amount, so a valuation
    // that fixes its rate sets again is refused, and one that only discounts is not.
    TFloatingLegTerms terms = FloatingTerms(t, 2, 1.0);
    terms.FirstCouponDate = Serial(2024, 5, 15);
    const FRNPtr stub(new CFRN());
    MakeFloatingLeg(terms, stub);
    EXPECT_FALSE(CLegValuation::CanRevalue(*stub));
    TValuationContext market;
    market.DiscountCurve = t.curve.get();
    EXPECT_NO_THROW(CLegValuation(*stub, market, CTamberDate(t.value), CTamberDate(t.value), false));
    market.ProjectionCurve = t.curve.get();
    EXPECT_THROW(CLegValuation(*stub, market, CTamberDate(t.value), CTamberDate(t.value), false),
                 CProgramFlowError);

    // Without a stub the same valuation stands, and on the leg's own curves it gives the
    // leg's own value.
    const FRNPtr regular(new CFRN());
    MakeFloatingLeg(FloatingTerms(t, 2, 1.0), regular);
    ASSERT_TRUE(CLegValuation::CanRevalue(*regular));
    market.PastRates = t.past.get();
    market.CouponMargin = t.margin.get();
    const double own = PriceMadeLeg(*regular, t.value, t.value).Value.Value;
    const double revalued =
        CLegValuation(*regular, market, CTamberDate(t.value), CTamberDate(t.value), false).Value().Value;
    EXPECT_NEAR(revalued, own, 1e-12 * std::fabs(own));
}

TEST(LegValuation, RiskFormulas)
{
    // v0 = 100, up 99, down 101: a basis point is worth 1, the duration 1 / (100 bp).
    const TCurveShiftFigures r = CurveShiftFigures(100.0, 99.0, 101.0);
    EXPECT_DOUBLE_EQ(r.ValueChange, 1.0);
    EXPECT_DOUBLE_EQ(r.Duration, 100.0);
    EXPECT_DOUBLE_EQ(r.Convexity, 0.0);
    // A curved value: (101.5 - 200 + 99) / (100 * 1e-8).
    EXPECT_NEAR(CurveShiftFigures(100.0, 99.0, 101.5).Convexity, 0.5 / 1e-6, 1e-6);

    BondPriceResult base = {};
    base.DirtyAmount = 100.0;
    base.ModifiedDuration = 3.0;
    ReplaceRiskFigures(base, [](double bp) { return 100.0 - bp; });
    EXPECT_DOUBLE_EQ(base.PVBP, 1.0);
    EXPECT_DOUBLE_EQ(base.MacaulayDuration, 100.0);
    EXPECT_EQ(base.ModifiedDuration, 0.0);

    // A zero base value keeps the fields and values nothing shifted.
    BondPriceResult zero = {};
    zero.PVBP = 7.0;
    int calls = 0;
    ReplaceRiskFigures(zero, [&](double) { return ++calls, 1.0; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(zero.PVBP, 7.0);
}

}  // namespace
