// Barrier options through the module's exports: the published table, the closed forms
// written out here, in-out parity, rebates, touched and expired barriers, the soft and
// double barriers, the discrete-monitoring shift, and the refusals.
#include <cmath>

#include <boost/math/special_functions/zeta.hpp>
#include <gtest/gtest.h>

#include "ExoticTestSupport.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

using namespace exotic_test;

namespace {

struct TBarrier {
  bool call, down, in;
  double S, X, H, K, r, b, v, T;
};

double Barrier(const TBarrier& d, bool rebateAtHit = true) {
  return Value(&StandardBarrierOption, d.call, d.down, d.in, rebateAtHit, d.S, d.X, d.H, d.K,
               d.r, d.b, d.v, d.T);
}

double Vanilla(bool call, double S, double X, double r, double b, double v, double T) {
  const double d1 = (std::log(S / X) + (b + v * v / 2) * T) / (v * std::sqrt(T)),
               d2 = d1 - v * std::sqrt(T);
  return call ? S * std::exp((b - r) * T) * CumNormal(d1) - X * std::exp(-r * T) * CumNormal(d2)
              : X * std::exp(-r * T) * CumNormal(-d2) - S * std::exp((b - r) * T) * CumNormal(-d1);
}

// Reiner and Rubinstein's formulas as Haug prints them: the terms A to F and the table
// that sums them per type.
double Haug(const TBarrier& d) {
  const double S = d.S, X = d.X, H = d.H, K = d.K, r = d.r, b = d.b, v = d.v, T = d.T;
  const double phi = d.call ? 1 : -1, eta = d.down ? 1 : -1;
  const double mu = (b - v * v / 2) / (v * v), lambda = std::sqrt(mu * mu + 2 * r / (v * v));
  const double vt = v * std::sqrt(T);
  const double x1 = std::log(S / X) / vt + (1 + mu) * vt, x2 = std::log(S / H) / vt + (1 + mu) * vt;
  const double y1 = std::log(H * H / (S * X)) / vt + (1 + mu) * vt;
  const double y2 = std::log(H / S) / vt + (1 + mu) * vt;
  const double z = std::log(H / S) / vt + lambda * vt;
  const double fs = S * std::exp((b - r) * T), fx = X * std::exp(-r * T);
  const double A = phi * fs * CumNormal(phi * x1) - phi * fx * CumNormal(phi * x1 - phi * vt);
  const double B = phi * fs * CumNormal(phi * x2) - phi * fx * CumNormal(phi * x2 - phi * vt);
  const double C = phi * fs * std::pow(H / S, 2 * (mu + 1)) * CumNormal(eta * y1) -
                   phi * fx * std::pow(H / S, 2 * mu) * CumNormal(eta * y1 - eta * vt);
  const double D = phi * fs * std::pow(H / S, 2 * (mu + 1)) * CumNormal(eta * y2) -
                   phi * fx * std::pow(H / S, 2 * mu) * CumNormal(eta * y2 - eta * vt);
  const double E = K * std::exp(-r * T) *
                   (CumNormal(eta * x2 - eta * vt) - std::pow(H / S, 2 * mu) * CumNormal(eta * y2 - eta * vt));
  const double F = K * (std::pow(H / S, mu + lambda) * CumNormal(eta * z) +
                        std::pow(H / S, mu - lambda) * CumNormal(eta * z - 2 * eta * lambda * vt));
  const bool above = X > H;
  if (d.call && d.down) return d.in ? (above ? C + E : A - B + D + E) : (above ? A - C + F : B - D + F);
  if (d.call) return d.in ? (above ? A + E : B - C + D + E) : (above ? F : A - B + C - D + F);
  if (d.down) return d.in ? (above ? B - C + D + E : A + E) : (above ? A - B + C - D + F : F);
  return d.in ? (above ? A - B + D + E : C + E) : (above ? B - D + F : A - C + F);
}

// Haug's table (S 100, rebate 3, T 0.5, r 0.08, b 0.04), to the four decimals printed.
struct TPublishedBarrier { bool call, down, in; double X, H, v, value; };
const TPublishedBarrier kHaugTable[] = {
    {true, true, false, 90, 95, 0.25, 9.0246},   {true, true, false, 100, 95, 0.25, 6.7924},
    {true, true, false, 110, 95, 0.25, 4.8759},  {true, true, false, 90, 100, 0.25, 3.0000},
    {true, false, false, 90, 105, 0.25, 2.6789}, {true, false, false, 100, 105, 0.25, 2.3580},
    {true, false, false, 110, 105, 0.25, 2.3453}, {true, true, true, 90, 95, 0.25, 7.7627},
    {true, true, true, 100, 95, 0.25, 4.0109},   {true, true, true, 110, 95, 0.25, 2.0576},
    {true, true, true, 90, 100, 0.25, 13.8333},  {true, true, true, 100, 100, 0.25, 7.8494},
    {true, false, true, 90, 105, 0.25, 14.1112}, {true, false, true, 100, 105, 0.25, 8.4482},
    {true, false, true, 110, 105, 0.25, 4.5910}, {false, true, false, 90, 95, 0.25, 2.2798},
    {false, true, false, 100, 95, 0.25, 2.2947}, {false, true, false, 110, 95, 0.25, 2.6252},
    {false, true, true, 90, 95, 0.25, 2.9586},   {false, true, true, 100, 95, 0.25, 6.5677},
    {false, true, true, 110, 95, 0.25, 11.9752}, {false, false, true, 90, 105, 0.25, 1.4653},
    {false, false, true, 100, 105, 0.25, 3.3721}, {false, false, true, 110, 105, 0.25, 7.0846},
    {true, true, false, 90, 95, 0.30, 8.8334},   {true, true, true, 100, 95, 0.30, 5.1370},
    {false, false, true, 110, 105, 0.30, 8.3686},
};

TEST(StandardBarrier, PublishedTable) {
  for (const auto& p : kHaugTable) {
    const TBarrier d{p.call, p.down, p.in, 100, p.X, p.H, 3, 0.08, 0.04, p.v, 0.5};
    EXPECT_NEAR(Barrier(d), p.value, 5e-5) << p.call << p.down << p.in << " " << p.X << " " << p.H;
  }
}

// Deals on both sides of the strike, with and without rebate, low and high carry.
std::vector<TBarrier> Deals() {
  std::vector<TBarrier> deals;
  for (bool call : {true, false})
    for (bool down : {true, false})
      for (bool in : {true, false})
        for (double X : {85.0, 100.0, 118.0})
          for (double K : {0.0, 2.5})
            for (double b : {-0.03, 0.06}) {
              const double H = down ? 92.0 : 109.0;
              deals.push_back({call, down, in, 100, X, H, K, 0.05, b, 0.27, 0.8});
            }
  return deals;
}

TEST(StandardBarrier, EqualsReinerRubinsteinWrittenOut) {
  for (const auto& d : Deals())
    EXPECT_TRUE(NearRelative(Barrier(d), Haug(d), 1e-10, 1e-6))
        << d.call << d.down << d.in << " X " << d.X << " K " << d.K << " b " << d.b;
}

TEST(StandardBarrier, KnockInPlusKnockOutIsTheVanilla) {
  for (auto d : Deals()) {
    if (d.K != 0.0 || !d.in) continue;
    TBarrier out = d;
    out.in = false;
    const double vanilla = Vanilla(d.call, d.S, d.X, d.r, d.b, d.v, d.T);
    EXPECT_TRUE(NearRelative(Barrier(d) + Barrier(out), vanilla, 1e-12, 1.0))
        << d.call << d.down << " X " << d.X;
  }
}

// With the knock-out's rebate paid at expiry too, exactly one of the pair pays it.
TEST(StandardBarrier, RebatesAtExpiryAddToOneDiscountedRebate) {
  for (auto d : Deals()) {
    if (d.K == 0.0 || !d.in) continue;
    TBarrier out = d;
    out.in = false;
    const double vanilla = Vanilla(d.call, d.S, d.X, d.r, d.b, d.v, d.T);
    EXPECT_TRUE(NearRelative(Barrier(d, false) + Barrier(out, false),
                             vanilla + d.K * std::exp(-d.r * d.T), 1e-12, 1.0));
  }
}

TEST(StandardBarrier, TouchedBarrierAndExpiry) {
  const double vanilla = Vanilla(true, 90, 100, 0.05, 0.02, 0.3, 1.0);
  // Spot at or beyond the barrier: the knock-in is the vanilla, the knock-out its rebate.
  EXPECT_NEAR(Barrier({true, true, true, 90, 100, 95, 4, 0.05, 0.02, 0.3, 1.0}), vanilla, 1e-12);
  EXPECT_NEAR(Barrier({true, true, false, 90, 100, 95, 4, 0.05, 0.02, 0.3, 1.0}), 4.0, 1e-15);
  EXPECT_NEAR(Barrier({true, true, false, 90, 100, 95, 4, 0.05, 0.02, 0.3, 1.0}, false),
              4.0 * std::exp(-0.05), 1e-15);
  EXPECT_NEAR(Barrier({true, false, true, 100, 100, 100, 4, 0.05, 0.02, 0.3, 1.0}),
              Vanilla(true, 100, 100, 0.05, 0.02, 0.3, 1.0), 1e-12);
  // At expiry: the knock-out pays its intrinsic value, the knock-in its rebate.
  EXPECT_NEAR(Barrier({true, true, false, 110, 100, 95, 4, 0.05, 0.02, 0.3, 0.0}), 10.0, 1e-15);
  EXPECT_NEAR(Barrier({true, true, true, 110, 100, 95, 4, 0.05, 0.02, 0.3, 0.0}), 4.0, 1e-15);
}

// Below r = -mu^2 sigma^2 / 2 the rebate paid at the touch has no real closed form and
// is integrated: the two ways agree where they meet.
TEST(StandardBarrier, RebateAtTouchIsContinuousThroughNegativeRates) {
  const double v = 0.2, b = 0.02;  // mu = 0: the switch is at r = 0
  for (bool down : {true, false}) {
    const double H = down ? 90 : 112;
    auto rebateOnly = [&](double r) {
      // A knock-out whose strike is out of reach is worth its rebate alone.
      return Barrier({true, down, false, 100, down ? 1e6 : H * 10, H, 1.0, r, b, v, 1.5});
    };
    const double below = rebateOnly(-1e-9), above = rebateOnly(1e-9);
    EXPECT_NEAR(below, above, 1e-8) << down;
    // Deeper below, the value keeps rising as discounting turns to growth.
    EXPECT_GT(rebateOnly(-0.02), below);
    EXPECT_LT(rebateOnly(-0.02), 1.5);
  }
}

TEST(StandardBarrier, FiguresAndRefusals) {
  const auto all = Figures(&StandardBarrierOption, 0, true, true, false, true, 100.0, 100.0,
                           90.0, 0.0, 0.05, 0.02, 0.25, 0.5);
  ASSERT_TRUE(all.ok) << all.error;
  ASSERT_EQ(all.figures.size(), 7u);
  EXPECT_GT(all.figures[1], 0.0);  // delta of a down-and-out call
  for (int flag = 1; flag <= 7; ++flag) {
    const auto one = Figures(&StandardBarrierOption, flag, true, true, false, true, 100.0,
                             100.0, 90.0, 0.0, 0.05, 0.02, 0.25, 0.5);
    ASSERT_TRUE(one.ok);
    ASSERT_EQ(one.figures.size(), 1u);
    EXPECT_DOUBLE_EQ(one.figures[0], all.figures[flag - 1]) << flag;
  }
  struct TRefusal { double X, H, v, T; int32_t flag; const char* message; };
  const TRefusal refusals[] = {
      {100, 90, 0.25, -0.01, 0, "Error - the time to expiry (ValueDate to ExpiryDate) is negative"},
      {100, 90, 0.25, 45000 / 365.0, 0,
       "Error - the time to expiry (ValueDate to ExpiryDate) is over 100 years: is a date missing?"},
      {100, 90, 0.0, 0.5, 0, "Error - the Volatility must be greater than zero"},
      {100, 90, -0.2, 0.5, 0, "Error - the Volatility must be greater than zero"},
      {100, 0.0, 0.25, 0.5, 0, "Error - the Barrier must be greater than zero"},
      {0.0, 90, 0.25, 0.5, 0, "Error - the Strike must be greater than zero"},
      {100, 90, 0.25, 0.5, 8, "Error - the OutputFlag must be between 0 and 7, inclusive"},
      {100, 90, 0.25, 0.5, -1, "Error - the OutputFlag must be between 0 and 7, inclusive"},
  };
  for (const auto& c : refusals) {
    const auto o = Figures(&StandardBarrierOption, c.flag, true, true, false, true, 100.0, c.X,
                           c.H, 0.0, 0.05, 0.02, c.v, c.T);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.message);
    EXPECT_TRUE(o.figures.empty());
  }
  // A rebate is paid to the holder: one below zero is refused (-1 priced a figure), 0 is none.
  for (bool atHit : {true, false}) {
    const auto negative = Figures(&StandardBarrierOption, 0, true, true, false, atHit, 100.0, 100.0, 90.0, -1.0,
                                  0.05, 0.02, 0.25, 0.5);
    EXPECT_FALSE(negative.ok);
    EXPECT_EQ(negative.error, "Error - the Rebate must not be negative");
    EXPECT_TRUE(Figures(&StandardBarrierOption, 0, true, true, false, atHit, 100.0, 100.0, 90.0, 0.0, 0.05, 0.02,
                        0.25, 0.5)
                    .ok);
  }
  char error[qvmod::kModuleErrorTextSize] = {};
  EXPECT_FALSE(StandardBarrierOption(true, true, false, true, 100, 100, 90, 0, 0.05, 0.02, 0.25,
                                     0.5, nullptr, error, 0));
  EXPECT_STREQ(error, "Error - no figures vector was supplied");
}

