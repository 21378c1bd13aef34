// Choosers, extendibles, options on options and exchange options through the module's
// exports: the published formulas written out here, Haug's worked examples, the value
// at the first date integrated numerically, parities and bounds, the implied solves,
// and the refusals.
#include <cmath>
#include <random>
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

// ---------------------------------------------------------------------------------
// Choosers

// Rubinstein's simple chooser as Haug prints it.
double RubinsteinSimpleChooser(double S, double X, double r, double b, double v, double t,
                               double T) {
  const double d = (std::log(S / X) + (b + v * v / 2) * T) / (v * std::sqrt(T));
  const double y = (std::log(S / X) + b * T + v * v * t / 2) / (v * std::sqrt(t));
  return S * std::exp((b - r) * T) * N(d) - X * std::exp(-r * T) * N(d - v * std::sqrt(T)) -
         S * std::exp((b - r) * T) * N(-y) + X * std::exp(-r * T) * N(-y + v * std::sqrt(t));
}

// Rubinstein's complex chooser as Haug prints it, with the critical spot found here by
// bisection.
double RubinsteinComplexChooser(double S, double Xc, double Xp, double r, double b, double v,
                                double t, double Tc, double Tp) {
  double lo = 1e-6, hi = 1e6;
  for (int i = 0; i < 200; ++i) {
    const double mid = std::sqrt(lo * hi);
    (Gbs(true, mid, Xc, Tc - t, r, b, v) - Gbs(false, mid, Xp, Tp - t, r, b, v) > 0 ? hi : lo) = mid;
  }
  const double I = std::sqrt(lo * hi);
  const double d1 = (std::log(S / I) + (b + v * v / 2) * t) / (v * std::sqrt(t));
  const double d2 = d1 - v * std::sqrt(t);
  const double y1 = (std::log(S / Xc) + (b + v * v / 2) * Tc) / (v * std::sqrt(Tc));
  const double y2 = (std::log(S / Xp) + (b + v * v / 2) * Tp) / (v * std::sqrt(Tp));
  const double rho1 = std::sqrt(t / Tc), rho2 = std::sqrt(t / Tp);
  return S * std::exp((b - r) * Tc) * BivariateCumNormal(d1, y1, rho1) -
         Xc * std::exp(-r * Tc) * BivariateCumNormal(d2, y1 - v * std::sqrt(Tc), rho1) -
         S * std::exp((b - r) * Tp) * BivariateCumNormal(-d1, -y2, rho2) +
         Xp * std::exp(-r * Tp) * BivariateCumNormal(-d2, -y2 + v * std::sqrt(Tp), rho2);
}

struct TChooserCase {
  double S, Xc, Xp, r, b, v, t, Tc, Tp;
};

const TChooserCase kChoosers[] = {
    {50, 55, 48, 0.10, 0.05, 0.35, 0.25, 0.5, 7.0 / 12},  // Haug's complex chooser
    {50, 50, 50, 0.08, 0.08, 0.25, 0.25, 0.5, 0.5},       // Haug's simple chooser
    {100, 90, 110, 0.05, 0.02, 0.20, 0.5, 1.0, 1.5},
    {100, 120, 80, 0.03, -0.02, 0.40, 0.1, 2.0, 1.0},
    {80, 100, 100, 0.00, 0.00, 0.15, 0.9, 1.0, 1.0},
    {100, 100, 100, 0.05, 0.05, 0.30, 1.0, 1.0, 1.0},  // the choice at expiry: a straddle
};

