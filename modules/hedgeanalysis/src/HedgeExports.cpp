// The module's exports: each checks the caller's storage, runs its test on the pairs and
// writes the figures only once all of them are known, so a failed call leaves nothing
// half written.
#include <cstdint>

#include "HedgeStatistics.h"
#include "tovic/TamberError.h"

using namespace qvmod::hedge;

namespace {

constexpr char kSource[] = "HedgeAnalysis";

const HedgePairs& RequirePairs(const HedgePairs* pairs) {
  if (!pairs) throw CNullPointerError("Error - no pairs of values were supplied", kSource);
  return *pairs;
}

template <class... Storage>
void RequireStorage(Storage*... storage) {
  if (((storage == nullptr) || ...))
    throw CNullPointerError("Error - no storage for the results was supplied", kSource);
}

}  // namespace

QVMOD_API bool LeastSquaresProb(const HedgePairs* pairs, double confidence, double targetRSquared,
                                double targetSlope, double targetIntercept, double* out1,
                                double* out2, double* out3, double* out4, double* out5,
                                double* out6, double* out7, bool* verdict, char* errorText) {
  return qvmod::GuardedExport(errorText, [&] {
    RequireStorage(out1, out2, out3, out4, out5, out6, out7, verdict);
    const TTargetTest test =
        TestAgainstTargets(RequirePairs(pairs), confidence, targetRSquared, targetSlope, targetIntercept);
    *out1 = test.fit.slope;
    *out2 = test.fit.intercept;
    *out3 = test.fit.slopeStdError;
    *out4 = test.fit.interceptStdError;
    *out5 = test.slopeT;
    *out6 = test.interceptT;
    *out7 = test.fit.rSquared;
    *verdict = test.accepted;
  });
}

QVMOD_API bool LeastSquaresRange(const HedgePairs* pairs, double slopeMin, double slopeMax,
                                 double interceptMin, double interceptMax, double targetRSquared,
                                 double* out1, double* out2, double* out3, double* out4,
                                 double* out5, bool* verdict, char* errorText) {
  return qvmod::GuardedExport(errorText, [&] {
    RequireStorage(out1, out2, out3, out4, out5, verdict);
    const TRangeTest test = TestAgainstRanges(RequirePairs(pairs), slopeMin, slopeMax, interceptMin,
                                              interceptMax, targetRSquared);
    *out1 = test.fit.slope;
    *out2 = test.fit.intercept;
    *out3 = test.fit.slopeStdError;
    *out4 = test.fit.interceptStdError;
    *out5 = test.fit.rSquared;
    *verdict = test.accepted;
  });
}

QVMOD_API bool DollarOffsetRatio(const HedgePairs* pairs, double lowerThreshold,
                                 double upperThreshold, double complianceLevel, bool cumulative,
                                 double* figure, int32_t* wholeFigure, bool* verdict,
                                 char* errorText) {
  return qvmod::GuardedExport(errorText, [&] {
    RequireStorage(figure, wholeFigure, verdict);
    const TDollarOffset test = TestDollarOffset(RequirePairs(pairs), lowerThreshold, upperThreshold,
                                                complianceLevel, cumulative);
    *figure = test.compliantShare;
    *wholeFigure = test.compliant;
    *verdict = test.accepted;
  });
}

QVMOD_API bool VolatilityReduction(const HedgePairs* pairs, double targetReduction, double* out1,
                                   double* out2, double* out3, bool* verdict, char* errorText) {
  return qvmod::GuardedExport(errorText, [&] {
    RequireStorage(out1, out2, out3, verdict);
    const TVolatilityReduction test = TestVolatilityReduction(RequirePairs(pairs), targetReduction);
    *out1 = test.reduction;
    *out2 = test.underlyingVolatility;
    *out3 = test.hedgedVolatility;
    *verdict = test.accepted;
  });
}

QV_SERVICE_EXPORTS(QVMOD_API, HedgeAnalysis, kHedgeVersion, kHedgeBuildDate)
