// Binary options through the module's exports: published examples, the closed forms
// written out, implied volatilities and correlations, expiry and the refusals.
#include <cmath>

#include <gtest/gtest.h>

#include "ExoticTestSupport.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

using namespace exotic_test;

namespace {

double D1(double S, double X, double b, double v, double T) {
  return (std::log(S / X) + (b + v * v / 2) * T) / (v * std::sqrt(T));
}

// Haug's worked examples, to the four decimals printed.
TEST(BinaryOptions, PublishedExamples) {
  EXPECT_NEAR(Value(&CashOrNothingOption, false, 100.0, 80.0, 10.0, 0.06, 0.0, 0.35, 0.75), 2.6710, 5e-5);
  EXPECT_NEAR(Value(&AssetOrNothingOption, false, 70.0, 65.0, 0.07, 0.07 - 0.05, 0.27, 0.5), 20.2069, 5e-5);
  EXPECT_NEAR(Value(&GapOption, true, 50.0, 50.0, 57.0, 0.09, 0.09, 0.20, 0.5), -0.0053, 5e-5);
  EXPECT_NEAR(Value(&SupershareOption, 100.0, 90.0, 110.0, 0.10, 0.0, 0.20, 0.25), 0.7389, 5e-5);
}

struct TDeal { bool call; double S, X, X2, K, r, b, v, T; };
const TDeal kDeals[] = {
    {true, 100, 95, 104, 7, 0.05, 0.02, 0.25, 0.6},  {false, 100, 95, 104, 7, 0.05, 0.02, 0.25, 0.6},
    {true, 40, 55, 48, 1, -0.01, -0.03, 0.6, 2.5},   {false, 40, 55, 48, 1, -0.01, -0.03, 0.6, 2.5},
    {true, 1.3, 1.25, 1.2, 100, 0.03, 0.01, 0.11, 0.1},
};

TEST(BinaryOptions, EqualTheClosedFormsWrittenOut) {
  for (const auto& d : kDeals) {
    const double phi = d.call ? 1 : -1, vt = d.v * std::sqrt(d.T);
    const double fs = d.S * std::exp((d.b - d.r) * d.T), df = std::exp(-d.r * d.T);
    const double d1 = D1(d.S, d.X, d.b, d.v, d.T);
    EXPECT_TRUE(NearRelative(Value(&CashOrNothingOption, d.call, d.S, d.X, d.K, d.r, d.b, d.v, d.T),
                             d.K * df * CumNormal(phi * (d1 - vt)), 1e-10));
    EXPECT_TRUE(NearRelative(Value(&AssetOrNothingOption, d.call, d.S, d.X, d.r, d.b, d.v, d.T),
                             fs * CumNormal(phi * d1), 1e-10));
    // Gap: triggered at X, struck at X2.
    EXPECT_TRUE(NearRelative(Value(&GapOption, d.call, d.S, d.X, d.X2, d.r, d.b, d.v, d.T),
                             phi * (fs * CumNormal(phi * d1) - d.X2 * df * CumNormal(phi * (d1 - vt))),
                             1e-10, 1e-6 * d.S));
    const double lo = std::min(d.X, d.X2), hi = std::max(d.X, d.X2);
    EXPECT_TRUE(NearRelative(Value(&SupershareOption, d.S, lo, hi, d.r, d.b, d.v, d.T),
                             fs / lo * (CumNormal(D1(d.S, lo, d.b, d.v, d.T)) - CumNormal(D1(d.S, hi, d.b, d.v, d.T))),
                             1e-10));
  }
}

TEST(BinaryOptions, ExpiryPaysThePayoff) {
  EXPECT_EQ(Value(&CashOrNothingOption, true, 101.0, 100.0, 5.0, 0.05, 0.0, 0.2, 0.0), 5.0);
  EXPECT_EQ(Value(&CashOrNothingOption, false, 101.0, 100.0, 5.0, 0.05, 0.0, 0.2, 0.0), 0.0);
  EXPECT_EQ(Value(&AssetOrNothingOption, false, 99.0, 100.0, 0.05, 0.0, 0.2, 0.0), 99.0);
  EXPECT_EQ(Value(&GapOption, true, 105.0, 100.0, 110.0, 0.05, 0.0, 0.2, 0.0), -5.0);
  EXPECT_EQ(Value(&SupershareOption, 100.0, 90.0, 110.0, 0.1, 0.0, 0.2, 0.0), 100.0 / 90.0);
}

// Heynen and Kat's four kinds written out with the bivariate normal.
TEST(TwoAssetCashOrNothing, EqualsHeynenKatWrittenOut) {
  const double S1 = 100, S2 = 105, X1 = 110, X2 = 90, K = 10, r = 0.1, b1 = 0.05, b2 = 0.06,
               v1 = 0.2, v2 = 0.25, T = 0.5;
  for (double rho : {-1.0, -0.5, 0.0, 0.3, 0.95, 1.0})
    for (bool up1 : {true, false})
      for (bool up2 : {true, false}) {
        const double e1 = up1 ? 1 : -1, e2 = up2 ? 1 : -1;
        const double a = D1(S1, X1, b1, v1, T) - v1 * std::sqrt(T),
                     c = D1(S2, X2, b2, v2, T) - v2 * std::sqrt(T);
        const double expected =
            K * std::exp(-r * T) * qvshared::BivariateCumNormal(e1 * a, e2 * c, e1 * e2 * rho);
        const double ours = Value(&TwoAssetCashOrNothingOption, up1, up2, S1, S2, X1, X2, K, r,
                                  b1, b2, v1, v2, T, rho);
        EXPECT_TRUE(NearRelative(ours, expected, 1e-10, 1e-12)) << up1 << up2 << " " << rho;
      }
  const auto all = Figures(&TwoAssetCashOrNothingOption, 0, true, true, S1, S2, X1, X2, K, r,
                           b1, b2, v1, v2, T, 0.4);
  ASSERT_TRUE(all.ok);
  EXPECT_EQ(all.figures.size(), 13u);
  EXPECT_GT(all.figures[9], 0.0);  // both up: dearer as the assets move together
  const auto bad = Figures(&TwoAssetCashOrNothingOption, 0, true, true, S1, S2, X1, X2, K, r, b1,
                           b2, v1, v2, T, 1.2);
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.error, "Error - the Correlation must be between -1 and 1, inclusive");
  const auto badVol = Figures(&TwoAssetCashOrNothingOption, 0, true, true, S1, S2, X1, X2, K, r,
                              b1, b2, v1, 0.0, T, 0.2);
  EXPECT_EQ(badVol.error, "Error - the VolatilityTwo must be greater than zero");
}

