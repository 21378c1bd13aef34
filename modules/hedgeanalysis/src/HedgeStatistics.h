// The statistics of the four hedge-effectiveness tests. The caller's pairs are fair values
// at successive dates; every test works on the changes from each pair to the next (n pairs,
// n - 1 changes). Each function checks its inputs and throws a CTamberError with a message
// beginning "Error - " when it cannot answer; every figure it returns is finite.
#pragma once

#include <cstdint>

#include "qvmod/HedgeAnalysisExports.h"

namespace qvmod {
namespace hedge {

// Residuals smaller than this share of the figures' size are the rounding of the data,
// not ineffectiveness of the hedge; values whose spread is within it are all equal.
inline constexpr double kRoundingShare = 1e-13;

// The changes in fair value from each pair to the next, and the size of the fair values
// they were taken from: a change carries the rounding of its fair values, not its own.
struct TPeriodChanges {
  HedgePairs changes;
  double underlyingSize = 0.0;  // the largest |underlying fair value|
  double hedgeSize = 0.0;       // the largest |hedge fair value|
};
// Refuses a pair that is not two finite numbers (naming it), fewer than fewestChanges + 1
// pairs (tooFew, then the count given) and a change too large to be finite.
TPeriodChanges PeriodChanges(const HedgePairs& fairValues, int32_t fewestChanges, const char* tooFew);

// The ordinary least squares fit of the changes  underlying = intercept + slope * hedge.
struct TLeastSquaresFit {
  int32_t pairs = 0;  // the changes fitted
  double slope = 0.0;
  double intercept = 0.0;
  double slopeStdError = 0.0;
  double interceptStdError = 0.0;
  double rSquared = 0.0;
  // The standard errors the t statistics divide by: the ones above, but never below the
  // rounding of the residuals, so an exact fit gives t = 0 at its own figures and a very
  // large t elsewhere instead of 0/0.
  double slopeTestError = 0.0;
  double interceptTestError = 0.0;
};
// On the changes alone their own size bounds their rounding; PeriodChanges' sizes widen it
// to the fair values the changes came from.
TLeastSquaresFit FitLeastSquares(const HedgePairs& changes);
TLeastSquaresFit FitLeastSquares(const TPeriodChanges& periods);

struct TTargetTest {
  TLeastSquaresFit fit;
  double slopeT = 0.0;      // (slope - target) / slopeTestError
  double interceptT = 0.0;  // (intercept - target) / interceptTestError
  double criticalT = 0.0;   // two-sided at the confidence, n - 2 degrees of freedom
  bool accepted = false;
};
// The tests below take the caller's fair values.
TTargetTest TestAgainstTargets(const HedgePairs& fairValues, double confidence, double targetRSquared,
                               double targetSlope, double targetIntercept);

struct TRangeTest {
  TLeastSquaresFit fit;
  bool accepted = false;
};
TRangeTest TestAgainstRanges(const HedgePairs& fairValues, double slopeMin, double slopeMax,
                             double interceptMin, double interceptMax, double targetRSquared);

// The share of compliance levels are compared with, to this tolerance (a level typed as
// 0.1 * 3 still admits 3 periods in 10).
inline constexpr double kComplianceTolerance = 1e-12;

struct TDollarOffset {
  int32_t periods = 0;
  int32_t compliant = 0;
  double compliantShare = 0.0;
  bool accepted = false;
};
TDollarOffset TestDollarOffset(const HedgePairs& fairValues, double lowerThreshold,
                               double upperThreshold, double complianceLevel, bool cumulative);

struct TVolatilityReduction {
  double reduction = 0.0;
  double underlyingVolatility = 0.0;
  double hedgedVolatility = 0.0;
  bool accepted = false;
};
TVolatilityReduction TestVolatilityReduction(const HedgePairs& fairValues, double targetReduction);

}  // namespace hedge
}  // namespace qvmod
