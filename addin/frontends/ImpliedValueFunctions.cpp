// The implied spot, volatility, strike and forward functions: one input of a vanilla
// model solved back from an observed option or warrant value. Each takes its price
// twin's arguments with the observed value in place of the solved one and no output
// flag; the module writes two results (the solved input, then the model's value at it),
// shown as a column. The three members of a model share one body: they differ only in
// the place of the observed value, the reading order and the export.
#include <tuple>
#include <type_traits>

#include "VanillaFrontEnds.h"
#include "VanillaArguments.h"

using namespace quorvane;
using namespace quorvane::vanillafe;

namespace {

// The input solved for: its place in the export holds the observed value. Black's
// forward stands in the spot's place.
enum class ESolve { Spot, Volatility, Strike };

// The spot, exercise and volatility places of an export, the observed value in the
// solved one.
template <ESolve Solve, class Spot, class Observed>
auto Places(const Spot& spot, double exercise, double volatility, const Observed& observed) {
  if constexpr (Solve == ESolve::Spot)
    return std::make_tuple(observed, exercise, volatility);
  else if constexpr (Solve == ESolve::Volatility)
    return std::make_tuple(spot, exercise, observed);
  else
    return std::make_tuple(spot, observed, volatility);
}

// An observed value typed as a double goes as it is; one entered as a range (letter R)
// is read as a rate object at its place in the reading order.
inline double Observed(double value, const TRateArguments&) { return value; }
inline RatePtr Observed(XLOPER*, const TRateArguments& rates) { return rates.observed; }
inline XLOPER* ObservedCell(double) { return nullptr; }
inline XLOPER* ObservedCell(XLOPER* cell) { return cell; }

// ---- BS, GBS, GK, BSdd, BAW ------------------------------------------------------------------

template <class Export, ESolve Solve, class ObservedArg>
XLOPER* ClosedFormImplied(const TReadingOrder& order, int32_t callPut, ObservedArg observed, double valueDate,
                          double maturityDate, XLOPER* spot, double exercise, double volatility, XLOPER* riskFree,
                          XLOPER* second) noexcept {
  return ImpliedBody([&](CWorksheetCall& call, double* solved, double* value) {
    RequireLifeDates(valueDate, maturityDate);
    const TRateArguments rates = ReadRates(order, valueDate, {spot, riskFree, second, ObservedCell(observed)});
    const auto [s, x, v] = Places<Solve>(rates.spot, exercise, volatility, Observed(observed, rates));
    call.Invoke<Export>(IsCall(callPut), valueDate, maturityDate, s, x, v, rates.riskFree, rates.second, kFixedOne,
                        solved, value, call.ErrorText());
  });
}

// ---- Black -----------------------------------------------------------------------------------

template <class Export, ESolve Solve>
XLOPER* BlackImplied(const TReadingOrder& order, int32_t callPut, double observed, double valueDate,
                     double maturityDate, XLOPER* forward, double exercise, double volatility,
                     XLOPER* riskFree) noexcept {
  return ImpliedBody([&](CWorksheetCall& call, double* solved, double* value) {
    RequireLifeDates(valueDate, maturityDate);
    const TRateArguments rates = ReadRates(order, valueDate, {forward, riskFree});
    const auto [f, x, v] = Places<Solve>(rates.spot, exercise, volatility, observed);
    call.Invoke<Export>(IsCall(callPut), valueDate, maturityDate, f, x, v, rates.riskFree, kFixedOne, solved, value,
                        call.ErrorText());
  });
}

// ---- lattices --------------------------------------------------------------------------------

template <class Export, ESolve Solve>
XLOPER* BinomialImplied(const TReadingOrder& order, int32_t callPut, int32_t exerciseStyle, double observed,
                        double valueDate, double maturityDate, XLOPER* spot, double exercise, double volatility,
                        XLOPER* riskFree, XLOPER* netCarry, int32_t steps) noexcept {
  return ImpliedBody([&](CWorksheetCall& call, double* solved, double* value) {
    RequireLifeDates(valueDate, maturityDate);
    const int32_t lattice = CapStepsInWizard(call, steps, kBinomialStepsInWizard);
    const TRateArguments rates = ReadRates(order, valueDate, {spot, riskFree, netCarry});
    CheckSteps(lattice);
    const auto [s, x, v] = Places<Solve>(rates.spot, exercise, volatility, observed);
    call.Invoke<Export>(IsCall(callPut), exerciseStyle, valueDate, maturityDate, s, x, v, rates.riskFree,
                        rates.second, lattice, kFixedOne, solved, value, call.ErrorText());
  });
}

// Dividends and the Bermudan dates are read first; `order` reads the rest.
template <class Export, ESolve Solve>
XLOPER* VariableStepImplied(const TReadingOrder& order, int32_t callPut, int32_t exerciseStyle, double observed,
                            double valueDate, double maturityDate, XLOPER* spot, double exercise, double volatility,
                            XLOPER* riskFree, XLOPER* dividends, XLOPER* exerciseDates, int32_t steps) noexcept {
  return ImpliedBody([&](CWorksheetCall& call, double* solved, double* value) {
    RequireLifeDates(valueDate, maturityDate);
    const int32_t lattice = CapStepsInWizard(call, steps, kBinomialStepsInWizard);
    const TRateArguments paid = ReadRates(Order(kDividends), valueDate, {nullptr, nullptr, dividends});
    const RatePtr dates = ReadBermudanDates(exerciseStyle, exerciseDates, valueDate);
    const TRateArguments rates = ReadRates(order, valueDate, {spot, riskFree});
    CheckSteps(lattice);
    const auto [s, x, v] = Places<Solve>(rates.spot, exercise, volatility, observed);
    call.Invoke<Export>(IsCall(callPut), exerciseStyle, valueDate, maturityDate, s, x, v, rates.riskFree,
                        paid.second, dates, lattice, kFixedOne, solved, value, call.ErrorText());
  });
}

// ---- Roll-Geske-Whaley -----------------------------------------------------------------------

template <class Export, ESolve Solve>
XLOPER* RollGeskeWhaleyImplied(const TReadingOrder& order, double observed, double valueDate, double maturityDate,
                               XLOPER* spot, double exercise, double volatility, XLOPER* riskFree,
                               double dividendDate, double dividendAmount) noexcept {
  return ImpliedBody([&](CWorksheetCall& call, double* solved, double* value) {
    RequireLifeDates(valueDate, maturityDate);
    const TRateArguments rates = ReadRates(order, valueDate, {spot, riskFree});
    const auto [s, x, v] = Places<Solve>(rates.spot, exercise, volatility, observed);
    call.Invoke<Export>(valueDate, maturityDate, s, x, v, rates.riskFree, dividendDate, dividendAmount, kFixedOne,
                        solved, value, call.ErrorText());
  });
}

// ---- warrants --------------------------------------------------------------------------------

// The dividend schedule is read after `order`, then checked to be a curve.
template <class Export, ESolve Solve>
XLOPER* WarrantImplied(const TReadingOrder& order, double observed, double valueDate, double maturityDate,
                       XLOPER* spot, double exercise, double stdDev, XLOPER* riskFree, double outstandingShares,
                       double warrants, double sharesPerWarrant, XLOPER* dividendSchedule) noexcept {
  return ImpliedBody([&](CWorksheetCall& call, double* solved, double* value) {
    RequireLifeDates(valueDate, maturityDate);
    const TRateArguments rates = ReadRates(order, valueDate, {spot, riskFree});
    const qvmod::vanilla::RateCurvePtr dividends = ReadWarrantDividends(dividendSchedule, valueDate);
    const auto [s, x, v] = Places<Solve>(rates.spot, exercise, stdDev, observed);
    call.Invoke<Export>(valueDate, maturityDate, s, x, v, rates.riskFree, outstandingShares, warrants,
                        sharesPerWarrant, dividends, kFixedOne, solved, value, call.ErrorText());
  });
}

constexpr double kNone = 0.0;  // the solved input's own argument, which the member does not have

}  // namespace

