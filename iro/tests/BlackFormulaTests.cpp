// Black's delta, gamma and vega on any weight (a discount factor, a swap's annuity),
// against the formula written out and as derivatives of the weighted value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BlackTestSupport.h"
#include "black/BlackFormula.h"

using namespace korrint;

namespace {

using namespace blacktest;

// Each row is checked twice: tightly against the formula written out, then loosely against
// differences of the value, which need no derivative formula.
TEST(BlackSensitivities, AreTheDerivativesOfTheWeightedValue)
{
    struct TCase {
        bool call;
        double forward, strike, sigma, t, weight;
    } const cases[] = {
        {true, 0.03, 0.03, 0.2, 0.5, 0.985},    {false, 0.03, 0.03, 0.2, 0.5, 0.985},
        {true, 0.045, 0.03, 0.35, 2.0, 3.61},   {false, 0.045, 0.03, 0.35, 2.0, 3.61},
        {true, 0.02, 0.035, 0.15, 1.0, 0.96},   {false, 0.02, 0.035, 0.5, 4.1, 7.9},
        {true, 0.031, 0.0301, 0.22, 0.01, 1.0}, {false, 0.05, 0.02, 0.9, 9.5, 0.7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.call ? "call " : "put ") << c.forward << " " << c.strike << " "
                                          << c.sigma << " " << c.t);
        // Strike and time reach the call only through the terms, so these must be built from the
        // same forward and sigma that are passed beside them.
        const TBlackSensitivities got = BlackSensitivities(c.call, c.forward, c.sigma, c.weight,
                                                           BlackTerms(c.forward, c.strike, c.sigma, c.t));
        const TBlackFigures want = BlackFigures(c.call, c.forward, c.strike, c.sigma, c.t, c.weight, 0.0);
        // Absolute 1e-12 while the delta is within 1, relative beyond it: the put on 0.02 with
        // weight 7.9 has a delta near -4.1, so its allowance is about 4.1e-12.
        EXPECT_NEAR(got.Delta, want.Delta, 1e-12 * std::max(1.0, std::fabs(want.Delta)));
        EXPECT_NEAR(got.Gamma, want.Gamma, 1e-12 * want.Gamma);
        EXPECT_NEAR(got.Vega, want.Vega, 1e-12 * want.Vega);

        // The terms are rebuilt for every moved input. Sigma enters only through them, so with
        // frozen terms the vega difference would be 0.
        auto value = [&](double f, double sigma) {
            return c.weight * BlackForwardValue(c.call, f, c.strike, BlackTerms(f, c.strike, sigma, c.t));
        };
        // The gamma step small beside the forward's spread to the expiry.
        const double hf = 1e-5 * c.forward, hg = 2e-3 * c.forward * c.sigma * std::sqrt(c.t), hs = 1e-6;
        const double delta = (value(c.forward + hf, c.sigma) - value(c.forward - hf, c.sigma)) / (2 * hf);
        // The second difference divides by hg squared, which magnifies rounding; the step is
        // therefore wider than hf (8.5e-6 against 3e-7 in the first row) and the bound below
        // looser.
        const double gamma = (value(c.forward + hg, c.sigma) - 2 * value(c.forward, c.sigma)
                              + value(c.forward - hg, c.sigma)) / (hg * hg);
        const double vega = (value(c.forward, c.sigma + hs) - value(c.forward, c.sigma - hs)) / (2 * hs);
        EXPECT_LT(Relative(got.Delta, delta), 1e-6) << got.Delta << " " << delta;
        EXPECT_LT(Relative(got.Gamma, gamma), 1e-4) << got.Gamma << " " << gamma;
        EXPECT_LT(Relative(got.Vega, vega), 1e-6) << got.Vega << " " << vega;
    }
}

} // namespace
