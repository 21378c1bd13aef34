// The vanilla option price functions: value and greeks of a European, American or
// Bermudan option (or a warrant) from one model of the "Vanilla Options" module. Each
// entry bears its export's name; the five closed forms whose exports share one shape
// share one body, the lattice, Black, Roll-Geske-Whaley and warrant members have their
// own. Dates go to the module as given; rate arguments are read on the valuation date.
#include <type_traits>
#include <vector>

#include "VanillaFrontEnds.h"
#include "VanillaArguments.h"

using namespace quorvane;
using namespace quorvane::vanillafe;

namespace {

inline constexpr int32_t kWithPhi = qvmod::vanilla::kFiguresWithPhi;
inline constexpr int32_t kWithoutPhi = qvmod::vanilla::kFiguresWithoutPhi;

// ---- the closed forms: BS, GBS, GK, BSdd, BAW --------------------------------------------

// One export shape: call, dates, spot, exercise, volatility, riskfree, a second rate.
using ClosedFormFn = qvmod::vanilla::GBS_Fn;
static_assert(std::is_same<qvmod::vanilla::BS_Fn, ClosedFormFn>::value &&
                  std::is_same<qvmod::vanilla::GK_Fn, ClosedFormFn>::value &&
                  std::is_same<qvmod::vanilla::BSdd_Fn, ClosedFormFn>::value &&
                  std::is_same<qvmod::vanilla::BAW_Fn, ClosedFormFn>::value,
              "the closed-form price exports share one shape");

struct TClosedFormModel {
  int32_t figures;
  TReadingOrder order;
};

constexpr TClosedFormModel kBAWModel{kWithPhi, Order(kSpot, kCarry, kRiskFree)};
constexpr TClosedFormModel kGBSModel{kWithPhi, Order(kSpot, kCarry, kRiskFree)};
constexpr TClosedFormModel kGKModel{kWithPhi, Order(kSpot, kDomesticRiskFree, kForeignRiskFree)};
constexpr TClosedFormModel kBSddModel{kWithPhi, Order(kDividends, kRiskFree, kSpot)};
constexpr TClosedFormModel kBSModel{kWithoutPhi, Order(kSpot, kRiskFree, kRiskFreeAsRate)};

template <class Export>
XLOPER* ClosedFormPrice(const TClosedFormModel& model, int32_t callPut, double valueDate, double maturityDate,
                        XLOPER* spot, double exercise, double volatility, XLOPER* riskFree, XLOPER* second,
                        int32_t outputFlag) noexcept {
  return PriceBody(model.figures, outputFlag, [&](CWorksheetCall& call, double* figures) {
    RequireLifeDates(valueDate, maturityDate);
    const TRateArguments rates = ReadRates(model.order, valueDate, {spot, riskFree, second});
    call.Invoke<Export>(IsCall(callPut), valueDate, maturityDate, rates.spot, exercise, volatility, rates.riskFree,
                        rates.second, kFixedOne, outputFlag, figures, call.ErrorText());
  });
}

}  // namespace

// The arguments of the two models priced on a spot and a net cost of carry.
#define QV_CARRY_PRICE_ARGUMENTS                                                                 \
  QV_ARG_CALLPUT QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE QV_ARG_VOLATILITY \
      QV_ARG_RISKFREE QV_ARG_NETCARRY QV_ARG_FLAG7

QV_FUNCTION_NAMED(BAW, "oBAW", kVanillaOptionsCategory, 386, kVanillaOptionsBit, kNeedsNothing,
                  "Barone-Adesi and Whaley (1987) analytic approximation for American options on stocks, stock "
                  "indices, currencies and futures",
                  R, QV_CARRY_PRICE_ARGUMENTS) {
  return ClosedFormPrice<QV_EXPORT(BAW)>(kBAWModel, QV_FORWARD_ARGUMENTS(QV_CARRY_PRICE_ARGUMENTS));
}

QV_FUNCTION_NAMED(GBS, "oGBS", kVanillaOptionsCategory, 387, kVanillaOptionsBit, kNeedsNothing,
                  "Generalised Black-Scholes (1973) model with a holding cost adjustment suitable for European "
                  "options on stock indices, currencies, commodities and futures",
                  R, QV_CARRY_PRICE_ARGUMENTS) {
  return ClosedFormPrice<QV_EXPORT(GBS)>(kGBSModel, QV_FORWARD_ARGUMENTS(QV_CARRY_PRICE_ARGUMENTS));
}

