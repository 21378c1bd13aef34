// The four tests' figures against references written here: the least squares figures by
// the textbook raw-sum formulas (in long double), the critical t values by the published
// table, the dollar offset and volatility reduction by hand. The data sets are written as
// changes in value; the tests are handed the fair values those changes lead to.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HedgeStatistics.h"
#include "tovic/TamberError.h"

using namespace qvmod::hedge;

namespace {

HedgePairs Pairs(const std::vector<double>& underlying, const std::vector<double>& hedge) {
  HedgePairs pairs;
  for (std::size_t i = 0; i < underlying.size(); ++i) pairs.emplace_back(underlying[i], hedge[i]);
  return pairs;
}

// Least squares of u on h by the raw sums: b = (n Sxy - Sx Sy) / (n Sxx - Sx^2),
// a = (Sy - b Sx) / n, SSE = Syy - a Sy - b Sxy, s^2 = SSE / (n - 2),
// se(b) = s / sqrt(Sxx - Sx^2 / n), se(a) = s sqrt(Sxx / (n (Sxx - Sx^2 / n))),
// R^2 = (n Sxy - Sx Sy)^2 / ((n Sxx - Sx^2)(n Syy - Sy^2)).
struct TReference {
  double slope, intercept, slopeError, interceptError, rSquared;
};
TReference Textbook(const HedgePairs& pairs) {
  long double n = pairs.size(), sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (const THedgePair& p : pairs) {
    const long double x = p.second, y = p.first;
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
  }
  const long double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const long double a = (sy - b * sx) / n;
  const long double sse = syy - a * sy - b * sxy;
  const long double s = std::sqrt(sse / (n - 2));
  const long double centredXX = sxx - sx * sx / n;
  const long double r2 = (n * sxy - sx * sy) * (n * sxy - sx * sy) / ((n * sxx - sx * sx) * (n * syy - sy * sy));
  return {double(b), double(a), double(s / std::sqrt(centredXX)), double(s * std::sqrt(sxx / (n * centredXX))),
          double(r2)};
}

// The fair values that start at (u0, h0) and then change by each pair in turn: one pair
// more than there are changes.
HedgePairs FairValues(const HedgePairs& changes, double u0 = 0.0, double h0 = 0.0) {
  HedgePairs values{{u0, h0}};
  for (const THedgePair& c : changes) values.emplace_back(values.back().first + c.first, values.back().second + c.second);
  return values;
}

void ExpectRelative(double actual, double expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected))) << what;
}

// Seven data sets; the hedge values are the regressor.
const HedgePairs kPerfect = Pairs({1.5, -2.25, 3.0, 0.75, -1.0, 2.5}, {-1.5, 2.25, -3.0, -0.75, 1.0, -2.5});
const HedgePairs kNoise = Pairs({-3.52, -6.98, 3.02, -8.55, 0.72, -2.69, -8.84, 0.15, -9.25, -1.33, -8.6, -8.19},
                                {-1.51, 6.54, -7.52, -5.54, 2.55, 8.95, 1.54, -2.07, 9.53, -9.07, 7.17, -4.21});
const HedgePairs kGood = Pairs({0.58, -1.32, -8.67, 1.04, 0.09, -2.12, 6.72, 0.28, -2.34, -5.58},
                               {-0.95, 1.2, 8.48, -0.69, 0.16, 1.75, -6.31, 0.24, 2.6, 5.86});
// Values far from zero beside their spread, where the raw sums cancel most.
const HedgePairs kFar = Pairs({501.2, 499.1, 497.4, 503.3, 500.6, 498.0, 502.1},
                              {999.1, 1001.2, 1002.9, 996.8, 999.6, 1002.1, 998.3});
// An exact line off zero: u = 2 - h.
const HedgePairs kShifted = Pairs({3.0, 0.5, 4.25, -1.0, 2.0}, {-1.0, 1.5, -2.25, 3.0, 0.0});

