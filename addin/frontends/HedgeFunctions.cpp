// The hedge-effectiveness functions: the fair values of a hedged item and of its hedge, two
// one-column ranges paired row by row with the hedge scaled by the hedge ratio, tested by
// ordinary least squares (against targets or ranges), by the dollar offset or by the
// volatility reduction in the "Hedge Analysis" module. Each shows the module's figures or
// its verdict, ACCEPT or REJECT; the module's own refusals show in the Function Arguments
// dialog too.
#include "HedgeFunctions.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "BriskletUtility.h"
#include "WorksheetFrame.h"
#include "tovic/TamberError.h"

using namespace quorvane;
using qvmod::hedge::HedgePairs;
using qvxll::CXlValue;

namespace quorvane {
namespace hedgefe {

namespace {

// The argument's values: a reference's cells, or an array or single value as it is.
CXlValue ValuesOf(const XLOPER* argument) {
  return brisklet::CoerceArgument(brisklet::ArgumentOrMissing(argument), kSource);
}

// A cell the rows are paired on: a number, a cell to skip, or a failed calculation, which
// a skip would hide from the test.
bool PairableNumber(const CXlValue& cell, const char* argument, int32_t row) {
  if (cell.IsError())
    throw CInvalidParameterError(std::string("Error - the ") + argument + " range holds the error value " +
                                     qvxll::ErrorText(cell.ErrorCode()) + " in row " + std::to_string(row + 1),
                                 kSource);
  return brisklet::IsNumber(cell);
}

}  // namespace

HedgePairs CollectHedgePairs(const XLOPER* UnderlyingFV, const XLOPER* HedgeFV, double HedgeRatio) {
  if (!(HedgeRatio > 0.0))
    throw CInvalidParameterError("Error - the Hedge Ratio parameter must be greater than zero", kSource);
  const CXlValue underlying = ValuesOf(UnderlyingFV);
  const CXlValue hedge = ValuesOf(HedgeFV);
  if (underlying.Rows() != hedge.Rows())
    throw CInvalidParameterError("Error - The Underlying and Hedge ranges must be the same size", kSource);
  if (underlying.Cols() != 1 || hedge.Cols() != 1)
    throw CInvalidParameterError("Error - Invalid vector size.  A vector must be exactly 1 column wide", kSource);

  HedgePairs pairs;
  pairs.reserve(static_cast<std::size_t>(underlying.Rows()));
  for (int32_t row = 0; row < underlying.Rows(); ++row) {
    const CXlValue& u = underlying.At(row, 0);
    const CXlValue& h = hedge.At(row, 0);
    const bool uNumber = PairableNumber(u, "UnderlyingFV", row);
    const bool hNumber = PairableNumber(h, "HedgeFV", row);
    if (uNumber && hNumber) pairs.emplace_back(brisklet::NumberOf(u), brisklet::NumberOf(h) * HedgeRatio);
  }
  if (pairs.empty())
    throw CInvalidParameterError(
        "Error - You must specify at least one pair of values for the Underlying and Hedge value ranges", kSource);
  return pairs;
}

}  // namespace hedgefe
}  // namespace quorvane