// ---------------------------------------------------------------------------------
// Soft barriers.

// Hart and Ross's closed form as Haug prints it (valid for a band below both the spot
// and the strike for calls, above both for puts, and b != 0).
double HartRoss(bool down, bool in, double S, double X, double L, double U, double T, double r,
                double b, double v) {
  const double eta = down ? 1 : -1, vt = v * std::sqrt(T);
  const double mu = (b + v * v / 2) / (v * v);
  const double l1 = std::exp(-0.5 * v * v * T * (mu + 0.5) * (mu - 0.5));
  const double l2 = std::exp(-0.5 * v * v * T * (mu - 0.5) * (mu - 1.5));
  const double d1 = std::log(U * U / (S * X)) / vt + mu * vt, d2 = d1 - (mu + 0.5) * vt;
  const double d3 = std::log(U * U / (S * X)) / vt + (mu - 1) * vt, d4 = d3 - (mu - 0.5) * vt;
  const double e1 = std::log(L * L / (S * X)) / vt + mu * vt, e2 = e1 - (mu + 0.5) * vt;
  const double e3 = std::log(L * L / (S * X)) / vt + (mu - 1) * vt, e4 = e3 - (mu - 0.5) * vt;
  const double value =
      eta / (U - L) *
      (S * std::exp((b - r) * T) * std::pow(S, -2 * mu) * std::pow(S * X, mu + 0.5) / (2 * (mu + 0.5)) *
           (std::pow(U * U / (S * X), mu + 0.5) * CumNormal(eta * d1) - l1 * CumNormal(eta * d2) -
            std::pow(L * L / (S * X), mu + 0.5) * CumNormal(eta * e1) + l1 * CumNormal(eta * e2)) -
       X * std::exp(-r * T) * std::pow(S, -2 * (mu - 1)) * std::pow(S * X, mu - 0.5) / (2 * (mu - 0.5)) *
           (std::pow(U * U / (S * X), mu - 0.5) * CumNormal(eta * d3) - l2 * CumNormal(eta * d4) -
            std::pow(L * L / (S * X), mu - 0.5) * CumNormal(eta * e3) + l2 * CumNormal(eta * e4)));
  return in ? value : Vanilla(down, S, X, r, b, v, T) - value;
}

