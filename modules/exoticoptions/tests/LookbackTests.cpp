// Lookbacks and extreme spreads through the module's exports: the published formulas
// written out here (Goldman-Sosin-Gatto, Conze-Viswanathan, Heynen-Kat, Bermin), Haug's
// tables, the value at a lookback's start integrated numerically, zero carry, the
// implied volatilities and the refusals.
#include <cmath>
#include <string>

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

double n(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2 * M_PI); }

// Goldman, Sosin and Gatto as Haug prints them (m the minimum for the call, the maximum
// for the put).
double Floating(bool call, double S, double m, double r, double b, double v, double T) {
  const double a1 = (std::log(S / m) + (b + v * v / 2) * T) / (v * std::sqrt(T));
  const double a2 = a1 - v * std::sqrt(T), k = v * v / (2 * b), p = -2 * b / (v * v);
  if (call)
    return S * std::exp((b - r) * T) * N(a1) - m * std::exp(-r * T) * N(a2) +
           std::exp(-r * T) * k * S *
               (std::pow(S / m, p) * N(-a1 + 2 * b / v * std::sqrt(T)) - std::exp(b * T) * N(-a1));
  return m * std::exp(-r * T) * N(-a2) - S * std::exp((b - r) * T) * N(-a1) +
         std::exp(-r * T) * k * S *
             (-std::pow(S / m, p) * N(a1 - 2 * b / v * std::sqrt(T)) + std::exp(b * T) * N(a1));
}

// Conze and Viswanathan as Haug prints them (extreme: the maximum so far for the call,
// the minimum for the put).
double Fixed(bool call, double S, double X, double extreme, double r, double b, double v,
             double T) {
  const double sd = v * std::sqrt(T), k = v * v / (2 * b), p = -2 * b / (v * v);
  auto d1 = [&](double K) { return (std::log(S / K) + (b + v * v / 2) * T) / sd; };
  if (call) {
    const double K = std::max(X, extreme), lead = X > extreme ? 0.0 : std::exp(-r * T) * (extreme - X);
    return lead + S * std::exp((b - r) * T) * N(d1(K)) - K * std::exp(-r * T) * N(d1(K) - sd) +
           S * std::exp(-r * T) * k *
               (-std::pow(S / K, p) * N(d1(K) - 2 * b / v * std::sqrt(T)) + std::exp(b * T) * N(d1(K)));
  }
  const double K = std::min(X, extreme), lead = X < extreme ? 0.0 : std::exp(-r * T) * (X - extreme);
  return lead - S * std::exp((b - r) * T) * N(-d1(K)) + K * std::exp(-r * T) * N(-d1(K) + sd) +
         S * std::exp(-r * T) * k *
             (std::pow(S / K, p) * N(-d1(K) + 2 * b / v * std::sqrt(T)) - std::exp(b * T) * N(-d1(K)));
}

struct TLookbackCase {
  bool call;
  double S, X, extreme, r, b, v, T, haug;  // haug: the published value, where given
};

// Haug's tables (the floating ones by Haug and by Broadie, Glasserman and Kou).
const TLookbackCase kFloating[] = {
    {true, 120, 0, 100, 0.10, 0.04, 0.30, 0.50, 25.3533},
    {true, 100, 0, 100, 0.05, 0.05, 0.30, 1.00, 23.7884},
    {true, 110, 0, 100, 0.05, 0.05, 0.30, 0.20, 14.4597},
    {false, 100, 0, 100, 0.10, 0.10, 0.30, 0.50, 15.3526},
    {false, 100, 0, 120, 0.10, 0.10, 0.30, 0.50, 21.0645},
    {true, 100, 0, 90, 0.03, -0.02, 0.25, 2.00, 0},
    {false, 100, 0, 100, 0.02, -0.05, 0.40, 0.75, 0},
};
const TLookbackCase kFixed[] = {
    {true, 100, 95, 100, 0.10, 0.10, 0.10, 0.5, 13.2687},
    {true, 100, 105, 100, 0.10, 0.10, 0.30, 1.0, 25.9002},
    {true, 100, 100, 100, 0.10, 0.10, 0.20, 1.0, 21.5489},
    {false, 100, 95, 100, 0.10, 0.10, 0.10, 0.5, 0.6899},
    {false, 100, 105, 100, 0.10, 0.10, 0.30, 1.0, 20.9130},
    {false, 100, 100, 100, 0.10, 0.10, 0.20, 0.5, 8.3177},
    {true, 100, 95, 110, 0.04, -0.01, 0.25, 1.5, 0},
    {false, 100, 105, 92, 0.04, 0.01, 0.35, 0.3, 0},
};

