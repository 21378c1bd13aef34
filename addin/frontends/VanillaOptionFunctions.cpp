// The vanilla option price functions: value and greeks of a European, American or
// Bermudan option (or a warrant) from one model of the "Vanilla Options" module. Each
// entry bears its export's name; the five closed forms whose exports share one shape
// share one body, the lattice, Black, Roll-Geske-Whaley and warrant members have their
// own. Dates go to the module as given; rate arguments are read on the valuation date.
#include <type_traits>
#include <vector>

#include "VanillaFrontEnds.h"
#include "VanillaHelps.h"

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
constexpr TClosedFormModel kGKModel{kWithPhi, Order(kSpot, kRiskFree, kForeignRiskFree)};
constexpr TClosedFormModel kBSddModel{kWithPhi, Order(kDividends, kRiskFree, kSpot)};
constexpr TClosedFormModel kBSModel{kWithoutPhi, Order(kSpot, kRiskFree, kRiskFreeAsRate)};

template <class Export>
XLOPER* ClosedFormPrice(const TClosedFormModel& model, int32_t callPut, double valueDate, double maturityDate,
                        XLOPER* spot, double exercise, double volatility, XLOPER* riskFree, XLOPER* second,
                        int32_t outputFlag) noexcept {
  return PriceBody(model.figures, outputFlag, [&](CWorksheetCall& call, double* figures) {
    const TRateArguments rates = ReadRates(model.order, valueDate, {spot, riskFree, second});
    call.Invoke<Export>(IsCall(callPut), valueDate, maturityDate, rates.spot, exercise, volatility, rates.riskFree,
                        rates.second, kFixedOne, outputFlag, figures, call.ErrorText());
  });
}

}  // namespace