// ---- Barone-Adesi and Whaley ---------------------------------------------------------------------

QV_FUNCTION_NAMED(BAW_IS, "oBAW_IS", kVanillaOptionsCategory, 396, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied spot value for the Barone-Adesi and Whaley (1987) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_NETCARRY) {
  return ClosedFormImplied<QV_EXPORT(BAW_IS), ESolve::Spot>(Order(kCarry, kRiskFree), CallPut, OptionValue,
                                                                    ValueDate, MaturityDate, nullptr, Exercise,
                                                                    Volatility, RiskFree, NetCarry);
}

QV_FUNCTION_NAMED(BAW_IV, "oBAW_IV", kVanillaOptionsCategory, 397, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied volatility for the Barone-Adesi and Whaley (1987) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE
                     QV_ARG_RISKFREE QV_ARG_NETCARRY) {
  return ClosedFormImplied<QV_EXPORT(BAW_IV), ESolve::Volatility>(
      Order(kSpot, kCarry, kRiskFree), CallPut, OptionValue, ValueDate, MaturityDate, Spot, Exercise, kNone,
      RiskFree, NetCarry);
}

QV_FUNCTION_NAMED(BAW_IX, "oBAW_IX", kVanillaOptionsCategory, 398, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Barone-Adesi and Whaley (1987) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_NETCARRY) {
  return ClosedFormImplied<QV_EXPORT(BAW_IX), ESolve::Strike>(Order(kSpot, kCarry, kRiskFree), CallPut,
                                                                      OptionValue, ValueDate, MaturityDate, Spot,
                                                                      kNone, Volatility, RiskFree, NetCarry);
}