TEST(SoftBarrier, EqualsHartRossWrittenOut) {
  struct TSoft { bool down; double X, L, U, b, v; };
  const TSoft deals[] = {
      {true, 100, 70, 95, 0.05, 0.1},  {true, 100, 70, 95, 0.05, 0.3}, {true, 110, 80, 90, -0.04, 0.25},
      {false, 100, 105, 130, 0.05, 0.2}, {false, 90, 104, 125, 0.08, 0.35},
  };
  for (const auto& d : deals)
    for (bool in : {true, false}) {
      const double ours = Value(&SoftBarrierOption, d.down, in, 100.0, d.X, d.L, d.U, 0.1, d.b,
                                d.v, 0.5);
      EXPECT_TRUE(NearRelative(ours, HartRoss(d.down, in, 100, d.X, d.L, d.U, 0.5, 0.1, d.b, d.v),
                               1e-10, 1e-8))
          << d.down << in << " " << d.X << " " << d.v;
    }
}

// A band shrinking to one level is the standard barrier; a band the spot has already
// passed is the vanilla; knock-in and knock-out add to the vanilla everywhere, the
// strike inside the band and b = 0 (where the closed form divides by zero) included.
TEST(SoftBarrier, LimitsAndParity) {
  const double narrow = Value(&SoftBarrierOption, true, true, 100.0, 100.0, 89.999, 90.001, 0.05,
                              0.02, 0.25, 1.0);
  const double standard = Value(&StandardBarrierOption, true, true, true, true, 100.0, 100.0,
                                90.0, 0.0, 0.05, 0.02, 0.25, 1.0);
  EXPECT_NEAR(narrow, standard, 1e-8);
  EXPECT_NEAR(Value(&SoftBarrierOption, true, true, 100.0, 100.0, 101.0, 120.0, 0.05, 0.02, 0.25, 1.0),
              Vanilla(true, 100, 100, 0.05, 0.02, 0.25, 1.0), 1e-12);
  for (bool down : {true, false})
    for (double X : {80.0, 95.0, 100.0, 112.0})
      for (double b : {0.0, 0.04}) {
        const double L = down ? 85 : 102, U = down ? 98 : 118;
        const double in = Value(&SoftBarrierOption, down, true, 100.0, X, L, U, 0.05, b, 0.3, 0.75);
        const double out = Value(&SoftBarrierOption, down, false, 100.0, X, L, U, 0.05, b, 0.3, 0.75);
        EXPECT_TRUE(NearRelative(in + out, Vanilla(down, 100, X, 0.05, b, 0.3, 0.75), 1e-12, 1.0));
        EXPECT_GT(in, 0.0);
      }
}