TEST(ExoticLookback, FullPeriodEqualsGoldmanSosinGattoAndConzeViswanathan) {
  for (const TLookbackCase& c : kFloating) {
    SCOPED_TRACE(c.S + c.extreme + c.v);
    const double value = Value(&FloatingStrikeLookbackOption, c.call, c.S, c.extreme, c.r, c.b, c.v, c.T);
    EXPECT_TRUE(NearRelative(value, Floating(c.call, c.S, c.extreme, c.r, c.b, c.v, c.T), 1e-10));
    if (c.haug > 0) {
      EXPECT_NEAR(value, c.haug, kPrinted);
    }
  }
  for (const TLookbackCase& c : kFixed) {
    SCOPED_TRACE(c.S + c.X + c.extreme + c.v);
    const double value = Value(&FixedStrikeLookbackOption, c.call, c.S, c.X, c.extreme, c.r, c.b, c.v, c.T);
    EXPECT_TRUE(NearRelative(value, Fixed(c.call, c.S, c.X, c.extreme, c.r, c.b, c.v, c.T), 1e-10));
    if (c.haug > 0) {
      EXPECT_NEAR(value, c.haug, kPrinted);
    }
  }
  // An observed extreme on the wrong side of the spot is the spot (it was seen too).
  EXPECT_DOUBLE_EQ(Value(&FloatingStrikeLookbackOption, true, 100.0, 130.0, 0.05, 0.02, 0.3, 1.0),
                   Value(&FloatingStrikeLookbackOption, true, 100.0, 100.0, 0.05, 0.02, 0.3, 1.0));
  EXPECT_DOUBLE_EQ(Value(&FixedStrikeLookbackOption, true, 100.0, 95.0, 80.0, 0.05, 0.02, 0.3, 1.0),
                   Value(&FixedStrikeLookbackOption, true, 100.0, 95.0, 100.0, 0.05, 0.02, 0.3, 1.0));
  // Expired: the payoff.
  EXPECT_DOUBLE_EQ(Value(&FloatingStrikeLookbackOption, false, 100.0, 130.0, 0.05, 0.02, 0.3, 0.0), 30.0);
  EXPECT_DOUBLE_EQ(Value(&FixedStrikeLookbackOption, false, 100.0, 95.0, 80.0, 0.05, 0.02, 0.3, 0.0), 15.0);
}