namespace {

using hedgefe::CollectHedgePairs;

// A test's figures as the module wrote them (each from 0), and its verdict.
template <int32_t N>
struct THedgeResult {
  double out[N] = {};
  bool verdict = false;
};

// Where a cell comes from: one of the module's figures (1 to N, as out1..outN), or the
// verdict.
constexpr int32_t kVerdict = 0;

// The cells of output flags 1 to count in order; flag 0 shows them all as a column.
struct THedgeLayout {
  const int32_t* cells;
  int32_t count;
};

template <int32_t C>
constexpr THedgeLayout Layout(const int32_t (&cells)[C]) {
  return {cells, C};
}

template <int32_t N>
void ShowCell(CXlValue& cell, int32_t source, const THedgeResult<N>& result) {
  if (source < kVerdict || source > N) throw std::logic_error("an output flag names a figure the test does not have");
  if (source == kVerdict)
    cell.SetText(result.verdict ? "ACCEPT" : "REJECT");
  else
    SetFigure(cell, result.out[source - 1]);
}

// The flag was checked against the layout before anything else was read.
template <int32_t N>
void ShowResult(CWorksheetCall& call, int32_t flag, const THedgeLayout& layout, const THedgeResult<N>& result) {
  if (flag == 0) {
    call.Result().AllocArray(layout.count, 1);
    for (int32_t i = 0; i < layout.count; ++i)
      ShowCell(call.Result().Cell(i, 0), layout.cells[i], result);
  } else {
    ShowCell(call.Result(), layout.cells[flag - 1], result);
  }
}

// The cells of each function's flags 1, 2, ..., by the export's out1..outN.
constexpr int32_t kProbCells[] = {7, 1, 2, 3, 4, 5, 6, kVerdict};
constexpr THedgeLayout kProbLayout = Layout(kProbCells);
constexpr int32_t kRangeCells[] = {5, 1, 2, 3, 4, kVerdict};
constexpr THedgeLayout kRangeLayout = Layout(kRangeCells);
constexpr int32_t kOffsetCells[] = {1, 2, kVerdict};  // 2: the whole number, as a figure
constexpr THedgeLayout kOffsetLayout = Layout(kOffsetCells);
constexpr int32_t kReductionCells[] = {1, 2, 3, kVerdict};
constexpr THedgeLayout kReductionLayout = Layout(kReductionCells);

// The output flag first, so a flag out of range is named before any range is read.
int32_t CheckOutput(int32_t Output, const THedgeLayout& layout) {
  return CheckIntegerRange(Output, 0, layout.count, "Output");
}

void CheckTargetRSquared(double TargetRSquared) {
  if (!(TargetRSquared >= 0.0 && TargetRSquared <= 1.0))
    throw CInvalidParameterError("Error - The TargetRSquared value must be between 0 and 1, inclusive",
                                 hedgefe::kSource);
}

#define QV_HEDGE_ARG_UNDERLYING \
  (R, UnderlyingFV, "The fair values (not their changes) of the hedged item, one column, one row a date")
#define QV_HEDGE_ARG_HEDGE (R, HedgeFV, "The fair values of the hedge, one column as high as UnderlyingFV")
#define QV_HEDGE_ARG_TARGETRSQUARED (B, TargetRSquared, "The least R-squared of an effective hedge (0 to 1)")
#define QV_HEDGE_ARG_HEDGERATIO (B, HedgeRatio, "The hedge ratio each hedge value is multiplied by (above 0)")

}  // namespace

QV_FUNCTION(oHEF_OLS1, kHedgeAnalysisCategory, 2711, kHedgeAnalysisBit, kNeedsNothing,
            "Hedge Effectiveness - Ordinary Least Squares method.",
            R, QV_HEDGE_ARG_UNDERLYING QV_HEDGE_ARG_HEDGE QV_HEDGE_ARG_TARGETRSQUARED
               (B, TargetSlope, "The slope the regression's slope is tested against (an exact hedge: -1)")
               (B, TargetIntercept, "The intercept the regression's intercept is tested against (0)")
               (B, Confidence, "The confidence of the t tests (between 0 and 1, e.g. 0.95)")
               QV_HEDGE_ARG_HEDGERATIO
               (J, Output, "0 all as a column; 1 R-squared; 2 slope; 3 intercept; 4, 5 their standard errors; "
                           "6, 7 their t statistics; 8 the verdict")) {
  return WorksheetBody(kHedgeFamily, [&](CWorksheetCall& call) {
    const int32_t flag = CheckOutput(Output, kProbLayout);
    const HedgePairs pairs = CollectHedgePairs(UnderlyingFV, HedgeFV, HedgeRatio);
    if (!(Confidence > 0.0 && Confidence < 1.0))
      throw CInvalidParameterError("Error - the Confidence parameter must be between 0.0 and 1.0", hedgefe::kSource);
    CheckTargetRSquared(TargetRSquared);
    THedgeResult<7> result;
    double* o = result.out;
    call.Invoke<QV_EXPORT(LeastSquaresProb)>(&pairs, Confidence, TargetRSquared, TargetSlope, TargetIntercept, &o[0],
                                             &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &result.verdict,
                                             call.ErrorText());
    ShowResult(call, flag, kProbLayout, result);
  });
}