TEST(LeastSquares, FiguresEqualTheTextbookFormulas) {
  struct TCase {
    const char* name;
    const HedgePairs* pairs;
  };
  const TCase cases[] = {{"noise", &kNoise}, {"good hedge", &kGood}, {"far from zero", &kFar}};
  for (const TCase& c : cases) {
    const TLeastSquaresFit fit = FitLeastSquares(*c.pairs);
    const TReference ref = Textbook(*c.pairs);
    EXPECT_EQ(fit.pairs, static_cast<int32_t>(c.pairs->size())) << c.name;
    ExpectRelative(fit.slope, ref.slope, 1e-12, std::string(c.name) + " slope");
    ExpectRelative(fit.intercept, ref.intercept, 1e-12, std::string(c.name) + " intercept");
    ExpectRelative(fit.rSquared, ref.rSquared, 1e-12, std::string(c.name) + " R-squared");
    ExpectRelative(fit.slopeStdError, ref.slopeError, 1e-10, std::string(c.name) + " se(b)");
    ExpectRelative(fit.interceptStdError, ref.interceptError, 1e-10, std::string(c.name) + " se(a)");
    // With residuals well above rounding the t statistics divide by the same errors.
    EXPECT_EQ(fit.slopeTestError, fit.slopeStdError) << c.name;
    EXPECT_EQ(fit.interceptTestError, fit.interceptStdError) << c.name;
  }
}

TEST(LeastSquares, TStatisticsAndVerdictsAgainstTargets) {
  struct TCase {
    const char* name;
    const HedgePairs* pairs;
    double confidence, targetR2, targetSlope, targetIntercept;
    bool accepted;
  };
  const TCase cases[] = {
      {"noise", &kNoise, 0.95, 0.8, -1.0, 0.0, false},
      {"noise, no R-squared asked", &kNoise, 0.95, 0.0, -1.0, 0.0, false},  // the slope is far from -1
      {"good hedge", &kGood, 0.95, 0.8, -1.0, 0.0, true},
      {"good hedge, R-squared above its own", &kGood, 0.95, 0.995, -1.0, 0.0, false},
      // |t(b)| = 0.91 lies between t(0.75, 8) = 0.706 at 50% and t(0.975, 8) = 2.306 at 95%.
      {"good hedge, 50% confidence", &kGood, 0.5, 0.8, -1.0, 0.0, false},
      {"good hedge, slope target -0.5", &kGood, 0.95, 0.8, -0.5, 0.0, false},
      // b = -0.99683 (se 0.02328), a = 1497.07 (se 23.28), 5 degrees of freedom: t = 2.571.
      {"far from zero", &kFar, 0.95, 0.99, -1.0, 1500.0, true},
      {"far from zero, intercept target 1400", &kFar, 0.95, 0.99, -1.0, 1400.0, false},
  };
  for (const TCase& c : cases) {
    const TTargetTest test = TestAgainstTargets(FairValues(*c.pairs), c.confidence, c.targetR2, c.targetSlope, c.targetIntercept);
    const TReference ref = Textbook(*c.pairs);
    ExpectRelative(test.slopeT, (ref.slope - c.targetSlope) / ref.slopeError, 1e-9, std::string(c.name) + " t(b)");
    ExpectRelative(test.interceptT, (ref.intercept - c.targetIntercept) / ref.interceptError, 1e-9,
                   std::string(c.name) + " t(a)");
    EXPECT_EQ(test.accepted, c.accepted) << c.name;
  }
}

TEST(LeastSquares, CriticalTIsTheTwoSidedTableValue) {
  // Published two-sided values of Student's t (the table's 3 or 4 decimals, to 5e-4).
  struct TCase {
    std::size_t pairs;
    double confidence, table;
  };
  const TCase cases[] = {{3, 0.95, 12.706}, {10, 0.95, 2.306}, {10, 0.99, 3.355}, {12, 0.90, 1.812},
                         {32, 0.95, 2.042}, {10, 0.5, 0.706}};
  for (const TCase& c : cases) {
    HedgePairs pairs;
    for (std::size_t i = 0; i < c.pairs; ++i) pairs.emplace_back(std::sin(1.0 + i), std::cos(3.0 * i));
    EXPECT_NEAR(TestAgainstTargets(FairValues(pairs), c.confidence, 0.0, 0.0, 0.0).criticalT, c.table, 5e-4)
        << c.pairs << " pairs at " << c.confidence;
  }
}

