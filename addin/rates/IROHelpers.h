// What the interest-rate-option front-ends of the optlet strips share (caps, floors,
// collars and barrier caps): the curves they read alike, the codes they refuse by name
// before Korrint meets them, and their five figures with the output flag that picks them.
// Errors carry the caller's unit.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "SwapHelpers.h"
#include "WorksheetFrame.h"
#include "tovic/RateList.h"
#include "tovic/TamberDate.h"
#include "tovic/ResultSet.h"

namespace quorvane {

// The curves, read after the family's other arguments in this order: the past rates (one
// number or a zero curve, left as read), the reset and discounting curves (ranges only;
// InterpMethod 2 makes both interpolate discount factors), the holidays. The value date
// is every curve's base date.
struct TOptletCurves {
  IRatePtr pastRates;
  IRatePtr resetCurve;
  IRatePtr discountCurve;
  HolidaysPtr holidays;
};
TOptletCurves ReadOptletCurves(double valueDate, const XLOPER* pastRates, const XLOPER* resetCurve,
                               const XLOPER* discountingCurve, int32_t interpMethod, const XLOPER* holidays);

// What every optlet strip's deal holds beside its option type and strikes, as Korrint's
// exports take it: the dates (0: no first or penultimate date), the notionals, the
// volatility, the curves, and the codes as entered (Korrint takes the day count less one).
struct TOptletDeal {
  double valueDate = 0.0;  // also the settlement date and every curve's base date
  double effectiveDate = 0.0;
  double firstDate = 0.0;
  double penultimateDate = 0.0;
  double maturityDate = 0.0;
  boost::shared_ptr<CRateList> notional;
  IRatePtr volatility;
  TOptletCurves curves;
  int32_t resetOffset = 0;
  int32_t resetFrequency = 0;
  int32_t accrualBasis = 1;
  int32_t businessDays = 1;
  bool forward = false;  // the resets built forward (ResetCycle 1)
  bool atEnd = false;    // paid at the period's end (PaymentTiming 2)
};

// The value, effective and maturity dates of a strip between two dates, in this order.
void ReadOptletDates(TOptletDeal& d, const XLOPER* valueDate, const XLOPER* effectiveDate,
                     const XLOPER* maturityDate);

// The two values of a pair argument: one value for both, or the first then the second.
struct TValuePair {
  double first = 0.0;
  double second = 0.0;
};

// A strip between two dates with one notional and one volatility for every period (cap
// family 1, the barrier caps), read into d in the families' order: the dates, the pair of
// values `pair` holds (else `pairMessage`), the notional (checked as the NotionalPrincipal),
// then the curves. The arguments are read by the names both families give them
// (ValueDate, EffectiveDate, MaturityDate, NotionalPrincipal, Volatility, PastRates,
// ResetCurve, DiscountingCurve, InterpMethod, Holidays), in the reader the macro is used in;
// its value is the pair.
#define QV_READ_FLAT_OPTLET_DEAL(d, pair, pairMessage)                                                       \
  [&] {                                                                                                      \
    ReadOptletDates(d, ValueDate, EffectiveDate, MaturityDate);                                              \
    TValuePair values;                                                                                       \
    ReadValuePair(pair, values.first, values.second, pairMessage);                                           \
    (d).notional = OneValueList(NotionalPrincipal);                                                          \
    CheckOptletNotionals(*(d).notional, "NotionalPrincipal");                                                \
    (d).volatility = MakeFlatRate(Volatility);                                                               \
    (d).curves = ReadOptletCurves((d).valueDate, PastRates, ResetCurve, DiscountingCurve, InterpMethod, Holidays); \
    return values;                                                                                           \
  }()

// Every notional of a strip above zero, by the argument's name: a cap, floor,
// collar or barrier strip has no way to say it is sold, so a notional of 0 or below would
// price a strip no one holds ("Error - the <name> must be greater than zero", and for a
// list of several "... value <n> is not").
void CheckOptletNotionals(const CRateList& notionals, const char* name);

// The codes and flags, read of nothing.
void SetOptletTerms(TOptletDeal& d, int32_t resetOffset, int32_t resetFrequency, int32_t accrualBasis,
                    int32_t busDayConv, int32_t resetCycle, bool atEnd);

// A list of one value for every period.
boost::shared_ptr<CRateList> OneValueList(double value);

// An AccrualBasis outside 1 to 13 (the common library's text) and a business-day code
// outside 1 to 8 ("Error - <name> must be between 1 and 8, inclusive").
void CheckOptletCodes(int32_t accrualBasis, int32_t busDayConv, const char* busDayName = "BusDayConv");

// Value, delta, gamma, theta and vega, in this order.
enum OptletFigure : int32_t { kOptletValue, kOptletDelta, kOptletGamma, kOptletTheta, kOptletVega };
struct TOptletFigures {
  double figure[5] = {};
};
// The five from a Korrint result set (ids 0, 1, 2, 4, 5).
TOptletFigures ReadOptletFigures(const CResultSet& results);

// Output 0 all five (the value alone in the Function Arguments dialog), 1 to 5 one of them.
inline constexpr TFlagFigures kOptletFlags[] = {
    {kOptletValue, kOptletDelta, kOptletGamma, kOptletTheta, kOptletVega},
    {kOptletValue}, {kOptletDelta}, {kOptletGamma}, {kOptletTheta}, {kOptletVega},
};
inline constexpr TOutputTable kOptletOutputs =
    OutputTable(kOptletFlags, "Error - the Output value must be between 0 and 5, inclusive").MainFigureOnlyInWizard();

}  // namespace quorvane
