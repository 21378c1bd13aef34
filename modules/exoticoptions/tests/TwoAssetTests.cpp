// Two-asset options through the module's exports: Stulz's, Kirk's and Zhang's formulas
// written out here, Haug's examples, the identities between them (the maximum and the
// minimum make up both calls; Kirk at zero strike is Margrabe), the implied
// correlations and the refusals.
#include <cmath>

#include <gtest/gtest.h>

#include "ChooserTestSupport.h"
#include "qvshared/BivariateNormal.h"
#include "qvmod/ExoticOptionsExports.h"

using namespace choice_test;
using qvshared::BivariateCumNormal;

namespace {

// Haug prints four places, not always rounded (and with his own bivariate normal where
// it enters): his examples are met to 1e-4, the formulas written here to 1e-10.
constexpr double kPrinted = 1e-4;

struct TPair {
  double S1, S2, X, r, b1, b2, v1, v2, T, rho;
};

// Stulz's calls on the minimum and maximum as Haug prints them.
double StulzCall(bool onMaximum, const TPair& p) {
  const double v = std::sqrt(p.v1 * p.v1 + p.v2 * p.v2 - 2 * p.rho * p.v1 * p.v2);
  const double d = (std::log(p.S1 / p.S2) + (p.b1 - p.b2 + v * v / 2) * p.T) / (v * std::sqrt(p.T));
  const double y1 = (std::log(p.S1 / p.X) + (p.b1 + p.v1 * p.v1 / 2) * p.T) / (p.v1 * std::sqrt(p.T));
  const double y2 = (std::log(p.S2 / p.X) + (p.b2 + p.v2 * p.v2 / 2) * p.T) / (p.v2 * std::sqrt(p.T));
  const double rho1 = (p.v1 - p.rho * p.v2) / v, rho2 = (p.v2 - p.rho * p.v1) / v;
  const double f1 = p.S1 * std::exp((p.b1 - p.r) * p.T), f2 = p.S2 * std::exp((p.b2 - p.r) * p.T);
  const double k = p.X * std::exp(-p.r * p.T);
  if (!onMaximum)
    return f1 * BivariateCumNormal(y1, -d, -rho1) +
           f2 * BivariateCumNormal(y2, d - v * std::sqrt(p.T), -rho2) -
           k * BivariateCumNormal(y1 - p.v1 * std::sqrt(p.T), y2 - p.v2 * std::sqrt(p.T), p.rho);
  return f1 * BivariateCumNormal(y1, d, rho1) + f2 * BivariateCumNormal(y2, -d + v * std::sqrt(p.T), rho2) -
         k * (1 - BivariateCumNormal(-y1 + p.v1 * std::sqrt(p.T), -y2 + p.v2 * std::sqrt(p.T), p.rho));
}

const TPair kPairs[] = {
    {100, 105, 98, 0.05, -0.01, -0.04, 0.11, 0.16, 0.5, 0.63},  // Haug's example
    {100, 100, 100, 0.05, 0.05, 0.05, 0.30, 0.30, 1.0, 0.90},
    {80, 120, 100, 0.05, 0.05, 0.05, 0.30, 0.30, 1.0, 0.30},
    {100, 90, 95, 0.03, 0.01, -0.02, 0.25, 0.40, 2.0, -0.70},
};

TEST(ExoticTwoAsset, MaxMinEqualsStulzAndMakesUpBothCalls) {
  // Haug's values (asset yields 0.06 and 0.09).
  const TPair& h = kPairs[0];
  auto maxmin = [](bool call, bool onMax, const TPair& p) {
    return Value(&MaxMinOption, call, onMax, p.S1, p.S2, p.X, p.r, p.b1, p.b2, p.v1, p.v2, p.T, p.rho);
  };
  EXPECT_NEAR(maxmin(true, false, h), 2.9340, kPrinted);
  EXPECT_NEAR(maxmin(false, false, h), 3.5224, kPrinted);
  EXPECT_NEAR(maxmin(true, true, h), 8.0701, kPrinted);
  EXPECT_NEAR(maxmin(false, true, h), 1.2181, kPrinted);
  for (const TPair& p : kPairs) {
    SCOPED_TRACE(p.S1 + p.rho);
    const double cMin = maxmin(true, false, p), cMax = maxmin(true, true, p);
    EXPECT_TRUE(NearRelative(cMin, StulzCall(false, p), 1e-10));
    EXPECT_TRUE(NearRelative(cMax, StulzCall(true, p), 1e-10));
    // max + min is the two assets: the two calls on them.
    EXPECT_TRUE(NearRelative(cMax + cMin, Gbs(true, p.S1, p.X, p.T, p.r, p.b1, p.v1) +
                                              Gbs(true, p.S2, p.X, p.T, p.r, p.b2, p.v2),
                             1e-10));
    // Put-call parity on each extreme.
    const double df = p.X * std::exp(-p.r * p.T);
    const double f1 = p.S1 * std::exp((p.b1 - p.r) * p.T), f2 = p.S2 * std::exp((p.b2 - p.r) * p.T);
    const double exchange = Gbs(true, p.S1, p.S2, p.T, p.r - p.b2, p.b1 - p.b2,
                                std::sqrt(p.v1 * p.v1 + p.v2 * p.v2 - 2 * p.rho * p.v1 * p.v2));
    EXPECT_TRUE(NearRelative(cMax - maxmin(false, true, p), f2 + exchange - df, 1e-10, p.S1));
    EXPECT_TRUE(NearRelative(cMin - maxmin(false, false, p), f1 - exchange - df, 1e-10, p.S1));
  }
  // Moving together with one volatility, one asset is always the smaller.
  const TPair same = {100, 110, 100, 0.05, 0.02, 0.02, 0.3, 0.3, 1.0, 1.0};
  EXPECT_TRUE(NearRelative(maxmin(true, false, same), Gbs(true, 100, 100, 1.0, 0.05, 0.02, 0.3), 1e-12));
}

double Kirk(bool call, double F1, double F2, double X, double r, double v1, double v2, double T,
            double rho) {
  const double w = F2 / (F2 + X);
  const double v = std::sqrt(v1 * v1 + v2 * v2 * w * w - 2 * rho * v1 * v2 * w);
  const double F = F1 / (F2 + X);
  const double d1 = (std::log(F) + v * v / 2 * T) / (v * std::sqrt(T)), d2 = d1 - v * std::sqrt(T);
  const double df = (F2 + X) * std::exp(-r * T);
  return call ? df * (F * N(d1) - N(d2)) : df * (N(-d2) - F * N(-d1));
}

TEST(ExoticTwoAsset, SpreadEqualsKirkAndIsMargrabeAtZeroStrike) {
  // Haug's table.
  struct THaug {
    double F1, F2, X, r, v1, v2, rho, T, value;
  } haug[] = {
      {28, 20, 7, 0.05, 0.29, 0.36, 0.42, 0.25, 2.1670},
      {122, 120, 3, 0.10, 0.20, 0.20, -0.5, 0.1, 4.7530},
      {122, 120, 3, 0.10, 0.20, 0.20, 0.5, 0.5, 6.0257},
      {122, 120, 3, 0.10, 0.25, 0.20, 0.0, 0.5, 9.9340},
  };
  for (const THaug& c : haug) {
    SCOPED_TRACE(c.F1 + c.rho + c.T);
    const double value = Value(&FuturesSpreadOption, true, c.F1, c.F2, c.X, c.r, c.v1, c.v2, c.T, c.rho);
    EXPECT_NEAR(value, c.value, kPrinted);
    EXPECT_TRUE(NearRelative(value, Kirk(true, c.F1, c.F2, c.X, c.r, c.v1, c.v2, c.T, c.rho), 1e-10));
    EXPECT_TRUE(NearRelative(Value(&FuturesSpreadOption, false, c.F1, c.F2, c.X, c.r, c.v1, c.v2, c.T, c.rho),
                             Kirk(false, c.F1, c.F2, c.X, c.r, c.v1, c.v2, c.T, c.rho), 1e-10));
    // At zero strike the spread is the exchange of two futures.
    EXPECT_TRUE(NearRelative(Value(&FuturesSpreadOption, true, c.F1, c.F2, 0.0, c.r, c.v1, c.v2, c.T, c.rho),
                             Value(&EuropeanAssetExchangeCall, c.F1, c.F2, 1.0, 1.0, c.r, 0.0, 0.0,
                                   c.v1, c.v2, c.T, c.rho),
                             1e-12));
  }
  // The spread layout: 11 figures, no carries; a negative strike is fine while F2 + X > 0.
  const TOutcome all = Figures(&FuturesSpreadOption, 0, true, 122.0, 120.0, -5.0, 0.1, 0.2, 0.25, 0.5, 0.3);
  ASSERT_TRUE(all.ok) << all.error;
  EXPECT_EQ(all.figures.size(), 11u);
  const TOutcome twelve = Figures(&FuturesSpreadOption, 12, true, 122.0, 120.0, 3.0, 0.1, 0.2, 0.25, 0.5, 0.3);
  EXPECT_EQ(twelve.error, "Error - the OutputFlag must be between 0 and 11, inclusive");
  const TOutcome below = Figures(&FuturesSpreadOption, 0, true, 122.0, 120.0, -120.0, 0.1, 0.2, 0.25, 0.5, 0.3);
  EXPECT_EQ(below.error, "Error - the PriceTwo plus the Strike must be greater than zero");
}

double Zhang(bool call, double S1, double S2, double X1, double X2, double r, double b1,
             double b2, double v1, double v2, double T, double rho) {
  const double y1 = (std::log(S1 / X1) + (b1 - v1 * v1 / 2) * T) / (v1 * std::sqrt(T));
  const double y2 = (std::log(S2 / X2) + (b2 - v2 * v2 / 2) * T) / (v2 * std::sqrt(T));
  const double s = v2 * std::sqrt(T);
  if (call)
    return S2 * std::exp((b2 - r) * T) * BivariateCumNormal(y2 + s, y1 + rho * s, rho) -
           X2 * std::exp(-r * T) * BivariateCumNormal(y2, y1, rho);
  return X2 * std::exp(-r * T) * BivariateCumNormal(-y2, -y1, rho) -
         S2 * std::exp((b2 - r) * T) * BivariateCumNormal(-y2 - s, -y1 - rho * s, rho);
}

TEST(ExoticTwoAsset, CorrelationOptionEqualsZhang) {
  EXPECT_NEAR(Value(&TwoAssetCorrelationOption, true, 52.0, 65.0, 50.0, 70.0, 0.1, 0.1, 0.1, 0.2, 0.3, 0.5, 0.75),
              4.7073, kPrinted);
  for (bool call : {true, false}) {
    for (double rho : {-0.9, 0.0, 0.4, 1.0}) {
      SCOPED_TRACE(rho + call);
      const double value = Value(&TwoAssetCorrelationOption, call, 52.0, 65.0, 50.0, 70.0, 0.06,
                                 0.02, -0.01, 0.2, 0.3, 1.5, rho);
      EXPECT_TRUE(NearRelative(value, Zhang(call, 52, 65, 50, 70, 0.06, 0.02, -0.01, 0.2, 0.3, 1.5, rho),
                               1e-10, 1e-3));
    }
  }
  // Uncorrelated, the trigger is an independent probability.
  const double y1 = (std::log(52.0 / 50.0) + (0.02 - 0.02) * 1.5) / (0.2 * std::sqrt(1.5));
  EXPECT_TRUE(NearRelative(Value(&TwoAssetCorrelationOption, true, 52.0, 65.0, 50.0, 70.0, 0.06, 0.02,
                                 -0.01, 0.2, 0.3, 1.5, 0.0),
                           N(y1) * Gbs(true, 65, 70, 1.5, 0.06, -0.01, 0.3), 1e-10));
}

TEST(ExoticTwoAsset, EachImpliedCorrelationRecoversItsInput) {
  const double rho = -0.35;
  {
    const double v = Value(&MaxMinOption, true, true, 100.0, 95.0, 100.0, 0.05, 0.02, 0.01, 0.3, 0.2, 1.0, rho);
    const TOutcome o = Implied(&MaxMinOptionImp, 0, true, true, 100.0, 95.0, 100.0, 0.05, 0.02, 0.01, 0.3,
                               0.2, 1.0, 0.0, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, rho, 1e-8));
  }
  {
    const double v = Value(&FuturesSpreadOption, false, 122.0, 120.0, 3.0, 0.1, 0.2, 0.25, 0.5, rho);
    const TOutcome o = Implied(&FuturesSpreadOptionImp, 1, false, 122.0, 120.0, 3.0, 0.1, 0.2, 0.25, 0.5,
                               0.9, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, rho, 1e-8));
  }
  {
    const double v = Value(&TwoAssetCorrelationOption, true, 52.0, 65.0, 50.0, 70.0, 0.1, 0.1, 0.1, 0.2, 0.3,
                           0.5, rho);
    const TOutcome o = Implied(&TwoAssetCorrelationOptionImp, 0, true, 52.0, 65.0, 50.0, 70.0, 0.1, 0.1,
                               0.1, 0.2, 0.3, 0.5, 0.0, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, rho, 1e-8));
  }
  // More than any correlation gives.
  const TOutcome none = Implied(&FuturesSpreadOptionImp, 0, true, 122.0, 120.0, 3.0, 0.1, 0.2, 0.25, 0.5,
                                0.0, 50.0);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.error.rfind("Error - no correlation between -1 and 1 gives the option value", 0), 0u)
      << none.error;
}

