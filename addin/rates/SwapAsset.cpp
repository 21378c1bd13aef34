// The functions on swap leg tables: the unknown leg of a swap solved for a target value,
// a leg's cash-flow map, a leg's value and figures, and the spread of a cross-currency
// asset swap, each through one Belmund export. None has an output flag.
#include <cstdint>

#include "BriskletUtility.h"
#include "SwapDefinitionTables.h"
#include "SwapHelpers.h"
#include "WorksheetFrame.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

constexpr TBodyPolicy kSwapAssetFamily = FrontEndPolicy(kSwapAssetSource);
constexpr uint32_t kSwapDefinitionNeeds = kSwapPricingBit | kQdrxSwitchBit;

#define QV_SWAP_ASSET_DATES                        \
  (P, ValueDate, "The value date")                 \
  (P, SettlementDate, "The settlement date")

#define QV_SWAP_DATA_ARGUMENTS \
  QV_SWAP_ASSET_DATES (R, SwapData, "The leg: a table of oSWPfixedLeg or oSWPfloatingLeg")

// Belmund takes the dates as whole serials.
int32_t WholeDate(const XLOPER* argument) { return static_cast<int32_t>(ReadDateArgument(argument)); }

SwapDefinitionPtr ReadTable(int32_t valueDate, const XLOPER* table) {
  return ReadSwapDefinition(valueDate, brisklet::ArgumentOrMissing(table));
}

// The two dates and one leg table, read in that order.
struct TLegCall {
  int32_t valueDate;
  int32_t settlementDate;
  SwapDefinitionPtr leg;
};
TLegCall ReadLegCall(const XLOPER* valueDate, const XLOPER* settlementDate, const XLOPER* table) {
  TLegCall c;
  c.valueDate = WholeDate(valueDate);
  c.settlementDate = WholeDate(settlementDate);
  c.leg = ReadTable(c.valueDate, table);
  return c;
}

// The asset-swap spread needs a leg of each kind in its place: a table of the other kind
// would hand Belmund a definition without the terms it reads.
void RequireLegKind(const SwapDefinitionPtr& leg, bool fixed, const char* argument) {
  if (leg->IsFixed == fixed) return;
  throw CInvalidParameterError(std::string("Error - the ") + argument + " must be a " +
                                   (fixed ? "fixed leg table (oSWPfixedLeg)" : "floating leg table (oSWPfloatingLeg)") +
                                   ", not a " + (fixed ? "floating" : "fixed") + " one",
                               kSwapAssetSource);
}

// The swap map: the row's period number and its eight figures.
constexpr int32_t kSwapMapColumns = 9;

}  // namespace

QV_FUNCTION(oSWPfindLeg, kSwapPricingCategory, 3499, kSwapDefinitionNeeds, kNeedsNothing,
            "Calculates the coupon margin or coupon rate for the unknown leg of a swap, such that the total value of "
            "the swap equals a given target value",
            R, QV_SWAP_ASSET_DATES
               (R, UnknownLeg, "The leg to solve: a table of oSWPfixedLeg (its coupon rate is solved) or "
                               "oSWPfloatingLeg (its margin, in basis points)")
               (B, KnownValue, "The value of the other leg")
               (J, PayLegKnown, "1 the known leg is paid and the unknown leg received, other values the reverse")
               (B, TargetValue, "The value the swap should have")) {
  return WorksheetBody(kSwapAssetFamily, [&](CWorksheetCall& call) {
    const TLegCall c = ReadLegCall(ValueDate, SettlementDate, UnknownLeg);
    double solved = 0.0;
    call.Invoke<QV_EXPORT(FindSwapLeg)>(c.valueDate, c.settlementDate, c.leg, KnownValue, TargetValue,
                                        PayLegKnown == 1, &solved, call.ErrorText());
    call.ShowFigure(solved);
  });
}