TEST(ExoticChooser, SimpleAndComplexEqualRubinsteinAndHaugsExamples) {
  // Haug's worked examples.
  EXPECT_NEAR(Value(&SimpleChooserOption, 50.0, 50.0, 0.08, 0.08, 0.25, 0.25, 0.5), 6.1071,
              kPrinted);
  EXPECT_NEAR(Value(&ComplexChooserOption, 50.0, 55.0, 48.0, 0.10, 0.05, 0.35, 0.25, 0.5,
                    7.0 / 12),
              6.0508, kPrinted);
  for (const TChooserCase& c : kChoosers) {
    SCOPED_TRACE(c.S + c.Xc + c.t);
    const double simple = Value(&SimpleChooserOption, c.S, c.Xc, c.r, c.b, c.v, c.t, c.Tc);
    EXPECT_TRUE(NearRelative(simple, RubinsteinSimpleChooser(c.S, c.Xc, c.r, c.b, c.v, c.t, c.Tc),
                             1e-10));
    // The choice adds a put struck at X e^{-b(T - t)} expiring at the choice.
    const double tau = c.Tc - c.t;
    EXPECT_TRUE(NearRelative(simple, Gbs(true, c.S, c.Xc, c.Tc, c.r, c.b, c.v) +
                                         std::exp((c.b - c.r) * tau) *
                                             Gbs(false, c.S, c.Xc * std::exp(-c.b * tau), c.t,
                                                 c.r, c.b, c.v),
                             1e-10));
    const double complex = Value(&ComplexChooserOption, c.S, c.Xc, c.Xp, c.r, c.b, c.v, c.t,
                                 c.Tc, c.Tp);
    EXPECT_TRUE(NearRelative(complex, RubinsteinComplexChooser(c.S, c.Xc, c.Xp, c.r, c.b, c.v,
                                                               c.t, c.Tc, c.Tp),
                             1e-9));
    // What the holder takes at the choice, integrated over the spot then.
    const double atChoice = DiscountedExpectation(
        [&](double x) {
          return std::max(Gbs(true, x, c.Xc, c.Tc - c.t, c.r, c.b, c.v),
                          Gbs(false, x, c.Xp, c.Tp - c.t, c.r, c.b, c.v));
        },
        c.S, c.r, c.b, c.v, c.t);
    EXPECT_TRUE(NearRelative(complex, atChoice, 1e-7));
    // Worth at least the dearer leg; a complex chooser of one strike and expiry is simple.
    EXPECT_GE(complex, std::max(Gbs(true, c.S, c.Xc, c.Tc, c.r, c.b, c.v),
                                Gbs(false, c.S, c.Xp, c.Tp, c.r, c.b, c.v)) - 1e-12);
    EXPECT_GE(simple, std::max(Gbs(true, c.S, c.Xc, c.Tc, c.r, c.b, c.v),
                               Gbs(false, c.S, c.Xc, c.Tc, c.r, c.b, c.v)) - 1e-12);
    EXPECT_TRUE(NearRelative(Value(&ComplexChooserOption, c.S, c.Xc, c.Xc, c.r, c.b, c.v, c.t,
                                   c.Tc, c.Tc),
                             simple, 1e-9));
  }
}

TEST(ExoticChooser, ChoiceNowIsTheDearerLegAndTheFiguresAreItsSensitivities) {
  EXPECT_TRUE(NearRelative(Value(&SimpleChooserOption, 100.0, 110.0, 0.05, 0.01, 0.2, 0.0, 1.0),
                           Gbs(false, 100.0, 110.0, 1.0, 0.05, 0.01, 0.2), 1e-12));
  EXPECT_TRUE(NearRelative(Value(&ComplexChooserOption, 100.0, 90.0, 110.0, 0.05, 0.01, 0.2,
                                 0.0, 1.0, 0.5),
                           Gbs(true, 100.0, 90.0, 1.0, 0.05, 0.01, 0.2), 1e-12));
  // Expired: the straddle's intrinsic value.
  EXPECT_DOUBLE_EQ(Value(&SimpleChooserOption, 100.0, 90.0, 0.05, 0.01, 0.2, 0.0, 0.0), 10.0);

  // The simple chooser is a call plus a put of fixed terms: its figures are theirs.
  const double S = 100, X = 95, r = 0.06, b = 0.02, v = 0.3, t = 0.4, T = 1.1, tau = T - t;
  const TOutcome all = Figures(&SimpleChooserOption, 0, S, X, r, b, v, t, T);
  ASSERT_TRUE(all.ok) << all.error;
  ASSERT_EQ(all.figures.size(), 7u);
  auto legs = [&](double s, double vol, double shorten) {
    return Gbs(true, s, X, T - shorten, r, b, vol) +
           std::exp((b - r) * tau) *
               Gbs(false, s, X * std::exp(-b * tau), t - shorten, r, b, vol);
  };
  const double h = 1e-3;
  EXPECT_TRUE(NearRelative(all.figures[1], (legs(S + h, v, 0) - legs(S - h, v, 0)) / (2 * h), 1e-6));
  EXPECT_TRUE(NearRelative(all.figures[2],
                           (legs(S + h, v, 0) - 2 * legs(S, v, 0) + legs(S - h, v, 0)) / (h * h),
                           1e-4));
  EXPECT_TRUE(NearRelative(all.figures[3],
                           kPerDay * (legs(S, v, 1e-5) - legs(S, v, -1e-5)) / 2e-5, 1e-5));
  EXPECT_TRUE(NearRelative(all.figures[4],
                           kPerPoint * (legs(S, v + 1e-5, 0) - legs(S, v - 1e-5, 0)) / 2e-5,
                           1e-6));
  // One flag, one figure.
  for (int32_t flag = 1; flag <= 7; ++flag) {
    const TOutcome one = Figures(&SimpleChooserOption, flag, S, X, r, b, v, t, T);
    ASSERT_TRUE(one.ok) << one.error;
    ASSERT_EQ(one.figures.size(), 1u);
    EXPECT_DOUBLE_EQ(one.figures[0], all.figures[flag - 1]);
  }
}

