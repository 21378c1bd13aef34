#include "HedgeStatistics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <string>

#include <boost/math/distributions/students_t.hpp>

#include "tovic/TamberError.h"

namespace qvmod {
namespace hedge {
namespace {

using qvshared::CheckFinite;

constexpr char kSource[] = "HedgeAnalysis";
constexpr char kTooFewForRegression[] =
    "Error - the least squares tests need at least 4 pairs of values (3 changes in value)";
constexpr char kOutOfScale[] =
    "Error - the values are too large or too small for the figures to be finite numbers";

[[noreturn]] void Refuse(const std::string& message) {
  throw CInvalidParameterError(message, kSource);
}

double Square(double v) { return v * v; }

// Every value a finite number, and at least `fewest` items (pairs of fair values, or their
// changes). The count is checked after the values, so a bad value is named even in a
// short list.
void CheckPairs(const HedgePairs& pairs, std::size_t fewest, const char* tooFew, const char* item) {
  if (pairs.size() > static_cast<std::size_t>(INT32_MAX))
    Refuse("Error - too many pairs of values were supplied");
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!std::isfinite(pairs[i].first) || !std::isfinite(pairs[i].second))
      Refuse("Error - " + std::string(item) + " " + std::to_string(i + 1) +
             " of the Underlying and Hedge values is not a pair of finite numbers");
  }
  if (pairs.size() < fewest)
    Refuse(std::string(tooFew) + "; " + std::to_string(pairs.size()) +
           (pairs.size() == 1 ? " was" : " were") + " given");
}

void CheckShare(double value, const char* name) {
  if (!(value >= 0.0 && value <= 1.0))
    Refuse(std::string("Error - the ") + name + " must be between 0 and 1, inclusive");
}

// True when the member's values spread no wider than the rounding of `size` or of their own
// size, whichever is larger.
bool AllEqual(const HedgePairs& pairs, double THedgePair::*member, double size) {
  double low = pairs.front().*member, high = low;
  for (const THedgePair& p : pairs) {
    low = std::min(low, p.*member);
    high = std::max(high, p.*member);
    size = std::max(size, std::fabs(p.*member));
  }
  return high - low <= kRoundingShare * size;
}

void CheckFiguresFinite(std::initializer_list<double> figures) {
  for (double f : figures) {
    if (!std::isfinite(f))
      Refuse(kOutOfScale);
  }
}

// The two-sided critical value of Student's t at `confidence`, from the upper tail so that
// a confidence close to 1 keeps its precision.
double CriticalT(int32_t degreesOfFreedom, double confidence) {
  double t = 0.0;
  try {
    const boost::math::students_t distribution(static_cast<double>(degreesOfFreedom));
    t = boost::math::quantile(boost::math::complement(distribution, 0.5 * (1.0 - confidence)));
  } catch (const std::exception&) {
    t = HUGE_VAL;
  }
  if (!std::isfinite(t)) Refuse("Error - no critical t value exists at this Confidence");
  return t;
}

}  // namespace