QV_FUNCTION(oHEF_OLS2, kHedgeAnalysisCategory, 2712, kHedgeAnalysisBit, kNeedsNothing,
            "Hedge Effectiveness - Ordinary Least Squares method with user-specified slope & intercept range.",
            R, QV_HEDGE_ARG_UNDERLYING QV_HEDGE_ARG_HEDGE QV_HEDGE_ARG_TARGETRSQUARED
               (R, RangeSlope, "The slope's minimum and maximum, two cells (one cell: both)")
               (R, RangeIntercept, "The intercept's minimum and maximum, two cells (one cell: both)")
               QV_HEDGE_ARG_HEDGERATIO
               (J, Output, "0 all as a column; 1 R-squared; 2 slope; 3 intercept; 4, 5 their standard errors; "
                           "6 the verdict")) {
  return WorksheetBody(kHedgeFamily, [&](CWorksheetCall& call) {
    const int32_t flag = CheckOutput(Output, kRangeLayout);
    double slopeMin = 0.0, slopeMax = 0.0, interceptMin = 0.0, interceptMax = 0.0;
    ReadValuePair(RangeSlope, slopeMin, slopeMax, "Error - The RangeSlope parameter must be either 1 or 2 cells in size");
    ReadValuePair(RangeIntercept, interceptMin, interceptMax,
                  "Error - The RangeIntercept parameter must be either 1 or 2 cells in size");
    if (slopeMin > slopeMax)
      throw CInvalidParameterError("Error - The RangeSlope minimum value is greater than the maximum value",
                                   hedgefe::kSource);
    if (interceptMin > interceptMax)
      throw CInvalidParameterError("Error - The RangeIntercept minimum value is greater than the maximum value",
                                   hedgefe::kSource);
    CheckTargetRSquared(TargetRSquared);
    const HedgePairs pairs = CollectHedgePairs(UnderlyingFV, HedgeFV, HedgeRatio);
    THedgeResult<5> result;
    double* o = result.out;
    call.Invoke<QV_EXPORT(LeastSquaresRange)>(&pairs, slopeMin, slopeMax, interceptMin, interceptMax, TargetRSquared,
                                              &o[0], &o[1], &o[2], &o[3], &o[4], &result.verdict, call.ErrorText());
    ShowResult(call, flag, kRangeLayout, result);
  });
}

QV_FUNCTION(oHEF_DOR, kHedgeAnalysisCategory, 2713, kHedgeAnalysisBit, kNeedsNothing,
            "Hedge Effectiveness - Dollar Offset Ratio method.",
            R, QV_HEDGE_ARG_UNDERLYING QV_HEDGE_ARG_HEDGE
               (B, LowerThrshld, "The lowest offset ratio of a compliant period (e.g. 0.8)")
               (B, UpperThrshld, "The highest offset ratio of a compliant period (e.g. 1.25)")
               (B, ComplLvl, "The least share of compliant periods of an effective hedge (0 to 1)")
               QV_HEDGE_ARG_HEDGERATIO
               (J, CumFlag, "1 cumulative offset since the first date; any other value period by period")
               (J, Output, "0 all as a column; 1 the share of compliant periods; 2 their number; 3 the verdict")) {
  return WorksheetBody(kHedgeFamily, [&](CWorksheetCall& call) {
    const int32_t flag = CheckOutput(Output, kOffsetLayout);
    const HedgePairs pairs = CollectHedgePairs(UnderlyingFV, HedgeFV, HedgeRatio);
    const bool cumulative = CumFlag == 1;
    THedgeResult<2> result;
    int32_t compliant = 0;
    call.Invoke<QV_EXPORT(DollarOffsetRatio)>(&pairs, LowerThrshld, UpperThrshld, ComplLvl, cumulative,
                                              &result.out[0], &compliant, &result.verdict, call.ErrorText());
    result.out[1] = compliant;
    ShowResult(call, flag, kOffsetLayout, result);
  });
}

QV_FUNCTION(oHEF_VRM, kHedgeAnalysisCategory, 2714, kHedgeAnalysisBit, kNeedsNothing,
            "Hedge Effectiveness - Volatility Reduction Measure method.",
            R, QV_HEDGE_ARG_UNDERLYING QV_HEDGE_ARG_HEDGE
               (B, TargetRRR, "The least reduction of volatility of an effective hedge (e.g. 0.8)")
               QV_HEDGE_ARG_HEDGERATIO
               (J, Output, "0 all as a column; 1 the reduction; 2 the underlying's volatility; 3 the hedged "
                           "volatility; 4 the verdict")) {
  return WorksheetBody(kHedgeFamily, [&](CWorksheetCall& call) {
    const int32_t flag = CheckOutput(Output, kReductionLayout);
    const HedgePairs pairs = CollectHedgePairs(UnderlyingFV, HedgeFV, HedgeRatio);
    THedgeResult<3> result;
    double* o = result.out;
    call.Invoke<QV_EXPORT(VolatilityReduction)>(&pairs, TargetRRR, &o[0], &o[1], &o[2], &result.verdict,
                                                call.ErrorText());
    ShowResult(call, flag, kReductionLayout, result);
  });
}