TEST(ExoticTwoAsset, BadInputsAreNamed) {
  struct TCase {
    TOutcome outcome;
    const char* error;
  } cases[] = {
      {Figures(&MaxMinOption, 0, true, true, 100.0, 95.0, 100.0, 0.05, 0.02, 0.01, 0.3, 0.2, 1.0, 1.5),
       "Error - the Correlation must be between -1 and 1, inclusive"},
      {Figures(&MaxMinOption, 0, true, true, 100.0, 95.0, 100.0, 0.05, 0.02, 0.01, 0.0, 0.2, 1.0, 0.5),
       "Error - the VolatilityOne must be greater than zero"},
      {Figures(&FuturesSpreadOption, 0, true, 122.0, 120.0, 3.0, 0.1, 0.2, 0.25, -0.5, 0.3),
       "Error - the time to expiry (ValueDate to ExpiryDate) is negative"},
      {Figures(&TwoAssetCorrelationOption, 0, true, 52.0, 65.0, 50.0, 70.0, 0.1, 0.1, 0.1, 0.2, 0.3, 0.5, -1.01),
       "Error - the Correlation must be between -1 and 1, inclusive"},
      {Figures(&TwoAssetCorrelationOption, 0, true, 52.0, 65.0, 0.0, 70.0, 0.1, 0.1, 0.1, 0.2, 0.3, 0.5, 0.5),
       "Error - the StrikeOne must be greater than zero"},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.outcome.ok);
    EXPECT_TRUE(c.outcome.figures.empty());
    EXPECT_EQ(c.outcome.error, c.error);
  }
}

}  // namespace
