// The exports of the outside pricing module "Hedge Analysis", as the module
// defines them and the add-in binds and calls them. Calling form: ModuleContract.h.
//
// The add-in never links against the exports: it gets one function type per export
// (qvmod::hedge::LeastSquaresProb_Fn) and casts its bound slot to a pointer of that type. The
// module declares each export through the same type, so a change of signature breaks the
// build on both sides. Code that links the module directly (its tests) defines
// QVMOD_HEDGE_DIRECT to see the declarations.
//
// ---------------------------------------------------------------------------------------
// Conventions of every export
//
// Pairs      The caller's vector of (underlying, hedge) pairs, one a worksheet row in row
//            order: the fair value of the hedged item and of the hedge (already times the
//            hedge ratio) at successive dates. Read only. Every value must be a finite
//            number. Every test works on the changes in fair value from each pair to the
//            next: n pairs make n - 1 periods.
// Regression The two least squares exports fit  underlying = a + b * hedge  to the changes by
//            ordinary least squares (at least 3 changes, so 4 pairs: the slope and
//            intercept tests have changes - 2 degrees of freedom). Hedge changes that are
//            all equal, or underlying changes that are all equal, leave no slope or no
//            R-squared to fit: refused.
// Results    Written only when the call succeeds, and then every figure is finite; on
//            false the caller's storage is untouched and errorText holds a message
//            beginning "Error - ". The verdict is true for ACCEPT, false for REJECT.
// The figures, each export's out1..outN, and their formulas: README ("Hedge Analysis").
// ---------------------------------------------------------------------------------------
#pragma once

// Every export the add-in binds, in binding order: the one list that the module, the
// add-in's binder and the test modules are built from. X(name) for each export.
#define QV_HEDGE_ANALYSIS_EXPORTS(X) \
  X(LeastSquaresProb) \
  X(LeastSquaresRange) \
  X(DollarOffsetRatio) \
  X(VolatilityReduction)

// The typed declarations follow when the module is built; a test module defines the
// names alone (QVMOD_NAMES_ONLY). Each export's function type will be
// qvmod::hedge::<name>_Fn, the rule of every module (ModuleContract.h); the module's row
// in tovic/PricingModules.h then says the header is typed.
#if !defined(QVMOD_NAMES_ONLY)
#include <cstdint>
#include <utility>
#include <vector>

#include "qvmod/ModuleContract.h"

namespace qvmod {
namespace hedge {

// One row's (underlying, hedge x hedge ratio) fair values, and the caller's vector of them
// in row (date) order.
typedef std::pair<double, double> THedgePair;
typedef std::vector<THedgePair> HedgePairs;

// Export indices: position in the binding list.
enum class HedgeExport : int {
#define QVMOD_HEDGE_INDEX(name) name,
  QV_HEDGE_ANALYSIS_EXPORTS(QVMOD_HEDGE_INDEX)
#undef QVMOD_HEDGE_INDEX
  Count
};
static_assert(static_cast<int>(HedgeExport::Count) == 4, "the module has 4 exports");

// The fewest changes a regression takes (the tests of its slope and intercept need one
// degree of freedom, changes - 2), and so the fewest pairs of fair values.
inline constexpr int32_t kFewestRegressionChanges = 3;
inline constexpr int32_t kFewestRegressionPairs = kFewestRegressionChanges + 1;

// The module's version and build date (GetVersionInfo); its title is its row's of the
// module table. Each buffer holds kServiceTextSize bytes (tovic/PricingModules.h).
inline constexpr char kHedgeVersion[] = "1.0.0.0";
inline constexpr char kHedgeBuildDate[] = "20 December 2026";

extern "C" {

typedef void GetDllName_Fn(char* title);
typedef void GetVersionInfo_Fn(char* version, char* buildDate);

// Least squares of the changes against target figures. The slope b and intercept a are
// each tested by Student's t with changes - 2 degrees of freedom, two-sided at
// `confidence` (0 < c < 1), against targetSlope and targetIntercept; targetRSquared in
// 0..1. Figures:
//   out1 slope b   out2 intercept a   out3 standard error of b   out4 standard error of a
//   out5 t of b against targetSlope   out6 t of a against targetIntercept   out7 R-squared
// verdict: R-squared >= targetRSquared and neither |t| above the critical t.
typedef bool LeastSquaresProb_Fn(const HedgePairs* pairs, double confidence,
                                 double targetRSquared, double targetSlope,
                                 double targetIntercept, double* out1, double* out2,
                                 double* out3, double* out4, double* out5, double* out6,
                                 double* out7, bool* verdict, char* errorText);

// Least squares of the changes against ranges of slope and intercept (each minimum <= its
// maximum); targetRSquared in 0..1. Figures:
//   out1 slope b   out2 intercept a   out3 standard error of b   out4 standard error of a
//   out5 R-squared
// verdict: R-squared >= targetRSquared, slopeMin <= b <= slopeMax and
// interceptMin <= a <= interceptMax.
typedef bool LeastSquaresRange_Fn(const HedgePairs* pairs, double slopeMin, double slopeMax,
                                  double interceptMin, double interceptMax,
                                  double targetRSquared, double* out1, double* out2,
                                  double* out3, double* out4, double* out5, bool* verdict,
                                  char* errorText);

// Dollar offset: one ratio -(hedge change) / (underlying change) a period (`cumulative`
// false), or of the changes since the first pair (`cumulative` true); a period complies
// when its ratio lies within lowerThreshold..upperThreshold (a period whose underlying
// change, or change since the first pair, is 0 has no ratio and does not comply). complianceLevel in 0..1. Figures:
//   figure       the share of periods that comply (0..1)
//   wholeFigure  the number of periods that comply
// verdict: figure >= complianceLevel.
typedef bool DollarOffsetRatio_Fn(const HedgePairs* pairs, double lowerThreshold,
                                  double upperThreshold, double complianceLevel,
                                  bool cumulative, double* figure, int32_t* wholeFigure,
                                  bool* verdict, char* errorText);

// Volatility reduction of the hedged position (underlying + hedge) against the underlying
// alone, volatilities as root mean squares of the n changes du, dh about zero. Figures:
//   out1 the reduction 1 - sum (du + dh)^2 / sum du^2
//   out2 the underlying's volatility sqrt(sum du^2 / n)
//   out3 the hedged position's volatility sqrt(sum (du + dh)^2 / n)
// verdict: out1 >= targetReduction. An underlying that never changes is refused.
typedef bool VolatilityReduction_Fn(const HedgePairs* pairs, double targetReduction,
                                    double* out1, double* out2, double* out3, bool* verdict,
                                    char* errorText);

}  // extern "C"

// A bound slot as its typed pointer, e.g. Entry<DollarOffsetRatio_Fn>(slot).
template <class Fn>
inline Fn* Entry(void* slot) noexcept {
  return reinterpret_cast<Fn*>(slot);
}

}  // namespace hedge
}  // namespace qvmod

#if defined(QVMOD_BUILDING) || defined(QVMOD_HEDGE_DIRECT)
// The exports themselves, declared through their types.
#define QVMOD_HEDGE_DECLARE(name) QVMOD_API qvmod::hedge::name##_Fn name;
QVMOD_HEDGE_DECLARE(GetDllName)
QVMOD_HEDGE_DECLARE(GetVersionInfo)
QV_HEDGE_ANALYSIS_EXPORTS(QVMOD_HEDGE_DECLARE)
#undef QVMOD_HEDGE_DECLARE
#endif

#endif  // !QVMOD_NAMES_ONLY