// ---------------------------------------------------------------------------------
// Extendibles

// Haug's writer-extendible formulas.
double WriterExtendible(bool call, double S, double X1, double X2, double r, double b,
                        double v, double t1, double T2) {
  const double rho = std::sqrt(t1 / T2);
  const double z1 = (std::log(S / X2) + (b + v * v / 2) * T2) / (v * std::sqrt(T2));
  const double z2 = (std::log(S / X1) + (b + v * v / 2) * t1) / (v * std::sqrt(t1));
  if (call)
    return Gbs(true, S, X1, t1, r, b, v) +
           S * std::exp((b - r) * T2) * BivariateCumNormal(z1, -z2, -rho) -
           X2 * std::exp(-r * T2) *
               BivariateCumNormal(z1 - v * std::sqrt(T2), -z2 + v * std::sqrt(t1), -rho);
  return Gbs(false, S, X1, t1, r, b, v) +
         X2 * std::exp(-r * T2) *
             BivariateCumNormal(-z1 + v * std::sqrt(T2), z2 - v * std::sqrt(t1), -rho) -
         S * std::exp((b - r) * T2) * BivariateCumNormal(-z1, z2, -rho);
}

struct TExtendibleCase {
  bool call;
  double S, X1, X2, A, r, b, v, t1, T2;
};

const TExtendibleCase kExtendibles[] = {
    {true, 100, 100, 105, 1.0, 0.08, 0.08, 0.25, 0.5, 0.75},  // Haug's holder call
    {true, 80, 90, 95, 1.0, 0.10, 0.10, 0.30, 0.5, 0.75},
    {true, 100, 95, 100, 2.0, 0.05, 0.01, 0.20, 1.0, 1.5},
    {false, 100, 105, 100, 1.0, 0.05, 0.03, 0.25, 0.5, 1.0},
    {false, 100, 100, 95, 0.5, 0.03, -0.02, 0.35, 0.25, 0.3},
    {false, 50, 55, 57, 1.5, 0.07, 0.07, 0.30, 0.75, 1.25},
};

TEST(ExoticExtendible, HolderAndWriterAgreeWithTheirValueAtTheFirstExpiry) {
  EXPECT_NEAR(Value(&HolderExtendibleOption, true, 100.0, 100.0, 105.0, 1.0, 0.08, 0.08, 0.25,
                    0.5, 0.75),
              9.4233, kPrinted);
  EXPECT_NEAR(Value(&WriterExtendibleOption, true, 80.0, 90.0, 82.0, 0.10, 0.10, 0.30, 0.5, 0.75),
              6.8238, kPrinted);
  for (const TExtendibleCase& c : kExtendibles) {
    SCOPED_TRACE(c.S + c.X1 + c.t1 + (c.call ? 0.5 : 0.0));
    const double tau = c.T2 - c.t1;
    const double holder = Value(&HolderExtendibleOption, c.call, c.S, c.X1, c.X2, c.A, c.r,
                                c.b, c.v, c.t1, c.T2);
    const double holderAtFirst = DiscountedExpectation(
        [&](double x) {
          return std::max({c.call ? x - c.X1 : c.X1 - x,
                           Gbs(c.call, x, c.X2, tau, c.r, c.b, c.v) - c.A, 0.0});
        },
        c.S, c.r, c.b, c.v, c.t1);
    EXPECT_TRUE(NearRelative(holder, holderAtFirst, 1e-7));
    EXPECT_GT(holder, Gbs(c.call, c.S, c.X1, c.t1, c.r, c.b, c.v));

    const double writer = Value(&WriterExtendibleOption, c.call, c.S, c.X1, c.X2, c.r, c.b,
                                c.v, c.t1, c.T2);
    EXPECT_TRUE(NearRelative(writer, WriterExtendible(c.call, c.S, c.X1, c.X2, c.r, c.b, c.v,
                                                      c.t1, c.T2),
                             1e-10));
    const double writerAtFirst = DiscountedExpectation(
        [&](double x) {
          const double payoff = c.call ? x - c.X1 : c.X1 - x;
          return payoff > 0 ? payoff : Gbs(c.call, x, c.X2, tau, c.r, c.b, c.v);
        },
        c.S, c.r, c.b, c.v, c.t1, {c.X1});
    EXPECT_TRUE(NearRelative(writer, writerAtFirst, 1e-7));
  }
}