TEST(SoftBarrier, ImpliedStrikeRoundTripsAndFailsWithoutSolution) {
  for (bool down : {true, false})
    for (bool in : {true, false})
      for (double X : {90.0, 100.0, 115.0}) {
        const double L = down ? 80 : 104, U = down ? 95 : 121;
        const double value =
            Value(&SoftBarrierOption, down, in, 100.0, X, L, U, 0.05, 0.01, 0.3, 0.75);
        char error[qvmod::kModuleErrorTextSize] = {};
        double strike = 0.0;
        ASSERT_TRUE(SoftBarrierOptionImp(down, in, 100.0, L, U, 0.05, 0.01, 0.3, 0.75, value,
                                         &strike, error))
            << error;
        EXPECT_NEAR(strike, X, 1e-8 * X) << down << in;
      }
  char error[qvmod::kModuleErrorTextSize] = {};
  double strike = 7.0;
  EXPECT_FALSE(SoftBarrierOptionImp(true, true, 100.0, 80, 95, 0.05, 0.01, 0.3, 0.75, 150.0,
                                    &strike, error));
  EXPECT_STREQ(error, "Error - no strike between 0.1 and 100000 gives the option value");
  EXPECT_EQ(strike, 7.0);
  // A spot whose range of strikes leaves the doubles: the range by its ratio, never "inf".
  EXPECT_FALSE(SoftBarrierOptionImp(true, true, 1e308, 80, 90, 0.05, 0.03, 0.25, 0.9, 0.890306345086207,
                                    &strike, error));
  EXPECT_STREQ(error, "Error - no strike between 0.001 and 1000 times the Spot gives the option value");
  EXPECT_FALSE(SoftBarrierOptionImp(true, true, 100.0, 95, 80, 0.05, 0.01, 0.3, 0.75, 5.0,
                                    &strike, error));
  EXPECT_STREQ(error, "Error - the LowerBarrier must be below the UpperBarrier");
}