// ---- standard binomial ---------------------------------------------------------------------------

QV_FUNCTION_NAMED(BIN_IS, "oBIN_IS", kVanillaOptionsCategory, 399, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied spot value for the Standard Binomial Option Pricing model",
                  R, QV_ARG_CALLPUT QV_ARG_STYLE2 QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY
                     QV_ARG_EXERCISE QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_NETCARRY QV_ARG_STEPS) {
  return BinomialImplied<QV_EXPORT(BIN_IS), ESolve::Spot>(Order(kRiskFree, kCarry), CallPut, ExerciseStyle,
                                                                  OptionValue, ValueDate, MaturityDate, nullptr,
                                                                  Exercise, Volatility, RiskFree, NetCarry, Steps);
}

QV_FUNCTION_NAMED(BIN_IV, "oBIN_IV", kVanillaOptionsCategory, 400, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied volatility for the Standard Binomial Option Pricing model",
                  R, QV_ARG_CALLPUT QV_ARG_STYLE2 QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_EXERCISE QV_ARG_RISKFREE QV_ARG_NETCARRY QV_ARG_STEPS) {
  return BinomialImplied<QV_EXPORT(BIN_IV), ESolve::Volatility>(
      Order(kSpot, kRiskFree, kCarry), CallPut, ExerciseStyle, OptionValue, ValueDate, MaturityDate, Spot, Exercise,
      kNone, RiskFree, NetCarry, Steps);
}

QV_FUNCTION_NAMED(BIN_IX, "oBIN_IX", kVanillaOptionsCategory, 401, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Standard Binomial Option Pricing model",
                  R, QV_ARG_CALLPUT QV_ARG_STYLE2 QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_NETCARRY QV_ARG_STEPS) {
  return BinomialImplied<QV_EXPORT(BIN_IX), ESolve::Strike>(
      Order(kSpot, kRiskFree, kCarry), CallPut, ExerciseStyle, OptionValue, ValueDate, MaturityDate, Spot, kNone,
      Volatility, RiskFree, NetCarry, Steps);
}

// ---- variable-timestep binomial ------------------------------------------------------------------