TEST(LeastSquares, ExactLinesFitWithoutRoundingNoise) {
  // Values moving exactly against each other: slope -1, R-squared 1, nothing left to test.
  const TTargetTest perfect = TestAgainstTargets(FairValues(kPerfect), 0.95, 1.0, -1.0, 0.0);
  EXPECT_EQ(perfect.fit.slope, -1.0);
  EXPECT_EQ(perfect.fit.intercept, 0.0);
  EXPECT_EQ(perfect.fit.rSquared, 1.0);
  EXPECT_EQ(perfect.fit.slopeStdError, 0.0);
  EXPECT_EQ(perfect.fit.interceptStdError, 0.0);
  EXPECT_EQ(perfect.slopeT, 0.0);
  EXPECT_EQ(perfect.interceptT, 0.0);
  EXPECT_TRUE(perfect.accepted);

  // u = 2 - h: the slope meets -1 to rounding, the intercept is 2.
  const TTargetTest atTwo = TestAgainstTargets(FairValues(kShifted), 0.95, 1.0, -1.0, 2.0);
  EXPECT_NEAR(atTwo.fit.slope, -1.0, 1e-15);
  EXPECT_NEAR(atTwo.fit.intercept, 2.0, 1e-15);
  EXPECT_EQ(atTwo.fit.rSquared, 1.0);
  EXPECT_EQ(atTwo.fit.slopeStdError, 0.0);
  EXPECT_LT(std::fabs(atTwo.slopeT), 0.1);
  EXPECT_LT(std::fabs(atTwo.interceptT), 0.1);
  EXPECT_TRUE(atTwo.accepted);
  // u = 0.1 - 0.3 h in decimals, which binary fractions miss by a rounding: its residuals
  // (1.7e-32 in all) are none, and its t statistics stay at rounding size.
  const HedgePairs decimals = Pairs({-0.11, -0.29, 0.73, -0.02, -0.89, 0.61}, {0.7, 1.3, -2.1, 0.4, 3.3, -1.7});
  const TTargetTest line = TestAgainstTargets(FairValues(decimals), 0.95, 1.0, -0.3, 0.1);
  EXPECT_NEAR(line.fit.slope, -0.3, 1e-15);
  EXPECT_NEAR(line.fit.intercept, 0.1, 1e-15);
  EXPECT_EQ(line.fit.rSquared, 1.0);
  EXPECT_EQ(line.fit.slopeStdError, 0.0);
  EXPECT_EQ(line.fit.interceptStdError, 0.0);
  EXPECT_LT(std::fabs(line.slopeT), 0.01);
  EXPECT_LT(std::fabs(line.interceptT), 0.01);
  EXPECT_TRUE(line.accepted);
  // Against intercept 0 the exact line is certainly elsewhere: a very large, finite t.
  const TTargetTest atZero = TestAgainstTargets(FairValues(kShifted), 0.95, 1.0, -1.0, 0.0);
  EXPECT_GT(atZero.interceptT, 1e9);
  EXPECT_TRUE(std::isfinite(atZero.interceptT));
  EXPECT_FALSE(atZero.accepted);
}

TEST(PeriodChanges, EachPairLessTheOneBefore) {
  const TPeriodChanges periods = PeriodChanges(Pairs({100, 103.5, 99, 101}, {-40, -43, -38.5, -41}), 1, "too few");
  const HedgePairs expected = Pairs({3.5, -4.5, 2}, {-3, 4.5, -2.5});
  ASSERT_EQ(periods.changes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(periods.changes[i].first, expected[i].first) << i;
    EXPECT_EQ(periods.changes[i].second, expected[i].second) << i;
  }
  EXPECT_EQ(periods.underlyingSize, 103.5);
  EXPECT_EQ(periods.hedgeSize, 43.0);
}

