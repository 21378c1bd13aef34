// Closed-form Asian options through the module's exports: the published formulas
// written out, the limits that tie the models together, the dated fixings, the implied
// volatilities and the refusals.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "ExoticTestSupport.h"
#include "tovic/Normal.h"

using namespace exotic_test;

namespace {

double Gbs(bool call, double S, double X, double T, double r, double b, double v) {
  const double d1 = (std::log(S / X) + (b + v * v / 2) * T) / (v * std::sqrt(T)),
               d2 = d1 - v * std::sqrt(T);
  return call ? S * std::exp((b - r) * T) * CumNormal(d1) - X * std::exp(-r * T) * CumNormal(d2)
              : X * std::exp(-r * T) * CumNormal(-d2) - S * std::exp((b - r) * T) * CumNormal(-d1);
}

// Levy's approximation as Haug prints it: T the whole averaging period, T2 what is left.
double Levy(bool call, double S, double SA, double X, double T, double T2, double r, double b,
            double v) {
  const double SE = S / (T * b) * (std::exp((b - r) * T2) - std::exp(-r * T2));
  const double m = 2 * S * S / (b + v * v) *
                   ((std::exp((2 * b + v * v) * T2) - 1) / (2 * b + v * v) - (std::exp(b * T2) - 1) / b);
  const double d = m / (T * T), Sv = std::log(d) - 2 * (r * T2 + std::log(SE));
  const double XStar = X - (T - T2) / T * SA;
  const double d1 = (std::log(d) / 2 - std::log(XStar)) / std::sqrt(Sv), d2 = d1 - std::sqrt(Sv);
  const double c = SE * CumNormal(d1) - XStar * std::exp(-r * T2) * CumNormal(d2);
  return call ? c : c - SE + XStar * std::exp(-r * T2);
}

// Turnbull and Wakeman's moments for an average starting in tau, as Haug prints them.
double TurnbullWakeman(bool call, double S, double X, double T, double tau, double r, double b,
                       double v) {
  const double L = T - tau, a = 2 * b + v * v;
  const double m1 = (std::exp(b * T) - std::exp(b * tau)) / (b * L);
  const double m2 = 2 * std::exp(a * T) / ((b + v * v) * a * L * L) +
                    2 * std::exp(a * tau) / (b * L * L) * (1 / a - std::exp(b * L) / (b + v * v));
  const double bA = std::log(m1) / T, vA = std::sqrt(std::log(m2) / T - 2 * bA);
  return Gbs(call, S, X, T, r, bA, vA);
}

struct TContinuous { bool call; double S, SA, X, TA, T, r, b, v; };
const TContinuous kContinuous[] = {
    {true, 6.8, 6.8, 6.9, 0.75, 0.5, 0.07, -0.05, 0.14}, {false, 6.8, 6.8, 6.9, 0.75, 0.5, 0.07, -0.05, 0.14},
    {true, 100, 95, 100, 1.0, 1.0, 0.05, 0.03, 0.3},     {false, 100, 108, 97, 2.0, 0.5, 0.02, 0.05, 0.45},
    {true, 50, 52, 55, 0.5, 0.25, -0.01, -0.03, 0.2},
};

TEST(ContinuousAsian, LevyEqualsHaugsFormulaAndTurnbullWakeman) {
  for (const auto& d : kContinuous) {
    const double levy = Value(&LevyAAO, d.call, d.S, d.SA, d.X, d.TA, d.T, d.r, d.b, d.v);
    EXPECT_TRUE(NearRelative(levy, Levy(d.call, d.S, d.SA, d.X, d.TA, d.T, d.r, d.b, d.v), 1e-10, 0.1));
    EXPECT_EQ(Value(&TurnbullWakemanAAO, d.call, d.S, d.SA, d.X, d.TA, d.T, d.r, d.b, d.v), levy);
  }
  // An averaging period that starts later: Turnbull and Wakeman's forward-start moments.
  for (bool call : {true, false})
    for (double tau : {0.1, 0.4}) {
      const double T = 0.9, TA = T - tau;
      EXPECT_TRUE(NearRelative(Value(&TurnbullWakemanAAO, call, 100.0, 0.0, 102.0, TA, T, 0.05, 0.02, 0.25),
                               TurnbullWakeman(call, 100, 102, T, tau, 0.05, 0.02, 0.25), 1e-10));
    }
}

TEST(ContinuousAsian, KemnaVorstAndItsSeasoning) {
  EXPECT_NEAR(Value(&ContinuousGeometricAvgSpot, false, 80.0, 0.0, 85.0, 0.25, 0.25, 0.05, 0.08, 0.2),
              4.6922, 5e-5);
  for (bool call : {true, false})
    for (double b : {-0.03, 0.0, 0.08}) {
      const double bA = 0.5 * (b - 0.2 * 0.2 / 6), vA = 0.2 / std::sqrt(3.0);
      EXPECT_TRUE(NearRelative(
          Value(&ContinuousGeometricAvgSpot, call, 100.0, 0.0, 98.0, 0.7, 0.7, 0.05, b, 0.2),
          Gbs(call, 100, 98, 0.7, 0.05, bA, vA), 1e-10));
    }
  // Seasoned: the geometric average so far enters with its share of the period.
  // A flat price path at the spot since the start gives the unseasoned value over the
  // whole period when the averaging restarts... not in general; instead the whole
  // period known (no time left) gives the intrinsic value of the average so far.
  EXPECT_NEAR(Value(&ContinuousGeometricAvgSpot, true, 100.0, 105.0, 100.0, 1.0, 0.0, 0.05, 0.02, 0.2), 5.0, 1e-12);
  EXPECT_NEAR(Value(&LevyAAO, false, 100.0, 95.0, 100.0, 1.0, 0.0, 0.05, 0.02, 0.2), 5.0, 1e-12);
}

// b = -sigma^2 makes the second moment's closed form 0/0 (and b = 0 the first's); near
// there the module integrates instead. Haug's formula in extended precision, with
// expm1 for its growth terms, is the reference on both sides of the switch.
long double LevyExtended(long double S, long double X, long double T, long double r, long double b,
                         long double v) {
  const long double a = 2 * b + v * v;
  const long double SE = S / (T * b) * std::exp(-r * T) * std::expm1(b * T);
  const long double m = 2 * S * S / (b + v * v) * (std::expm1(a * T) / a - std::expm1(b * T) / b);
  const long double d = m / (T * T), Sv = std::log(d) - 2 * (r * T + std::log(SE));
  const long double d1 = (std::log(d) / 2 - std::log(X)) / std::sqrt(Sv), d2 = d1 - std::sqrt(Sv);
  auto N = [](long double x) { return 0.5L * std::erfc(-x / std::sqrt(2.0L)); };
  return SE * N(d1) - X * std::exp(-r * T) * N(d2);
}

TEST(ContinuousAsian, MomentsNearTheirRemovableSingularities) {
  const double v = 0.2;
  for (double b : {-v * v, 0.0})
    for (double e : {3e-3, 1e-3, 3e-4, 1e-5, -1e-7}) {
      const double ours = Value(&LevyAAO, true, 100.0, 0.0, 100.0, 1.0, 1.0, 0.02, b + e, v);
      EXPECT_TRUE(NearRelative(ours, static_cast<double>(LevyExtended(100, 100, 1, 0.02, b + e, v)), 1e-10))
          << b << " " << e;
    }
}

// ---------------------------------------------------------------------------------
// Curran, written out with every covariance (O(n^2)).

double Curran(bool call, double S, double X, double r, double b, double v, double T, double t1,
              double dt, int n) {
  std::vector<double> t(n), mu(n), sx(n);
  for (int i = 0; i < n; ++i) t[i] = t1 + i * dt;
  double muBar = 0, sxx = 0, ea = 0;
  for (int i = 0; i < n; ++i) {
    mu[i] = std::log(S) + (b - v * v / 2) * t[i];
    muBar += mu[i] / n;
    double s = 0;
    for (int j = 0; j < n; ++j) s += v * v * std::min(t[i], t[j]);
    sx[i] = s / n;
    sxx += s / (double(n) * n);
    ea += S * std::exp(b * t[i]) / n;
  }
  double cond = 0;
  for (int i = 0; i < n; ++i)
    cond += std::exp(mu[i] + sx[i] / sxx * (std::log(X) - muBar) +
                     (v * v * t[i] - sx[i] * sx[i] / sxx) / 2) / n;
  const double xHat = 2 * X - cond, z = (muBar - std::log(xHat)) / std::sqrt(sxx);
  double c = 0;
  for (int i = 0; i < n; ++i) c += std::exp(mu[i] + v * v * t[i] / 2) * CumNormal(z + sx[i] / std::sqrt(sxx)) / n;
  c = std::exp(-r * T) * (c - X * CumNormal(z));
  return call ? c : c - std::exp(-r * T) * (ea - X);
}

TEST(CurranAsian, EqualsTheFormulaWrittenOut) {
  struct TDeal { bool call; double X, b, v, T, t1, dt; int n; };
  const TDeal deals[] = {
      {true, 100, 0.03, 0.25, 1.0, 1.0 / 12, 1.0 / 12, 12}, {false, 100, 0.03, 0.25, 1.0, 1.0 / 12, 1.0 / 12, 12},
      {true, 90, -0.02, 0.4, 0.5, 0.0, 0.5 / 26, 27},       {false, 115, 0.06, 0.15, 2.0, 0.25, 0.25, 7},
      {true, 104, 0.0, 0.3, 1.0, 0.5, 0.002, 250},
  };
  for (const auto& d : deals)
    EXPECT_TRUE(NearRelative(Value(&CurranAAO, d.call, 100.0, d.X, 0.05, d.b, d.v, d.T, d.t1, d.dt, d.n),
                             Curran(d.call, 100, d.X, 0.05, d.b, d.v, d.T, d.t1, d.dt, d.n), 1e-10))
        << d.call << " " << d.X << " " << d.n;
}

TEST(CurranAsian, LimitsOfTheAverage) {
  // One fixing: the vanilla on that date's price, paid at expiry.
  for (bool call : {true, false})
    EXPECT_TRUE(NearRelative(Value(&CurranAAO, call, 100.0, 95.0, 0.05, 0.02, 0.3, 1.0, 0.6, 0.0, 1),
                             Gbs(call, 100, 95, 0.6, 0.05, 0.02, 0.3) * std::exp(-0.05 * 0.4), 1e-10));
  // A fixing now and nothing else: the discounted intrinsic value.
  EXPECT_NEAR(Value(&CurranAAO, true, 100.0, 95.0, 0.05, 0.02, 0.3, 1.0, 0.0, 0.0, 1),
              5.0 * std::exp(-0.05), 1e-12);
  // With a fixing every day, Curran's and Levy's approximations of the same average
  // agree to well within a percent.
  const double dense = Value(&CurranAAO, true, 100.0, 100.0, 0.05, 0.02, 0.3, 1.0, 1.0 / 365, 1.0 / 365, 365);
  const double levy = Value(&LevyAAO, true, 100.0, 0.0, 100.0, 1.0, 1.0, 0.05, 0.02, 0.3);
  EXPECT_NEAR(dense, levy, 5e-3 * levy);
}

// ---------------------------------------------------------------------------------
// Discrete geometric averages on dated fixings.

// ln G's moments written out: m past fixings at geometric average SA, the rest at t_i.
void GeometricMomentsWrittenOut(double S, double SA, int m, const std::vector<double>& t, double b,
                                double v, double& mean, double& var) {
  const double n = m + t.size();
  mean = m * (m > 0 ? std::log(SA) : 0.0);
  var = 0;
  for (double ti : t) {
    mean += std::log(S) + (b - v * v / 2) * ti;
    for (double tj : t) var += v * v * std::min(ti, tj);
  }
  mean /= n;
  var /= n * n;
}

TEST(DiscreteGeometricAsian, RateAndStrikeEqualTheirFormulas) {
  const double value = 45800, issue = value - 40, expiry = value + 183;
  const std::vector<double> dates = {issue, issue + 20, value, value + 30, value + 61, value + 91,
                                     value + 122, value + 152, expiry};
  std::vector<double> t;
  for (double d : dates)
    if (d >= value) t.push_back((d - value) / 365.0);
  const double S = 100, SA = 98.5, r = 0.04, b = 0.01, v = 0.3, T = 183 / 365.0;
  double mean, var;
  GeometricMomentsWrittenOut(S, SA, 2, t, b, v, mean, var);
  for (bool call : {true, false}) {
    const double fwd = std::exp(mean + var / 2);
    // Black on G: the generalised formula with unit time, no carry, discounting e^{-rT}.
    const double expected = Gbs(call, fwd, 101.0, 1.0, r * T, 0.0, std::sqrt(var));
    EXPECT_TRUE(NearRelative(Value(&DiscreteGeometricAvgSpot, call, issue, value, expiry, S, SA, 101.0,
                                   r, b, v, &dates),
                             expected, 1e-10));
  }
  // Average strike: S_T against G (the past fixings counted by PastFixes, the list the
  // fixings to come).
  double cov = 0;
  for (double ti : t) cov += v * v * ti / (2 + t.size());
  const double spread = std::sqrt(v * v * T + var - 2 * cov);
  const std::vector<double> toCome(dates.begin() + 2, dates.end());
  for (bool call : {true, false}) {
    const double expected = Gbs(call, S * std::exp(b * T), std::exp(mean + var / 2), 1.0, r * T, 0.0, spread);
    EXPECT_TRUE(NearRelative(Value(&DiscreteGeometricAvgStrike, call, issue, value, expiry, S, SA, r, b, v,
                                   2, &toCome),
                             expected, 1e-10));
  }
}

// The average-strike closed form against an exact simulation of the fixings.
TEST(DiscreteGeometricAsian, StrikeAgreesWithAnExactSimulation) {
  const double S = 100, r = 0.045, v = 0.35, b = -0.02, value = 45800;
  const std::vector<int> days = {16, 46, 77, 107, 138, 168, 199};
  std::vector<double> dates;
  for (int d : days) dates.push_back(value + d);
  const double T = 199 / 365.0;
  std::mt19937_64 generator(2024);
  std::normal_distribution<double> normal;
  const int paths = 400000;
  double sum = 0, sum2 = 0;
  for (int p = 0; p < paths; ++p) {
    double logS = std::log(S), logSum = 0, previous = 0;
    for (int d : days) {
      const double t = d / 365.0, dt = t - previous;
      logS += (b - v * v / 2) * dt + v * std::sqrt(dt) * normal(generator);
      logSum += logS;
      previous = t;
    }
    const double pay = std::max(std::exp(logS) - std::exp(logSum / days.size()), 0.0);
    sum += pay;
    sum2 += pay * pay;
  }
  const double mean = sum / paths, error = std::sqrt((sum2 / paths - mean * mean) / paths);
  const double ours = Value(&DiscreteGeometricAvgStrike, true, value - 45, value, value + 199, S, 0.0, r, b,
                            v, 0, &dates);
  EXPECT_NEAR(ours, std::exp(-r * T) * mean, 3 * std::exp(-r * T) * error);
}

TEST(DiscreteGeometricAsian, FixingListsAreChecked) {
  const double value = 45800, issue = value - 40, expiry = value + 183;
  struct TCase { std::vector<double> dates; const char* message; };
  const TCase cases[] = {
      {{}, "Error - no fixing date falls between the IssueDate and the ExpiryDate"},
      {{value + 10, value + 10}, "Error - the fixing dates must be in increasing order without repeats"},
      {{value + 20, value + 10}, "Error - the fixing dates must be in increasing order without repeats"},
      {{issue - 1, value + 10}, "Error - a fixing date falls outside the IssueDate to ExpiryDate"},
      {{value + 10, expiry + 1}, "Error - a fixing date falls outside the IssueDate to ExpiryDate"},
  };
  for (const auto& c : cases) {
    const auto o = Figures(&DiscreteGeometricAvgSpot, 0, true, issue, value, expiry, 100.0, 99.0, 100.0,
                           0.05, 0.0, 0.2, &c.dates);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.message);
  }
  // A past fixing needs its average.
  const std::vector<double> withPast = {issue + 5, value + 30};
  auto o = Figures(&DiscreteGeometricAvgSpot, 0, true, issue, value, expiry, 100.0, 0.0, 100.0, 0.05, 0.0,
                   0.2, &withPast);
  EXPECT_EQ(o.error, "Error - the AverageSpot must be greater than zero");
  // A missing ValueDate (serial 0).
  o = Figures(&DiscreteGeometricAvgSpot, 0, true, issue, 0.0, expiry, 100.0, 99.0, 100.0, 0.05, 0.0, 0.2,
              &withPast);
  EXPECT_EQ(o.error, "Error - the ValueDate to ExpiryDate is over 100 years: is a date missing?");
  o = Figures(&DiscreteGeometricAvgSpot, 0, true, issue, value, expiry, 100.0, 99.0, 100.0, 0.05, 0.0, 0.2,
              static_cast<const std::vector<double>*>(nullptr));
  EXPECT_EQ(o.error, "Error - no fixing dates list was supplied");
  // Every fixing made: the discounted intrinsic value of the known average.
  const std::vector<double> allPast = {issue, issue + 10};
  EXPECT_NEAR(Value(&DiscreteGeometricAvgSpot, true, issue, value + 100, value + 183, 100.0, 104.0, 100.0,
                    0.05, 0.0, 0.2, &allPast),
              4.0 * std::exp(-0.05 * 83 / 365.0), 1e-12);
  const std::vector<double> none;
  o = Figures(&DiscreteGeometricAvgStrike, 0, true, issue, value, expiry, 100.0, 99.0, 0.05, 0.0, 0.2, 0,
              &none);
  EXPECT_EQ(o.error, "Error - no fixing date falls between the ValueDate and the ExpiryDate");
}

