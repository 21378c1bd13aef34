/*
 * Reads the dates of a swap from one block, or of a leg from four separate arguments, into the
 * same record. Both readers first require the dates they can't do without, then compare settlement
 * with maturity, then effective with maturity, so the first failure decides the error shown.
 */
#include "SwapTermReaders.h"

#include "BriskletUtility.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

// Whole days decide, as Belmund compares its dates.
void CheckSettlementNotAfterMaturity(const TSwapDates& d) {
  // The casts drop the time of day: 45000.75 against 45000.25 passes as the same day, while
  // 45001.0 against 45000.9 is refused.
  if (static_cast<int64_t>(d.settlementDate) > static_cast<int64_t>(d.maturityDate))
    throw CInvalidParameterError(kSettlementAfterMaturityText, kSwapHelpersSource);
}

}  // namespace

TSwapDates ReadSwapDates(const XLOPER* dates) {
  TSwapDates d;
  ReadFourOrSixDates(dates, d.valueDate, d.settlementDate, d.effectiveDate, d.firstCouponDate,
                     d.penultimateCouponDate, d.maturityDate);
  // These checks come before the comparisons; otherwise an empty maturity, read as 0, would be
  // reported as a settlement after maturity.
  RequireDate(d.valueDate, "value date (cell 1 of Dates)", kSwapHelpersSource);
  RequireDate(d.settlementDate, "settlement date (cell 2 of Dates)", kSwapHelpersSource);
  RequireDate(d.effectiveDate, "effective date (cell 3 of Dates)", kSwapHelpersSource);
  RequireDate(d.maturityDate, "maturity date (the last cell of Dates)", kSwapHelpersSource);
  CheckSettlementNotAfterMaturity(d);
  CheckDateOrder(d.effectiveDate, "effective date (cell 3 of Dates)", d.maturityDate,
                 "maturity date (the last cell of Dates)", false, kSwapHelpersSource);
  return d;
}

TSwapDates ReadLegDates(const XLOPER* valueDate, const XLOPER* settlementDate, const XLOPER* effectiveDate,
                        const XLOPER* maturityDate) {
  // The first and penultimate coupon dates keep their default 0, meaning none.
  TSwapDates d;
  d.valueDate = RequireDate(ReadDateArgument(valueDate), "ValueDate", kSwapHelpersSource);
  d.settlementDate = RequireDate(ReadDateArgument(settlementDate), "SettlementDate", kSwapHelpersSource);
  d.effectiveDate = RequireDate(ReadDateArgument(effectiveDate), "EffectiveDate", kSwapHelpersSource);
  d.maturityDate = RequireDate(ReadDateArgument(maturityDate), "MaturityDate", kSwapHelpersSource);
  CheckSettlementNotAfterMaturity(d);
  CheckDateOrder(d.effectiveDate, "EffectiveDate", d.maturityDate, "MaturityDate", false, kSwapHelpersSource);
  return d;
}

}  // namespace quorvane
