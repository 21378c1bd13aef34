// What the output flags of the interest-rate style swap functions show: a two-leg swap with
// its curve-shift figures (flags 0 to 9), a floating leg alone (0 to 4) and a fixed leg
// alone (0 to 7). The figures are passed in the order of each enumeration.
#pragma once

#include <cstdint>

#include "WorksheetFrame.h"

namespace quorvane {

// ---- a two-leg swap ---------------------------------------------------------------------------

enum ETwoLegSwapFigure : int32_t {
  kSwapValue, kSwapAccrued, kSwapDuration, kSwapConvexity, kSwapValueChange, kSwapParRate,
  kSwapFixedValue, kSwapFixedAccrued, kSwapFloatingValue, kSwapFloatingAccrued
};
inline constexpr TFlagFigures kTwoLegSwapFlags[] = {
    {kSwapValue, kSwapAccrued, kSwapDuration, kSwapConvexity, kSwapValueChange, kSwapParRate},
    {kSwapValue},
    {kSwapFixedValue, kSwapFixedAccrued},
    {kSwapFloatingValue, kSwapFloatingAccrued},
    {kSwapAccrued},
    {kSwapDuration, kSwapConvexity, kSwapValueChange},
    {kSwapDuration},
    {kSwapConvexity},
    {kSwapValueChange},
    {kSwapParRate},
};
// Flag 0 shows the value alone in the Function Arguments dialog.
inline constexpr TOutputTable kTwoLegSwapOutputs =
    OutputTable(kTwoLegSwapFlags, "Error - The Output Flag must be between 0 and 9, inclusive").MainFigureOnlyInWizard();

// The output flags that need the swap repriced on the shifted curves.
constexpr bool TwoLegSwapNeedsCurveShift(int32_t output) noexcept { return output == 0 || (output >= 5 && output <= 9); }

// ---- a floating leg: value, accrued, annuity figure, value change for 1 bp -------------------

enum EFloatingLegFigure : int32_t { kFloatingValue, kFloatingAccrued, kFloatingAnnuity, kFloatingBasisPoint };
inline constexpr TFlagFigures kFloatingLegFlags[] = {
    {kFloatingValue, kFloatingAccrued, kFloatingAnnuity, kFloatingBasisPoint},
    {kFloatingValue},
    {kFloatingAccrued},
    {kFloatingAnnuity},
    {kFloatingBasisPoint},
};
inline constexpr TOutputTable kFloatingLegOutputs =
    OutputTable(kFloatingLegFlags, "Error - The Output Flag must be between 0 and 4, inclusive");

// The flags that need the leg priced on the shifted curves too (Belmund prices twice more).
constexpr bool FloatingLegNeedsCurveShift(int32_t output) noexcept { return output == 0 || output == 3 || output == 4; }

// ---- a fixed leg: value, accrued, duration, convexity, value change, annuity, ratio ----------

enum EFixedLegFigure : int32_t {
  kFixedValue, kFixedAccrued, kFixedDuration, kFixedConvexity, kFixedBasisPoint, kFixedAnnuity, kFixedRatio
};
inline constexpr TFlagFigures kFixedLegFlags[] = {
    {kFixedValue, kFixedAccrued, kFixedDuration, kFixedConvexity, kFixedBasisPoint, kFixedAnnuity, kFixedRatio},
    {kFixedValue},
    {kFixedAccrued},
    {kFixedDuration, kFixedConvexity, kFixedBasisPoint},
    {kFixedDuration},
    {kFixedConvexity},
    {kFixedBasisPoint},
    {kFixedAnnuity, kFixedRatio},
};
inline constexpr TOutputTable kFixedLegOutputs =
    OutputTable(kFixedLegFlags, "Error - The Output Flag must be between 0 and 7, inclusive");

constexpr bool FixedLegNeedsCurveShift(int32_t output) noexcept { return output == 0 || (output >= 3 && output <= 7); }

}  // namespace quorvane