QV_FUNCTION_NAMED(BIN2_IS, "oBIN2_IS", kVanillaOptionsCategory, 402, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied spot value for the Binomial Option Pricing (variable timestep) model",
                  R, QV_ARG_CALLPUT QV_ARG_STYLE3 QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY
                     QV_ARG_EXERCISE QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_DIVIDENDS_LATTICE
                     QV_ARG_EXERCISEDATES QV_ARG_STEPS) {
  return VariableStepImplied<QV_EXPORT(BIN2_IS), ESolve::Spot>(
      Order(kRiskFree), CallPut, ExerciseStyle, OptionValue, ValueDate, MaturityDate, nullptr, Exercise, Volatility,
      RiskFree, Dividends, ExerciseDates, Steps);
}

QV_FUNCTION_NAMED(BIN2_IV, "oBIN2_IV", kVanillaOptionsCategory, 403, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied volatility for the Binomial Option Pricing (variable timestep) model",
                  R, QV_ARG_CALLPUT QV_ARG_STYLE3 QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_EXERCISE QV_ARG_RISKFREE QV_ARG_DIVIDENDS_LATTICE QV_ARG_EXERCISEDATES QV_ARG_STEPS) {
  return VariableStepImplied<QV_EXPORT(BIN2_IV), ESolve::Volatility>(
      Order(kRiskFree, kSpot), CallPut, ExerciseStyle, OptionValue, ValueDate, MaturityDate, Spot, Exercise, kNone,
      RiskFree, Dividends, ExerciseDates, Steps);
}

QV_FUNCTION_NAMED(BIN2_IX, "oBIN2_IX", kVanillaOptionsCategory, 404, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Binomial Option Pricing (variable timestep) model",
                  R, QV_ARG_CALLPUT QV_ARG_STYLE3 QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_DIVIDENDS_LATTICE QV_ARG_EXERCISEDATES
                     QV_ARG_STEPS) {
  return VariableStepImplied<QV_EXPORT(BIN2_IX), ESolve::Strike>(
      Order(kRiskFree, kSpot), CallPut, ExerciseStyle, OptionValue, ValueDate, MaturityDate, Spot, kNone, Volatility,
      RiskFree, Dividends, ExerciseDates, Steps);
}

// ---- Black (1976) --------------------------------------------------------------------------------

QV_FUNCTION_NAMED(BLACK_IV, "oBLACK_IV", kVanillaOptionsCategory, 405, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied volatility for the Black (1976) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_FORWARD
                     QV_ARG_EXERCISE QV_ARG_RISKFREE) {
  return BlackImplied<QV_EXPORT(BLACK_IV), ESolve::Volatility>(Order(kForward, kRiskFree), CallPut,
                                                                       OptionValue, ValueDate, MaturityDate, Forward,
                                                                       Exercise, kNone, RiskFree);
}

QV_FUNCTION_NAMED(BLACK_IF, "oBLACK_IF", kVanillaOptionsCategory, 406, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied forward price for the Black (1976) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE) {
  return BlackImplied<QV_EXPORT(BLACK_IF), ESolve::Spot>(Order(kRiskFree), CallPut, OptionValue, ValueDate,
                                                                 MaturityDate, nullptr, Exercise, Volatility,
                                                                 RiskFree);
}

QV_FUNCTION_NAMED(BLACK_IX, "oBLACK_IX", kVanillaOptionsCategory, 407, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Black (1976) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_FORWARD
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE) {
  return BlackImplied<QV_EXPORT(BLACK_IX), ESolve::Strike>(Order(kForward, kRiskFree), CallPut, OptionValue,
                                                                   ValueDate, MaturityDate, Forward, kNone,
                                                                   Volatility, RiskFree);
}

// ---- standard Black-Scholes ----------------------------------------------------------------------

QV_FUNCTION_NAMED(BS_IS, "oBS_IS", kVanillaOptionsCategory, 408, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied spot value for the Standard Black Scholes (1973) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE) {
  return ClosedFormImplied<QV_EXPORT(BS_IS), ESolve::Spot>(Order(kRiskFree, kRiskFreeAsRate), CallPut,
                                                                   OptionValue, ValueDate, MaturityDate, nullptr,
                                                                   Exercise, Volatility, RiskFree, RiskFree);
}