// What the holder takes at the first expiry, integrated over the spot then: the
// reference for every holder-extendible deal, whatever shape its bands take.
double HolderAtFirstExpiry(bool call, double S, double X1, double X2, double A, double r, double b,
                           double v, double t1, double T2) {
  return DiscountedExpectation(
      [&](double x) {
        return std::max({call ? x - X1 : X1 - x, Gbs(call, x, X2, T2 - t1, r, b, v) - A, 0.0});
      },
      S, r, b, v, t1);
}

// Deals without the classic pair of critical prices, which were refused: a premium above
// what extension is worth where it would be chosen (never extended: the option at t1),
// a carry above the rate (extension beats exercise at every high spot), a put whose
// extension is never worth its premium, a put extended at every low spot. Their value is
// well defined and is the integral, to 1e-7.
TEST(ExoticExtendible, AHolderExtensionWithoutACriticalPriceHasTheFormulasLimit) {
  struct TCase {
    bool call;
    double X1, X2, A, b;
  } cases[] = {
      {true, 100, 105, 12.0, 0.05}, {true, 100, 105, 1.0, 0.09}, {false, 100, 105, 120.0, 0.05},
      {false, 80, 105, 1.0, 0.05},  {false, 100, 95, 0.5, 0.12}, {true, 100, 100, 30.0, 0.2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.X1 + c.A + c.b);
    const TOutcome o = Figures(&HolderExtendibleOption, 0, c.call, 100.0, c.X1, c.X2, c.A, 0.05, c.b, 0.25, 0.5, 0.75);
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.figures.size(), 7u);
    EXPECT_TRUE(NearRelative(o.figures[0], HolderAtFirstExpiry(c.call, 100.0, c.X1, c.X2, c.A, 0.05, c.b, 0.25, 0.5, 0.75),
                             1e-7, 1e-3));
  }
  // Never extended: exactly the vanilla option to the first expiry.
  EXPECT_TRUE(NearRelative(Value(&HolderExtendibleOption, true, 100.0, 100.0, 105.0, 12.0, 0.05, 0.05, 0.25, 0.5, 0.75),
                           Gbs(true, 100.0, 100.0, 0.5, 0.05, 0.05, 0.25), 1e-12));
  EXPECT_TRUE(NearRelative(Value(&HolderExtendibleOption, false, 100.0, 100.0, 105.0, 120.0, 0.05, 0.05, 0.25, 0.5, 0.75),
                           Gbs(false, 100.0, 100.0, 0.5, 0.05, 0.05, 0.25), 1e-12));
}

// Random deals (fixed seed) over spot/strike 0.5 to 2, volatilities 5% to 80%, lives from a
// week to ten years, rates -1% to 10%, carries -5% to 15% and premiums up to a fifth of
// the spot: every one is priced (none has no value) and agrees with the integral to 1e-7.
TEST(ExoticExtendible, RandomHolderDealsAgreeWithTheIntegral) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 150; ++i) {
    const bool call = i % 2 == 0;
    const double S = 100.0, X1 = S / (0.5 + 1.5 * u(random)), X2 = S / (0.5 + 1.5 * u(random));
    const double A = 0.2 * S * u(random), r = -0.01 + 0.11 * u(random), b = -0.05 + 0.2 * u(random);
    const double v = 0.05 + 0.75 * u(random);
    const double t1 = 7.0 / 365 + (5.0 - 7.0 / 365) * u(random), T2 = t1 + 7.0 / 365 + (5.0 - 7.0 / 365) * u(random);
    SCOPED_TRACE(std::to_string(i));
    const TOutcome o = Figures(&HolderExtendibleOption, 1, call, S, X1, X2, A, r, b, v, t1, T2);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.figures[0], HolderAtFirstExpiry(call, S, X1, X2, A, r, b, v, t1, T2), 1e-7, 1e-3));
  }
}

