// The trinomial option: a European, American or Bermudan option on the module's
// variable-timestep trinomial lattice. The add-in builds the exercise style from the
// style code and the schedule; every market input, the volatility included, is a rate
// object. An option that expires on the valuation date is answered without the module.
#include <cmath>
#include <vector>

#include "VanillaFrontEnds.h"
#include "VanillaArguments.h"
#include "tovic/RateCurve.h"
#include "tovic/TamberDate.h"

using namespace quorvane;
using namespace quorvane::vanillafe;

namespace quorvane {
namespace vanillafe {

IExerciseStylePtr MakeExerciseStyle(int32_t startDay, int32_t expiryDay, int32_t style, XLOPER* schedule) {
  const CTamberDate start(static_cast<double>(startDay));
  const CTamberDate expiry(static_cast<double>(expiryDay));
  const boost::shared_ptr<IRate> strikes = ReadRateArgument(schedule, start, false, "ExerciseSchedule");
  switch (style) {
    case qvmod::vanilla::VanillaStyle_European:
      return IExerciseStylePtr(new CEuropeanExercise(start, expiry, strikes->Rate(expiry)));
    case qvmod::vanilla::VanillaStyle_American:
      return IExerciseStylePtr(new CAmericanExercise(start, expiry, strikes));
    case qvmod::vanilla::VanillaStyle_Bermudan: {
      boost::shared_ptr<CRateCurve> dates = boost::dynamic_pointer_cast<CRateCurve>(strikes);
      if (!dates) {
        // One strike: one exercise date, the expiry.
        dates.reset(new CRateCurve(start));
        dates->Add(expiry, strikes->Rate(expiry));
      }
      return IExerciseStylePtr(new CBermudanExercise(start, expiry, dates));
    }
    default:
      throw CInvalidParameterError(kUnknownExerciseStyleText, kTrinomialSource);
  }
}

}  // namespace vanillafe
}  // namespace quorvane

namespace {

constexpr int32_t kTrinomialFlagCount = 7;  // 0 to 6
constexpr int32_t kExpiredFigureCount = 6;
constexpr char kTrinomialFlagText[] = "Error - Invalid value for OutputFlag parameter. Use a value between 0 and 6, inclusive";
constexpr char kValueDateAfterMaturityText[] = "Error - the Maturity Date must not be before the Value Date";

}  // namespace

QV_FUNCTION_NAMED(Trinomial, "oTRI", kVanillaOptionsCategory, 427, kVanillaOptionsBit, kNeedsNothing,
                  "Trinomial option pricing model constructed with variable timesteps.  Suitable for all "
                  "Bermudan options and American options with discrete or continuous dividends",
                  R, QV_ARG_CALLPUT QV_ARG_STYLE3
                     (P, ValueDate, "- the valuation date")
                     (P, MaturityDate, "- the expiry date of the option")
                     QV_ARG_SPOT
                     (R, ExerciseSchedule, "- the exercise dates and strike rates for the option. For European "
                                           "exercise, enter just the strike rate")
                     (R, Volatility, "- the annual volatility of the underlying asset (0.2 for 20%), or a "
                                     "curve of term volatilities")
                     QV_ARG_RISKFREE QV_ARG_DIVIDENDS_LATTICE QV_ARG_STEPS QV_ARG_FLAG_SEE_HELP) {
  return WorksheetBody(kVanillaFamily, [&](CWorksheetCall& call) {
    const int32_t lattice = CapStepsInWizard(call, Steps, kTrinomialStepsInWizard);
    const double value = ReadRequiredDate(ValueDate, "ValueDate");
    const double maturity = ReadRequiredDate(MaturityDate, "MaturityDate");
    std::vector<double> figures;
    if (value > maturity) {
      // A maturity before the valuation date is a mistyped date, not an option worth 0.
      throw CInvalidParameterError(kValueDateAfterMaturityText, kTrinomialSource);
    } else if (value == maturity) {
      figures.assign(kExpiredFigureCount, 0.0);
    } else {
      const CTamberDate base(value);
      const RatePtr paid = ReadDividendSchedule(Dividends, base, "Dividends");
      const IExerciseStylePtr style = MakeExerciseStyle(WholeDay(value), WholeDay(maturity), ExerciseStyle,
                                                        ExerciseSchedule);
      const RatePtr underlying = ReadRateArgument(Spot, base, false, "Spot");
      const RatePtr vol = ReadRateArgument(Volatility, base, false, "Volatility");
      const RatePtr rate = ReadZeroCurve(RiskFree, base, false, "RiskFree");
      CheckSteps(lattice);
      call.Invoke<QV_EXPORT(TrinomialOption)>(IsCall(CallPut), value, maturity, underlying, style, vol, rate,
                                                      paid, lattice, OutputFlag, &figures, call.ErrorText());
    }
    if (OutputFlag < 0 || OutputFlag >= kTrinomialFlagCount)
      ShowFlagOutOfRange(call, kTrinomialFlagText);
    else
      ShowFigureVector(call, figures);
  });
}