// ---------------------------------------------------------------------------------
// Double barriers.

double DoubleBarrier(bool call, bool in, double X, double L, double U, double dL = 0,
                     double dU = 0, double T = 0.5, double v = 0.25) {
  return Value(&DoubleBarrierOption, call, in, 100.0, X, L, U, 0.1, 0.05, v, T, dL, dU);
}

TEST(DoubleBarrier, ParityAndLimits) {
  for (bool call : {true, false})
    for (double X : {70.0, 95.0, 100.0, 108.0, 140.0})
      for (double dL : {0.0, 0.1})
        for (double dU : {0.0, -0.1}) {
          const double sum = DoubleBarrier(call, true, X, 80, 120, dL, dU) +
                             DoubleBarrier(call, false, X, 80, 120, dL, dU);
          EXPECT_TRUE(NearRelative(sum, Vanilla(call, 100, X, 0.1, 0.05, 0.25, 0.5), 1e-12, 1.0));
        }
  // Barriers out of reach leave the vanilla; one out of reach leaves the single barrier.
  EXPECT_NEAR(DoubleBarrier(true, false, 100, 1e-3, 1e5), Vanilla(true, 100, 100, 0.1, 0.05, 0.25, 0.5), 1e-10);
  for (bool call : {true, false})
    for (double X : {85.0, 100.0, 115.0}) {
      const double single = Value(&StandardBarrierOption, call, true, false, true, 100.0, X,
                                  80.0, 0.0, 0.1, 0.05, 0.25, 0.5);
      EXPECT_TRUE(NearRelative(DoubleBarrier(call, false, X, 80, 1e5), single, 1e-10, 1e-6));
    }
  // A spot outside the barriers is knocked.
  EXPECT_EQ(Value(&DoubleBarrierOption, true, false, 125.0, 100.0, 80.0, 120.0, 0.1, 0.05, 0.25, 0.5, 0.0, 0.0), 0.0);
  const auto met = Figures(&DoubleBarrierOption, 0, true, false, 100.0, 100.0, 80.0, 120.0, 0.1,
                           0.05, 0.25, 2.0, 0.2, -0.2);
  EXPECT_FALSE(met.ok);
  EXPECT_EQ(met.error, "Error - the curved barriers meet before the ExpiryDate");
}