// With L = ln(S/X) + b T, a cash-or-nothing's value moves one way with the volatility
// when L >= 0 and an asset-or-nothing's when L <= 0 (calls and puts alike): there each
// implied volatility reproduces its input. Otherwise the value turns at one volatility
// (sigma sqrt(T) = sqrt(|2 L|)) and the implied volatility is the lower of the two.
TEST(BinaryOptions, ImpliedVolatilities) {
  for (double v : {0.08, 0.25, 0.9}) {
    for (bool call : {true, false}) {
      const double cash = Value(&CashOrNothingOption, call, 100.0, 85.0, 10.0, 0.03, 0.01, v, 1.0);
      auto o = Implied(&CashOrNothingOptionImp, 1, call, 100.0, 85.0, 10.0, 0.03, 0.01, 0.0, 1.0, cash);
      EXPECT_NEAR(o.implied, v, 1e-8 * v) << o.error;
      const double asset = Value(&AssetOrNothingOption, call, 100.0, 120.0, 0.03, 0.01, v, 1.0);
      o = Implied(&AssetOrNothingOptionImp, 0, call, 100.0, 120.0, 0.03, 0.01, 0.0, 1.0, asset);
      EXPECT_NEAR(o.implied, v, 1e-8 * v) << o.error;
      // Triggered and struck at the same level: the vanilla.
      const double gap = Value(&GapOption, call, 100.0, 110.0, 110.0, 0.03, 0.01, v, 1.0);
      o = Implied(&GapOptionImp, 1, call, 100.0, 110.0, 110.0, 0.03, 0.01, 0.0, 1.0, gap);
      EXPECT_NEAR(o.implied, v, 1e-8 * v) << o.error;
    }
  }
  const double peak = std::sqrt(-2.0 * (std::log(100.0 / 120.0) + 0.01));
  for (double v : {0.1, 0.6 * peak, 1.5 * peak}) {
    const double cash = Value(&CashOrNothingOption, true, 100.0, 120.0, 10.0, 0.03, 0.01, v, 1.0);
    const auto o = Implied(&CashOrNothingOptionImp, 1, true, 100.0, 120.0, 10.0, 0.03, 0.01, 0.0, 1.0, cash);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_LT(o.implied, peak);
    EXPECT_NEAR(Value(&CashOrNothingOption, true, 100.0, 120.0, 10.0, 0.03, 0.01, o.implied, 1.0), cash, 1e-12);
    if (v < peak) {
      EXPECT_NEAR(o.implied, v, 1e-8 * v);
    }
  }
  for (double v : {0.1, 0.3}) {
    const double share = Value(&SupershareOption, 100.0, 60.0, 70.0, 0.03, 0.0, v, 1.0);
    const auto o = Implied(&SupershareOptionImp, 1, 100.0, 60.0, 70.0, 0.03, 0.0, 0.0, 1.0, share);
    EXPECT_NEAR(o.implied, v, 1e-8 * v) << o.error;
  }
  for (double rho : {-0.7, 0.0, 0.6}) {
    const double value = Value(&TwoAssetCashOrNothingOption, true, true, 100.0, 100.0, 110.0,
                               90.0, 10.0, 0.1, 0.05, 0.06, 0.2, 0.25, 0.5, rho);
    const auto o = Implied(&TwoAssetCashOrNothingOptionImp, 1, true, true, 100.0, 100.0, 110.0,
                           90.0, 10.0, 0.1, 0.05, 0.06, 0.2, 0.25, 0.5, 0.0, value);
    EXPECT_NEAR(o.implied, rho, 1e-8) << o.error;
  }
  // Above the peak no volatility gives the value; a cash-or-nothing call never pays more
  // than its discounted cash.
  for (double price : {11.0, 9.0}) {
    const auto o = Implied(&CashOrNothingOptionImp, 1, true, 100.0, 120.0, 10.0, 0.03, 0.01, 0.0, 1.0, price);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, "Error - no volatility between 0.0001 and 10 gives the option value");
    EXPECT_EQ(o.implied, -12345.0);
  }
  const auto o = Implied(&CashOrNothingOptionImp, 2, true, 100.0, 120.0, 10.0, 0.03, 0.01, 0.0, 1.0, 1.0);
  EXPECT_EQ(o.error, "Error - the OutputFlag must be 0 or 1 for an implied value");
}