namespace {

// The fit of the changes; underlyingSize and hedgeSize bound the rounding they carry.
TLeastSquaresFit Fit(const HedgePairs& pairs, double underlyingSize, double hedgeSize) {
  CheckPairs(pairs, kFewestRegressionChanges, "Error - the least squares tests need at least 3 changes in value",
             "change");
  if (AllEqual(pairs, &THedgePair::second, hedgeSize))
    Refuse("Error - the changes in the Hedge values are all equal: no slope can be fitted to them");
  if (AllEqual(pairs, &THedgePair::first, underlyingSize))
    Refuse("Error - the changes in the Underlying values are all equal: the fit has no variance to explain");

  const double n = static_cast<double>(pairs.size());
  double sumX = 0.0, sumY = 0.0, largestX = 0.0, largestY = 0.0;
  for (const THedgePair& p : pairs) {
    sumX += p.second;
    sumY += p.first;
    largestX = std::max(largestX, std::fabs(p.second));
    largestY = std::max(largestY, std::fabs(p.first));
  }
  largestX = std::max(largestX, hedgeSize);
  largestY = std::max(largestY, underlyingSize);
  const double meanX = sumX / n, meanY = sumY / n;
  double sxx = 0.0, sxy = 0.0, syy = 0.0;
  for (const THedgePair& p : pairs) {
    const double dx = p.second - meanX, dy = p.first - meanY;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  TLeastSquaresFit fit;
  fit.pairs = static_cast<int32_t>(pairs.size());
  fit.slope = sxy / sxx;
  fit.intercept = meanY - fit.slope * meanX;
  double sse = 0.0;
  for (const THedgePair& p : pairs) sse += Square(p.first - fit.intercept - fit.slope * p.second);

  // Residuals within the rounding of the terms they are made of count as none.
  const double termSize = largestY + std::fabs(fit.intercept) + std::fabs(fit.slope) * largestX;
  const double roundingSse = n * Square(kRoundingShare * termSize);
  const double shownSse = sse <= roundingSse ? 0.0 : sse;
  const double testSse = std::max(sse, roundingSse);
  const double degrees = n - 2.0;
  const double interceptFactor = 1.0 / n + meanX * meanX / sxx;

  const double rSquared = 1.0 - shownSse / syy;
  fit.slopeStdError = std::sqrt(shownSse / degrees / sxx);
  fit.interceptStdError = std::sqrt(shownSse / degrees * interceptFactor);
  fit.slopeTestError = std::sqrt(testSse / degrees / sxx);
  fit.interceptTestError = std::sqrt(testSse / degrees * interceptFactor);
  CheckFiguresFinite({fit.slope, fit.intercept, rSquared, fit.slopeStdError, fit.interceptStdError,
                      fit.slopeTestError, fit.interceptTestError});
  if (!(fit.slopeTestError > 0.0 && fit.interceptTestError > 0.0))
    Refuse(kOutOfScale);
  fit.rSquared = std::clamp(rSquared, 0.0, 1.0);
  return fit;
}

}  // namespace

TPeriodChanges PeriodChanges(const HedgePairs& fairValues, int32_t fewestChanges, const char* tooFew) {
  CheckPairs(fairValues, static_cast<std::size_t>(fewestChanges) + 1, tooFew, "pair");
  TPeriodChanges periods;
  periods.changes.reserve(fairValues.size() - 1);
  for (std::size_t i = 0; i < fairValues.size(); ++i) {
    const THedgePair& p = fairValues[i];
    periods.underlyingSize = std::max(periods.underlyingSize, std::fabs(p.first));
    periods.hedgeSize = std::max(periods.hedgeSize, std::fabs(p.second));
    if (i == 0) continue;
    const THedgePair change(p.first - fairValues[i - 1].first, p.second - fairValues[i - 1].second);
    if (!std::isfinite(change.first) || !std::isfinite(change.second))
      Refuse("Error - the changes of the values are too large to be finite numbers");
    periods.changes.push_back(change);
  }
  return periods;
}

TLeastSquaresFit FitLeastSquares(const HedgePairs& changes) { return Fit(changes, 0.0, 0.0); }

TLeastSquaresFit FitLeastSquares(const TPeriodChanges& periods) {
  return Fit(periods.changes, periods.underlyingSize, periods.hedgeSize);
}

TTargetTest TestAgainstTargets(const HedgePairs& fairValues, double confidence, double targetRSquared,
                               double targetSlope, double targetIntercept) {
  TTargetTest test;
  test.fit = FitLeastSquares(PeriodChanges(fairValues, kFewestRegressionChanges, kTooFewForRegression));
  if (!(confidence > 0.0 && confidence < 1.0))
    Refuse("Error - the Confidence must be between 0 and 1, exclusive");
  CheckShare(targetRSquared, "Target R-squared");
  CheckFinite(targetSlope, "Target Slope");
  CheckFinite(targetIntercept, "Target Intercept");
  const TLeastSquaresFit& fit = test.fit;
  test.slopeT = (fit.slope - targetSlope) / fit.slopeTestError;
  test.interceptT = (fit.intercept - targetIntercept) / fit.interceptTestError;
  CheckFiguresFinite({test.slopeT, test.interceptT});
  test.criticalT = CriticalT(fit.pairs - 2, confidence);
  test.accepted = fit.rSquared >= targetRSquared && std::fabs(test.slopeT) <= test.criticalT &&
                  std::fabs(test.interceptT) <= test.criticalT;
  return test;
}

TRangeTest TestAgainstRanges(const HedgePairs& fairValues, double slopeMin, double slopeMax,
                             double interceptMin, double interceptMax, double targetRSquared) {
  TRangeTest test;
  test.fit = FitLeastSquares(PeriodChanges(fairValues, kFewestRegressionChanges, kTooFewForRegression));
  CheckFinite(slopeMin, "Slope minimum");
  CheckFinite(slopeMax, "Slope maximum");
  CheckFinite(interceptMin, "Intercept minimum");
  CheckFinite(interceptMax, "Intercept maximum");
  if (slopeMin > slopeMax) Refuse("Error - the Slope minimum is greater than the Slope maximum");
  if (interceptMin > interceptMax)
    Refuse("Error - the Intercept minimum is greater than the Intercept maximum");
  CheckShare(targetRSquared, "Target R-squared");
  const TLeastSquaresFit& fit = test.fit;
  test.accepted = fit.rSquared >= targetRSquared && fit.slope >= slopeMin && fit.slope <= slopeMax &&
                  fit.intercept >= interceptMin && fit.intercept <= interceptMax;
  return test;
}

TDollarOffset TestDollarOffset(const HedgePairs& fairValues, double lowerThreshold,
                               double upperThreshold, double complianceLevel, bool cumulative) {
  const HedgePairs changes =
      PeriodChanges(fairValues, 1, "Error - the dollar offset test needs at least 2 pairs of values (1 change in value)")
          .changes;
  CheckFinite(lowerThreshold, "Lower Threshold");
  CheckFinite(upperThreshold, "Upper Threshold");
  if (lowerThreshold > upperThreshold)
    Refuse("Error - the Lower Threshold is greater than the Upper Threshold");
  CheckShare(complianceLevel, "Compliance Level");

  TDollarOffset test;
  test.periods = static_cast<int32_t>(changes.size());
  double underlying = 0.0, hedge = 0.0;
  for (const THedgePair& p : changes) {
    underlying = cumulative ? underlying + p.first : p.first;
    hedge = cumulative ? hedge + p.second : p.second;
    if (!std::isfinite(underlying) || !std::isfinite(hedge))
      Refuse("Error - the sums of the values are too large to be finite numbers");
    // No change of the underlying leaves nothing the hedge could offset: no ratio.
    if (underlying == 0.0) continue;
    const double ratio = -hedge / underlying;
    if (ratio >= lowerThreshold && ratio <= upperThreshold) ++test.compliant;
  }
  test.compliantShare = static_cast<double>(test.compliant) / static_cast<double>(test.periods);
  test.accepted = test.compliantShare >= complianceLevel - kComplianceTolerance;
  return test;
}

TVolatilityReduction TestVolatilityReduction(const HedgePairs& fairValues, double targetReduction) {
  const HedgePairs changes =
      PeriodChanges(fairValues, 1,
                    "Error - the volatility reduction test needs at least 2 pairs of values (1 change in value)")
          .changes;
  CheckFinite(targetReduction, "Target Reduction");

  // Each sum of squares is taken on values scaled by their largest, so no square overflows.
  double largestU = 0.0, largestP = 0.0;
  for (const THedgePair& p : changes) {
    const double hedged = p.first + p.second;
    if (!std::isfinite(hedged))
      Refuse("Error - the hedged values (Underlying plus Hedge) are too large to be finite numbers");
    largestU = std::max(largestU, std::fabs(p.first));
    largestP = std::max(largestP, std::fabs(hedged));
  }
  if (largestU == 0.0)
    Refuse("Error - the Underlying values do not change: there is no volatility to reduce");
  double scaledU = 0.0, scaledP = 0.0;
  for (const THedgePair& p : changes) {
    scaledU += Square(p.first / largestU);
    if (largestP > 0.0) scaledP += Square((p.first + p.second) / largestP);
  }
  const double n = static_cast<double>(changes.size());
  TVolatilityReduction test;
  test.reduction = 1.0 - Square(largestP / largestU) * (scaledP / scaledU);
  test.underlyingVolatility = largestU * std::sqrt(scaledU / n);
  test.hedgedVolatility = largestP * std::sqrt(scaledP / n);
  CheckFiguresFinite({test.reduction, test.underlyingVolatility, test.hedgedVolatility});
  test.accepted = test.reduction >= targetReduction;
  return test;
}

}  // namespace hedge
}  // namespace qvmod