TEST(ExoticLookback, ZeroCarryIsTheLimitOfTheFormula) {
  // Goldman, Sosin and Gatto at b = 0, where sigma^2/(2b) is replaced by its limit.
  const double S = 100, m = 90, r = 0.05, v = 0.25, T = 0.8, sd = v * std::sqrt(T);
  const double a1 = (std::log(S / m) + v * v / 2 * T) / sd;
  const double atZero = std::exp(-r * T) * (S * N(a1) - m * N(a1 - sd) + S * sd * (n(a1) - a1 * N(-a1)));
  EXPECT_TRUE(NearRelative(Value(&FloatingStrikeLookbackOption, true, S, m, r, 0.0, v, T), atZero, 1e-10));
  // Each lookback is smooth through zero carry: the value at 0 is the mean of +-1e-6 and
  // its carry sensitivity is finite there.
  auto smooth = [](auto value) {
    const double mid = value(0.0), around = 0.5 * (value(1e-6) + value(-1e-6));
    EXPECT_TRUE(NearRelative(mid, around, 1e-10));
    EXPECT_TRUE(NearRelative((value(1e-6) - value(-1e-6)) / 2e-6,
                             (value(1e-3) - value(-1e-3)) / 2e-3, 1e-4));
  };
  smooth([](double b) { return Value(&FloatingStrikeLookbackOption, false, 100.0, 110.0, 0.05, b, 0.3, 1.0); });
  smooth([](double b) { return Value(&FixedStrikeLookbackOption, true, 100.0, 95.0, 100.0, 0.05, b, 0.2, 1.0); });
  smooth([](double b) {
    return Value(&PartialTimeFixedStrikeLookbackOption, false, 100.0, 95.0, 0.05, b, 0.2, 1.0, 0.4);
  });
  smooth([](double b) {
    return Value(&PartialTimeFloatingStrikeLookbackOption, true, 100.0, 95.0, 0.05, b, 0.15, 1.0, 0.4, 1.0);
  });
  smooth([](double b) { return Value(&ExtremeSpreadOption, true, true, 100.0, 95.0, 105.0, 0.05, b, 0.3, 0.4, 1.0); });
}

// Heynen and Kat's partial-time lookbacks as Haug prints them (second edition).
double PartialFixed(bool call, double S, double X, double r, double b, double v, double t1,
                    double T2) {
  const double d1 = (std::log(S / X) + (b + v * v / 2) * T2) / (v * std::sqrt(T2)), d2 = d1 - v * std::sqrt(T2);
  const double e1 = (b + v * v / 2) * (T2 - t1) / (v * std::sqrt(T2 - t1)), e2 = e1 - v * std::sqrt(T2 - t1);
  const double f1 = (std::log(S / X) + (b + v * v / 2) * t1) / (v * std::sqrt(t1)), f2 = f1 - v * std::sqrt(t1);
  const double k = v * v / (2 * b), p = -2 * b / (v * v);
  const double a = std::sqrt(t1 / T2), c = std::sqrt(1 - t1 / T2);
  if (call)
    return S * std::exp((b - r) * T2) * N(d1) - std::exp(-r * T2) * X * N(d2) +
           S * std::exp(-r * T2) * k *
               (-std::pow(S / X, p) * BivariateCumNormal(d1 - 2 * b * std::sqrt(T2) / v, -f1 + 2 * b * std::sqrt(t1) / v, -a) +
                std::exp(b * T2) * BivariateCumNormal(e1, d1, c)) -
           S * std::exp((b - r) * T2) * BivariateCumNormal(-e1, d1, -c) -
           X * std::exp(-r * T2) * BivariateCumNormal(f2, -d2, -a) +
           std::exp(-b * (T2 - t1)) * (1 - k) * S * std::exp((b - r) * T2) * N(f1) * N(-e2);
  return X * std::exp(-r * T2) * N(-d2) - S * std::exp((b - r) * T2) * N(-d1) +
         S * std::exp(-r * T2) * k *
             (std::pow(S / X, p) * BivariateCumNormal(-d1 + 2 * b * std::sqrt(T2) / v, f1 - 2 * b * std::sqrt(t1) / v, -a) -
              std::exp(b * T2) * BivariateCumNormal(-e1, -d1, c)) +
         S * std::exp((b - r) * T2) * BivariateCumNormal(e1, -d1, -c) +
         X * std::exp(-r * T2) * BivariateCumNormal(-f2, d2, -a) -
         std::exp(-b * (T2 - t1)) * (1 - k) * S * std::exp((b - r) * T2) * N(-f1) * N(e2);
}