TEST(ExoticExtendible, RefusalsNameTheirArgument) {
  const TOutcome zero = Figures(&HolderExtendibleOption, 0, true, 100.0, 100.0, 105.0, 0.0,
                                0.05, 0.05, 0.25, 0.5, 0.75);
  EXPECT_FALSE(zero.ok);
  EXPECT_EQ(zero.error, "Error - the ExtraPremium must be greater than zero");
  const TOutcome order = Figures(&WriterExtendibleOption, 0, true, 100.0, 100.0, 105.0, 0.05,
                                 0.05, 0.25, 0.75, 0.5);
  EXPECT_EQ(order.error, "Error - the SecondExpiryDate must not be before the FirstExpiryDate");
}

// ---------------------------------------------------------------------------------
// Options on options

// Geske's four compound options as Haug prints them; I solves the underlying option's
// value at t1 equal to X2, by bisection here.
double Geske(bool call, bool callUnderlying, double S, double X1, double X2, double r,
             double b, double v, double t1, double T2) {
  double lo = 1e-6, hi = 1e7;
  for (int i = 0; i < 200; ++i) {
    const double mid = std::sqrt(lo * hi);
    const bool above = Gbs(callUnderlying, mid, X1, T2 - t1, r, b, v) > X2;
    (above == callUnderlying ? hi : lo) = mid;
  }
  const double I = std::sqrt(lo * hi);
  const double y1 = (std::log(S / I) + (b + v * v / 2) * t1) / (v * std::sqrt(t1));
  const double y2 = y1 - v * std::sqrt(t1);
  const double z1 = (std::log(S / X1) + (b + v * v / 2) * T2) / (v * std::sqrt(T2));
  const double z2 = z1 - v * std::sqrt(T2);
  const double rho = std::sqrt(t1 / T2);
  const double fS = S * std::exp((b - r) * T2), fX1 = X1 * std::exp(-r * T2);
  const double fX2 = X2 * std::exp(-r * t1);
  if (call && callUnderlying)
    return fS * BivariateCumNormal(z1, y1, rho) - fX1 * BivariateCumNormal(z2, y2, rho) -
           fX2 * N(y2);
  if (!call && callUnderlying)
    return fX1 * BivariateCumNormal(z2, -y2, -rho) - fS * BivariateCumNormal(z1, -y1, -rho) +
           fX2 * N(-y2);
  if (call)
    return fX1 * BivariateCumNormal(-z2, -y2, rho) - fS * BivariateCumNormal(-z1, -y1, rho) -
           fX2 * N(-y2);
  return fS * BivariateCumNormal(-z1, y1, -rho) - fX1 * BivariateCumNormal(-z2, y2, -rho) +
         fX2 * N(y2);
}

TEST(ExoticOptionOnOption, EqualsGeskeHaugsExampleAndItsValueAtExpiry) {
  // Haug: a put on a call, strikes 50 (the option) and 520 (the underlying call). His
  // bivariate normal (Drezner's 1978 quadrature) costs his fourth place: the formula
  // and the integral below agree with the module to 1e-9 and 1e-7.
  EXPECT_NEAR(Value(&OptionOnOption, false, true, 500.0, 520.0, 50.0, 0.08, 0.05, 0.35, 0.25, 0.5),
              21.1965, 2e-4);
  struct TCase {
    double S, X1, X2, r, b, v, t1, T2;
  } cases[] = {
      {500, 520, 50, 0.08, 0.05, 0.35, 0.25, 0.5},
      {1.20, 1.14, 0.05, 0.01, 0.01, 0.11, 0.5, 2.0},
      {120, 122, 10, 0.02, -0.04, 0.22, 0.1, 0.7},
      {100, 100, 5, 0.05, 0.05, 0.30, 1.0, 1.1},
  };
  for (const TCase& c : cases) {
    for (int kind = 0; kind < 4; ++kind) {
      const bool call = kind & 1, callUL = kind & 2;
      SCOPED_TRACE(c.S + kind);
      const double value = Value(&OptionOnOption, call, callUL, c.S, c.X1, c.X2, c.r, c.b, c.v,
                                 c.t1, c.T2);
      EXPECT_TRUE(NearRelative(value, Geske(call, callUL, c.S, c.X1, c.X2, c.r, c.b, c.v, c.t1, c.T2),
                               1e-9, 1e-3));
      const double atExpiry = DiscountedExpectation(
          [&](double x) {
            const double u = Gbs(callUL, x, c.X1, c.T2 - c.t1, c.r, c.b, c.v);
            return std::max(call ? u - c.X2 : c.X2 - u, 0.0);
          },
          c.S, c.r, c.b, c.v, c.t1);
      EXPECT_TRUE(NearRelative(value, atExpiry, 1e-7, 1e-3));
    }
    // Parity: a call on an option less the put on it is the option less the strike.
    for (bool callUL : {true, false}) {
      const double parity =
          Value(&OptionOnOption, true, callUL, c.S, c.X1, c.X2, c.r, c.b, c.v, c.t1, c.T2) -
          Value(&OptionOnOption, false, callUL, c.S, c.X1, c.X2, c.r, c.b, c.v, c.t1, c.T2);
      EXPECT_TRUE(NearRelative(parity, Gbs(callUL, c.S, c.X1, c.T2, c.r, c.b, c.v) -
                                           c.X2 * std::exp(-c.r * c.t1),
                               1e-10, c.S));
    }
  }
}