QV_FUNCTION_NAMED(GK, "oGK", kVanillaOptionsCategory, 388, kVanillaOptionsBit, kNeedsNothing,
                  "Garman-Kohlhagen (1983) model suitable for European options on foreign exchange",
                  R, QV_ARG_CALLPUT QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_FX_SPOT QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE_D QV_ARG_RISKFREE_F QV_ARG_FLAG7) {
  return ClosedFormPrice<QV_EXPORT(GK)>(kGKModel, CallPut, ValueDate, MaturityDate, Spot, Exercise,
                                                Volatility, RiskFree_D, RiskFree_F, OutputFlag);
}

QV_FUNCTION_NAMED(BSdd, "oBSdd", kVanillaOptionsCategory, 389, kVanillaOptionsBit, kNeedsNothing,
                  "Generalised Black Scholes (1973) model with ability to incorporate discrete dividends.  "
                  "Suitable for European options on dividend paying stocks",
                  R, QV_ARG_CALLPUT QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_DIVIDENDS_BSDD QV_ARG_FLAG7) {
  return ClosedFormPrice<QV_EXPORT(BSdd)>(kBSddModel, CallPut, ValueDate, MaturityDate, Spot, Exercise,
                                                  Volatility, RiskFree, Dividends, OutputFlag);
}

QV_FUNCTION_NAMED(BS, "oBS", kVanillaOptionsCategory, 390, kVanillaOptionsBit, kNeedsNothing,
                  "Standard Black-Scholes (1973) model for European options on an asset with no intermediate "
                  "cashflows",
                  R, QV_ARG_CALLPUT QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_FLAG6) {
  // The riskfree rate is passed twice, the one object read from it in both places: the
  // discounting and, in the carry's place, the carry b = r.
  return ClosedFormPrice<QV_EXPORT(BS)>(kBSModel, CallPut, ValueDate, MaturityDate, Spot, Exercise,
                                                Volatility, RiskFree, RiskFree, OutputFlag);
}

// ---- Black (1976) ----------------------------------------------------------------------------

QV_FUNCTION_NAMED(BLACK, "oBLACK", kVanillaOptionsCategory, 391, kVanillaOptionsBit, kNeedsNothing,
                  "Black (1976) model for options on futures contracts",
                  R, QV_ARG_CALLPUT QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_FORWARD QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_FLAG6) {
  return PriceBody(kWithoutPhi, OutputFlag, [&](CWorksheetCall& call, double* figures) {
    RequireLifeDates(ValueDate, MaturityDate);
    const TRateArguments rates = ReadRates(Order(kForward, kRiskFree), ValueDate, {Forward, RiskFree});
    call.Invoke<QV_EXPORT(BLACK)>(IsCall(CallPut), ValueDate, MaturityDate, rates.spot, Exercise, Volatility,
                                          rates.riskFree, kFixedOne, OutputFlag, figures, call.ErrorText());
  });
}

// ---- lattices --------------------------------------------------------------------------------

QV_FUNCTION_NAMED(BIN, "oBIN", kVanillaOptionsCategory, 392, kVanillaOptionsBit, kNeedsNothing,
                  "Standard binomial option pricing model, constructed using a log-transofrmed version of Cox, "
                  "Ross and Rubinstein (1979).  Suitable for American options on stocks, stock indices, "
                  "currencies and futures",
                  R, QV_ARG_CALLPUT QV_ARG_STYLE2 QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_NETCARRY QV_ARG_STEPS QV_ARG_FLAG6) {
  return PriceBody(kWithoutPhi, OutputFlag, [&](CWorksheetCall& call, double* figures) {
    RequireLifeDates(ValueDate, MaturityDate);
    const int32_t lattice = CapStepsInWizard(call, Steps, kBinomialStepsInWizard);
    const TRateArguments rates = ReadRates(Order(kSpot, kRiskFree, kCarry), ValueDate, {Spot, RiskFree, NetCarry});
    CheckSteps(lattice);
    call.Invoke<QV_EXPORT(BIN)>(IsCall(CallPut), ExerciseStyle, ValueDate, MaturityDate, rates.spot,
                                        Exercise, Volatility, rates.riskFree, rates.second, lattice, kFixedOne,
                                        OutputFlag, figures, call.ErrorText());
  });
}