double PartialFloating(bool call, double S, double m, double r, double b, double v, double t1,
                       double T2, double lambda) {
  const double d1 = (std::log(S / m) + (b + v * v / 2) * T2) / (v * std::sqrt(T2)), d2 = d1 - v * std::sqrt(T2);
  const double e1 = (b + v * v / 2) * (T2 - t1) / (v * std::sqrt(T2 - t1)), e2 = e1 - v * std::sqrt(T2 - t1);
  const double f1 = (std::log(S / m) + (b + v * v / 2) * t1) / (v * std::sqrt(t1)), f2 = f1 - v * std::sqrt(t1);
  const double g1 = std::log(lambda) / (v * std::sqrt(T2)), g2 = std::log(lambda) / (v * std::sqrt(T2 - t1));
  const double k = v * v / (2 * b), p = -2 * b / (v * v);
  const double a = std::sqrt(t1 / T2), c = std::sqrt(1 - t1 / T2);
  const double late = std::exp(-b * (T2 - t1)) * std::exp((b - r) * T2) * (1 + k) * lambda * S;
  if (call)
    return S * std::exp((b - r) * T2) * N(d1 - g1) - lambda * m * std::exp(-r * T2) * N(d2 - g1) +
           std::exp(-r * T2) * k * lambda * S *
               (std::pow(S / m, p) * BivariateCumNormal(-f1 + 2 * b * std::sqrt(t1) / v, -d1 + 2 * b * std::sqrt(T2) / v - g1, a) -
                std::exp(b * T2) * std::pow(lambda, -p) * BivariateCumNormal(-d1 - g1, e1 + g2, -c)) +
           S * std::exp((b - r) * T2) * BivariateCumNormal(-d1 + g1, e1 - g2, -c) +
           std::exp(-r * T2) * lambda * m * BivariateCumNormal(-f2, d2 - g1, -a) - late * N(e2 - g2) * N(-f1);
  return lambda * m * std::exp(-r * T2) * N(-d2 + g1) - S * std::exp((b - r) * T2) * N(-d1 + g1) -
         std::exp(-r * T2) * k * lambda * S *
             (std::pow(S / m, p) * BivariateCumNormal(f1 - 2 * b * std::sqrt(t1) / v, d1 - 2 * b * std::sqrt(T2) / v + g1, a) -
              std::exp(b * T2) * std::pow(lambda, -p) * BivariateCumNormal(d1 + g1, -e1 - g2, -c)) -
         S * std::exp((b - r) * T2) * BivariateCumNormal(d1 - g1, -e1 + g2, -c) -
         std::exp(-r * T2) * lambda * m * BivariateCumNormal(f2, -d2 + g1, -a) + late * N(-e2 + g2) * N(f1);
}