TEST(LeastSquares, OnlyTheChangesCount) {
  // Where the fair values start does not move a figure (to the rounding of the levels).
  for (const HedgePairs* changes : {&kGood, &kNoise, &kFar}) {
    const TTargetTest atZero = TestAgainstTargets(FairValues(*changes), 0.95, 0.8, -1.0, 0.0);
    const TTargetTest away = TestAgainstTargets(FairValues(*changes, 250.0, -7.5), 0.95, 0.8, -1.0, 0.0);
    ExpectRelative(away.fit.slope, atZero.fit.slope, 1e-12, "slope");
    ExpectRelative(away.fit.intercept, atZero.fit.intercept, 1e-11, "intercept");
    ExpectRelative(away.fit.rSquared, atZero.fit.rSquared, 1e-12, "R-squared");
    ExpectRelative(away.slopeT, atZero.slopeT, 1e-9, "t(b)");
    EXPECT_EQ(away.accepted, atZero.accepted);
  }
  // A perfect hedge of an item worth about a million by one worth about -300,000: the
  // changes offset each other to the rounding of the fair values (1e-10 here), which is
  // no ineffectiveness.
  HedgePairs million;
  for (double step : {0.1, 1.3, 0.7, 2.9, 1.1, 0.3}) million.emplace_back(1e6 + step, -(3e5 + step));
  const TTargetTest perfect = TestAgainstTargets(million, 0.95, 1.0, -1.0, 0.0);
  EXPECT_NEAR(perfect.fit.slope, -1.0, 1e-9);
  EXPECT_EQ(perfect.fit.rSquared, 1.0);
  EXPECT_EQ(perfect.fit.slopeStdError, 0.0);
  EXPECT_LT(std::fabs(perfect.slopeT), 0.1);
  EXPECT_TRUE(perfect.accepted);
}

TEST(LeastSquares, RangeTestReadsEachBoundInclusively) {
  const TReference ref = Textbook(kGood);  // b = -1.02547, a = 0.13343, R^2 = 0.99410
  struct TCase {
    const char* name;
    double slopeMin, slopeMax, interceptMin, interceptMax, targetR2;
    bool accepted;
  };
  const TCase cases[] = {
      {"wide ranges", -1.25, -0.8, -1.0, 1.0, 0.8, true},
      {"slope above the range", -1.25, -1.1, -1.0, 1.0, 0.8, false},
      {"slope below the range", -1.0, -0.8, -1.0, 1.0, 0.8, false},
      {"intercept outside", -1.25, -0.8, -0.1, 0.1, 0.8, false},
      {"R-squared short", -1.25, -0.8, -1.0, 1.0, 0.995, false},
      {"ranges that just hold the fit", -1.0255, -1.0254, 0.1334, 0.1335, 0.994, true},
  };
  for (const TCase& c : cases) {
    const TRangeTest test = TestAgainstRanges(FairValues(kGood), c.slopeMin, c.slopeMax, c.interceptMin, c.interceptMax, c.targetR2);
    ExpectRelative(test.fit.slope, ref.slope, 1e-12, c.name);
    ExpectRelative(test.fit.rSquared, ref.rSquared, 1e-12, c.name);
    EXPECT_EQ(test.accepted, c.accepted) << c.name;
  }
  // Ranges of one point each: the fit's own figures pass.
  const TLeastSquaresFit fit = FitLeastSquares(PeriodChanges(FairValues(kGood), 3, "too few"));
  EXPECT_TRUE(TestAgainstRanges(FairValues(kGood), fit.slope, fit.slope, fit.intercept, fit.intercept, 0.0).accepted);
  EXPECT_TRUE(TestAgainstRanges(FairValues(kPerfect), -1.0, -1.0, 0.0, 0.0, 1.0).accepted);
  EXPECT_FALSE(TestAgainstRanges(FairValues(kNoise), -1.25, -0.8, -10.0, 10.0, 0.8).accepted);
}