// ---------------------------------------------------------------------------------
// Look-barriers.

// Bermin's knock-out as Haug prints it (b != 0): "cuo" (up) or "pdo" (down).
double HaugLookBarrierOut(bool up, double S, double X, double H, double t1, double T2, double r,
                          double b, double v) {
  auto M = [](double a, double c, double rho) { return qvshared::BivariateCumNormal(a, c, rho); };
  const double hh = std::log(H / S), K = std::log(X / S), mu1 = b - v * v / 2, mu2 = b + v * v / 2;
  const double rho = std::sqrt(t1 / T2), eta = up ? 1 : -1, m = up ? std::min(hh, K) : std::max(hh, K);
  const double s1 = v * std::sqrt(t1), s2 = v * std::sqrt(T2), s3 = v * std::sqrt(T2 - t1);
  const double g1 = (CumNormal(eta * (hh - mu2 * t1) / s1) - std::exp(2 * mu2 * hh / (v * v)) * CumNormal(eta * (-hh - mu2 * t1) / s1)) -
                    (CumNormal(eta * (m - mu2 * t1) / s1) - std::exp(2 * mu2 * hh / (v * v)) * CumNormal(eta * (m - 2 * hh - mu2 * t1) / s1));
  const double g2 = (CumNormal(eta * (hh - mu1 * t1) / s1) - std::exp(2 * mu1 * hh / (v * v)) * CumNormal(eta * (-hh - mu1 * t1) / s1)) -
                    (CumNormal(eta * (m - mu1 * t1) / s1) - std::exp(2 * mu1 * hh / (v * v)) * CumNormal(eta * (m - 2 * hh - mu1 * t1) / s1));
  const double part1 = S * std::exp((b - r) * T2) * (1 + v * v / (2 * b)) *
                       (M(eta * (m - mu2 * t1) / s1, eta * (-K + mu2 * T2) / s2, -rho) -
                        std::exp(2 * mu2 * hh / (v * v)) * M(eta * (m - 2 * hh - mu2 * t1) / s1, eta * (2 * hh - K + mu2 * T2) / s2, -rho));
  const double part2 = -X * std::exp(-r * T2) *
                       (M(eta * (m - mu1 * t1) / s1, eta * (-K + mu1 * T2) / s2, -rho) -
                        std::exp(2 * mu1 * hh / (v * v)) * M(eta * (m - 2 * hh - mu1 * t1) / s1, eta * (2 * hh - K + mu1 * T2) / s2, -rho));
  const double part3 = -std::exp(-r * T2) * v * v / (2 * b) *
                       (S * std::pow(S / X, -2 * b / (v * v)) * M(eta * (m + mu1 * t1) / s1, eta * (-K - mu1 * T2) / s2, -rho) -
                        H * std::pow(H / X, -2 * b / (v * v)) * M(eta * (m - 2 * hh + mu1 * t1) / s1, eta * (2 * hh - K - mu1 * T2) / s2, -rho));
  const double part4 = S * std::exp((b - r) * T2) *
                           ((1 + v * v / (2 * b)) * CumNormal(eta * mu2 * (T2 - t1) / s3) +
                            std::exp(-b * (T2 - t1)) * (1 - v * v / (2 * b)) * CumNormal(eta * (-mu1 * (T2 - t1)) / s3)) * g1 -
                       std::exp(-r * T2) * X * g2;
  return eta * (part1 + part2 + part3 + part4);
}

double LookBarrier(bool down, bool in, double X, double H, double t1, double T, double b, double v = 0.2) {
  return Value(&LookBarrierOption, down, in, 100.0, X, H, 0.08, b, v, t1, T);
}