QV_FUNCTION_NAMED(BS_IV, "oBS_IV", kVanillaOptionsCategory, 409, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied volatility for the Standard Black Scholes (1973) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE
                     QV_ARG_RISKFREE) {
  return ClosedFormImplied<QV_EXPORT(BS_IV), ESolve::Volatility>(
      Order(kSpot, kRiskFree, kRiskFreeAsRate), CallPut, OptionValue, ValueDate, MaturityDate, Spot, Exercise, kNone,
      RiskFree, RiskFree);
}

QV_FUNCTION_NAMED(BS_IX, "oBS_IX", kVanillaOptionsCategory, 410, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Standard Black Scholes (1973) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE) {
  return ClosedFormImplied<QV_EXPORT(BS_IX), ESolve::Strike>(
      Order(kSpot, kRiskFree, kRiskFreeAsRate), CallPut, OptionValue, ValueDate, MaturityDate, Spot, kNone,
      Volatility, RiskFree, RiskFree);
}

// ---- Black-Scholes with discrete dividends (observed value read as a rate) -----------------------

QV_FUNCTION_NAMED(BSdd_IS, "oBSdd_IS", kVanillaOptionsCategory, 411, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied spot value for the Generalised Black Scholes (1973) (discrete "
                  "dividend) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED_RATE QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_DIVIDENDS_BSDD) {
  return ClosedFormImplied<QV_EXPORT(BSdd_IS), ESolve::Spot>(
      Order(kDividends, kRiskFree, kObserved), CallPut, OptionValue, ValueDate, MaturityDate, nullptr, Exercise,
      Volatility, RiskFree, Dividends);
}

QV_FUNCTION_NAMED(BSdd_IV, "oBSdd_IV", kVanillaOptionsCategory, 412, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied volatility for the Generalised Black Scholes (1973) (discrete "
                  "dividend) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED_RATE QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_EXERCISE QV_ARG_RISKFREE QV_ARG_DIVIDENDS_BSDD) {
  return ClosedFormImplied<QV_EXPORT(BSdd_IV), ESolve::Volatility>(
      Order(kDividends, kRiskFree, kSpot, kObserved), CallPut, OptionValue, ValueDate, MaturityDate, Spot, Exercise,
      kNone, RiskFree, Dividends);
}

QV_FUNCTION_NAMED(BSdd_IX, "oBSdd_IX", kVanillaOptionsCategory, 428, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Generalised Black Scholes (1973) (discrete "
                  "dividend) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED_RATE QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_DIVIDENDS_BSDD) {
  return ClosedFormImplied<QV_EXPORT(BSdd_IX), ESolve::Strike>(
      Order(kDividends, kRiskFree, kSpot, kObserved), CallPut, OptionValue, ValueDate, MaturityDate, Spot, kNone,
      Volatility, RiskFree, Dividends);
}

// ---- warrants ------------------------------------------------------------------------------------

QV_FUNCTION_NAMED(BSw_IS, "oBSw_IS", kVanillaOptionsCategory, 414, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied spot value for the Generalised Black Scholes (1973) (warrant) model",
                  R, QV_ARG_OBSERVED_WARRANT QV_ARG_VALUEDATE QV_ARG_WARRANT_MATURITY QV_ARG_WARRANT_EXERCISE
                     QV_ARG_STDDEV QV_ARG_RISKFREE QV_ARG_SHARES QV_ARG_WARRANTS QV_ARG_SHARES_PER_WARRANT
                     QV_ARG_DIVIDEND_SCHEDULE) {
  return WarrantImplied<QV_EXPORT(BSw_IS), ESolve::Spot>(Order(kRiskFree), WarrantPrice, ValueDate,
                                                                 MaturityDate, nullptr, Exercise, StdDev, RiskFree,
                                                                 OutstandingShares, Warrants, SharesPerWarrant,
                                                                 DividendSchedule);
}

// The entry is BSw_IV; the module's export is BSw_Isd (the standard deviation solved).
QV_FUNCTION_NAMED(BSw_IV, "oBSw_IV", kVanillaOptionsCategory, 415, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied standard deviation for the Generalised Black Scholes (1973) (warrant) "
                  "model",
                  R, QV_ARG_OBSERVED_WARRANT QV_ARG_VALUEDATE QV_ARG_WARRANT_MATURITY QV_ARG_WARRANT_SPOT
                     QV_ARG_WARRANT_EXERCISE QV_ARG_RISKFREE QV_ARG_SHARES QV_ARG_WARRANTS
                     QV_ARG_SHARES_PER_WARRANT QV_ARG_DIVIDEND_SCHEDULE) {
  return WarrantImplied<QV_EXPORT(BSw_Isd), ESolve::Volatility>(
      Order(kSpot, kRiskFree), WarrantPrice, ValueDate, MaturityDate, Spot, Exercise, kNone, RiskFree,
      OutstandingShares, Warrants, SharesPerWarrant, DividendSchedule);
}

QV_FUNCTION_NAMED(BSw_IX, "oBSw_IX", kVanillaOptionsCategory, 416, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Generalised Black Scholes (1973) (warrant) model",
                  R, QV_ARG_OBSERVED_WARRANT QV_ARG_VALUEDATE QV_ARG_WARRANT_MATURITY QV_ARG_WARRANT_SPOT
                     QV_ARG_STDDEV QV_ARG_RISKFREE QV_ARG_SHARES QV_ARG_WARRANTS QV_ARG_SHARES_PER_WARRANT
                     QV_ARG_DIVIDEND_SCHEDULE) {
  return WarrantImplied<QV_EXPORT(BSw_IX), ESolve::Strike>(
      Order(kSpot, kRiskFree), WarrantPrice, ValueDate, MaturityDate, Spot, kNone, StdDev, RiskFree,
      OutstandingShares, Warrants, SharesPerWarrant, DividendSchedule);
}

// ---- Garman-Kohlhagen ----------------------------------------------------------------------------

QV_FUNCTION_NAMED(GK_IS, "oGK_IS", kVanillaOptionsCategory, 417, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied spot value for the Garman-Kohlhagen (1983) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE_D QV_ARG_RISKFREE_F) {
  return ClosedFormImplied<QV_EXPORT(GK_IS), ESolve::Spot>(
      Order(kDomesticRiskFree, kForeignRiskFree), CallPut, OptionValue, ValueDate, MaturityDate, nullptr, Exercise,
      Volatility, RiskFree_D, RiskFree_F);
}

QV_FUNCTION_NAMED(GK_IV, "oGK_IV", kVanillaOptionsCategory, 418, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied volatility for the Garman-Kohlhagen (1983) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_FX_SPOT
                     QV_ARG_EXERCISE QV_ARG_RISKFREE_D QV_ARG_RISKFREE_F) {
  return ClosedFormImplied<QV_EXPORT(GK_IV), ESolve::Volatility>(
      Order(kSpot, kDomesticRiskFree, kForeignRiskFree), CallPut, OptionValue, ValueDate, MaturityDate, Spot, Exercise, kNone,
      RiskFree_D, RiskFree_F);
}

QV_FUNCTION_NAMED(GK_IX, "oGK_IX", kVanillaOptionsCategory, 419, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Garman-Kohlhagen (1983) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_FX_SPOT
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE_D QV_ARG_RISKFREE_F) {
  return ClosedFormImplied<QV_EXPORT(GK_IX), ESolve::Strike>(
      Order(kSpot, kDomesticRiskFree, kForeignRiskFree), CallPut, OptionValue, ValueDate, MaturityDate, Spot, kNone,
      Volatility, RiskFree_D, RiskFree_F);
}

// ---- generalised Black-Scholes (observed value read as a rate) -----------------------------------

QV_FUNCTION_NAMED(GBS_IS, "oGBS_IS", kVanillaOptionsCategory, 420, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied spot value for the Generalised Black-Scholes (1973) model",
                  R, QV_ARG_CALLPUT
                     (R, OptionValue, "- the value of the option")
                     QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_EXERCISE QV_ARG_VOLATILITY QV_ARG_RISKFREE
                     QV_ARG_NETCARRY) {
  return ClosedFormImplied<QV_EXPORT(GBS_IS), ESolve::Spot>(
      Order(kObserved, kCarry, kRiskFree), CallPut, OptionValue, ValueDate, MaturityDate, nullptr, Exercise,
      Volatility, RiskFree, NetCarry);
}

QV_FUNCTION_NAMED(GBS_IV, "oGBS_IV", kVanillaOptionsCategory, 421, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied volatility for the Generalised Black-Scholes (1973) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED_RATE QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_EXERCISE QV_ARG_RISKFREE QV_ARG_NETCARRY) {
  return ClosedFormImplied<QV_EXPORT(GBS_IV), ESolve::Volatility>(
      Order(kSpot, kObserved, kCarry, kRiskFree), CallPut, OptionValue, ValueDate, MaturityDate, Spot, Exercise,
      kNone, RiskFree, NetCarry);
}

QV_FUNCTION_NAMED(GBS_IX, "oGBS_IX", kVanillaOptionsCategory, 422, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Generalised Black-Scholes (1973) model",
                  R, QV_ARG_CALLPUT QV_ARG_OBSERVED_RATE QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_NETCARRY) {
  return ClosedFormImplied<QV_EXPORT(GBS_IX), ESolve::Strike>(
      Order(kSpot, kObserved, kCarry, kRiskFree), CallPut, OptionValue, ValueDate, MaturityDate, Spot, kNone,
      Volatility, RiskFree, NetCarry);
}

// ---- Roll-Geske-Whaley ---------------------------------------------------------------------------

QV_FUNCTION_NAMED(RGW_IS, "oRGW_IS", kVanillaOptionsCategory, 423, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied spot value for the Roll (1977), Geske (1979) and Whaley (1981) model",
                  R, QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_EXERCISE QV_ARG_VOLATILITY
                     QV_ARG_RISKFREE QV_ARG_DIVIDEND_DATE QV_ARG_DIVIDEND_AMOUNT) {
  return RollGeskeWhaleyImplied<QV_EXPORT(RGW_IS), ESolve::Spot>(Order(kRiskFree), OptionValue, ValueDate,
                                                                         MaturityDate, nullptr, Exercise, Volatility,
                                                                         RiskFree, DividendDate, DividendAmount);
}

QV_FUNCTION_NAMED(RGW_IV, "oRGW_IV", kVanillaOptionsCategory, 424, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied volatility for the Roll (1977), Geske (1979) and Whaley (1981) model",
                  R, QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE
                     QV_ARG_RISKFREE QV_ARG_DIVIDEND_DATE QV_ARG_DIVIDEND_AMOUNT) {
  return RollGeskeWhaleyImplied<QV_EXPORT(RGW_IV), ESolve::Volatility>(
      Order(kRiskFree, kSpot), OptionValue, ValueDate, MaturityDate, Spot, Exercise, kNone, RiskFree, DividendDate,
      DividendAmount);
}

QV_FUNCTION_NAMED(RGW_IX, "oRGW_IX", kVanillaOptionsCategory, 425, kVanillaOptionsBit, kNeedsNothing,
                  "Computes the implied strike price for the Roll (1977), Geske (1979) and Whaley (1981) model",
                  R, QV_ARG_OBSERVED QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_VOLATILITY
                     QV_ARG_RISKFREE QV_ARG_DIVIDEND_DATE QV_ARG_DIVIDEND_AMOUNT) {
  return RollGeskeWhaleyImplied<QV_EXPORT(RGW_IX), ESolve::Strike>(
      Order(kRiskFree, kSpot), OptionValue, ValueDate, MaturityDate, Spot, kNone, Volatility, RiskFree, DividendDate,
      DividendAmount);
}