// Near the volatility where the value turns (sigma sqrt(T) = sqrt(|2 L|), L = ln(S/X) + bT;
// at S = X, sqrt(2|b|) for the year), two volatilities lie closer together than the scan's
// grid: sigma and its mirror 2|L| / (sigma T), about which d1 (asset) or d2 (cash) is the
// same, so the value is too. Both give the value; the implied one is the lower, written
// out here, to 1e-8 (1e-6 at the turning point itself, where the root is double and known
// only to the square root of the value's rounding). These values were refused.
TEST(BinaryOptions, ImpliedVolatilityNearTheTurnOfTheValueIsTheLowerOfItsTwo) {
  const double X = 101.0, r = 0.05, b = 0.03, T = 330.0 / 365.0;
  for (bool cash : {true, false})
    for (bool call : {true, false})
      for (double S : {101.0, 100.0, 98.0, 95.0, 104.0}) {
        const double L = std::log(S / X) + b * T;
        // The value turns only where the model's d term has its two pieces of opposite sign.
        if (cash ? L >= 0.0 : L <= 0.0) continue;
        const double turn = std::sqrt(2.0 * std::fabs(L) / T);
        for (double factor : {0.9, 0.97, 0.999, 1.0, 1.001, 1.02, 1.1}) {
          const double v = turn * factor, mirror = 2.0 * std::fabs(L) / (v * T);
          SCOPED_TRACE(std::to_string(cash) + std::to_string(call) + " S " + std::to_string(S) +
                       " v " + std::to_string(v));
          const double value = cash ? Value(&CashOrNothingOption, call, S, X, 10.0, r, b, v, T)
                                    : Value(&AssetOrNothingOption, call, S, X, r, b, v, T);
          const TOutcome o = cash ? Implied(&CashOrNothingOptionImp, 1, call, S, X, 10.0, r, b, 0.0, T, value)
                                  : Implied(&AssetOrNothingOptionImp, 1, call, S, X, r, b, 0.0, T, value);
          ASSERT_TRUE(o.ok) << o.error;
          EXPECT_TRUE(NearRelative(o.implied, std::min(v, mirror), factor == 1.0 ? 1e-6 : 1e-8));
        }
      }
}

TEST(BinaryOptions, Refusals) {
  auto o = Figures(&SupershareOption, 0, 100.0, 110.0, 90.0, 0.1, 0.0, 0.2, 0.25);
  EXPECT_EQ(o.error, "Error - the LowerBoundary must be below the UpperBoundary");
  o = Figures(&CashOrNothingOption, 0, true, -1.0, 100.0, 5.0, 0.1, 0.0, 0.2, 0.25);
  EXPECT_EQ(o.error, "Error - the Spot must be greater than zero");
  o = Figures(&GapOption, 0, true, 100.0, 0.0, 100.0, 0.1, 0.0, 0.2, 0.25);
  EXPECT_EQ(o.error, "Error - the Strike must be greater than zero");
  o = Figures(&AssetOrNothingOption, 0, true, 100.0, 100.0, 0.1, std::nan(""), 0.2, 0.25);
  EXPECT_EQ(o.error, "Error - the Carry is not a finite number");
}

}  // namespace