TEST(LookBarrier, KnockOutEqualsBerminWrittenOut) {
  struct TDeal { bool down; double X, H, t1, T, b, v; };
  const TDeal deals[] = {
      {false, 100, 130, 0.25, 1.0, 0.05, 0.15}, {false, 95, 115, 0.5, 1.0, -0.03, 0.25},
      {false, 110, 125, 0.1, 0.5, 0.08, 0.3},   {false, 105, 120, 0.75, 1.0, 0.02, 0.2},
      {true, 100, 75, 0.25, 1.0, 0.05, 0.2},    {true, 104, 85, 0.5, 1.5, -0.02, 0.3},
      {true, 90, 80, 0.3, 0.6, 0.1, 0.25},
  };
  for (const auto& d : deals)
    EXPECT_TRUE(NearRelative(LookBarrier(d.down, false, d.X, d.H, d.t1, d.T, d.b, d.v),
                             HaugLookBarrierOut(!d.down, 100, d.X, d.H, d.t1, d.T, 0.08, d.b, d.v), 1e-9, 1e-3))
        << d.down << " X " << d.X << " H " << d.H << " b " << d.b;
}

TEST(LookBarrier, LimitsAndZeroCarry) {
  // Watched to expiry, the lookback collapses onto the expiry price: a standard
  // knock-out without rebate.
  for (bool down : {false, true})
    for (double X : {95.0, 105.0}) {
      const double H = down ? 85.0 : 118.0;
      const double standard = Value(&StandardBarrierOption, !down, down, false, true, 100.0, X, H, 0.0,
                                    0.08, 0.03, 0.2, 0.75);
      EXPECT_TRUE(NearRelative(LookBarrier(down, false, X, H, 0.75, 0.75, 0.03), standard, 1e-9, 1e-3)) << down << X;
    }
  // A barrier out of reach leaves the partial-time lookback: in + out, whatever H.
  for (bool down : {false, true}) {
    const double lookback = LookBarrier(down, false, 100, down ? 1e-4 : 1e6, 0.4, 1.0, 0.03);
    const double H = down ? 90.0 : 112.0;
    EXPECT_TRUE(NearRelative(LookBarrier(down, true, 100, H, 0.4, 1.0, 0.03) +
                                 LookBarrier(down, false, 100, H, 0.4, 1.0, 0.03),
                             lookback, 1e-10, 1e-3));
  }
  // The closed form divides by the carry; the value does not care.
  for (bool down : {false, true}) {
    const double H = down ? 80.0 : 125.0;
    const double at = LookBarrier(down, false, 100, H, 0.3, 1.0, 0.0);
    const double mean = 0.5 * (LookBarrier(down, false, 100, H, 0.3, 1.0, 1e-5) +
                               LookBarrier(down, false, 100, H, 0.3, 1.0, -1e-5));
    EXPECT_NEAR(at, mean, 2e-8) << down;
  }
  // Touched: the knock-out is void, the knock-in is the lookback.
  EXPECT_EQ(LookBarrier(false, false, 100, 99, 0.3, 1.0, 0.03), 0.0);
  const auto figures = Figures(&LookBarrierOption, 0, false, false, 100.0, 100.0, 120.0, 0.08, 0.03, 0.2, 0.3, 1.0);
  ASSERT_TRUE(figures.ok) << figures.error;
  EXPECT_EQ(figures.figures.size(), 7u);
  const auto late = Figures(&LookBarrierOption, 0, false, false, 100.0, 100.0, 120.0, 0.08, 0.03, 0.2, 1.2, 1.0);
  EXPECT_EQ(late.error, "Error - the BarrierEndDate must not be after the ExpiryDate");
}

// Where the lookback can reach far (sigma^2 T well past 25) and the carry is small against
// sigma^2 / 2, the knock-out is still Bermin's form: the integral taken there had lost
// digits (1e-9 to 1e-4 of the value), or gave 0, or never finished in time (the last
// deal is one that took the better part of a second).
TEST(LookBarrier, FarReachKnockOutEqualsBerminWrittenOut) {
  struct TDeal { bool down; double S, X, H, b, v, t1, T; };
  const TDeal deals[] = {
      {false, 100, 90, 200, 0.03, 30, 0.06, 0.2},   {false, 100, 110, 120, -0.02, 30, 0.06, 0.2},
      {false, 100, 110, 200, 0.004, 10, 0.9, 3.0},  {false, 100, 105, 300, 0.001, 6, 0.5, 1.0},
      {true, 100, 95, 90, 0.002, 8, 0.02, 1.0},     {false, 101, 102, 120, 0.03, 100, 90 / 365.0, 330 / 365.0},
  };
  for (const auto& d : deals) {
    const double r = 0.05;
    EXPECT_TRUE(NearRelative(Value(&LookBarrierOption, d.down, false, d.S, d.X, d.H, r, d.b, d.v, d.t1, d.T),
                             HaugLookBarrierOut(!d.down, d.S, d.X, d.H, d.t1, d.T, r, d.b, d.v), 1e-10))
        << d.down << " X " << d.X << " H " << d.H << " b " << d.b << " v " << d.v;
  }
}