// ---------------------------------------------------------------------------------

TEST(AsianImplied, EachImpliedVolatilityRoundTrips) {
  const double value = 45800, issue = value - 40, expiry = value + 183;
  const std::vector<double> dates = {issue + 10, value + 30, value + 91, expiry};
  const std::vector<double> toCome = {value + 30, value + 91, expiry};
  for (bool call : {true, false})
    for (double v : {0.05, 0.3, 1.2}) {
      const double levy = Value(&LevyAAO, call, 100.0, 97.0, 101.0, 1.0, 0.6, 0.04, 0.01, v);
      auto o = Implied(&LevyAAOImp, 1, call, 100.0, 97.0, 101.0, 1.0, 0.6, 0.04, 0.01, 0.0, levy);
      EXPECT_NEAR(o.implied, v, 1e-8 * v) << o.error;
      o = Implied(&TurnbullWakemanAAOImp, 0, call, 100.0, 97.0, 101.0, 1.0, 0.6, 0.04, 0.01, 0.0, levy);
      EXPECT_NEAR(o.implied, v, 1e-8 * v) << o.error;
      const double curran = Value(&CurranAAO, call, 100.0, 101.0, 0.04, 0.01, v, 1.0, 0.1, 0.1, 10);
      o = Implied(&CurranAAOImp, 1, call, 100.0, 101.0, 0.04, 0.01, 0.0, 1.0, 0.1, 0.1, 10, curran);
      EXPECT_NEAR(o.implied, v, 1e-8 * v) << o.error;
      const double rate = Value(&DiscreteGeometricAvgSpot, call, issue, value, expiry, 100.0, 99.0, 101.0,
                                0.04, 0.01, v, &dates);
      o = Implied(&DiscreteGeometricAvgSpotImp, 1, call, issue, value, expiry, 100.0, 99.0, 101.0, 0.04,
                  0.01, 0.0, &dates, rate);
      EXPECT_NEAR(o.implied, v, 1e-8 * v) << o.error;
      const double strike = Value(&DiscreteGeometricAvgStrike, call, issue, value, expiry, 100.0, 99.0,
                                  0.04, 0.01, v, 1, &toCome);
      o = Implied(&DiscreteGeometricAvgStrikeImp, 1, call, issue, value, expiry, 100.0, 99.0, 0.04, 0.01,
                  0.0, 1, &toCome, strike);
      EXPECT_NEAR(o.implied, v, 1e-8 * v) << o.error;
    }
  // A geometric average's forward falls as the volatility grows, so a call's value is
  // reached a second time at a high volatility: the implied one is the lower.
  const double low = Value(&DiscreteGeometricAvgSpot, true, issue, value, expiry, 100.0, 99.0, 101.0,
                           0.04, 0.01, 0.3, &dates);
  double high = 0.0;
  for (double v = 1.0; v <= 10.0 && high == 0.0; v += 0.01)
    if (Value(&DiscreteGeometricAvgSpot, true, issue, value, expiry, 100.0, 99.0, 101.0, 0.04, 0.01, v,
              &dates) < low)
      high = v;
  ASSERT_GT(high, 0.0);
  const auto twice = Implied(&DiscreteGeometricAvgSpotImp, 1, true, issue, value, expiry, 100.0, 99.0,
                             101.0, 0.04, 0.01, 0.0, &dates, low);
  EXPECT_NEAR(twice.implied, 0.3, 3e-9) << twice.error;
  // A call is worth less than the spot: no volatility gives more.
  const auto o = Implied(&LevyAAOImp, 1, true, 100.0, 97.0, 101.0, 1.0, 0.6, 0.04, 0.01, 0.0, 150.0);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.error, "Error - no volatility between 0.0001 and 10 gives the option value");
}