QV_FUNCTION_NAMED(BIN2, "oBIN2", kVanillaOptionsCategory, 393, kVanillaOptionsBit, kNeedsNothing,
                  "Binomial option pricing model constructed with variable timesteps.  Suitable for all "
                  "Bermudan options and American options with discrete or continuous dividends",
                  R, QV_ARG_CALLPUT QV_ARG_STYLE3 QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE
                     QV_ARG_VOLATILITY QV_ARG_RISKFREE QV_ARG_DIVIDENDS_LATTICE QV_ARG_EXERCISEDATES
                     QV_ARG_STEPS QV_ARG_FLAG_SEE_HELP) {
  return PriceBody(kWithoutPhi, OutputFlag, [&](CWorksheetCall& call, double* figures) {
    RequireLifeDates(ValueDate, MaturityDate);
    const int32_t lattice = CapStepsInWizard(call, Steps, kBinomialStepsInWizard);
    const TRateArguments paid = ReadRates(Order(kDividends), ValueDate, {nullptr, nullptr, Dividends});
    const RatePtr dates = ReadBermudanDates(ExerciseStyle, ExerciseDates, ValueDate);
    const TRateArguments rates = ReadRates(Order(kSpot, kRiskFree), ValueDate, {Spot, RiskFree});
    CheckSteps(lattice);
    call.Invoke<QV_EXPORT(BIN2)>(IsCall(CallPut), ExerciseStyle, ValueDate, MaturityDate, rates.spot,
                                         Exercise, Volatility, rates.riskFree, paid.second, dates, lattice,
                                         kFixedOne, OutputFlag, figures, call.ErrorText());
  });
}

// ---- Roll-Geske-Whaley -----------------------------------------------------------------------

QV_FUNCTION_NAMED(RGW, "oRGW", kVanillaOptionsCategory, 394, kVanillaOptionsBit, kNeedsNothing,
                  "The Roll (1977), Geske (1979) and Whaley (1981) model for American call options on a stock "
                  "paying a single dividend",
                  R, QV_ARG_VALUEDATE QV_ARG_MATURITY QV_ARG_SPOT QV_ARG_EXERCISE QV_ARG_VOLATILITY
                     QV_ARG_RISKFREE QV_ARG_DIVIDEND_DATE QV_ARG_DIVIDEND_AMOUNT QV_ARG_FLAG7) {
  return PriceBody(kWithPhi, OutputFlag, [&](CWorksheetCall& call, double* figures) {
    RequireLifeDates(ValueDate, MaturityDate);
    const TRateArguments rates = ReadRates(Order(kRiskFree, kSpot), ValueDate, {Spot, RiskFree});
    call.Invoke<QV_EXPORT(RGW)>(ValueDate, MaturityDate, rates.spot, Exercise, Volatility, rates.riskFree,
                                        DividendDate, DividendAmount, kFixedOne, OutputFlag, figures,
                                        call.ErrorText());
  });
}

// ---- warrants --------------------------------------------------------------------------------

QV_FUNCTION_NAMED(BSw, "oBSw", kVanillaOptionsCategory, 395, kVanillaOptionsBit, kNeedsNothing,
                  "Generalised Black-Scholes (1973) model for valuing warrants, incorporating an adjustment "
                  "for dilution",
                  R, QV_ARG_VALUEDATE QV_ARG_WARRANT_MATURITY QV_ARG_WARRANT_SPOT QV_ARG_WARRANT_EXERCISE
                     QV_ARG_STDDEV QV_ARG_RISKFREE QV_ARG_SHARES QV_ARG_WARRANTS QV_ARG_SHARES_PER_WARRANT
                     QV_ARG_DIVIDEND_SCHEDULE QV_ARG_FLAG7) {
  return WorksheetBody(kVanillaFamily, [&](CWorksheetCall& call) {
    RequireLifeDates(ValueDate, MaturityDate);
    const TRateArguments rates = ReadRates(Order(kSpot, kRiskFree), ValueDate, {Spot, RiskFree});
    const qvmod::vanilla::RateCurvePtr dividends = ReadWarrantDividends(DividendSchedule, ValueDate);
    // The module fills the vector with the figures to show, whatever the flag.
    std::vector<double> figures;
    call.Invoke<QV_EXPORT(BSw)>(ValueDate, MaturityDate, rates.spot, Exercise, StdDev, rates.riskFree,
                                        OutstandingShares, Warrants, SharesPerWarrant, dividends, kFixedOne,
                                        OutputFlag, &figures, call.ErrorText());
    ShowFigureVector(call, figures);
  });
}
