// The maths of one caplet or floorlet without the objects that gather its inputs:
// PriceOptlet against Black's formula written out in the tests, where the optlet stands
// deciding what is priced, and the cap model pricing with PriceOptlet what it reads from
// the option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "BlackTestSupport.h"
#include "black/BlackModel.h"
#include "black/OptletPricing.h"

using namespace korrint;

namespace {

using namespace blacktest;

// Each figure within a relative tolerance of the one wanted.
template <class TWant>
void ExpectFigures(const TOptionFigures& got, const TWant& want, double tolerance)
{
    const double scale[] = {want.Value, want.Delta, want.Gamma, want.Theta, want.Vega, want.Rho};
    const double g[] = {got.Value, got.Delta, got.Gamma, got.Theta, got.Vega, got.Rho};
    const char* names[] = {"value", "delta", "gamma", "theta", "vega", "rho"};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(g[i], scale[i], tolerance * std::fabs(scale[i])) << names[i];
}

struct TOpenCase {
    bool call;
    double forward, strike, sigma, t, df, r;
};

const TOpenCase kOpenCases[] = {
    {true, 0.03, 0.03, 0.2, 0.5, 0.985, 0.03},   {false, 0.03, 0.03, 0.2, 0.5, 0.985, 0.03},
    {true, 0.045, 0.03, 0.35, 2.0, 0.94, 0.031}, {false, 0.045, 0.03, 0.35, 2.0, 0.94, 0.031},
    {true, 0.02, 0.035, 0.15, 1.0, 0.96, 0.04},  {false, 0.02, 0.035, 0.5, 4.1, 0.88, 0.031},
    {true, 0.031, 0.0301, 0.22, 0.01, 0.9999, 0.01}, {false, 0.05, 0.02, 0.9, 9.5, 0.7, 0.0375},
};

TEST(OptletPricing, AnOpenOptletIsBlacksFormula)
{
    for (const TOpenCase& c : kOpenCases) {
        SCOPED_TRACE(::testing::Message() << (c.call ? "caplet " : "floorlet ") << c.forward << " " << c.strike
                                          << " " << c.sigma << " " << c.t);
        const TOptionFigures got = PriceOptlet(
            TOptletInputs {OptletState_Open, c.call, c.forward, c.strike, c.sigma, c.t, c.df, c.r});
        ExpectFigures(got, BlackFigures(c.call, c.forward, c.strike, c.sigma, c.t, c.df, c.r), 1e-12);
    }
}

// Parity: a caplet less its floorlet is the discounted forward less the strike; their
// delta differs by the discount factor, their gamma and vega agree.
TEST(OptletPricing, ACapletLessItsFloorletIsTheForwardLessTheStrike)
{
    for (const TOpenCase& c : kOpenCases) {
        SCOPED_TRACE(::testing::Message() << c.forward << " " << c.strike << " " << c.sigma << " " << c.t);
        const TOptionFigures cap
            = PriceOptlet(TOptletInputs {OptletState_Open, true, c.forward, c.strike, c.sigma, c.t, c.df, c.r});
        const TOptionFigures floor
            = PriceOptlet(TOptletInputs {OptletState_Open, false, c.forward, c.strike, c.sigma, c.t, c.df, c.r});
        EXPECT_NEAR(cap.Value - floor.Value, c.df * (c.forward - c.strike), 1e-15);
        EXPECT_NEAR(cap.Delta - floor.Delta, c.df, 1e-15);
        EXPECT_NEAR(cap.Gamma, floor.Gamma, 1e-12 * cap.Gamma);
        EXPECT_EQ(cap.Vega, floor.Vega);
    }
}

// Where the optlet stands decides what is priced: a paid one is worth nothing whatever
// its inputs; a fixed one its payoff, never below 0, whatever the volatility (0 here);
// an open one with no time left nothing.
TEST(OptletPricing, WhereTheOptletStandsDecidesItsFigures)
{
    struct TCase {
        const char* name;
        EOptletState state;
        bool call;
        double forward, strike, sigma, t;
        double value;
    } const cases[] = {
        {"paid", OptletState_Paid, true, 0.05, 0.02, 0.2, 1.0, 0.0},
        {"fixed caplet in the money", OptletState_Fixed, true, 0.031, 0.02, 0.0, 0.0, 0.011 * 0.97},
        {"fixed caplet out of the money", OptletState_Fixed, true, 0.031, 0.04, 0.0, 0.0, 0.0},
        {"fixed floorlet in the money", OptletState_Fixed, false, 0.031, 0.04, 0.0, 0.0, 0.009 * 0.97},
        {"fixed floorlet out of the money", OptletState_Fixed, false, 0.031, 0.02, 0.0, 0.0, 0.0},
        {"fixed, time still to run", OptletState_Fixed, true, 0.031, 0.02, 0.2, 0.5, 0.011 * 0.97},
        {"open at its expiry", OptletState_Open, true, 0.031, 0.02, 0.2, 0.0, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TOptionFigures got
            = PriceOptlet(TOptletInputs {c.state, c.call, c.forward, c.strike, c.sigma, c.t, 0.97, 0.03});
        EXPECT_NEAR(got.Value, c.value, 1e-17);
        EXPECT_GE(got.Value, 0.0);
        for (double greek : {got.Delta, got.Gamma, got.Theta, got.Vega, got.Rho})
            EXPECT_EQ(greek, 0.0);
    }
}

// The cap model reads its inputs from the option and prices them with PriceOptlet: on a
// forecast curve that gives the forward and a flat continuous rate (discount factor
// e^(-r t) over the time to expiry), open and fixed optlets alike.
TEST(OptletPricing, TheCapModelPricesWhatItReadsFromTheOption)
{
    const CTamberDate pricing(2021, 1, 15);
    const double fixing = 0.029, rate = 0.027;
    struct TCase {
        bool call;
        int reset; // days after the pricing date
        double forward, strike, sigma;
    } const cases[] = {
        {true, 200, 0.031, 0.028, 0.2}, {false, 200, 0.031, 0.028, 0.2}, {true, 900, 0.04, 0.045, 0.35},
        {false, 30, 0.02, 0.025, 0.6},  {true, -10, 0.031, 0.02, 0.2},   {false, -10, 0.031, 0.035, 0.2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.call ? "cap " : "floor ") << c.reset << " " << c.strike);
        TOptionParts parts;
        parts.Forecast = boost::make_shared<CFlatForwardCurve>(c.forward);
        parts.PastFixings = boost::make_shared<CRate>(fixing);
        parts.Volatility = boost::make_shared<CRate>(c.sigma);
        parts.Discount = ContinuousRate(rate);
        boost::shared_ptr<CBlackModel> model(new CBlackModel());
        model->SetPaymentAtPeriodEnd(true);
        const CTamberDate reset(pricing.GetSerial() + c.reset), start(reset.GetSerial() + 2),
            end(reset.GetSerial() + 93);
        const auto option = parts.Make(model, c.call, reset, c.strike);
        COptionResultSet out;
        model->Calculate(out, *option, pricing, reset, start, end);
        const TOptionFigures got {out.Get(0), out.Get(1), out.Get(2), out.Get(4), out.Get(5), out.Get(3)};

        const bool fixed = c.reset <= 0;
        const double t = fixed ? 0.0 : c.reset / 365.0;
        // A fixed optlet's payoff is discounted to its payment at the period end.
        const double df = std::exp(-rate * (fixed ? end.GetSerial() - pricing.GetSerial() : c.reset) / 365.0);
        const TOptionFigures want
            = PriceOptlet(TOptletInputs {fixed ? OptletState_Fixed : OptletState_Open, c.call,
                                         fixed ? fixing : c.forward, c.strike, c.sigma, t, df, rate});
        ExpectFigures(got, want, 1e-13);
        EXPECT_GT(got.Value, 0.0);
    }
}

} // namespace
