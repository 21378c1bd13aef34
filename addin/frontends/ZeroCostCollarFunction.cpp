// The zero-cost collar on the generalised Black-Scholes model: oGBS's arguments, a record
// of sixteen figures from the module, shown as one figure, one leg of eight, or both
// legs side by side.
#include <limits>

#include "VanillaFrontEnds.h"
#include "VanillaArguments.h"

using namespace quorvane;
using namespace quorvane::vanillafe;

namespace {

using qvmod::vanilla::kCollarFigureCount;

// The bought leg (group A) and the sold leg (group B), each eight places of the record.
constexpr int32_t kLegFigures = 8;
constexpr int32_t kBoughtLeg[kLegFigures] = {0, 2, 3, 4, 5, 6, 7, 8};
constexpr int32_t kSoldLeg[kLegFigures] = {1, 9, 10, 11, 12, 13, 14, 15};
constexpr int32_t kAloneFigure = kSoldLeg[0];  // the sold strike, alone for flag 1

constexpr char kCollarFlagText[] =
    "Invalid value for OutputFlag parameter - use a value between 0 and 3, inclusive.";

void ShowLeg(CWorksheetCall& call, const CGBSCollarResults& record, const int32_t (&leg)[kLegFigures]) {
  double figures[kLegFigures];
  for (int32_t i = 0; i < kLegFigures; ++i) figures[i] = record.Figures[leg[i]];
  call.ShowColumn(figures, kLegFigures);
}

}  // namespace

QV_FUNCTION(oGBS_ZCC, kVanillaOptionsCategory, 426, kVanillaOptionsBit, kNeedsNothing,
            "Calculates a zero-cost collar using the Generalised Black-Scholes (1973) model",
            R, QV_ARG_CALLPUT QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE QV_ARG_VOLATILITY
               QV_ARG_RISKFREE QV_ARG_NETCARRY QV_ARG_FLAG_SEE_HELP) {
  return WorksheetBody(kVanillaFamily, [&](CWorksheetCall& call) {
    RequireLifeDates(ValueDate, MaturityDate);
    const TRateArguments rates = ReadRates(Order(kSpot, kCarry, kRiskFree), ValueDate, {Spot, RiskFree, NetCarry});
    // A place the module leaves unwritten shows #NUM!, never a stale or zero figure.
    const qvmod::vanilla::CollarResultsPtr record(new CGBSCollarResults);
    for (double& figure : record->Figures) figure = std::numeric_limits<double>::quiet_NaN();
    call.Invoke<QV_EXPORT(GBS_ZCC)>(IsCall(CallPut), ValueDate, MaturityDate, rates.spot, Exercise,
                                            Volatility, rates.riskFree, rates.second, kFixedOne, record,
                                            call.ErrorText());
    switch (OutputFlag) {
      case 0:
        // The sold leg on the left, the bought leg on the right; in one cell, the sold strike.
        ShowTable(call.Result(), kLegFigures, 2, kLegFigures, [&](int32_t row, CTableLine& line) {
          line.Number(record->Figures[kSoldLeg[row]]).Number(record->Figures[kBoughtLeg[row]]);
        });
        break;
      case 1: call.ShowFigure(record->Figures[kAloneFigure]); break;
      case 2: ShowLeg(call, *record, kBoughtLeg); break;
      case 3: ShowLeg(call, *record, kSoldLeg); break;
      default: ShowFlagOutOfRange(call, kCollarFlagText);
    }
  });
}

static_assert(kCollarFigureCount == 16, "two legs of eight");