// The put struck at 100 is worth at most 100 e^{-0.05 x 0.5} < 99 at the first expiry: no
// critical spot exists (these deals were refused). A call on it is never exercised, a put
// on it always: 0 and 99 e^{-r t1} less the put, and the integral says so, to 1e-7.
TEST(ExoticOptionOnOption, APutUnderlyingNeverWorthTheStrikeHasTheFormulasLimit) {
  for (bool call : {true, false}) {
    const TOutcome o = Figures(&OptionOnOption, 0, call, false, 100.0, 100.0, 99.0, 0.05, 0.05,
                               0.3, 0.5, 1.0);
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.figures.size(), 7u);
    const double atExpiry = DiscountedExpectation(
        [&](double x) {
          const double u = Gbs(false, x, 100.0, 0.5, 0.05, 0.05, 0.3);
          return std::max(call ? u - 99.0 : 99.0 - u, 0.0);
        },
        100.0, 0.05, 0.05, 0.3, 0.5);
    EXPECT_TRUE(NearRelative(o.figures[0], atExpiry, 1e-7, 1e-3));
    EXPECT_TRUE(NearRelative(o.figures[0],
                             call ? 0.0 : 99.0 * std::exp(-0.05 * 0.5) - Gbs(false, 100.0, 100.0, 1.0, 0.05, 0.05, 0.3),
                             1e-12, 1e-12));
  }
  const TOutcome same = Figures(&OptionOnOption, 0, true, true, 100.0, 100.0, 5.0, 0.05, 0.05,
                                0.3, 0.5, 0.5);
  EXPECT_EQ(same.error, "Error - The ExpiryDate must be earlier than the underlying expiry date");
}

// ---------------------------------------------------------------------------------
// Exchange options

double Margrabe(double S1, double S2, double Q1, double Q2, double r, double b1, double b2,
                double v1, double v2, double T, double rho) {
  const double v = std::sqrt(v1 * v1 + v2 * v2 - 2 * rho * v1 * v2);
  const double d1 = (std::log(Q1 * S1 / (Q2 * S2)) + (b1 - b2 + v * v / 2) * T) / (v * std::sqrt(T));
  return Q1 * S1 * std::exp((b1 - r) * T) * N(d1) -
         Q2 * S2 * std::exp((b2 - r) * T) * N(d1 - v * std::sqrt(T));
}

