#include "IROHelpers.h"

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "RateArguments.h"

namespace quorvane {

TOptletCurves ReadOptletCurves(double valueDate, const XLOPER* pastRates, const XLOPER* resetCurve,
                               const XLOPER* discountingCurve, int32_t interpMethod, const XLOPER* holidays) {
  const CTamberDate base(valueDate);
  TOptletCurves c;
  c.pastRates = ReadZeroCurve(pastRates, base);
  c.resetCurve = ReadZeroCurveRange(resetCurve, base);
  c.discountCurve = ReadZeroCurveRange(discountingCurve, base);
  SetCurveInterpolation(c.resetCurve, interpMethod);
  SetCurveInterpolation(c.discountCurve, interpMethod);
  c.holidays = ReadHolidays(holidays);
  return c;
}

void CheckOptletCodes(int32_t accrualBasis, int32_t busDayConv, const char* busDayName) {
  CheckAccrualBasis(accrualBasis);
  CheckIntegerRange(busDayConv, 1, 8, busDayName);
}

TOptletFigures ReadOptletFigures(const CResultSet& results) {
  static constexpr int32_t kIds[] = {0, 1, 2, 4, 5};
  TOptletFigures f;
  for (int i = 0; i < 5; ++i) f.figure[i] = results.Get(kIds[i]);
  return f;
}

}  // namespace quorvane
