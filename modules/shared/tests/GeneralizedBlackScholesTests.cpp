#include <cmath>

#include <gtest/gtest.h>

#include "qvmod/GeneralizedBlackScholes.h"
#include "qvmod/ImpliedSolve.h"
#include "tovic/TamberError.h"

using qvmod::GbsFigures;
using qvmod::TGbsInputs;

namespace {

TGbsInputs Deal(bool call, double S, double X, double T, double r, double b, double v) {
  TGbsInputs in;
  in.call = call; in.spot = S; in.strike = X; in.time = T; in.rate = r; in.carry = b; in.vol = v;
  return in;
}

// Published examples (Haug, The Complete Guide to Option Pricing Formulas), to the
// four decimals printed there.
struct TPublished { const char* what; TGbsInputs in; double price; };
const TPublished kPublished[] = {
    {"Black-Scholes call", Deal(true, 60, 65, 0.25, 0.08, 0.08, 0.30), 2.1334},
    {"dividend-yield put", Deal(false, 100, 95, 0.5, 0.10, 0.10 - 0.05, 0.20), 2.4648},
    {"Black-76 put on a future", Deal(false, 19, 19, 0.75, 0.10, 0.0, 0.28), 1.7011},
    {"Garman-Kohlhagen call", Deal(true, 1.56, 1.60, 0.5, 0.06, 0.06 - 0.08, 0.12), 0.0291},
};

TEST(GeneralizedBlackScholes, PublishedExamples) {
  for (const auto& c : kPublished)
    EXPECT_NEAR(GbsFigures(c.in).price, c.price, 5e-5) << c.what;
}

TEST(GeneralizedBlackScholes, PutCallParity) {
  for (double b : {0.08, 0.0, -0.03})
    for (double X : {40.0, 60.0, 90.0}) {
      TGbsInputs c = Deal(true, 60, X, 0.7, 0.05, b, 0.25), p = c;
      p.call = false;
      const double fwd = 60 * std::exp((b - 0.05) * 0.7) - X * std::exp(-0.05 * 0.7);
      EXPECT_NEAR(GbsFigures(c).price - GbsFigures(p).price, fwd, 1e-12 * 60);
    }
}

// Each analytic sensitivity against a central difference of the price.
TEST(GeneralizedBlackScholes, SensitivitiesAreThePriceDerivatives) {
  for (bool call : {true, false})
    for (double b : {0.06, -0.02}) {
      const TGbsInputs in = Deal(call, 100, 105, 0.8, 0.04, b, 0.3);
      const auto f = GbsFigures(in);
      auto bumped = [&](double TGbsInputs::*field, double h) {
        TGbsInputs up = in, dn = in;
        up.*field += h; dn.*field -= h;
        return (GbsFigures(up).price - GbsFigures(dn).price) / (2 * h);
      };
      EXPECT_NEAR(f.delta, bumped(&TGbsInputs::spot, 1e-3), 1e-7);
      EXPECT_NEAR(f.vega, bumped(&TGbsInputs::vol, 1e-5), 1e-5);
      EXPECT_NEAR(f.theta, -bumped(&TGbsInputs::time, 1e-5), 1e-5);
      EXPECT_NEAR(f.rhoRate, bumped(&TGbsInputs::rate, 1e-5), 1e-5);
      EXPECT_NEAR(f.rhoCarry, bumped(&TGbsInputs::carry, 1e-5), 1e-5);
      TGbsInputs up = in, dn = in;
      up.spot += 0.01; dn.spot -= 0.01;
      EXPECT_NEAR(f.gamma, (GbsFigures(up).delta - GbsFigures(dn).delta) / 0.02, 1e-7);
    }
}

TEST(GeneralizedBlackScholes, NoTimeLeftIsDiscountedIntrinsic) {
  EXPECT_DOUBLE_EQ(GbsFigures(Deal(true, 110, 100, 0.0, 0.05, 0.05, 0.2)).price, 10.0);
  EXPECT_DOUBLE_EQ(GbsFigures(Deal(false, 110, 100, 0.0, 0.05, 0.05, 0.2)).price, 0.0);
}

TEST(ImpliedSolve, RoundTripsAVolatility) {
  for (double v : {0.01, 0.2, 1.5}) {
    const TGbsInputs in = Deal(true, 100, 110, 1.0, 0.05, 0.05, v);
    const double price = GbsFigures(in).price;
    const double found = qvmod::SolveImplied(
        [&](double s) { TGbsInputs t = in; t.vol = s; return GbsFigures(t).price; }, price,
        {0.1, 0.5, 1e-6, 10.0}, "no volatility", "Test");
    EXPECT_NEAR(found, v, 1e-8 * v) << v;
  }
}

TEST(ImpliedSolve, UnreachableTargetFailsInsteadOfGuessing) {
  const TGbsInputs in = Deal(true, 100, 110, 1.0, 0.05, 0.05, 0.2);
  // A call is never worth more than its spot.
  EXPECT_THROW(qvmod::SolveImplied(
                   [&](double s) { TGbsInputs t = in; t.vol = s; return GbsFigures(t).price; },
                   150.0, {0.1, 0.5, 1e-6, 10.0}, "no volatility", "Test"),
               CFailedToConverge);
}

}  // namespace