TEST(ExoticExchange, EuropeanIsMargrabeAndAmericanIsAtLeastIt) {
  struct TCase {
    double S1, S2, Q1, Q2, r, b1, b2, v1, v2, T, rho, american;  // Haug's American values
  } cases[] = {
      {22, 20, 1, 1, 0.10, 0.04, 0.06, 0.20, 0.15, 0.10, -0.5, 2.1357},
      {22, 20, 1, 1, 0.10, 0.04, 0.06, 0.20, 0.25, 0.10, 0.0, 2.1618},
      {22, 20, 1, 1, 0.10, 0.04, 0.06, 0.20, 0.20, 0.10, 0.5, 2.0110},
      {100, 95, 2, 2.5, 0.05, 0.01, 0.03, 0.30, 0.20, 1.0, 0.3, 0.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.S1 + c.rho);
    const double european = Value(&EuropeanAssetExchangeCall, c.S1, c.S2, c.Q1, c.Q2, c.r, c.b1,
                                  c.b2, c.v1, c.v2, c.T, c.rho);
    EXPECT_TRUE(NearRelative(european, Margrabe(c.S1, c.S2, c.Q1, c.Q2, c.r, c.b1, c.b2, c.v1,
                                                c.v2, c.T, c.rho),
                             1e-10));
    const double american = Value(&AmericanAssetExchangeCall, c.S1, c.S2, c.Q1, c.Q2, c.r, c.b1,
                                  c.b2, c.v1, c.v2, c.T, c.rho);
    EXPECT_GE(american, european - 1e-12);
    EXPECT_GE(american, c.Q1 * c.S1 - c.Q2 * c.S2 - 1e-12);
    if (c.american > 0) {
      EXPECT_NEAR(american, c.american, kPrinted);
    }
    // Asset one carrying at the rate is never exchanged early.
    EXPECT_TRUE(NearRelative(Value(&AmericanAssetExchangeCall, c.S1, c.S2, c.Q1, c.Q2, c.r, c.r,
                                   c.b2, c.v1, c.v2, c.T, c.rho),
                             Margrabe(c.S1, c.S2, c.Q1, c.Q2, c.r, c.r, c.b2, c.v1, c.v2, c.T,
                                      c.rho),
                             1e-12));
  }
  // The deltas are per unit of each asset.
  const TOutcome f = Figures(&EuropeanAssetExchangeCall, 0, 100.0, 95.0, 2.0, 2.5, 0.05, 0.01,
                             0.03, 0.3, 0.2, 1.0, 0.3);
  ASSERT_TRUE(f.ok) << f.error;
  ASSERT_EQ(f.figures.size(), 13u);
  const double v = std::sqrt(0.09 + 0.04 - 2 * 0.3 * 0.3 * 0.2);
  const double d1 = (std::log(200.0 / 237.5) + (-0.02 + v * v / 2)) / v;
  EXPECT_TRUE(NearRelative(f.figures[1], 2.0 * std::exp(-0.04) * N(d1), 1e-7));
  EXPECT_TRUE(NearRelative(f.figures[2], -2.5 * std::exp(-0.02) * N(d1 - v), 1e-7));
}

// ---------------------------------------------------------------------------------
// Implied values and refusals

TEST(ExoticChoiceImplied, EachImpliedSolveRecoversItsInput) {
  const double vol = 0.27, rho = 0.35;
  auto roundTrip = [](double solved, double truth) {
    EXPECT_TRUE(NearRelative(solved, truth, 1e-8));
  };
  {
    const double v = Value(&SimpleChooserOption, 100.0, 105.0, 0.05, 0.02, vol, 0.3, 1.0);
    const TOutcome o = Implied(&SimpleChooserOptionImp, 0, 100.0, 105.0, 0.05, 0.02, 9.9, 0.3, 1.0, v);
    ASSERT_TRUE(o.ok) << o.error;
    roundTrip(o.implied, vol);
  }
  {
    const double v = Value(&ComplexChooserOption, 100.0, 105.0, 95.0, 0.05, 0.02, vol, 0.3, 1.0, 0.8);
    const TOutcome o = Implied(&ComplexChooserOptionImp, 1, 100.0, 105.0, 95.0, 0.05, 0.02, 0.0,
                               0.3, 1.0, 0.8, v);
    ASSERT_TRUE(o.ok) << o.error;
    roundTrip(o.implied, vol);
  }
  {
    const double v = Value(&OptionOnOption, true, false, 100.0, 100.0, 4.0, 0.05, 0.02, vol, 0.5, 1.0);
    const TOutcome o = Implied(&OptionOnOptionImp, 0, true, false, 100.0, 100.0, 4.0, 0.05, 0.02,
                               -1.0, 0.5, 1.0, v);
    ASSERT_TRUE(o.ok) << o.error;
    roundTrip(o.implied, vol);
  }
  for (auto [value, implied] : {std::pair{&EuropeanAssetExchangeCall, &EuropeanAssetExchangeCallImp},
                                std::pair{&AmericanAssetExchangeCall, &AmericanAssetExchangeCallImp}}) {
    const double v = Value(value, 100.0, 95.0, 1.0, 1.0, 0.05, 0.01, 0.03, 0.3, 0.2, 1.0, rho);
    const TOutcome o = Implied(implied, 0, 100.0, 95.0, 1.0, 1.0, 0.05, 0.01, 0.03, 0.3, 0.2, 1.0,
                               7.0, v);
    ASSERT_TRUE(o.ok) << o.error;
    roundTrip(o.implied, rho);
  }
  // A value no volatility reaches: a message, and the result left alone.
  const TOutcome none = Implied(&SimpleChooserOptionImp, 0, 100.0, 105.0, 0.05, 0.02, 0.2, 0.3,
                                1.0, 1000.0);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.implied, -12345.0);
  EXPECT_EQ(none.error.rfind("Error - no volatility between", 0), 0u) << none.error;
  // A call on a put never worth its strike is worth 0 at every volatility: no volatility
  // gives 1.
  const TOutcome never = Implied(&OptionOnOptionImp, 0, true, false, 100.0, 100.0, 99.0, 0.05,
                                 0.05, 0.2, 0.5, 1.0, 1.0);
  EXPECT_FALSE(never.ok);
  EXPECT_EQ(never.error, "Error - no volatility between 0.0001 and 10 gives the option value");
  const TOutcome flag = Implied(&SimpleChooserOptionImp, 2, 100.0, 105.0, 0.05, 0.02, 0.2, 0.3,
                                1.0, 10.0);
  EXPECT_EQ(flag.error, "Error - the OutputFlag must be 0 or 1 for an implied value");
}

