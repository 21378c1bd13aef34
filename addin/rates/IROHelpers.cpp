/*
 * Turns worksheet arguments into the parts of a TOptletDeal, and a result set back into five
 * figures. The dates are read first, since the deal's value date is then passed to the curve
 * reader as the base date. Terms are stored unchecked; the code and notional checks are separate
 * calls the caller has to make.
 */
#include "IROHelpers.h"

#include <string>

#include <boost/make_shared.hpp>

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

void ReadOptletDates(TOptletDeal& d, const XLOPER* valueDate, const XLOPER* effectiveDate,
                     const XLOPER* maturityDate) {
  d.valueDate = ReadDateArgument(valueDate);
  d.effectiveDate = ReadDateArgument(effectiveDate);
  d.maturityDate = ReadDateArgument(maturityDate);
  // Only the effective and maturity dates are compared; the value date is not part of this check.
  CheckDateOrder(d.effectiveDate, ArgumentNameOr(effectiveDate, "EffectiveDate"), d.maturityDate,
                 ArgumentNameOr(maturityDate, "MaturityDate"), true);
}

void SetOptletTerms(TOptletDeal& d, int32_t resetOffset, int32_t resetFrequency, int32_t accrualBasis,
                    int32_t busDayConv, int32_t resetCycle, bool atEnd) {
  d.resetOffset = resetOffset;
  d.resetFrequency = resetFrequency;
  d.accrualBasis = accrualBasis;
  d.businessDays = busDayConv;
  // Any cycle other than 1, even an invalid one, gives false here.
  d.forward = resetCycle == 1;
  d.atEnd = atEnd;
}

boost::shared_ptr<CRateList> OneValueList(double value) { return boost::make_shared<CRateList>(value); }

void CheckOptletNotionals(const CRateList& notionals, const char* name) {
  for (int32_t i = 0; i < notionals.Count(); ++i) {
    const double n = notionals.GetAt(i);
    if (n > 0.0) continue;  // a list holds finite numbers only
    std::string text = std::string("Error - the ") + name + " must be greater than zero";
    // The position counts from 1 and names the first failing value: for 5, 0, -2 the text ends ":
    // value 2 is not".
    if (notionals.Count() > 1) text += ": value " + std::to_string(i + 1) + " is not";
    throw CInvalidParameterError(text, "IROHelpers");
  }
}

void CheckOptletCodes(int32_t accrualBasis, int32_t busDayConv, const char* busDayName) {
  CheckAccrualBasis(accrualBasis);
  CheckIntegerRange(busDayConv, 1, 8, busDayName);
}

TOptletFigures ReadOptletFigures(const CResultSet& results) {
  // Listed in OptletFigure order. Id 3 is skipped, so figure[3], the theta, comes from id 4.
  static constexpr int32_t kIds[] = {0, 1, 2, 4, 5};
  TOptletFigures f;
  for (int i = 0; i < 5; ++i) f.figure[i] = results.Get(kIds[i]);
  return f;
}

}  // namespace quorvane
