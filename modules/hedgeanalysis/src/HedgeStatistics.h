// The statistics of the four hedge-effectiveness tests, on the caller's pairs. Each
// function checks its inputs and throws a CTamberError with a message beginning "Error - "
// when it cannot answer; every figure it returns is finite.
#pragma once

#include <cstdint>

#include "qvmod/HedgeAnalysisExports.h"

namespace qvmod {
namespace hedge {

// Residuals smaller than this share of the figures' size are the rounding of the data,
// not ineffectiveness of the hedge; values whose spread is within it are all equal.
inline constexpr double kRoundingShare = 1e-13;

// The ordinary least squares fit  underlying = intercept + slope * hedge.
struct TLeastSquaresFit {
  int32_t pairs = 0;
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
TLeastSquaresFit FitLeastSquares(const HedgePairs& pairs);

struct TTargetTest {
  TLeastSquaresFit fit;
  double slopeT = 0.0;      // (slope - target) / slopeTestError
  double interceptT = 0.0;  // (intercept - target) / interceptTestError
  double criticalT = 0.0;   // two-sided at the confidence, n - 2 degrees of freedom
  bool accepted = false;
};
TTargetTest TestAgainstTargets(const HedgePairs& pairs, double confidence, double targetRSquared,
                               double targetSlope, double targetIntercept);

struct TRangeTest {
  TLeastSquaresFit fit;
  bool accepted = false;
};
TRangeTest TestAgainstRanges(const HedgePairs& pairs, double slopeMin, double slopeMax,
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
TDollarOffset TestDollarOffset(const HedgePairs& pairs, double lowerThreshold,
                               double upperThreshold, double complianceLevel, bool cumulative);

struct TVolatilityReduction {
  double reduction = 0.0;
  double underlyingVolatility = 0.0;
  double hedgedVolatility = 0.0;
  bool accepted = false;
};
TVolatilityReduction TestVolatilityReduction(const HedgePairs& pairs, double targetReduction);

}  // namespace hedge
}  // namespace qvmod
