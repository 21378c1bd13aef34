/*
 * Reads a custom leg's six dates and checks its codes in a fixed order, so a call with several bad
 * arguments is refused for the first in that order.
 */
#include "CustomSwapLegs.h"

namespace quorvane {

TScheduleDates ReadScheduleDates(const XLOPER* valueDate, const XLOPER* settlementDate, const XLOPER* effectiveDate,
                                 const XLOPER* firstCouponDate, const XLOPER* penultimateCouponDate,
                                 const XLOPER* maturityDate) {
  TScheduleDates d;
  // If the settlement and maturity dates are both missing, the settlement date is the one named.
  d.value = ReadRequiredDate(valueDate, "ValueDate");
  d.settlement = ReadRequiredDate(settlementDate, "SettlementDate");
  d.effective = ReadRequiredDate(effectiveDate, "EffectiveDate");
  // An empty stub date is accepted here and means a regular period.
  d.first = ReadDateArgument(firstCouponDate);
  d.penultimate = ReadDateArgument(penultimateCouponDate);
  d.maturity = ReadRequiredDate(maturityDate, "MaturityDate");
  return d;
}

void CheckCustomLegCodes(const TLegCodes& c, int32_t interpMethod, const char* businessDaysName,
                         const char* dateGenerationName) {
  ValidateNotionalPayment(c.notionalPayment);
  CheckLegDayCounts(c);
  CheckLegFrequencies(c);
  CheckInterpolationMethod(interpMethod);
  CheckDateGeneration(c.dateGeneration, dateGenerationName);
  CheckBusinessDayCode(c.businessDayConvention, businessDaysName);
}

}  // namespace quorvane