TEST(ExoticLookback, PartialTimeEqualsHeynenKatAndHaugsTables) {
  struct TCase {
    bool call;
    double S, Xm, v, t1, haug;  // r = b = 0.06, T = 1
  } floating[] = {
      {true, 90, 90, 0.1, 0.25, 8.6524},   {true, 110, 110, 0.1, 0.75, 11.6804},
      {true, 90, 90, 0.3, 0.5, 19.6618},   {false, 90, 90, 0.1, 0.25, 2.7189},
      {false, 110, 110, 0.1, 0.5, 4.2336}, {false, 90, 90, 0.2, 0.75, 11.0362},
  },
    fixed[] = {
        {true, 100, 90, 0.1, 0.25, 20.2845}, {true, 100, 110, 0.2, 0.75, 9.8244},
        {true, 100, 90, 0.3, 0.5, 32.7172},  {false, 100, 90, 0.1, 0.25, 0.4973},
        {false, 100, 110, 0.1, 0.5, 10.9492}, {false, 100, 90, 0.2, 0.75, 3.5831},
    };
  for (const TCase& c : floating) {
    SCOPED_TRACE(c.S + c.v + c.t1);
    const double value = Value(&PartialTimeFloatingStrikeLookbackOption, c.call, c.S, c.Xm, 0.06,
                               0.06, c.v, 1.0, c.t1, 1.0);
    EXPECT_NEAR(value, c.haug, kPrinted);
    EXPECT_TRUE(NearRelative(value, PartialFloating(c.call, c.S, c.Xm, 0.06, 0.06, c.v, c.t1, 1.0, 1.0), 1e-9));
  }
  for (const TCase& c : fixed) {
    SCOPED_TRACE(c.S + c.Xm + c.v + c.t1);
    const double value = Value(&PartialTimeFixedStrikeLookbackOption, c.call, c.S, c.Xm, 0.06, 0.06,
                               c.v, 1.0, c.t1);
    EXPECT_NEAR(value, c.haug, kPrinted);
    EXPECT_TRUE(NearRelative(value, PartialFixed(c.call, c.S, c.Xm, 0.06, 0.06, c.v, c.t1, 1.0), 1e-9));
  }
  // Away from the tables: other carries, a past minimum below the spot, a multiplier.
  EXPECT_TRUE(NearRelative(Value(&PartialTimeFloatingStrikeLookbackOption, true, 100.0, 92.0, 0.04, -0.03, 0.3, 1.5, 0.6, 1.1),
                           PartialFloating(true, 100, 92, 0.04, -0.03, 0.3, 0.6, 1.5, 1.1), 1e-9));
  EXPECT_TRUE(NearRelative(Value(&PartialTimeFloatingStrikeLookbackOption, false, 100.0, 108.0, 0.04, 0.02, 0.3, 1.5, 0.6, 0.95),
                           PartialFloating(false, 100, 108, 0.04, 0.02, 0.3, 0.6, 1.5, 0.95), 1e-9));
  EXPECT_TRUE(NearRelative(Value(&PartialTimeFixedStrikeLookbackOption, false, 100.0, 104.0, 0.04, -0.03, 0.3, 2.0, 0.3),
                           PartialFixed(false, 100, 104, 0.04, -0.03, 0.3, 0.3, 2.0), 1e-9));

  // From its start the fixed-strike lookback is a fresh whole-life one: integrate that
  // over the spot at the start.
  for (bool call : {true, false}) {
    const double S = 100, X = 103, r = 0.05, b = 0.01, v = 0.25, t1 = 0.4, T = 1.2;
    const double atStart = DiscountedExpectation(
        [&](double x) { return Value(&FixedStrikeLookbackOption, call, x, X, x, r, b, v, T - t1); },
        S, r, b, v, t1, {X});
    EXPECT_TRUE(NearRelative(Value(&PartialTimeFixedStrikeLookbackOption, call, S, X, r, b, v, T, t1),
                             atStart, 1e-7));
  }
  // The ends of the lookback period: started now is the whole-life lookback; ended now,
  // a vanilla struck at the extreme; to expiry, the whole-life floating lookback.
  EXPECT_TRUE(NearRelative(Value(&PartialTimeFixedStrikeLookbackOption, true, 100.0, 95.0, 0.05, 0.02, 0.3, 1.0, 0.0),
                           Value(&FixedStrikeLookbackOption, true, 100.0, 95.0, 100.0, 0.05, 0.02, 0.3, 1.0), 1e-12));
  EXPECT_TRUE(NearRelative(Value(&PartialTimeFixedStrikeLookbackOption, false, 100.0, 95.0, 0.05, 0.02, 0.3, 1.0, 1.0),
                           Gbs(false, 100.0, 95.0, 1.0, 0.05, 0.02, 0.3), 1e-12));
  EXPECT_TRUE(NearRelative(Value(&PartialTimeFloatingStrikeLookbackOption, true, 100.0, 90.0, 0.05, 0.02, 0.3, 1.0, 0.0, 1.1),
                           Gbs(true, 100.0, 99.0, 1.0, 0.05, 0.02, 0.3), 1e-12));
  EXPECT_TRUE(NearRelative(Value(&PartialTimeFloatingStrikeLookbackOption, false, 100.0, 110.0, 0.05, 0.02, 0.3, 1.0, 1.0, 1.0),
                           Floating(false, 100.0, 110.0, 0.05, 0.02, 0.3, 1.0), 1e-10));
}