TEST(ExoticChoiceRefusals, BadInputsAreNamedBeforeAnyPricing) {
  struct TCase {
    TOutcome outcome;
    const char* error;
  } cases[] = {
      {Figures(&SimpleChooserOption, 0, 100.0, 100.0, 0.05, 0.05, 0.2, 0.5, -0.1),
       "Error - the time to expiry (ValueDate to ExpiryDate) is negative"},
      {Figures(&SimpleChooserOption, 0, 100.0, 100.0, 0.05, 0.05, 0.2, 1.5, 1.0),
       "Error - the ChoiceDate must not be after the ExpiryDate"},
      {Figures(&SimpleChooserOption, 0, 100.0, 100.0, 0.05, 0.05, 0.0, 0.5, 1.0),
       "Error - the Volatility must be greater than zero"},
      {Figures(&ComplexChooserOption, 0, 100.0, 100.0, 100.0, 0.05, 0.05, -0.2, 0.5, 1.0, 1.0),
       "Error - the Volatility must be greater than zero"},
      {Figures(&ComplexChooserOption, 0, 100.0, 100.0, 100.0, 0.05, 0.05, 0.2, -0.5, 1.0, 1.0),
       "Error - the time to the choice (ValueDate to ChoiceDate) is negative"},
      {Figures(&HolderExtendibleOption, 0, true, 100.0, 100.0, 105.0, 1.0, 0.05, 0.05, 0.2, 0.5,
               120.0),
       "Error - the time to the second expiry (ValueDate to SecondExpiryDate) is over 100 "
       "years: is a date missing?"},
      {Figures(&OptionOnOption, 0, true, true, 100.0, 100.0, 5.0, NAN, 0.05, 0.2, 0.5, 1.0),
       "Error - the RiskFree is not a finite number"},
      {Figures(&EuropeanAssetExchangeCall, 0, 100.0, 95.0, 1.0, 1.0, 0.05, 0.01, 0.03, 0.3, 0.2,
               1.0, 1.5),
       "Error - the Correlation must be between -1 and 1, inclusive"},
      {Figures(&AmericanAssetExchangeCall, 0, 100.0, 95.0, 1.0, 1.0, 0.05, 0.01, 0.03, 0.3, 0.0,
               1.0, 0.5),
       "Error - the VolatilityTwo must be greater than zero"},
      {Figures(&AmericanAssetExchangeCall, 0, 100.0, 95.0, 0.0, 1.0, 0.05, 0.01, 0.03, 0.3, 0.2,
               1.0, 0.5),
       "Error - the QuantityOne must be greater than zero"},
      {Figures(&EuropeanAssetExchangeCall, 14, 100.0, 95.0, 1.0, 1.0, 0.05, 0.01, 0.03, 0.3, 0.2,
               1.0, 0.5),
       "Error - the OutputFlag must be between 0 and 13, inclusive"},
      {Figures(&WriterExtendibleOption, -1, true, 100.0, 100.0, 105.0, 0.05, 0.05, 0.2, 0.5, 1.0),
       "Error - the OutputFlag must be between 0 and 7, inclusive"},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.outcome.ok);
    EXPECT_TRUE(c.outcome.figures.empty());
    EXPECT_EQ(c.outcome.error, c.error);
  }
}

}  // namespace
