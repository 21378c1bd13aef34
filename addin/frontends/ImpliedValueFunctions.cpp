// The implied spot, volatility, strike and forward functions: one input of a vanilla
// model solved back from an observed option or warrant value. Each takes its price
// twin's arguments with the observed value in place of the solved one and no output
// flag; the module writes two results (the solved input, then the model's value at it),
// shown as a column. The three members of a model share one body: they differ only in
// the place of the observed value, the reading order and the export.
#include <tuple>
#include <type_traits>

#include "VanillaFrontEnds.h"
#include "VanillaHelps.h"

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

QV_FUNCTION_ROW(BAW_IS, "oBAW_IS", "RJBBBBBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Exercise,Volatility,RiskFree,NetCarry", kCategoryVanilla,
                "Computes the implied spot value for the Barone-Adesi and Whaley (1987) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_EXERCISE
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE QV_HELP_NETCARRY,
                396, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BAW_IS(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                  double exercise, double volatility, XLOPER* riskFree, XLOPER* netCarry) {
  return ClosedFormImplied<QV_EXPORT(BAW_IS), ESolve::Spot>(Order(kCarry, kRiskFree), callPut, optionValue,
                                                                    valueDate, maturityDate, nullptr, exercise,
                                                                    volatility, riskFree, netCarry);
}

QV_FUNCTION_ROW(BAW_IV, "oBAW_IV", "RJBBBRBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Exercise,RiskFree,NetCarry", kCategoryVanilla,
                "Computes the implied volatility for the Barone-Adesi and Whaley (1987) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE
                    QV_HELP_RISKFREE QV_HELP_NETCARRY,
                397, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BAW_IV(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                  XLOPER* spot, double exercise, XLOPER* riskFree, XLOPER* netCarry) {
  return ClosedFormImplied<QV_EXPORT(BAW_IV), ESolve::Volatility>(
      Order(kSpot, kCarry, kRiskFree), callPut, optionValue, valueDate, maturityDate, spot, exercise, kNone,
      riskFree, netCarry);
}

QV_FUNCTION_ROW(BAW_IX, "oBAW_IX", "RJBBBRBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Volatility,RiskFree,NetCarry", kCategoryVanilla,
                "Computes the implied strike price for the Barone-Adesi and Whaley (1987) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE QV_HELP_NETCARRY,
                398, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BAW_IX(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                  XLOPER* spot, double volatility, XLOPER* riskFree, XLOPER* netCarry) {
  return ClosedFormImplied<QV_EXPORT(BAW_IX), ESolve::Strike>(Order(kSpot, kCarry, kRiskFree), callPut,
                                                                      optionValue, valueDate, maturityDate, spot,
                                                                      kNone, volatility, riskFree, netCarry);
}

// ---- standard binomial ---------------------------------------------------------------------------

QV_FUNCTION_ROW(BIN_IS, "oBIN_IS", "RJJBBBBBRRJ",
                "CallPut,ExerciseStyle,OptionValue,ValueDate,MaturityDate,Exercise,Volatility,RiskFree,NetCarry,"
                "Steps",
                kCategoryVanilla, "Computes the implied spot value for the Standard Binomial Option Pricing model",
                QV_HELP_CALLPUT QV_HELP_STYLE2 QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_EXERCISE
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE QV_HELP_NETCARRY QV_HELP_STEPS,
                399, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BIN_IS(int32_t callPut, int32_t exerciseStyle, double optionValue, double valueDate,
                                  double maturityDate, double exercise, double volatility, XLOPER* riskFree,
                                  XLOPER* netCarry, int32_t steps) {
  return BinomialImplied<QV_EXPORT(BIN_IS), ESolve::Spot>(Order(kRiskFree, kCarry), callPut, exerciseStyle,
                                                                  optionValue, valueDate, maturityDate, nullptr,
                                                                  exercise, volatility, riskFree, netCarry, steps);
}

QV_FUNCTION_ROW(BIN_IV, "oBIN_IV", "RJJBBBRBRRJ",
                "CallPut,ExerciseStyle,OptionValue,ValueDate,MaturityDate,Spot,Exercise,RiskFree,NetCarry,Steps",
                kCategoryVanilla, "Computes the implied volatility for the Standard Binomial Option Pricing model",
                QV_HELP_CALLPUT QV_HELP_STYLE2 QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT
                    QV_HELP_EXERCISE QV_HELP_RISKFREE QV_HELP_NETCARRY QV_HELP_STEPS,
                400, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BIN_IV(int32_t callPut, int32_t exerciseStyle, double optionValue, double valueDate,
                                  double maturityDate, XLOPER* spot, double exercise, XLOPER* riskFree,
                                  XLOPER* netCarry, int32_t steps) {
  return BinomialImplied<QV_EXPORT(BIN_IV), ESolve::Volatility>(
      Order(kSpot, kRiskFree, kCarry), callPut, exerciseStyle, optionValue, valueDate, maturityDate, spot, exercise,
      kNone, riskFree, netCarry, steps);
}

QV_FUNCTION_ROW(BIN_IX, "oBIN_IX", "RJJBBBRBRRJ",
                "CallPut,ExerciseStyle,OptionValue,ValueDate,MaturityDate,Spot,Volatility,RiskFree,NetCarry,Steps",
                kCategoryVanilla, "Computes the implied strike price for the Standard Binomial Option Pricing model",
                QV_HELP_CALLPUT QV_HELP_STYLE2 QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE QV_HELP_NETCARRY QV_HELP_STEPS,
                401, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BIN_IX(int32_t callPut, int32_t exerciseStyle, double optionValue, double valueDate,
                                  double maturityDate, XLOPER* spot, double volatility, XLOPER* riskFree,
                                  XLOPER* netCarry, int32_t steps) {
  return BinomialImplied<QV_EXPORT(BIN_IX), ESolve::Strike>(
      Order(kSpot, kRiskFree, kCarry), callPut, exerciseStyle, optionValue, valueDate, maturityDate, spot, kNone,
      volatility, riskFree, netCarry, steps);
}

// ---- variable-timestep binomial ------------------------------------------------------------------

QV_FUNCTION_ROW(BIN2_IS, "oBIN2_IS", "RJJBBBBBRRRJ",
                "CallPut,ExerciseStyle,OptionValue,ValueDate,MaturityDate,Exercise,Volatility,RiskFree,Dividends,"
                "ExerciseDates,Steps",
                kCategoryVanilla,
                "Computes the implied spot value for the Binomial Option Pricing (variable timestep) model",
                QV_HELP_CALLPUT QV_HELP_STYLE3 QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_EXERCISE
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE QV_HELP_DIVIDENDS_LATTICE QV_HELP_EXERCISEDATES
                        QV_HELP_STEPS,
                402, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BIN2_IS(int32_t callPut, int32_t exerciseStyle, double optionValue, double valueDate,
                                   double maturityDate, double exercise, double volatility, XLOPER* riskFree,
                                   XLOPER* dividends, XLOPER* exerciseDates, int32_t steps) {
  return VariableStepImplied<QV_EXPORT(BIN2_IS), ESolve::Spot>(
      Order(kRiskFree), callPut, exerciseStyle, optionValue, valueDate, maturityDate, nullptr, exercise, volatility,
      riskFree, dividends, exerciseDates, steps);
}

QV_FUNCTION_ROW(BIN2_IV, "oBIN2_IV", "RJJBBBRBRRRJ",
                "CallPut,ExerciseStyle,OptionValue,ValueDate,MaturityDate,Spot,Exercise,RiskFree,Dividends,"
                "ExerciseDates,Steps",
                kCategoryVanilla,
                "Computes the implied volatility for the Binomial Option Pricing (variable timestep) model",
                QV_HELP_CALLPUT QV_HELP_STYLE3 QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT
                    QV_HELP_EXERCISE QV_HELP_RISKFREE QV_HELP_DIVIDENDS_LATTICE QV_HELP_EXERCISEDATES
                        QV_HELP_STEPS,
                403, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BIN2_IV(int32_t callPut, int32_t exerciseStyle, double optionValue, double valueDate,
                                   double maturityDate, XLOPER* spot, double exercise, XLOPER* riskFree,
                                   XLOPER* dividends, XLOPER* exerciseDates, int32_t steps) {
  return VariableStepImplied<QV_EXPORT(BIN2_IV), ESolve::Volatility>(
      Order(kRiskFree, kSpot), callPut, exerciseStyle, optionValue, valueDate, maturityDate, spot, exercise, kNone,
      riskFree, dividends, exerciseDates, steps);
}

QV_FUNCTION_ROW(BIN2_IX, "oBIN2_IX", "RJJBBBRBRRRJ",
                "CallPut,ExerciseStyle,OptionValue,ValueDate,MaturityDate,Spot,Volatility,RiskFree,Dividends,"
                "ExerciseDates,Steps",
                kCategoryVanilla,
                "Computes the implied strike price for the Binomial Option Pricing (variable timestep) model",
                QV_HELP_CALLPUT QV_HELP_STYLE3 QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE QV_HELP_DIVIDENDS_LATTICE QV_HELP_EXERCISEDATES
                        QV_HELP_STEPS,
                404, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BIN2_IX(int32_t callPut, int32_t exerciseStyle, double optionValue, double valueDate,
                                   double maturityDate, XLOPER* spot, double volatility, XLOPER* riskFree,
                                   XLOPER* dividends, XLOPER* exerciseDates, int32_t steps) {
  return VariableStepImplied<QV_EXPORT(BIN2_IX), ESolve::Strike>(
      Order(kRiskFree, kSpot), callPut, exerciseStyle, optionValue, valueDate, maturityDate, spot, kNone, volatility,
      riskFree, dividends, exerciseDates, steps);
}

// ---- Black (1976) --------------------------------------------------------------------------------

QV_FUNCTION_ROW(BLACK_IV, "oBLACK_IV", "RJBBBRBR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Forward,Exercise,RiskFree", kCategoryVanilla,
                "Computes the implied volatility for the Black (1976) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_FORWARD QV_HELP_EXERCISE
                    QV_HELP_RISKFREE,
                405, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BLACK_IV(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                    XLOPER* forward, double exercise, XLOPER* riskFree) {
  return BlackImplied<QV_EXPORT(BLACK_IV), ESolve::Volatility>(Order(kSpot, kRiskFree), callPut,
                                                                       optionValue, valueDate, maturityDate, forward,
                                                                       exercise, kNone, riskFree);
}

QV_FUNCTION_ROW(BLACK_IF, "oBLACK_IF", "RJBBBBBR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Exercise,Volatility,RiskFree", kCategoryVanilla,
                "Computes the implied forward price for the Black (1976) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_EXERCISE
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE,
                406, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BLACK_IF(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                    double exercise, double volatility, XLOPER* riskFree) {
  return BlackImplied<QV_EXPORT(BLACK_IF), ESolve::Spot>(Order(kRiskFree), callPut, optionValue, valueDate,
                                                                 maturityDate, nullptr, exercise, volatility,
                                                                 riskFree);
}

QV_FUNCTION_ROW(BLACK_IX, "oBLACK_IX", "RJBBBRBR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Forward,Volatility,RiskFree", kCategoryVanilla,
                "Computes the implied strike price for the Black (1976) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_FORWARD
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE,
                407, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BLACK_IX(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                    XLOPER* forward, double volatility, XLOPER* riskFree) {
  return BlackImplied<QV_EXPORT(BLACK_IX), ESolve::Strike>(Order(kSpot, kRiskFree), callPut, optionValue,
                                                                   valueDate, maturityDate, forward, kNone,
                                                                   volatility, riskFree);
}

// ---- standard Black-Scholes ----------------------------------------------------------------------

QV_FUNCTION_ROW(BS_IS, "oBS_IS", "RJBBBBBR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Exercise,Volatility,RiskFree", kCategoryVanilla,
                "Computes the implied spot value for the Standard Black Scholes (1973) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_EXERCISE
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE,
                408, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BS_IS(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                 double exercise, double volatility, XLOPER* riskFree) {
  return ClosedFormImplied<QV_EXPORT(BS_IS), ESolve::Spot>(Order(kRiskFree, kRiskFreeAsRate), callPut,
                                                                   optionValue, valueDate, maturityDate, nullptr,
                                                                   exercise, volatility, riskFree, riskFree);
}

QV_FUNCTION_ROW(BS_IV, "oBS_IV", "RJBBBRBR", "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Exercise,RiskFree",
                kCategoryVanilla, "Computes the implied volatility for the Standard Black Scholes (1973) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE
                    QV_HELP_RISKFREE,
                409, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BS_IV(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                 XLOPER* spot, double exercise, XLOPER* riskFree) {
  return ClosedFormImplied<QV_EXPORT(BS_IV), ESolve::Volatility>(
      Order(kSpot, kRiskFree, kRiskFreeAsRate), callPut, optionValue, valueDate, maturityDate, spot, exercise, kNone,
      riskFree, riskFree);
}

QV_FUNCTION_ROW(BS_IX, "oBS_IX", "RJBBBRBR", "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Volatility,RiskFree",
                kCategoryVanilla, "Computes the implied strike price for the Standard Black Scholes (1973) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE,
                410, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BS_IX(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                 XLOPER* spot, double volatility, XLOPER* riskFree) {
  return ClosedFormImplied<QV_EXPORT(BS_IX), ESolve::Strike>(
      Order(kSpot, kRiskFree, kRiskFreeAsRate), callPut, optionValue, valueDate, maturityDate, spot, kNone,
      volatility, riskFree, riskFree);
}

// ---- Black-Scholes with discrete dividends (observed value read as a rate) -----------------------

QV_FUNCTION_ROW(BSdd_IS, "oBSdd_IS", "RJRBBBBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Exercise,Volatility,RiskFree,Dividends", kCategoryVanilla,
                "Computes the implied spot value for the Generalised Black Scholes (1973) (discrete dividend) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_EXERCISE
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE QV_HELP_DIVIDENDS_BSDD,
                411, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BSdd_IS(int32_t callPut, XLOPER* optionValue, double valueDate, double maturityDate,
                                   double exercise, double volatility, XLOPER* riskFree, XLOPER* dividends) {
  return ClosedFormImplied<QV_EXPORT(BSdd_IS), ESolve::Spot>(
      Order(kDividends, kRiskFree, kObserved), callPut, optionValue, valueDate, maturityDate, nullptr, exercise,
      volatility, riskFree, dividends);
}

QV_FUNCTION_ROW(BSdd_IV, "oBSdd_IV", "RJRBBRBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Exercise,RiskFree,Dividends", kCategoryVanilla,
                "Computes the implied volatility for the Generalised Black Scholes (1973) (discrete dividend) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE
                    QV_HELP_RISKFREE QV_HELP_DIVIDENDS_BSDD,
                412, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BSdd_IV(int32_t callPut, XLOPER* optionValue, double valueDate, double maturityDate,
                                   XLOPER* spot, double exercise, XLOPER* riskFree, XLOPER* dividends) {
  return ClosedFormImplied<QV_EXPORT(BSdd_IV), ESolve::Volatility>(
      Order(kDividends, kRiskFree, kSpot, kObserved), callPut, optionValue, valueDate, maturityDate, spot, exercise,
      kNone, riskFree, dividends);
}

QV_FUNCTION_ROW(BSdd_IX, "oBSdd_IX", "RJRBBRBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Volatility,RiskFree,Dividends", kCategoryVanilla,
                "Computes the implied strike price for the Generalised Black Scholes (1973) (discrete dividend) "
                "model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE QV_HELP_DIVIDENDS_BSDD,
                413, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BSdd_IX(int32_t callPut, XLOPER* optionValue, double valueDate, double maturityDate,
                                   XLOPER* spot, double volatility, XLOPER* riskFree, XLOPER* dividends) {
  return ClosedFormImplied<QV_EXPORT(BSdd_IX), ESolve::Strike>(
      Order(kDividends, kRiskFree, kSpot, kObserved), callPut, optionValue, valueDate, maturityDate, spot, kNone,
      volatility, riskFree, dividends);
}

// ---- warrants ------------------------------------------------------------------------------------

QV_FUNCTION_ROW(BSw_IS, "oBSw_IS", "RBBBBBRBBBR",
                "WarrantPrice,ValueDate,MaturityDate,Exercise,StdDev,RiskFree,OutstandingShares,Warrants,"
                "SharesPerWarrant,DividendSchedule",
                kCategoryVanilla,
                "Computes the implied spot value for the Generalised Black Scholes (1973) (warrant) model",
                QV_HELP_OBSERVED_WARRANT QV_HELP_VALUEDATE QV_HELP_WARRANT_MATURITY QV_HELP_WARRANT_EXERCISE
                    QV_HELP_STDDEV QV_HELP_RISKFREE QV_HELP_SHARES QV_HELP_WARRANTS QV_HELP_SHARES_PER_WARRANT
                        QV_HELP_DIVIDEND_SCHEDULE,
                414, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BSw_IS(double warrantPrice, double valueDate, double maturityDate, double exercise,
                                  double stdDev, XLOPER* riskFree, double outstandingShares, double warrants,
                                  double sharesPerWarrant, XLOPER* dividendSchedule) {
  return WarrantImplied<QV_EXPORT(BSw_IS), ESolve::Spot>(Order(kRiskFree), warrantPrice, valueDate,
                                                                 maturityDate, nullptr, exercise, stdDev, riskFree,
                                                                 outstandingShares, warrants, sharesPerWarrant,
                                                                 dividendSchedule);
}

// The entry is BSw_IV; the module's export is BSw_Isd (the standard deviation solved).
QV_FUNCTION_ROW(BSw_IV, "oBSw_IV", "RBBBRBRBBBR",
                "WarrantPrice,ValueDate,MaturityDate,Spot,Exercise,RiskFree,OutstandingShares,Warrants,"
                "SharesPerWarrant,DividendSchedule",
                kCategoryVanilla,
                "Computes the implied standard deviation for the Generalised Black Scholes (1973) (warrant) model",
                QV_HELP_OBSERVED_WARRANT QV_HELP_VALUEDATE QV_HELP_WARRANT_MATURITY QV_HELP_WARRANT_SPOT
                    QV_HELP_WARRANT_EXERCISE QV_HELP_RISKFREE QV_HELP_SHARES QV_HELP_WARRANTS
                        QV_HELP_SHARES_PER_WARRANT QV_HELP_DIVIDEND_SCHEDULE,
                415, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BSw_IV(double warrantPrice, double valueDate, double maturityDate, XLOPER* spot,
                                  double exercise, XLOPER* riskFree, double outstandingShares, double warrants,
                                  double sharesPerWarrant, XLOPER* dividendSchedule) {
  return WarrantImplied<QV_EXPORT(BSw_Isd), ESolve::Volatility>(
      Order(kSpot, kRiskFree), warrantPrice, valueDate, maturityDate, spot, exercise, kNone, riskFree,
      outstandingShares, warrants, sharesPerWarrant, dividendSchedule);
}

QV_FUNCTION_ROW(BSw_IX, "oBSw_IX", "RBBBRBRBBBR",
                "WarrantPrice,ValueDate,MaturityDate,Spot,StdDev,RiskFree,OutstandingShares,Warrants,"
                "SharesPerWarrant,DividendSchedule",
                kCategoryVanilla,
                "Computes the implied strike price for the Generalised Black Scholes (1973) (warrant) model",
                QV_HELP_OBSERVED_WARRANT QV_HELP_VALUEDATE QV_HELP_WARRANT_MATURITY QV_HELP_WARRANT_SPOT
                    QV_HELP_STDDEV QV_HELP_RISKFREE QV_HELP_SHARES QV_HELP_WARRANTS QV_HELP_SHARES_PER_WARRANT
                        QV_HELP_DIVIDEND_SCHEDULE,
                416, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BSw_IX(double warrantPrice, double valueDate, double maturityDate, XLOPER* spot,
                                  double stdDev, XLOPER* riskFree, double outstandingShares, double warrants,
                                  double sharesPerWarrant, XLOPER* dividendSchedule) {
  return WarrantImplied<QV_EXPORT(BSw_IX), ESolve::Strike>(
      Order(kSpot, kRiskFree), warrantPrice, valueDate, maturityDate, spot, kNone, stdDev, riskFree,
      outstandingShares, warrants, sharesPerWarrant, dividendSchedule);
}

// ---- Garman-Kohlhagen ----------------------------------------------------------------------------

QV_FUNCTION_ROW(GK_IS, "oGK_IS", "RJBBBBBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Exercise,Volatility,RiskFree_D,RiskFree_F",
                kCategoryVanilla, "Computes the implied spot value for the Garman-Kohlhagen (1983) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_EXERCISE
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE_D QV_HELP_RISKFREE_F,
                417, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* GK_IS(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                 double exercise, double volatility, XLOPER* riskFreeDomestic,
                                 XLOPER* riskFreeForeign) {
  return ClosedFormImplied<QV_EXPORT(GK_IS), ESolve::Spot>(
      Order(kRiskFree, kForeignRiskFree), callPut, optionValue, valueDate, maturityDate, nullptr, exercise,
      volatility, riskFreeDomestic, riskFreeForeign);
}

QV_FUNCTION_ROW(GK_IV, "oGK_IV", "RJBBBRBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Exercise,RiskFree_D,RiskFree_F", kCategoryVanilla,
                "Computes the implied volatility for the Garman-Kohlhagen (1983) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_FX_SPOT
                    QV_HELP_EXERCISE QV_HELP_RISKFREE_D QV_HELP_RISKFREE_F,
                418, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* GK_IV(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                 XLOPER* spot, double exercise, XLOPER* riskFreeDomestic, XLOPER* riskFreeForeign) {
  return ClosedFormImplied<QV_EXPORT(GK_IV), ESolve::Volatility>(
      Order(kSpot, kRiskFree, kForeignRiskFree), callPut, optionValue, valueDate, maturityDate, spot, exercise, kNone,
      riskFreeDomestic, riskFreeForeign);
}

QV_FUNCTION_ROW(GK_IX, "oGK_IX", "RJBBBRBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Volatility,RiskFree_D,RiskFree_F", kCategoryVanilla,
                "Computes the implied strike price for the Garman-Kohlhagen (1983) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_FX_SPOT
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE_D QV_HELP_RISKFREE_F,
                419, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* GK_IX(int32_t callPut, double optionValue, double valueDate, double maturityDate,
                                 XLOPER* spot, double volatility, XLOPER* riskFreeDomestic, XLOPER* riskFreeForeign) {
  return ClosedFormImplied<QV_EXPORT(GK_IX), ESolve::Strike>(
      Order(kSpot, kRiskFree, kForeignRiskFree), callPut, optionValue, valueDate, maturityDate, spot, kNone,
      volatility, riskFreeDomestic, riskFreeForeign);
}

// ---- generalised Black-Scholes (observed value read as a rate) -----------------------------------

QV_FUNCTION_ROW(GBS_IS, "oGBS_IS", "RJRBBBBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Exercise,Volatility,RiskFree,NetCarry", kCategoryVanilla,
                "Computes the implied spot value for the Generalised Black-Scholes (1973) model",
                QV_HELP_CALLPUT "- the value of the option\0" QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_EXERCISE
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE QV_HELP_NETCARRY,
                420, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* GBS_IS(int32_t callPut, XLOPER* optionValue, double valueDate, double maturityDate,
                                  double exercise, double volatility, XLOPER* riskFree, XLOPER* netCarry) {
  return ClosedFormImplied<QV_EXPORT(GBS_IS), ESolve::Spot>(
      Order(kObserved, kCarry, kRiskFree), callPut, optionValue, valueDate, maturityDate, nullptr, exercise,
      volatility, riskFree, netCarry);
}

QV_FUNCTION_ROW(GBS_IV, "oGBS_IV", "RJRBBRBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Exercise,RiskFree,NetCarry", kCategoryVanilla,
                "Computes the implied volatility for the Generalised Black-Scholes (1973) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE
                    QV_HELP_RISKFREE QV_HELP_NETCARRY,
                421, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* GBS_IV(int32_t callPut, XLOPER* optionValue, double valueDate, double maturityDate,
                                  XLOPER* spot, double exercise, XLOPER* riskFree, XLOPER* netCarry) {
  return ClosedFormImplied<QV_EXPORT(GBS_IV), ESolve::Volatility>(
      Order(kSpot, kObserved, kCarry, kRiskFree), callPut, optionValue, valueDate, maturityDate, spot, exercise,
      kNone, riskFree, netCarry);
}

QV_FUNCTION_ROW(GBS_IX, "oGBS_IX", "RJRBBRBRR",
                "CallPut,OptionValue,ValueDate,MaturityDate,Spot,Volatility,RiskFree,NetCarry", kCategoryVanilla,
                "Computes the implied strike price for the Generalised Black-Scholes (1973) model",
                QV_HELP_CALLPUT QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE QV_HELP_NETCARRY,
                422, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* GBS_IX(int32_t callPut, XLOPER* optionValue, double valueDate, double maturityDate,
                                  XLOPER* spot, double volatility, XLOPER* riskFree, XLOPER* netCarry) {
  return ClosedFormImplied<QV_EXPORT(GBS_IX), ESolve::Strike>(
      Order(kSpot, kObserved, kCarry, kRiskFree), callPut, optionValue, valueDate, maturityDate, spot, kNone,
      volatility, riskFree, netCarry);
}

// ---- Roll-Geske-Whaley ---------------------------------------------------------------------------

QV_FUNCTION_ROW(RGW_IS, "oRGW_IS", "RBBBBBRBB",
                "OptionValue,ValueDate,MaturityDate,Exercise,Volatility,RiskFree,DividendDate,DividendAmount",
                kCategoryVanilla,
                "Computes the implied spot value for the Roll (1977), Geske (1979) and Whaley (1981) model",
                QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_EXERCISE QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE QV_HELP_DIVIDEND_DATE QV_HELP_DIVIDEND_AMOUNT,
                423, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* RGW_IS(double optionValue, double valueDate, double maturityDate, double exercise,
                                  double volatility, XLOPER* riskFree, double dividendDate, double dividendAmount) {
  return RollGeskeWhaleyImplied<QV_EXPORT(RGW_IS), ESolve::Spot>(Order(kRiskFree), optionValue, valueDate,
                                                                         maturityDate, nullptr, exercise, volatility,
                                                                         riskFree, dividendDate, dividendAmount);
}

QV_FUNCTION_ROW(RGW_IV, "oRGW_IV", "RBBBRBRBB",
                "OptionValue,ValueDate,MaturityDate,Spot,Exercise,RiskFree,DividendDate,DividendAmount",
                kCategoryVanilla,
                "Computes the implied volatility for the Roll (1977), Geske (1979) and Whaley (1981) model",
                QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE QV_HELP_RISKFREE
                    QV_HELP_DIVIDEND_DATE QV_HELP_DIVIDEND_AMOUNT,
                424, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* RGW_IV(double optionValue, double valueDate, double maturityDate, XLOPER* spot,
                                  double exercise, XLOPER* riskFree, double dividendDate, double dividendAmount) {
  return RollGeskeWhaleyImplied<QV_EXPORT(RGW_IV), ESolve::Volatility>(
      Order(kRiskFree, kSpot), optionValue, valueDate, maturityDate, spot, exercise, kNone, riskFree, dividendDate,
      dividendAmount);
}

QV_FUNCTION_ROW(RGW_IX, "oRGW_IX", "RBBBRBRBB",
                "OptionValue,ValueDate,MaturityDate,Spot,Volatility,RiskFree,DividendDate,DividendAmount",
                kCategoryVanilla,
                "Computes the implied strike price for the Roll (1977), Geske (1979) and Whaley (1981) model",
                QV_HELP_OBSERVED QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_VOLATILITY QV_HELP_RISKFREE
                    QV_HELP_DIVIDEND_DATE QV_HELP_DIVIDEND_AMOUNT,
                425, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* RGW_IX(double optionValue, double valueDate, double maturityDate, XLOPER* spot,
                                  double volatility, XLOPER* riskFree, double dividendDate, double dividendAmount) {
  return RollGeskeWhaleyImplied<QV_EXPORT(RGW_IX), ESolve::Strike>(
      Order(kRiskFree, kSpot), optionValue, valueDate, maturityDate, spot, kNone, volatility, riskFree, dividendDate,
      dividendAmount);
}