// At any volatility a touched knock-in is the partial-time lookback, and an untouched
// knock-in and knock-out add up to it; at volatilities of 25 and more both showed 0.
TEST(LookBarrier, HighVolatilityKeepsTheLookbackIdentities) {
  const double r = 0.05, t1 = 90 / 365.0, T = 330 / 365.0;
  for (bool down : {false, true})
    for (double v : {0.3, 10.0, 25.0, 30.0, 100.0})
      for (double b : {0.03, 0.0}) {
        SCOPED_TRACE(std::to_string(down) + " v " + std::to_string(v) + " b " + std::to_string(b));
        const double H = down ? 90.0 : 120.0, X = 102.0;
        const double touched = down ? 89.0 : 121.0, untouched = 101.0;
        EXPECT_TRUE(NearRelative(Value(&LookBarrierOption, down, true, touched, X, H, r, b, v, t1, T),
                                 Value(&PartialTimeFixedStrikeLookbackOption, !down, touched, X, r, b, v, T, t1),
                                 1e-12));
        const double pair = Value(&LookBarrierOption, down, true, untouched, X, H, r, b, v, t1, T) +
                            Value(&LookBarrierOption, down, false, untouched, X, H, r, b, v, t1, T);
        EXPECT_TRUE(NearRelative(pair, Value(&PartialTimeFixedStrikeLookbackOption, !down, untouched, X, r, b, v, T, t1),
                                 1e-10));
      }
}

// ---------------------------------------------------------------------------------
// The discrete-monitoring shift.

TEST(AdjustBarrier, ShiftsAwayFromTheSpot) {
  char error[qvmod::kModuleErrorTextSize] = {};
  double up = 110.0, down = 90.0;
  ASSERT_TRUE(AdjustBarrier(252, 100.0, 0.3, &up, error));
  ASSERT_TRUE(AdjustBarrier(52, 100.0, 0.3, &down, error));
  EXPECT_NEAR(up, 110.0 * std::exp(0.5826 * 0.3 / std::sqrt(252.0)), 1e-4);
  EXPECT_NEAR(down, 90.0 * std::exp(-0.5826 * 0.3 / std::sqrt(52.0)), 1e-4);
  // The constant is the exact -zeta(1/2) / sqrt(2 pi), which the contract states (Boost's
  // zeta function here), not its four places: to the last bits.
  const double beta = -boost::math::zeta(0.5) / std::sqrt(2.0 * M_PI);
  EXPECT_NEAR(beta, 0.5825971579390106, 1e-15);
  EXPECT_NEAR(up, 110.0 * std::exp(beta * 0.3 / std::sqrt(252.0)), 1e-13);
  EXPECT_NEAR(down, 90.0 * std::exp(-beta * 0.3 / std::sqrt(52.0)), 1e-13);
  struct TRefusal { int32_t m; double S, v, H; const char* message; };
  const TRefusal refusals[] = {
      {0, 100, 0.3, 110, "Error - the MonitoringFreq must be greater than zero (monitoring times a year)"},
      {12, 100, 0.0, 110, "Error - the Volatility must be greater than zero"},
      {12, 100, 0.3, 100, "Error - the Barrier equals the Spot, so its side cannot be told"},
      {12, 100, 0.3, -5, "Error - the Barrier must be greater than zero"},
      // A volatility so large that the shift leaves no barrier: 0 below the spot, beyond
      // every number above it (it answered 0).
      {52, 101, 2147483647.0, 90,
       "Error - the Volatility is too large for the MonitoringFreq: the adjusted barrier would be 0 or beyond the "
       "largest number"},
      {52, 101, 1e4, 110,
       "Error - the Volatility is too large for the MonitoringFreq: the adjusted barrier would be 0 or beyond the "
       "largest number"},
  };
  for (const auto& c : refusals) {
    double h = c.H;
    EXPECT_FALSE(AdjustBarrier(c.m, c.S, c.v, &h, error));
    EXPECT_STREQ(error, c.message);
    EXPECT_EQ(h, c.H);
  }
  EXPECT_FALSE(AdjustBarrier(12, 100, 0.3, nullptr, error));
}

}  // namespace