// Bermin's extreme spreads as Haug prints them in his second edition (the first
// edition's discounting of the first-period terms is mistaken).
double Bermin(bool call, bool reverse, double S, double SMin, double SMax, double t1, double T,
              double r, double b, double v) {
  const double eta = call ? 1 : -1, kappa = reverse ? -1 : 1;
  const double Mo = kappa * eta > 0 ? SMax : SMin;
  const double mu1 = b - v * v / 2, mu = mu1 + v * v, m = std::log(Mo / S), k = v * v / (2 * b);
  const double sT = v * std::sqrt(T), s1 = v * std::sqrt(t1), sTau = v * std::sqrt(T - t1);
  const double fwd = S * std::exp((b - r) * T), refl = std::exp(2 * mu1 * m / (v * v));
  if (!reverse)
    return eta * (fwd * (1 + k) * N(eta * (-m + mu * T) / sT) -
                  std::exp(-r * (T - t1)) * S * std::exp((b - r) * t1) * (1 + k) * N(eta * (-m + mu * t1) / s1) +
                  std::exp(-r * T) * Mo * N(eta * (m - mu1 * T) / sT) -
                  std::exp(-r * T) * Mo * k * refl * N(eta * (-m - mu1 * T) / sT) -
                  std::exp(-r * T) * Mo * N(eta * (m - mu1 * t1) / s1) +
                  std::exp(-r * T) * Mo * k * refl * N(eta * (-m - mu1 * t1) / s1));
  return -eta * (fwd * (1 + k) * N(eta * (m - mu * T) / sT) + std::exp(-r * T) * Mo * N(eta * (-m + mu1 * T) / sT) -
                 std::exp(-r * T) * Mo * k * refl * N(eta * (m + mu1 * T) / sT) -
                 fwd * (1 + k) * N(eta * (-mu * (T - t1)) / sTau) -
                 std::exp(-b * (T - t1)) * fwd * (1 - k) * N(eta * (mu1 * (T - t1)) / sTau));
}

TEST(ExoticLookback, ExtremeSpreadsEqualBermin) {
  struct TCase {
    double S, SMin, SMax, t1, T, r, b, v;
  } cases[] = {
      {100, 100, 100, 0.25, 1.0, 0.10, 0.10, 0.30},
      {100, 95, 105, 0.40, 1.0, 0.05, 0.02, 0.30},
      {100, 80, 120, 0.90, 1.0, 0.03, -0.04, 0.20},
      {50, 48, 50, 0.10, 2.0, 0.06, 0.01, 0.45},
  };
  for (const TCase& c : cases) {
    for (int kind = 0; kind < 4; ++kind) {
      const bool call = kind & 1, reverse = kind & 2;
      SCOPED_TRACE(c.S + c.t1 + kind);
      EXPECT_TRUE(NearRelative(Value(&ExtremeSpreadOption, call, reverse, c.S, c.SMin, c.SMax, c.r,
                                     c.b, c.v, c.t1, c.T),
                               Bermin(call, reverse, c.S, c.SMin, c.SMax, c.t1, c.T, c.r, c.b, c.v),
                               1e-10));
    }
  }
  // A first period that ends at expiry leaves nothing to spread.
  EXPECT_NEAR(Value(&ExtremeSpreadOption, true, false, 100.0, 95.0, 105.0, 0.05, 0.02, 0.3, 1.0, 1.0),
              0.0, 1e-12);
}

