// The Monte Carlo Asians through the module's exports: reproducible runs, agreement
// with a long run of themselves and with Curran, the standard error's 1/sqrt(n), the
// fixings as typed, and the refusals.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ExoticTestSupport.h"

using namespace exotic_test;

namespace {

constexpr double kValue = 45800;  // ValueDate (serial)

// Equally spaced fixings: the first `first` days after ValueDate, then every `step` days.
std::vector<double> Fixings(int first, int step, int count) {
  std::vector<double> dates;
  for (int i = 0; i < count; ++i) dates.push_back(kValue + first + i * step);
  return dates;
}

TOutcome Rate(bool call, double X, double b, double v, int days, int simulations,
              const std::vector<double>& fixings, double issue = kValue, double average = 0.0) {
  return Figures(&ArithmeticAverageRateMC, 0, call, kValue, issue, kValue + days, 100.0, average, X,
                 0.05, b, v, simulations, &fixings);
}

TEST(MonteCarloAsian, SameInputsGiveTheSameFigures) {
  const auto fixings = Fixings(30, 30, 12);
  const auto a = Rate(true, 100, 0.02, 0.3, 360, 5000, fixings);
  const auto b = Rate(true, 100, 0.02, 0.3, 360, 5000, fixings);
  ASSERT_TRUE(a.ok) << a.error;
  ASSERT_EQ(a.figures.size(), 2u);
  EXPECT_EQ(a.figures, b.figures);
  // Order does not matter; a repeated date counts twice.
  auto shuffled = fixings;
  std::swap(shuffled[0], shuffled[7]);
  EXPECT_EQ(Rate(true, 100, 0.02, 0.3, 360, 5000, shuffled).figures, a.figures);
  auto repeated = fixings;
  repeated.push_back(fixings.back());
  EXPECT_NE(Rate(true, 100, 0.02, 0.3, 360, 5000, repeated).figures[0], a.figures[0]);
}

TEST(MonteCarloAsian, AgreesWithAMillionPathRunOfItself) {
  const auto fixings = Fixings(30, 30, 12);
  const auto shortRun = Rate(false, 104, 0.01, 0.35, 360, 20000, fixings);
  const auto longRun = Rate(false, 104, 0.01, 0.35, 360, 1000000, fixings);
  ASSERT_TRUE(shortRun.ok && longRun.ok);
  EXPECT_NEAR(shortRun.figures[0], longRun.figures[0], 3 * shortRun.figures[1]);
  EXPECT_LT(longRun.figures[1], shortRun.figures[1]);
}

TEST(MonteCarloAsian, WithinHalfAPercentOfCurran) {
  struct TDeal { bool call; double X, b, v; int first, step, count; };
  const TDeal deals[] = {
      {true, 100, 0.02, 0.25, 30, 30, 12},  {false, 100, 0.02, 0.25, 30, 30, 12},
      {true, 90, -0.03, 0.4, 7, 7, 26},     {false, 110, 0.05, 0.2, 91, 91, 4},
      {true, 105, 0.0, 0.3, 1, 1, 250},
  };
  for (const auto& d : deals) {
    const int days = d.first + (d.count - 1) * d.step;
    const auto mc = Rate(d.call, d.X, d.b, d.v, days, 40000, Fixings(d.first, d.step, d.count));
    ASSERT_TRUE(mc.ok) << mc.error;
    const double curran = Value(&CurranAAO, d.call, 100.0, d.X, 0.05, d.b, d.v, days / 365.0,
                                d.first / 365.0, d.step / 365.0, d.count);
    EXPECT_TRUE(NearRelative(mc.figures[0], curran, 5e-3)) << d.call << " " << d.X << " " << d.count;
    EXPECT_LT(mc.figures[1], 1e-3 * curran);  // the control variate at work
  }
}

TEST(MonteCarloAsian, StandardErrorFallsAsOneOverRootN) {
  const auto fixings = Fixings(30, 30, 12);
  const double small = Rate(true, 100, 0.02, 0.3, 360, 10000, fixings).figures[1];
  const double large = Rate(true, 100, 0.02, 0.3, 360, 160000, fixings).figures[1];
  EXPECT_NEAR(large / small, 0.25, 0.025);
}

TEST(MonteCarloAsian, AverageStrikeParityAndItsEdges) {
  const auto fixings = Fixings(30, 30, 12);
  auto strike = [&](bool call, const std::vector<double>& f, double issue = kValue, double average = 0.0) {
    return Figures(&ArithmeticAverageStrikeMC, 0, call, kValue, issue, kValue + 360, 100.0, average, 0.05,
                   0.02, 0.3, 40000, &f);
  };
  const auto call = strike(true, fixings), put = strike(false, fixings);
  ASSERT_TRUE(call.ok && put.ok) << call.error;
  // call - put = e^{-rT} (E[S_T] - E[A]).
  double meanAverage = 0;
  for (double d : fixings) meanAverage += 100.0 * std::exp(0.02 * (d - kValue) / 365.0) / fixings.size();
  const double df = std::exp(-0.05 * 360 / 365.0);
  EXPECT_NEAR(call.figures[0] - put.figures[0], df * (100.0 * std::exp(0.02 * 360 / 365.0) - meanAverage),
              3 * (call.figures[1] + put.figures[1]));
  // Averaging only the expiry price leaves nothing to pay.
  const auto atExpiry = strike(true, {kValue + 360});
  EXPECT_EQ(atExpiry.figures[0], 0.0);
  // Seasoned: the past fixings enter at AverageSpot.
  const std::vector<double> seasoned = {kValue - 60, kValue - 30, kValue + 30, kValue + 60};
  const auto low = strike(true, seasoned, kValue - 60, 80.0), high = strike(true, seasoned, kValue - 60, 120.0);
  ASSERT_TRUE(low.ok && high.ok) << low.error;
  EXPECT_GT(low.figures[0], high.figures[0]);
}

TEST(MonteCarloAsian, AnAverageAlreadyPastTheStrikeIsItsForward) {
  // Two of three fixings made at 150: a call struck at 100 pays on every path.
  const std::vector<double> fixings = {kValue - 20, kValue - 10, kValue + 50};
  const auto o = Rate(true, 100, 0.02, 0.3, 50, 1000, fixings, kValue - 20, 150.0);
  ASSERT_TRUE(o.ok) << o.error;
  const double forward = (2 * 150.0 + 100.0 * std::exp(0.02 * 50 / 365.0)) / 3;
  EXPECT_NEAR(o.figures[0], std::exp(-0.05 * 50 / 365.0) * (forward - 100.0), 1e-12);
  EXPECT_EQ(o.figures[1], 0.0);
}

TEST(MonteCarloAsian, Refusals) {
  const auto fixings = Fixings(30, 30, 12);
  struct TCase { int simulations; std::vector<double> dates; double issue, average; int flag; const char* message; };
  const TCase cases[] = {
      {0, fixings, kValue, 0.0, 0, "Error - the number of Simulations must be greater than zero"},
      {-3, fixings, kValue, 0.0, 0, "Error - the number of Simulations must be greater than zero"},
      {100, {}, kValue, 0.0, 0, "Error - no fixing dates were supplied"},
      {100, {kValue + 10, kValue + 400}, kValue, 0.0, 0, "Error - a fixing date falls outside the IssueDate to ExpiryDate"},
      {100, {kValue - 5, kValue + 10}, kValue - 10, 0.0, 0, "Error - the AverageSpot must be greater than zero"},
      {1, fixings, kValue, 0.0, 0, "Error - a standard error needs at least 2 Simulations"},
      {100, fixings, kValue, 0.0, 3, "Error - the OutputFlag must be between 0 and 2, inclusive"},
  };
  for (const auto& c : cases) {
    const auto o = Figures(&ArithmeticAverageRateMC, c.flag, true, kValue, c.issue, kValue + 360, 100.0,
                           c.average, 100.0, 0.05, 0.02, 0.3, c.simulations, &c.dates);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.message);
    EXPECT_TRUE(o.figures.empty());
  }
  // One simulation still gives a value alone.
  const auto one = Figures(&ArithmeticAverageRateMC, 1, true, kValue, kValue, kValue + 360, 100.0, 0.0,
                           100.0, 0.05, 0.02, 0.3, 1, &fixings);
  EXPECT_TRUE(one.ok) << one.error;
  // A missing ValueDate.
  const auto missing = Figures(&ArithmeticAverageRateMC, 0, true, 0.0, kValue, kValue + 360, 100.0, 0.0,
                               100.0, 0.05, 0.02, 0.3, 100, &fixings);
  EXPECT_EQ(missing.error, "Error - the ValueDate to ExpiryDate is over 100 years: is a date missing?");
}

}  // namespace