QV_FUNCTION(oSWPxccy_CFM, kSwapPricingCategory, 3499, kSwapDefinitionNeeds, kNeedsNothing,
            "Creates the cashflow map for a cross-currency asset swap",
            R, QV_SWAP_DATA_ARGUMENTS) {
  return WorksheetBody(kSwapAssetFamily, [&](CWorksheetCall& call) {
    const TLegCall c = ReadLegCall(ValueDate, SettlementDate, SwapData);
    CTableRows<TSwapMapRow> table(call, kSwapMapColumns);
    call.Invoke<QV_EXPORT(SwapMap)>(c.valueDate, c.settlementDate, c.leg, table.Buffer(), table.Count(),
                                    call.ErrorText());
    table.Show([](const TSwapMapRow& r, CTableLine& line) {
      line.Int(r.PeriodNumber)
          .Number(r.PeriodStartDate)
          .Number(r.PaymentDate)
          .Number(r.RateUsed)
          .Number(r.FaceValue)
          .Number(r.CouponAmount)
          .Number(r.FxRate)
          .Number(r.CashFlow)
          .Number(r.PresentValue);
    });
  });
}

QV_FUNCTION(oSWPleg_value, kSwapPricingCategory, 3499, kSwapDefinitionNeeds, kNeedsNothing,
            "Returns the fair value and statistics for the fixed or floating leg of a swap",
            R, QV_SWAP_DATA_ARGUMENTS) {
  return WorksheetBody(kSwapAssetFamily, [&](CWorksheetCall& call) {
    const TLegCall c = ReadLegCall(ValueDate, SettlementDate, SwapData);
    double annuity = 0.0, ratio = 0.0, floatingValue = 0.0;
    BondPriceResult bpr = {};
    call.Invoke<QV_EXPORT(SwapLegValue)>(c.valueDate, c.settlementDate, c.leg, &annuity, &ratio, &floatingValue,
                                         &bpr, call.ErrorText());
    const bool fixed = c.leg->IsFixed;
    const double figures[] = {bpr.CleanAmount, bpr.AccruedAmount, bpr.DirtyAmount, fixed ? annuity : floatingValue,
                              fixed ? ratio : 0.0};
    call.ShowColumn(figures, 5);
  });
}

QV_FUNCTION(oSWPcalculateSpread, kSwapPricingCategory, 3499, kSwapDefinitionNeeds, kNeedsNothing,
            "Calculates the spread for a cross-currency asset swap",
            R, QV_SWAP_ASSET_DATES
               (R, FixedLeg, "The fixed leg: a table of oSWPfixedLeg")
               (R, FloatingLeg, "The floating leg: a table of oSWPfloatingLeg")
               (B, Notional, "The notional of the floating leg")
               (B, AvgNotional, "The average notional, on which the premium is paid")
               (B, FaceValue, "The face value of the fixed leg (the asset)")
               (B, SpotRate, "The spot exchange rate that converts the fixed leg's accrued interest")
               (B, Premium, "The premium, in per cent of the average notional")) {
  return WorksheetBody(kSwapAssetFamily, [&](CWorksheetCall& call) {
    // The floating table first, so that its fault is the one shown when both are bad.
    const TLegCall floating = ReadLegCall(ValueDate, SettlementDate, FloatingLeg);
    RequireLegKind(floating.leg, false, "FloatingLeg");
    const SwapDefinitionPtr fixed = ReadTable(floating.valueDate, FixedLeg);
    RequireLegKind(fixed, true, "FixedLeg");
    // The spread has no sign of its own to say which side is held: amounts that are not
    // above 0 give a figure of no meaning (a Notional of -1 a spread of -2.3e10).
    CheckNotionalAmount(Notional, "Notional");
    CheckNotNegative(AvgNotional, "AvgNotional");  // 0: no premium
    CheckNotionalAmount(FaceValue, "FaceValue");
    CheckNotNegative(SpotRate, "SpotRate");
    double spread = 0.0;
    call.Invoke<QV_EXPORT(AssetSwapSpread)>(floating.valueDate, floating.settlementDate, fixed, floating.leg, Notional,
                                            AvgNotional, FaceValue, SpotRate, Premium, &spread, call.ErrorText());
    call.ShowFigure(spread);
  });
}

}  // namespace quorvane