TEST(ExoticLookback, EachImpliedVolatilityRecoversItsInput) {
  const double vol = 0.23;
  {
    const double v = Value(&FloatingStrikeLookbackOption, true, 100.0, 95.0, 0.05, 0.02, vol, 1.0);
    const TOutcome o = Implied(&FloatingStrikeLookbackOptionImp, 0, true, 100.0, 95.0, 0.05, 0.02, 0.0, 1.0, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, vol, 1e-8));
  }
  {
    const double v = Value(&FixedStrikeLookbackOption, false, 100.0, 105.0, 98.0, 0.05, 0.02, vol, 1.0);
    const TOutcome o = Implied(&FixedStrikeLookbackOptionImp, 1, false, 100.0, 105.0, 98.0, 0.05, 0.02, 0.0, 1.0, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, vol, 1e-8));
  }
  {
    const double v = Value(&PartialTimeFixedStrikeLookbackOption, true, 100.0, 105.0, 0.05, 0.0, vol, 1.0, 0.5);
    const TOutcome o = Implied(&PartialTimeFixedStrikeLookbackOptionImp, 0, true, 100.0, 105.0, 0.05, 0.0, 0.0, 1.0, 0.5, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, vol, 1e-8));
  }
  // Below its value without volatility (the discounted forward's excess), no volatility
  // gives a fixed-strike call.
  const TOutcome none = Implied(&FixedStrikeLookbackOptionImp, 0, true, 100.0, 80.0, 100.0, 0.05, 0.05, 0.0, 1.0, 15.0);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.error.rfind("Error - no volatility between", 0), 0u) << none.error;
}

TEST(ExoticLookback, BadInputsAreNamed) {
  struct TCase {
    TOutcome outcome;
    const char* error;
  } cases[] = {
      {Figures(&FloatingStrikeLookbackOption, 0, true, 100.0, 0.0, 0.05, 0.02, 0.3, 1.0),
       "Error - the ObservedLimit must be greater than zero"},
      {Figures(&FixedStrikeLookbackOption, 0, true, 100.0, 100.0, 100.0, 0.05, 0.02, 0.0, 1.0),
       "Error - the Volatility must be greater than zero"},
      {Figures(&FixedStrikeLookbackOption, 8, true, 100.0, 100.0, 100.0, 0.05, 0.02, 0.2, 1.0),
       "Error - the OutputFlag must be between 0 and 7, inclusive"},
      {Figures(&PartialTimeFixedStrikeLookbackOption, 0, true, 100.0, 100.0, 0.05, 0.02, 0.2, 1.0, 1.5),
       "Error - the LookbackStart must not be after the ExpiryDate"},
      {Figures(&PartialTimeFixedStrikeLookbackOption, 0, true, 100.0, 100.0, 0.05, 0.02, 0.2, -1.0, 0.5),
       "Error - the time to expiry (ValueDate to ExpiryDate) is negative"},
      {Figures(&PartialTimeFloatingStrikeLookbackOption, 0, true, 100.0, 100.0, 0.05, 0.02, 0.2, 1.0, 1.2, 1.0),
       "Error - the LookbackEnd must not be after the ExpiryDate"},
      {Figures(&PartialTimeFloatingStrikeLookbackOption, 0, true, 100.0, 100.0, 0.05, 0.02, 0.2, 1.0, 1.0, 1.2),
       "Error - a floating-strike lookback to the ExpiryDate needs a strike multiplier of 1"},
      {Figures(&PartialTimeFloatingStrikeLookbackOption, 0, true, 100.0, 100.0, 0.05, 0.02, 0.2, 1.0, 0.5, 0.0),
       "Error - the strike multiplier must be greater than zero"},
      {Figures(&ExtremeSpreadOption, 0, true, false, 100.0, 110.0, 105.0, 0.05, 0.02, 0.2, 0.5, 1.0),
       "Error - the ObservedMin must not be above the ObservedMax"},
      {Figures(&ExtremeSpreadOption, 0, true, false, 100.0, 95.0, 105.0, 0.05, 0.02, 0.2, 1.5, 1.0),
       "Error - the FirstPeriodEndDate must not be after the ExpiryDate"},
      {Figures(&ExtremeSpreadOption, 0, true, false, 100.0, 95.0, 105.0, 0.05, INFINITY, 0.2, 0.5, 1.0),
       "Error - the Carry is not a finite number"},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.outcome.ok);
    EXPECT_TRUE(c.outcome.figures.empty());
    EXPECT_EQ(c.outcome.error, c.error);
  }
}

}  // namespace