TEST(DollarOffset, PeriodAndCumulativeRatiosByHand) {
  // Period ratios -h/u: 0.95, 0.90, 0.75, none (u = 0), 1.30.
  // Cumulative sums u 100, 50, 130, 130, 170; h -95, -50, -110, -100, -152:
  // ratios 0.95, 1.00, 0.8462, 0.7692, 0.8941.
  const HedgePairs pairs = Pairs({100, -50, 80, 0, 40}, {-95, 45, -60, 10, -52});
  struct TCase {
    bool cumulative;
    double lower, upper, level;
    int32_t compliant;
    bool accepted;
  };
  const TCase cases[] = {
      {false, 0.8, 1.25, 0.8, 2, false}, {false, 0.8, 1.25, 0.4, 2, true},   {false, 0.7, 1.3, 0.8, 4, true},
      {true, 0.8, 1.25, 0.8, 4, true},   {true, 0.8, 1.25, 1.0, 4, false},   {true, 0.77, 0.9, 0.0, 2, true},
      {false, 0.0, 0.0, 0.0, 0, true},
  };
  for (const TCase& c : cases) {
    const TDollarOffset test = TestDollarOffset(FairValues(pairs), c.lower, c.upper, c.level, c.cumulative);
    EXPECT_EQ(test.periods, 5);
    EXPECT_EQ(test.compliant, c.compliant) << c.cumulative << " " << c.lower << ".." << c.upper;
    EXPECT_DOUBLE_EQ(test.compliantShare, c.compliant / 5.0);
    EXPECT_EQ(test.accepted, c.accepted) << c.cumulative << " " << c.lower << ".." << c.upper << " at " << c.level;
  }
  // A level worked out as 0.1 * 3 (0.30000000000000004) still admits 3 periods in 10.
  const HedgePairs ten = Pairs({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {-1, -1, -1, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(TestDollarOffset(FairValues(ten), 0.8, 1.25, 0.1 * 3, false).accepted);
  EXPECT_FALSE(TestDollarOffset(FairValues(ten), 0.8, 1.25, 0.31, false).accepted);
  // The thresholds count as inside: -(-80)/100 = 0.8 and -(-125)/100 = 1.25.
  const TDollarOffset edges = TestDollarOffset(FairValues(Pairs({100, 100}, {-80, -125})), 0.8, 1.25, 1.0, false);
  EXPECT_EQ(edges.compliant, 2);
  EXPECT_TRUE(edges.accepted);
  // A hedge moving with the underlying offsets nothing: negative ratios.
  EXPECT_EQ(TestDollarOffset(FairValues(Pairs({10, 20}, {9, 21})), 0.8, 1.25, 0.5, false).compliant, 0);
}

TEST(VolatilityReduction, ReductionAndVolatilitiesByHand) {
  struct TCase {
    HedgePairs pairs;
    double target;
    double reduction, underlyingVol, hedgedVol;
    bool accepted;
  };
  const TCase cases[] = {
      // u + h = 0.5, -0.5, 1, 0.5: sums of squares 54 and 1.75 over 4 periods.
      {Pairs({3, -4, 5, -2}, {-2.5, 3.5, -4, 2.5}), 0.8, 1.0 - 1.75 / 54.0, std::sqrt(54.0 / 4), std::sqrt(1.75 / 4), true},
      {Pairs({3, -4, 5, -2}, {-2.5, 3.5, -4, 2.5}), 0.97, 1.0 - 1.75 / 54.0, std::sqrt(54.0 / 4), std::sqrt(1.75 / 4), false},
      // The perfect hedge removes every change.
      {kPerfect, 1.0, 1.0, std::sqrt((2.25 + 5.0625 + 9 + 0.5625 + 1 + 6.25) / 6), 0.0, true},
      // A hedge that moves with the underlying doubles it: 1 - 4.
      {Pairs({1, -2, 3}, {1, -2, 3}), 0.0, -3.0, std::sqrt(14.0 / 3), 2 * std::sqrt(14.0 / 3), false},
      // A steady drift of the hedged position counts against it (about zero, not the mean).
      {Pairs({2, -2, 2, -2}, {-1, 3, -1, 3}), 0.5, 0.75, 2.0, 1.0, true},
  };
  for (const TCase& c : cases) {
    const TVolatilityReduction test = TestVolatilityReduction(FairValues(c.pairs), c.target);
    EXPECT_NEAR(test.reduction, c.reduction, 1e-14);
    EXPECT_NEAR(test.underlyingVolatility, c.underlyingVol, 1e-14 * c.underlyingVol);
    EXPECT_NEAR(test.hedgedVolatility, c.hedgedVol, 1e-14 * std::max(1.0, c.hedgedVol));
    EXPECT_EQ(test.accepted, c.accepted) << c.target;
  }
}

// Every refusal: its message, and never a figure that is not finite.
std::string Refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const CTamberError& e) {
    EXPECT_EQ(e.GetCode(), 1) << e.GetMessage();
    return e.GetMessage();
  }
  return "(accepted)";
}

TEST(HedgeRefusals, BadPairsAndArgumentsGiveTheirMessage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const HedgePairs two = Pairs({1, 2}, {-1, -2});
  const HedgePairs flatHedge = Pairs({1, 2, 3, 4}, {0.1, 0.1, 0.1, 0.1});  // 0.1 * 4 / 4 is not 0.1
  const HedgePairs flatUnderlying = Pairs({5, 5, 5}, {1, 2, 3});
  const HedgePairs badValue = Pairs({1, 2, nan, 4}, {1, 2, 3, 4});
  const HedgePairs huge = Pairs({1e200, -1e200, 3e200}, {-1e200, 2e200, -3e200});
  struct TCase {
    std::function<void()> call;
    const char* message;
  };
  const TCase cases[] = {
      // The fit of changes, called directly.
      {[&] { FitLeastSquares(two); }, "Error - the least squares tests need at least 3 changes in value; 2 were given"},
      {[&] { FitLeastSquares(HedgePairs{}); },
       "Error - the least squares tests need at least 3 changes in value; 0 were given"},
      {[&] { FitLeastSquares(flatHedge); },
       "Error - the changes in the Hedge values are all equal: no slope can be fitted to them"},
      {[&] { FitLeastSquares(Pairs({1, 2, 3}, {0, 0, 0})); },
       "Error - the changes in the Hedge values are all equal: no slope can be fitted to them"},
      {[&] { FitLeastSquares(flatUnderlying); },
       "Error - the changes in the Underlying values are all equal: the fit has no variance to explain"},
      {[&] { FitLeastSquares(badValue); },
       "Error - change 3 of the Underlying and Hedge values is not a pair of finite numbers"},
      {[&] { FitLeastSquares(huge); },
       "Error - the values are too large or too small for the figures to be finite numbers"},
      // The tests, on fair values: three pairs make two changes, too few for a regression.
      {[&] { TestAgainstRanges(FairValues(two), -2, 0, -1, 1, 0.5); },
       "Error - the least squares tests need at least 4 pairs of values (3 changes in value); 3 were given"},
      {[&] { TestAgainstTargets(Pairs({1, 2}, {-1, -2}), 0.95, 0.8, -1, 0); },
       "Error - the least squares tests need at least 4 pairs of values (3 changes in value); 2 were given"},
      // Hedge fair values all equal (no variance), or moving by one step each period.
      {[&] { TestAgainstTargets(Pairs({1, 3, 2, 5}, {7, 7, 7, 7}), 0.95, 0.8, -1, 0); },
       "Error - the changes in the Hedge values are all equal: no slope can be fitted to them"},
      {[&] { TestAgainstRanges(Pairs({1, 3, 2, 5}, {0.1, 0.2, 0.3, 0.4}), -2, 0, -1, 1, 0.5); },
       "Error - the changes in the Hedge values are all equal: no slope can be fitted to them"},
      // Steps of 0.1 on values near a million: their changes differ by the values' rounding.
      {[&] { TestAgainstTargets(Pairs({1, 3, 2, 5}, {1e6 + 0.1, 1e6 + 0.2, 1e6 + 0.3, 1e6 + 0.4}), 0.95, 0.8, -1, 0); },
       "Error - the changes in the Hedge values are all equal: no slope can be fitted to them"},
      {[&] { TestAgainstTargets(Pairs({4, 4, 4, 4}, {1, 3, 2, 5}), 0.95, 0.8, -1, 0); },
       "Error - the changes in the Underlying values are all equal: the fit has no variance to explain"},
      {[&] { TestAgainstTargets(Pairs({1, 2, nan, 4}, {1, 2, 3, 4}), 0.95, 0.8, -1, 0); },
       "Error - pair 3 of the Underlying and Hedge values is not a pair of finite numbers"},
      {[&] { TestDollarOffset(Pairs({1, 2}, {1, inf}), 0.8, 1.25, 0.5, true); },
       "Error - pair 2 of the Underlying and Hedge values is not a pair of finite numbers"},
      {[&] { TestAgainstTargets(Pairs({-1e308, 1e308, 0, 1}, {1, 2, 4, 3}), 0.95, 0.8, -1, 0); },
       "Error - the changes of the values are too large to be finite numbers"},
      {[&] { TestAgainstTargets(FairValues(kGood), 0.0, 0.8, -1, 0); }, "Error - the Confidence must be between 0 and 1, exclusive"},
      {[&] { TestAgainstTargets(FairValues(kGood), 1.0, 0.8, -1, 0); }, "Error - the Confidence must be between 0 and 1, exclusive"},
      {[&] { TestAgainstTargets(FairValues(kGood), nan, 0.8, -1, 0); }, "Error - the Confidence must be between 0 and 1, exclusive"},
      {[&] { TestAgainstTargets(FairValues(kGood), 0.95, 1.01, -1, 0); },
       "Error - the Target R-squared must be between 0 and 1, inclusive"},
      {[&] { TestAgainstTargets(FairValues(kGood), 0.95, nan, -1, 0); },
       "Error - the Target R-squared must be between 0 and 1, inclusive"},
      {[&] { TestAgainstTargets(FairValues(kGood), 0.95, 0.8, inf, 0); }, "Error - the Target Slope is not a finite number"},
      {[&] { TestAgainstTargets(FairValues(kGood), 0.95, 0.8, -1, nan); }, "Error - the Target Intercept is not a finite number"},
      {[&] { TestAgainstRanges(FairValues(kGood), -0.8, -1.25, -1, 1, 0.8); },
       "Error - the Slope minimum is greater than the Slope maximum"},
      {[&] { TestAgainstRanges(FairValues(kGood), -1.25, -0.8, 1, -1, 0.8); },
       "Error - the Intercept minimum is greater than the Intercept maximum"},
      {[&] { TestAgainstRanges(FairValues(kGood), nan, -0.8, -1, 1, 0.8); }, "Error - the Slope minimum is not a finite number"},
      {[&] { TestAgainstRanges(FairValues(kGood), -1.25, -0.8, -1, 1, -0.1); },
       "Error - the Target R-squared must be between 0 and 1, inclusive"},
      {[&] { TestDollarOffset(HedgePairs{}, 0.8, 1.25, 0.5, false); },
       "Error - the dollar offset test needs at least 2 pairs of values (1 change in value); 0 were given"},
      {[&] { TestDollarOffset(Pairs({5}, {-5}), 0.8, 1.25, 0.5, false); },
       "Error - the dollar offset test needs at least 2 pairs of values (1 change in value); 1 was given"},
      {[&] { TestDollarOffset(FairValues(two), 1.25, 0.8, 0.5, false); },
       "Error - the Lower Threshold is greater than the Upper Threshold"},
      {[&] { TestDollarOffset(FairValues(two), nan, 1.25, 0.5, false); }, "Error - the Lower Threshold is not a finite number"},
      {[&] { TestDollarOffset(FairValues(two), 0.8, 1.25, 1.5, false); },
       "Error - the Compliance Level must be between 0 and 1, inclusive"},
      {[&] { TestDollarOffset(Pairs({-1e308, 0, 1e308}, {0, -1, -2}), 0.8, 1.25, 0.5, true); },
       "Error - the sums of the values are too large to be finite numbers"},
      {[&] { TestVolatilityReduction(HedgePairs{}, 0.8); },
       "Error - the volatility reduction test needs at least 2 pairs of values (1 change in value); 0 were given"},
      {[&] { TestVolatilityReduction(Pairs({3, 3, 3}, {1, 2, 4}), 0.8); },
       "Error - the Underlying values do not change: there is no volatility to reduce"},
      {[&] { TestVolatilityReduction(FairValues(two), nan); }, "Error - the Target Reduction is not a finite number"},
      {[&] { TestVolatilityReduction(FairValues(Pairs({1e308}, {1e308})), 0.8); },
       "Error - the hedged values (Underlying plus Hedge) are too large to be finite numbers"},
      {[&] { TestVolatilityReduction(FairValues(Pairs({1e-300}, {1e300})), 0.8); },
       "Error - the values are too large or too small for the figures to be finite numbers"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Refusal(c.call), c.message);
  // Two pairs, one change, are enough where no regression is made; four where one is.
  EXPECT_EQ(Refusal([] { TestDollarOffset(Pairs({0, 1}, {0, -1}), 0.8, 1.25, 1.0, false); }), "(accepted)");
  EXPECT_EQ(Refusal([] { TestVolatilityReduction(Pairs({0, 1}, {0, -1}), 0.8); }), "(accepted)");
  EXPECT_EQ(Refusal([] { TestAgainstTargets(Pairs({1, 3, 2, 5}, {-1, -3, -2, -6}), 0.95, 0.0, -1, 0); }),
            "(accepted)");
}

}  // namespace
