// Forward-start, ratchet, time-switch and executive stock options through the module's
// exports: Rubinstein's, Pechtl's and Jennergren and Naslund's formulas written out
// here, Haug's examples, a ratchet as its forward starts, the implied volatilities and
// the refusals.
#include <cmath>

#include <gtest/gtest.h>

#include "ChooserTestSupport.h"
#include "qvmod/ExoticOptionsExports.h"

using namespace choice_test;

namespace {

// Haug prints four places, not always rounded (and with his own bivariate normal where
// it enters): his examples are met to 1e-4, the formulas written here to 1e-10.
constexpr double kPrinted = 1e-4;

double Rubinstein(bool call, double S, double alpha, double r, double b, double v, double t,
                  double T) {
  const double tau = T - t, sd = v * std::sqrt(tau);
  const double d1 = (std::log(1 / alpha) + (b + v * v / 2) * tau) / sd, d2 = d1 - sd;
  const double lead = S * std::exp((b - r) * t);
  return call ? lead * (std::exp((b - r) * tau) * N(d1) - alpha * std::exp(-r * tau) * N(d2))
              : lead * (alpha * std::exp(-r * tau) * N(-d2) - std::exp((b - r) * tau) * N(-d1));
}

TEST(ExoticForwardStart, EqualsRubinsteinAndHaugsExample) {
  EXPECT_NEAR(Value(&ForwardStartOption, true, 60.0, 1.1, 0.08, 0.04, 0.3, 0.25, 1.0), 4.4064, kPrinted);
  EXPECT_NEAR(Value(&ForwardStartOption, false, 60.0, 1.1, 0.08, 0.04, 0.3, 0.25, 1.0), 8.2971, kPrinted);
  for (bool call : {true, false}) {
    for (double alpha : {0.9, 1.0, 1.25}) {
      SCOPED_TRACE(alpha + call);
      EXPECT_TRUE(NearRelative(Value(&ForwardStartOption, call, 100.0, alpha, 0.03, -0.02, 0.35, 0.6, 2.0),
                               Rubinstein(call, 100, alpha, 0.03, -0.02, 0.35, 0.6, 2.0), 1e-10));
    }
  }
  // Starting now, a vanilla struck at the moneyness.
  EXPECT_TRUE(NearRelative(Value(&ForwardStartOption, true, 100.0, 1.05, 0.05, 0.02, 0.3, 0.0, 1.0),
                           Gbs(true, 100, 105, 1.0, 0.05, 0.02, 0.3), 1e-12));
}

TEST(ExoticForwardStart, ARatchetIsItsForwardStartsBackToBack) {
  for (bool call : {true, false}) {
    for (int payments : {1, 4, 12}) {
      SCOPED_TRACE(payments + call);
      const double T = 1.5, alpha = 1.02, r = 0.04, b = 0.01, v = 0.28;
      double sum = 0.0;
      for (int i = 0; i < payments; ++i)
        sum += Value(&ForwardStartOption, call, 100.0, alpha, r, b, v, i * T / payments,
                     (i + 1) * T / payments);
      EXPECT_TRUE(NearRelative(Value(&RatchetOption, call, 100.0, alpha, r, b, v, T, payments), sum,
                               1e-12));
    }
  }
  // Theta: the resets are fixed dates, so calendar time shortens the first period only.
  const TOutcome f = Figures(&RatchetOption, 4, true, 100.0, 1.0, 0.04, 0.01, 0.28, 1.0, 4);
  ASSERT_TRUE(f.ok) << f.error;
  auto shortened = [](double h) {
    double value = Gbs(true, 100, 100, 0.25 - h, 0.04, 0.01, 0.28);
    for (int i = 1; i < 4; ++i)
      value += std::exp(-0.03 * (0.25 * i - h)) * Gbs(true, 100, 100, 0.25, 0.04, 0.01, 0.28);
    return value;
  };
  EXPECT_TRUE(NearRelative(f.figures[0], kPerDay * (shortened(1e-5) - shortened(-1e-5)) / 2e-5,
                           1e-5));
}

// Pechtl's discrete time switch as Haug prints it, with the n = T / dt period ends at
// i dt from now.
double Pechtl(bool call, double S, double X, double A, double dt, double r, double b, double v,
              double T, int m) {
  const double e = call ? 1 : -1;
  double sum = 0.0;
  const int n = static_cast<int>(std::lround(T / dt));
  for (int i = 1; i <= n; ++i)
    sum += N(e * (std::log(S / X) + (b - v * v / 2) * i * dt) / (v * std::sqrt(i * dt)));
  return A * std::exp(-r * T) * sum * dt + A * dt * std::exp(-r * T) * m;
}

TEST(ExoticTimeSwitch, EqualsPechtlAndHaugsExample) {
  EXPECT_NEAR(Value(&TimeSwitchOption, true, 100.0, 110.0, 5.0, 1.0 / 365, 0.06, 0.06, 0.26, 1.0, 0), 1.3750,
              kPrinted);
  EXPECT_TRUE(NearRelative(Value(&TimeSwitchOption, true, 100.0, 110.0, 5.0, 1.0 / 365, 0.06, 0.06, 0.26, 1.0, 0),
                           Pechtl(true, 100, 110, 5, 1.0 / 365, 0.06, 0.06, 0.26, 1.0, 0), 1e-10));
  EXPECT_TRUE(NearRelative(Value(&TimeSwitchOption, false, 100.0, 95.0, 2.0, 0.25, 0.03, 0.01, 0.3, 2.0, 3),
                           Pechtl(false, 100, 95, 2, 0.25, 0.03, 0.01, 0.3, 2.0, 3), 1e-10));
  // The period ends are counted back from expiry: with 1.1 years left of quarterly
  // periods, they fall at 1.1, 0.85, 0.6, 0.35 and 0.1.
  double sum = 0.0;
  for (double t : {1.1, 0.85, 0.6, 0.35, 0.1})
    sum += N((std::log(100.0 / 95.0) + (0.01 - 0.045) * t) / (0.3 * std::sqrt(t)));
  EXPECT_TRUE(NearRelative(Value(&TimeSwitchOption, true, 100.0, 95.0, 2.0, 0.25, 0.03, 0.01, 0.3, 1.1, 1),
                           2.0 * 0.25 * std::exp(-0.03 * 1.1) * (sum + 1), 1e-10));
  // Expired: what was earned.
  EXPECT_DOUBLE_EQ(Value(&TimeSwitchOption, true, 100.0, 95.0, 2.0, 0.25, 0.03, 0.01, 0.3, 0.0, 6), 3.0);
}

// Theta of a time switch, the change of value as a calendar day passes, with the period
// ends to come fixed: dV/dT of Pechtl's sum differentiated here term by term (every
// period end i dt + (T - n dt) from now moving with T), in the units of both modules.
double PechtlThetaPerDay(bool call, double S, double X, double A, double dt, double r, double b, double v,
                         double T, int m) {
  const double e = call ? 1 : -1, mu = b - v * v / 2;
  const int n = static_cast<int>(std::ceil(T / dt - 1e-9));
  double sum = m, slope = 0.0;
  for (int j = 0; j < n; ++j) {
    const double t = T - j * dt, d = (std::log(S / X) + mu * t) / (v * std::sqrt(t));
    sum += N(e * d);
    slope += e * std::exp(-d * d / 2) / std::sqrt(2 * M_PI) *
             (mu / (v * std::sqrt(t)) - (std::log(S / X) + mu * t) / (2 * v * t * std::sqrt(t)));
  }
  const double dVdT = A * dt * std::exp(-r * T) * (slope - r * sum);
  return -dVdT * kPerDay;
}

// On the issue date (and on any later period end) moving the valuation date a step earlier
// would bring a period end back into the life, which the payoffs already earned count:
// theta is taken as the time passes instead. It was -48.86 a day on a 4.74 option.
// Against the derivative written out above, to 1e-6 of it.
TEST(ExoticTimeSwitch, ThetaOnAPeriodEndDoesNotCrossIt) {
  struct TCase {
    bool call;
    double S, X, A, dt, r, b, v, T;
    int m;
  } cases[] = {
      {true, 100, 100, 10, 0.25, 0.05, 0.03, 0.25, 1.0, 0},         // valued on its issue date
      {true, 100, 100, 10, 0.25, 0.05, 0.03, 0.25, 1.0 - 1.0 / 365, 0},  // a day after it
      {false, 100, 105, 2, 91.0 / 365, 0.03, 0.01, 0.3, 3 * 91.0 / 365, 1},  // on a later period end
      {true, 90, 100, 5, 1.0 / 12, 0.02, 0.0, 0.4, 0.5, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.T);
    const TOutcome o = Figures(&TimeSwitchOption, 4, c.call, c.S, c.X, c.A, c.dt, c.r, c.b, c.v, c.T, c.m);
    ASSERT_TRUE(o.ok) << o.error;
    const double expected = PechtlThetaPerDay(c.call, c.S, c.X, c.A, c.dt, c.r, c.b, c.v, c.T, c.m);
    EXPECT_TRUE(NearRelative(o.figures[0], expected, 1e-6, 1e-6));
  }
}

TEST(ExoticExecutiveStockOption, IsTheVanillaForfeitedAtTheJumpRate) {
  EXPECT_NEAR(Value(&ExecutiveStockOption, true, 60.0, 64.0, 0.07, 0.04, 0.38, 2.0, 0.15), 9.1244, kPrinted);
  EXPECT_TRUE(NearRelative(Value(&ExecutiveStockOption, false, 60.0, 64.0, 0.07, 0.04, 0.38, 2.0, 0.15),
                           std::exp(-0.3) * Gbs(false, 60, 64, 2.0, 0.07, 0.04, 0.38), 1e-12));
}

// Without forfeiture the option is the generalised Black-Scholes one, so its figures are
// those the vanilla module gives for GBS on the same deal, in the same units: theta per
// calendar day, vega per volatility point, rho (carry held) and phi per point of rate.
// The closed-form sensitivities are written out here.
TEST(ExoticExecutiveStockOption, WithoutForfeitItsFiguresAreTheVanillaGeneralisedBlackScholes) {
  const double S = 60, X = 64, r = 0.07, b = 0.04, v = 0.38, T = 2.0;
  const double sd = v * std::sqrt(T), d1 = (std::log(S / X) + (b + v * v / 2) * T) / sd,
               d2 = d1 - sd;
  const double carried = S * std::exp((b - r) * T), df = std::exp(-r * T);
  const double density = std::exp(-d1 * d1 / 2) / std::sqrt(2 * M_PI);
  for (bool call : {true, false}) {
    SCOPED_TRACE(call);
    const double w = call ? 1 : -1;
    const double value = Gbs(call, S, X, T, r, b, v);
    const double perYear = -carried * density * v / (2 * std::sqrt(T)) -
                           w * (b - r) * carried * N(w * d1) - w * r * X * df * N(w * d2);
    const double expected[7] = {value,
                                w * std::exp((b - r) * T) * N(w * d1),
                                std::exp((b - r) * T) * density / (S * sd),
                                kPerDay * perYear,
                                kPerPoint * carried * density * std::sqrt(T),
                                kPerPoint * -T * value,
                                kPerPoint * w * T * carried * N(w * d1)};
    const TOutcome o = Figures(&ExecutiveStockOption, 0, call, S, X, r, b, v, T, 0.0);
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.figures.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(NearRelative(o.figures[i], expected[i], 1e-6)) << i;
  }
}

TEST(ExoticForwardStartImplied, EachImpliedVolatilityRecoversItsInput) {
  const double vol = 0.31;
  auto check = [&](const TOutcome& o) {
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, vol, 1e-8));
  };
  check(Implied(&ForwardStartOptionImp, 0, true, 100.0, 1.1, 0.05, 0.02, 0.0, 0.5, 1.0,
                Value(&ForwardStartOption, true, 100.0, 1.1, 0.05, 0.02, vol, 0.5, 1.0)));
  check(Implied(&RatchetOptionImp, 1, false, 100.0, 0.95, 0.05, 0.02, 0.0, 1.0, 4,
                Value(&RatchetOption, false, 100.0, 0.95, 0.05, 0.02, vol, 1.0, 4)));
  check(Implied(&TimeSwitchOptionImp, 0, true, 110.0, 100.0, 5.0, 1.0 / 12, 0.06, 0.06, 0.0, 1.0, 0,
                Value(&TimeSwitchOption, true, 110.0, 100.0, 5.0, 1.0 / 12, 0.06, 0.06, vol, 1.0, 0)));
  // Out of the money, the time switch rises and then falls in the volatility: a value
  // reached again at a high volatility implies the lowest volatility that gives it.
  auto otm = [](double sigma) {
    return Value(&TimeSwitchOption, true, 100.0, 110.0, 5.0, 1.0 / 12, 0.06, 0.06, sigma, 1.0, 0);
  };
  const TOutcome lowest = Implied(&TimeSwitchOptionImp, 0, true, 100.0, 110.0, 5.0, 1.0 / 12, 0.06,
                                  0.06, 0.0, 1.0, 0, otm(4.0));
  ASSERT_TRUE(lowest.ok) << lowest.error;
  EXPECT_LT(lowest.implied, 1.0);
  EXPECT_TRUE(NearRelative(otm(lowest.implied), otm(4.0), 1e-10));
  check(Implied(&ExecutiveStockOptionImp, 0, true, 60.0, 64.0, 0.07, 0.04, 0.0, 2.0, 0.15,
                Value(&ExecutiveStockOption, true, 60.0, 64.0, 0.07, 0.04, vol, 2.0, 0.15)));
}