TEST(AsianRefusals, NameTheArgument) {
  struct TCase { double TA, T, SA, v; const char* message; };
  const TCase cases[] = {
      {0.0, 0.5, 100, 0.2, "Error - the averaging period (IssueDate to ExpiryDate) must be longer than zero"},
      {1.0, -0.1, 100, 0.2, "Error - the time to expiry (ValueDate to ExpiryDate) is negative"},
      {1.0, 0.5, 0.0, 0.2, "Error - the AverageSpot must be greater than zero"},
      {1.0, 0.5, 100, 0.0, "Error - the Volatility must be greater than zero"},
      {1.0, 123.0, 100, 0.2, "Error - the time to expiry (ValueDate to ExpiryDate) is over 100 years: is a date missing?"},
  };
  for (const auto& c : cases) {
    const auto o = Figures(&LevyAAO, 0, true, 100.0, c.SA, 100.0, c.TA, c.T, 0.05, 0.0, c.v);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.message);
  }
  auto o = Figures(&CurranAAO, 0, true, 100.0, 100.0, 0.05, 0.0, 0.2, 1.0, 0.5, 0.1, 7);
  EXPECT_EQ(o.error, "Error - the last average (FirstAvgDate + (NumberOfAvgs - 1) x TimeBetweenAvgs "
                     "years) falls after the ExpiryDate");
  o = Figures(&CurranAAO, 0, true, 100.0, 100.0, 0.05, 0.0, 0.2, 1.0, 0.5, 0.1, 0);
  EXPECT_EQ(o.error, "Error - the NumberOfAvgs must be at least 1");
  o = Figures(&CurranAAO, 0, true, 100.0, 100.0, 0.05, 0.0, 0.2, 1.0, -0.5, 0.1, 3);
  EXPECT_EQ(o.error, "Error - the time to the first average (ValueDate to FirstAvgDate) is negative");
  // Twelve averages on one date are not twelve equally spaced fixings (they were priced);
  // one average needs no interval.
  o = Figures(&CurranAAO, 0, true, 100.0, 100.0, 0.05, 0.0, 0.2, 1.0, 0.25, 0.0, 12);
  EXPECT_EQ(o.error, "Error - the TimeBetweenAvgs must be greater than zero when the NumberOfAvgs is more than 1");
  EXPECT_TRUE(o.figures.empty());
  EXPECT_TRUE(Figures(&CurranAAO, 0, true, 100.0, 100.0, 0.05, 0.0, 0.2, 1.0, 0.25, 0.0, 1).ok);
}

}  // namespace