QV_FUNCTION_ROW(BAW, "oBAW", "RJBBRBBRRJ",
                "CallPut,ValueDate,MaturityDate,Spot,Exercise,Volatility,RiskFree,NetCarry,OutputFlag",
                kCategoryVanilla,
                "Barone-Adesi and Whaley (1987) analytic approximation for American options on stocks, stock "
                "indices, currencies and futures",
                QV_HELP_CALLPUT QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE QV_HELP_NETCARRY QV_HELP_FLAG7,
                386, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BAW(int32_t callPut, double valueDate, double maturityDate, XLOPER* spot, double exercise,
                               double volatility, XLOPER* riskFree, XLOPER* netCarry, int32_t outputFlag) {
  return ClosedFormPrice<QV_EXPORT(BAW)>(kBAWModel, callPut, valueDate, maturityDate, spot, exercise,
                                                 volatility, riskFree, netCarry, outputFlag);
}

QV_FUNCTION_ROW(GBS, "oGBS", "RJBBRBBRRJ",
                "CallPut,ValueDate,MaturityDate,Spot,Exercise,Volatility,RiskFree,NetCarry,OutputFlag",
                kCategoryVanilla,
                "Generalised Black-Scholes (1973) model with a holding cost adjustment suitable for European "
                "options on stock indices, currencies, commodities and futures",
                QV_HELP_CALLPUT QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE QV_HELP_NETCARRY QV_HELP_FLAG7,
                387, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* GBS(int32_t callPut, double valueDate, double maturityDate, XLOPER* spot, double exercise,
                               double volatility, XLOPER* riskFree, XLOPER* netCarry, int32_t outputFlag) {
  return ClosedFormPrice<QV_EXPORT(GBS)>(kGBSModel, callPut, valueDate, maturityDate, spot, exercise,
                                                 volatility, riskFree, netCarry, outputFlag);
}

QV_FUNCTION_ROW(GK, "oGK", "RJBBRBBRRJ",
                "CallPut,ValueDate,MaturityDate,Spot,Exercise,Volatility,RiskFree_D,RiskFree_F,OutputFlag",
                kCategoryVanilla, "Garman-Kohlhagen (1983) model suitable for European options on foreign exchange",
                QV_HELP_CALLPUT QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_FX_SPOT QV_HELP_EXERCISE QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE_D QV_HELP_RISKFREE_F QV_HELP_FLAG7,
                388, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* GK(int32_t callPut, double valueDate, double maturityDate, XLOPER* spot, double exercise,
                              double volatility, XLOPER* riskFreeDomestic, XLOPER* riskFreeForeign,
                              int32_t outputFlag) {
  return ClosedFormPrice<QV_EXPORT(GK)>(kGKModel, callPut, valueDate, maturityDate, spot, exercise,
                                                volatility, riskFreeDomestic, riskFreeForeign, outputFlag);
}

QV_FUNCTION_ROW(BSdd, "oBSdd", "RJBBRBBRRJ",
                "CallPut,ValueDate,MaturityDate,Spot,Exercise,Volatility,RiskFree,Dividends,OutputFlag",
                kCategoryVanilla,
                "Generalised Black Scholes (1973) model with ability to incorporate discrete dividends.  Suitable "
                "for European options on dividend paying stocks",
                QV_HELP_CALLPUT QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE QV_HELP_DIVIDENDS_BSDD QV_HELP_FLAG7,
                389, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BSdd(int32_t callPut, double valueDate, double maturityDate, XLOPER* spot,
                                double exercise, double volatility, XLOPER* riskFree, XLOPER* dividends,
                                int32_t outputFlag) {
  return ClosedFormPrice<QV_EXPORT(BSdd)>(kBSddModel, callPut, valueDate, maturityDate, spot, exercise,
                                                  volatility, riskFree, dividends, outputFlag);
}

QV_FUNCTION_ROW(BS, "oBS", "RJBBRBBRJ",
                "CallPut,ValueDate,MaturityDate,Spot,Exercise,Volatility,RiskFree,OutputFlag", kCategoryVanilla,
                "Standard Black-Scholes (1973) model for European options on an asset with no intermediate cashflows",
                QV_HELP_CALLPUT QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE QV_HELP_FLAG6,
                390, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BS(int32_t callPut, double valueDate, double maturityDate, XLOPER* spot, double exercise,
                              double volatility, XLOPER* riskFree, int32_t outputFlag) {
  // The riskfree rate is passed twice: as a zero curve and, in the carry's place, as a rate.
  return ClosedFormPrice<QV_EXPORT(BS)>(kBSModel, callPut, valueDate, maturityDate, spot, exercise,
                                                volatility, riskFree, riskFree, outputFlag);
}

// ---- Black (1976) ----------------------------------------------------------------------------

QV_FUNCTION_ROW(BLACK, "oBLACK", "RJBBRBBRJ",
                "CallPut,ValueDate,MaturityDate,Forward,Exercise,Volatility,RiskFree,OutputFlag", kCategoryVanilla,
                "Black (1976) model for options on futures contracts",
                QV_HELP_CALLPUT QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_FORWARD QV_HELP_EXERCISE QV_HELP_VOLATILITY
                    QV_HELP_RISKFREE QV_HELP_FLAG6,
                391, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BLACK(int32_t callPut, double valueDate, double maturityDate, XLOPER* forward,
                                 double exercise, double volatility, XLOPER* riskFree, int32_t outputFlag) {
  return PriceBody(kWithoutPhi, outputFlag, [&](CWorksheetCall& call, double* figures) {
    const TRateArguments rates = ReadRates(Order(kSpot, kRiskFree), valueDate, {forward, riskFree});
    call.Invoke<QV_EXPORT(BLACK)>(IsCall(callPut), valueDate, maturityDate, rates.spot, exercise, volatility,
                                          rates.riskFree, kFixedOne, outputFlag, figures, call.ErrorText());
  });
}

// ---- lattices --------------------------------------------------------------------------------

QV_FUNCTION_ROW(BIN, "oBIN", "RJJBBRBBRRJJ",
                "CallPut,ExerciseStyle,ValueDate,MaturityDate,Spot,Exercise,Volatility,RiskFree,NetCarry,Steps,"
                "OutputFlag",
                kCategoryVanilla,
                "Standard binomial option pricing model, constructed using a log-transofrmed version of Cox, Ross "
                "and Rubinstein (1979).  Suitable for American options on stocks, stock indices, currencies and "
                "futures",
                QV_HELP_CALLPUT QV_HELP_STYLE2 QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT
                    QV_HELP_EXERCISE QV_HELP_VOLATILITY QV_HELP_RISKFREE QV_HELP_NETCARRY QV_HELP_STEPS
                        QV_HELP_FLAG6,
                392, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BIN(int32_t callPut, int32_t exerciseStyle, double valueDate, double maturityDate,
                               XLOPER* spot, double exercise, double volatility, XLOPER* riskFree, XLOPER* netCarry,
                               int32_t steps, int32_t outputFlag) {
  return PriceBody(kWithoutPhi, outputFlag, [&](CWorksheetCall& call, double* figures) {
    const int32_t lattice = CapStepsInWizard(call, steps, kBinomialStepsInWizard);
    const TRateArguments rates = ReadRates(Order(kSpot, kRiskFree, kCarry), valueDate, {spot, riskFree, netCarry});
    CheckSteps(lattice);
    call.Invoke<QV_EXPORT(BIN)>(IsCall(callPut), exerciseStyle, valueDate, maturityDate, rates.spot,
                                        exercise, volatility, rates.riskFree, rates.second, lattice, kFixedOne,
                                        outputFlag, figures, call.ErrorText());
  });
}

QV_FUNCTION_ROW(BIN2, "oBIN2", "RJJBBRBBRRRJJ",
                "CallPut,ExerciseStyle,ValueDate,MaturityDate,Spot,Exercise,Volatility,RiskFree,Dividends,"
                "ExerciseDates,Steps,OutputFlag",
                kCategoryVanilla,
                "Binomial option pricing model constructed with variable timesteps.  Suitable for all Bermudan "
                "options and American options with discrete or continuous dividends",
                QV_HELP_CALLPUT QV_HELP_STYLE3 QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE
                    QV_HELP_VOLATILITY QV_HELP_RISKFREE QV_HELP_DIVIDENDS_LATTICE QV_HELP_EXERCISEDATES
                        QV_HELP_STEPS "- indicates which figure to return.  See help for details\0",
                393, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BIN2(int32_t callPut, int32_t exerciseStyle, double valueDate, double maturityDate,
                                XLOPER* spot, double exercise, double volatility, XLOPER* riskFree,
                                XLOPER* dividends, XLOPER* exerciseDates, int32_t steps, int32_t outputFlag) {
  return PriceBody(kWithoutPhi, outputFlag, [&](CWorksheetCall& call, double* figures) {
    const int32_t lattice = CapStepsInWizard(call, steps, kBinomialStepsInWizard);
    const TRateArguments paid = ReadRates(Order(kDividends), valueDate, {nullptr, nullptr, dividends});
    const RatePtr dates = ReadBermudanDates(exerciseStyle, exerciseDates, valueDate);
    const TRateArguments rates = ReadRates(Order(kSpot, kRiskFree), valueDate, {spot, riskFree});
    CheckSteps(lattice);
    call.Invoke<QV_EXPORT(BIN2)>(IsCall(callPut), exerciseStyle, valueDate, maturityDate, rates.spot,
                                         exercise, volatility, rates.riskFree, paid.second, dates, lattice,
                                         kFixedOne, outputFlag, figures, call.ErrorText());
  });
}

// ---- Roll-Geske-Whaley -----------------------------------------------------------------------

QV_FUNCTION_ROW(RGW, "oRGW", "RBBRBBRBBJ",
                "ValueDate,MaturityDate,Spot,Exercise,Volatility,RiskFree,DividendDate,DividendAmount,OutputFlag",
                kCategoryVanilla,
                "The Roll (1977), Geske (1979) and Whaley (1981) model for American call options on a stock paying "
                "a single dividend",
                QV_HELP_VALUEDATE QV_HELP_MATURITY QV_HELP_SPOT QV_HELP_EXERCISE QV_HELP_VOLATILITY QV_HELP_RISKFREE
                    QV_HELP_DIVIDEND_DATE QV_HELP_DIVIDEND_AMOUNT QV_HELP_FLAG7,
                394, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* RGW(double valueDate, double maturityDate, XLOPER* spot, double exercise,
                               double volatility, XLOPER* riskFree, double dividendDate, double dividendAmount,
                               int32_t outputFlag) {
  return PriceBody(kWithPhi, outputFlag, [&](CWorksheetCall& call, double* figures) {
    const TRateArguments rates = ReadRates(Order(kRiskFree, kSpot), valueDate, {spot, riskFree});
    call.Invoke<QV_EXPORT(RGW)>(valueDate, maturityDate, rates.spot, exercise, volatility, rates.riskFree,
                                        dividendDate, dividendAmount, kFixedOne, outputFlag, figures,
                                        call.ErrorText());
  });
}

// ---- warrants --------------------------------------------------------------------------------

QV_FUNCTION_ROW(BSw, "oBSw", "RBBRBBRBBBRJ",
                "ValueDate,MaturityDate,Spot,Exercise,StdDev,RiskFree,OutstandingShares,Warrants,SharesPerWarrant,"
                "DividendSchedule,OutputFlag",
                kCategoryVanilla,
                "Generalised Black-Scholes (1973) model for valuing warrants, incorporating an adjustment for "
                "dilution",
                QV_HELP_VALUEDATE QV_HELP_WARRANT_MATURITY QV_HELP_WARRANT_SPOT QV_HELP_WARRANT_EXERCISE QV_HELP_STDDEV
                    QV_HELP_RISKFREE QV_HELP_SHARES QV_HELP_WARRANTS QV_HELP_SHARES_PER_WARRANT
                        QV_HELP_DIVIDEND_SCHEDULE QV_HELP_FLAG7,
                395, kVanillaOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* BSw(double valueDate, double maturityDate, XLOPER* spot, double exercise, double stdDev,
                               XLOPER* riskFree, double outstandingShares, double warrants, double sharesPerWarrant,
                               XLOPER* dividendSchedule, int32_t outputFlag) {
  return WorksheetBody(kVanillaFamily, [&](CWorksheetCall& call) {
    const TRateArguments rates = ReadRates(Order(kSpot, kRiskFree), valueDate, {spot, riskFree});
    const qvmod::vanilla::RateCurvePtr dividends = ReadWarrantDividends(dividendSchedule, valueDate);
    // The module fills the vector with the figures to show, whatever the flag.
    std::vector<double> figures;
    call.Invoke<QV_EXPORT(BSw)>(valueDate, maturityDate, rates.spot, exercise, stdDev, rates.riskFree,
                                        outstandingShares, warrants, sharesPerWarrant, dividends, kFixedOne,
                                        outputFlag, &figures, call.ErrorText());
    ShowFigureVector(call, figures);
  });
}