TEST(ExoticForwardStartRefusals, BadInputsAreNamed) {
  struct TCase {
    TOutcome outcome;
    const char* error;
  } cases[] = {
      {Figures(&ForwardStartOption, 0, true, 100.0, 1.1, 0.05, 0.02, 0.3, 1.5, 1.0),
       "Error - the StartDate must not be after the ExpiryDate"},
      {Figures(&ForwardStartOption, 0, true, 100.0, 0.0, 0.05, 0.02, 0.3, 0.5, 1.0),
       "Error - the Moneyness must be greater than zero"},
      {Figures(&RatchetOption, 0, true, 100.0, 1.0, 0.05, 0.02, 0.3, 1.0, 0),
       "Error - the number of Payments must be greater than zero"},
      {Figures(&RatchetOption, 0, true, 100.0, 1.0, 0.05, 0.02, 0.3, 1.0, 2000000000),
       "Error - the number of Payments must be at most 100000"},
      {Figures(&TimeSwitchOption, 0, true, 100.0, 110.0, 5.0, 0.0, 0.06, 0.06, 0.26, 1.0, 0),
       "Error - the period length (IssueDate to ExpiryDate over Periods) must be greater than zero"},
      {Figures(&TimeSwitchOption, 0, true, 100.0, 110.0, 5.0, 1e-9, 0.06, 0.06, 0.26, 1.0, 0),
       "Error - the time switch has more than 100000 periods to come"},
      {Figures(&TimeSwitchOption, 0, true, 100.0, 110.0, 5.0, 0.25, 0.06, 0.06, 0.26, 1.0, -1),
       "Error - the CurrentPayoffs must not be negative"},
      {Figures(&TimeSwitchOption, 0, true, 100.0, 110.0, 5.0, 0.25, 0.06, 0.06, 0.0, 1.0, 0),
       "Error - the Volatility must be greater than zero"},
      {Figures(&ExecutiveStockOption, 0, true, 60.0, 64.0, 0.07, 0.04, 0.38, 2.0, -0.1),
       "Error - the JumpRate must not be negative"},
      {Figures(&ExecutiveStockOption, 0, true, 60.0, 64.0, 0.07, 0.04, 0.38, -2.0, 0.1),
       "Error - the time to expiry (ValueDate to ExpiryDate) is negative"},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.outcome.ok);
    EXPECT_TRUE(c.outcome.figures.empty());
    EXPECT_EQ(c.outcome.error, c.error);
  }
}

}  // namespace
