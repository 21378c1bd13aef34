// The exports of the outside pricing module "Vanilla Options", as the module
// defines them and the add-in binds and calls them. Calling form: ModuleContract.h.
//
// The add-in's own worksheet entries bear the export names (its C entry of oBAW is BAW), so
// it cannot see the module's extern "C" declarations: it gets one function type per export
// (qvmod::vanilla::BAW_Fn) and casts its bound slot to a pointer of that type. The module
// declares each export through the same type, so a change of signature breaks the build on
// both sides. Code that links the module directly (its tests and benchmarks) defines
// QVMOD_VANILLA_DIRECT to see the declarations.
//
// ---------------------------------------------------------------------------------------
// Conventions of every export
//
// Dates      Serial day numbers as doubles, never truncated. T = (MaturityDate - ValueDate)
//            / 365 years (Act/365 Fixed). A maturity before the value date is refused; a
//            maturity on the value date prices the option at its intrinsic value (implied
//            solves refuse it: nothing is left to solve for). An option's life over
//            kVanillaMaximumYears (100, as the "Exotic Options" module's) is refused: what
//            an empty ValueDate gives ("Error - the life from the Value Date to the
//            Maturity Date is over 100 years: is a date missing?"); FxFwd has no such bound.
// Rates      Every rate object (IRate: CRate, CRateCurve or CZeroCurve, as the add-in's
//            readers make them: annual compounding, Act/365) enters a model as the one
//            continuously compounded rate that reproduces the object's own discount factor
//            over the option's life:
//                r = -ln(DF(ValueDate, MaturityDate)) / T
//            so RiskFree 0.05 means r = ln(1.05) = 0.048790 for any expiry. NetCarry, the
//            foreign rate and a dividend yield are read the same way. A maturity on the
//            value date reads the objects over one day. The objects count whole days, so
//            a fraction of a day in a date moves T but not the discount factor. Cash
//            dividends are discounted at the life rate r: PV = D exp(-r t).
// Values     Spot and the observed values given as rate objects: their Rate(ValueDate).
//            Forward (BLACK): Rate(MaturityDate). Volatility as a rate object (TrinomialOption):
//            term volatilities, Rate(date) being the volatility to that date.
// Checks     Spot, Forward, Exercise and Volatility (StdDev) must be finite and greater than
//            zero; Steps between the minimum and kVanillaMaxSteps; the whole number that the
//            add-in always sets to 1 (contractVersion below) must be 1. Each refusal is a
//            message beginning "Error - ".
// Results    True only when every figure written is a finite number. On false nothing the
//            caller reads is written (GBS_ZCC: the record is zeroed first), and the message
//            is in errorText. A vector result is never left empty on true.
// Call flag  `call` true prices a call, false a put (the add-in's IsCall(CallPut)).
//
// Figures arrays (price exports, double[7] or double[6] owned by the caller):
//   index  0 value   1 delta   2 gamma   3 theta   4 vega   5 rho   6 phi (7-figure models)
//   outputFlag 0, and any flag outside 1..N: all N figures in this order (the add-in shows
//                 its out-of-range message after the successful call);
//   outputFlag k (1..N): figure k-1 of the list in place 0, the other places 0.0.
// Units of the figures (per one option; BSw per warrant), which the "Exotic Options"
// module shares (one definition for both: qvmod/SensitivityUnits.h):
//   value   in the currency of Spot and Exercise;
//   delta   dV/dS per unit of spot (BLACK: of the forward);   gamma d2V/dS2 per unit squared;
//   theta   change of value as one calendar day passes: -(dV/dT) / 365;
//   vega    per 1 volatility point: (dV/dsigma) * 0.01;
//   rho     per 1 point (0.01) of the continuously compounded riskfree rate r over the life,
//           the carry moving with it where the model ties them (BS, GK, BSdd, BIN2, RGW,
//           BSw, TrinomialOption: b = r - q); BAW, GBS, BIN hold NetCarry fixed; BLACK
//           holds the forward;
//   phi     per 1 point (0.01): GBS, BAW of NetCarry b; GK of the foreign rate; BSdd of the
//           dividend yield when Dividends is one number, else of the dividend amounts (every
//           cash dividend 1% larger); RGW of the dividend amount (1% larger); BSw of its cash
//           dividends (every one 1% larger).
//   Which figure is analytic and which a central difference of the same model: README.
//
// The fixed whole number: every price, implied and collar export takes, after its model
// inputs, an int32 that the add-in always sets to 1 (contractVersion). It names this calling
// form; any other value is refused.
//
// Implied exports (name ending _IS, _IV, _IX, _IF, and BSw_Isd) take their price twin's
// arguments with the observed value in the solved-for place (a double, or a rate object
// where the worksheet reads the value as a range: BSdd_*, GBS_*), no output flag and two
// doubles to write:
//   result1  the solved input (spot, volatility or standard deviation per 1.00, strike,
//            forward);
//   result2  the model's value recomputed at result1 (the observed value, to 1e-9).
// An observed value that no input reproduces fails with the module's CFailedToConverge
// message ("Error - no volatility gives the supplied option value" and its spot and strike
// twins); the module never returns a guess.
// ---------------------------------------------------------------------------------------
#pragma once

// Every export the add-in binds, in binding order: the one list that the module, the
// add-in's binder and the test modules are built from. X(name) for each export.
#define QV_VANILLA_OPTIONS_EXPORTS(X) \
  X(BLACK) \
  X(BLACK_IF) \
  X(BLACK_IV) \
  X(BLACK_IX) \
  X(BS) \
  X(BS_IS) \
  X(BS_IV) \
  X(BS_IX) \
  X(GK) \
  X(GK_IS) \
  X(GK_IV) \
  X(GK_IX) \
  X(GBS) \
  X(GBS_IS) \
  X(GBS_IV) \
  X(GBS_IX) \
  X(BSdd) \
  X(BSdd_IS) \
  X(BSdd_IV) \
  X(BSdd_IX) \
  X(BIN) \
  X(BIN_IS) \
  X(BIN_IV) \
  X(BIN_IX) \
  X(BAW) \
  X(BAW_IS) \
  X(BAW_IV) \
  X(BAW_IX) \
  X(BIN2) \
  X(BIN2_IS) \
  X(BIN2_IV) \
  X(BIN2_IX) \
  X(RGW) \
  X(RGW_IS) \
  X(RGW_IV) \
  X(RGW_IX) \
  X(BSw) \
  X(BSw_IS) \
  X(BSw_Isd) \
  X(BSw_IX) \
  X(TrinomialOption) \
  X(GBS_ZCC) \
  X(FxFwd)

// The typed declarations follow when the module is built; a test module defines the
// names alone (QVMOD_NAMES_ONLY).
#if !defined(QVMOD_NAMES_ONLY)
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "qvmod/ModuleContract.h"
#include "tovic/PricingModules.h"

class IRate;
class CRate;
class CRateCurve;
class IDaysBasis;
class IExerciseStyle;

// The zero-cost collar's record (GBS_ZCC): sixteen doubles, created by the front-end and
// filled by the module. Two legs of eight figures each:
//   group A, the option bought (the CallPut option at Exercise):
//     0 strike (Exercise)  2 value  3 delta  4 gamma  5 theta  6 vega  7 rho  8 phi
//   group B, the option sold (the other kind) at the strike that makes the collar cost 0:
//     1 strike (solved)    9 value 10 delta 11 gamma 12 theta 13 vega 14 rho 15 phi
// Each leg's figures are those of one option held long, in the units of GBS; the collar
// held is group A less group B, so its value is 0 (to 1e-10 of the bought value). The
// add-in shows group A as figures 0, 2..8, group B as 1, 9..15, and figure 1 alone.
struct CGBSCollarResults {
  double Figures[16];
};

namespace qvmod {
namespace vanilla {

typedef boost::shared_ptr<IRate> RatePtr;
typedef boost::shared_ptr<CRate> FlatRatePtr;
typedef boost::shared_ptr<CRateCurve> RateCurvePtr;
typedef boost::shared_ptr<IDaysBasis> DaysBasisPtr;
typedef boost::shared_ptr<IExerciseStyle> ExerciseStylePtr;
typedef boost::shared_ptr<CGBSCollarResults> CollarResultsPtr;

// Places of a figures array.
enum VanillaFigure : int32_t {
  Figure_Value = 0,
  Figure_Delta = 1,
  Figure_Gamma = 2,
  Figure_Theta = 3,
  Figure_Vega = 4,
  Figure_Rho = 5,
  Figure_Phi = 6
};
inline constexpr int32_t kFiguresWithPhi = 7;     // BAW, BSdd, GK, GBS, RGW; the BSw vector
inline constexpr int32_t kFiguresWithoutPhi = 6;  // BIN, BIN2, BLACK, BS; the TrinomialOption vector

// Places of the collar record.
enum CollarFigure : int32_t {
  Collar_BoughtStrike = 0,
  Collar_SoldStrike = 1,
  Collar_BoughtValue = 2,  // 2..8: value, delta, gamma, theta, vega, rho, phi of the bought option
  Collar_SoldValue = 9     // 9..15: the same of the sold option
};
inline constexpr int32_t kCollarFigureCount = 16;

// The longest life of an option priced, in years (the exotic module's bound too).
inline constexpr double kVanillaMaximumYears = 100.0;

// The only value of the fixed whole number.
inline constexpr int32_t kVanillaContractVersion = 1;

// Lattice steps (BIN, BIN2 and their implied twins; TrinomialOption): the binomials need at
// least 2 (delta and gamma are read at the second step), the trinomial at least 1; at most
// kVanillaMaxSteps (work grows as steps squared). Exercise and dividend dates that split
// the life add steps of their own: BIN2 and TrinomialOption refuse a lattice of more than
// kVanillaMaxLatticeSteps in all.
inline constexpr int32_t kVanillaMaxSteps = 10000;
inline constexpr int32_t kVanillaMaxLatticeSteps = 20000;

// Exercise style codes of BIN and BIN2: 1 European, 2 American, 3 Bermudan (BIN2 only).
enum VanillaExerciseStyle : int32_t {
  VanillaStyle_European = 1,
  VanillaStyle_American = 2,
  VanillaStyle_Bermudan = 3
};

// The module's version and build date (GetVersionInfo); its title is its row's of the
// module table. Each buffer holds kServiceTextSize bytes (tovic/PricingModules.h).
inline constexpr char kVanillaVersion[] = "1.0.0.0";
inline constexpr char kVanillaBuildDate[] = "14 March 2024";

extern "C" {

// The service exports' types are every module's (tovic/PricingModules.h).
using ::GetDllName_Fn;
using ::GetVersionInfo_Fn;

// ---------------------------------------------------------------------------------------
// Closed forms on the generalised Black-Scholes model (price S e^{(b-r)T} N(d1) - X e^{-rT} N(d2)).

// Black-Scholes on a stock without payouts: b = r. `riskFreeCarry` is the RiskFree
// argument again: the add-in reads it once, as a zero curve, and passes that object in
// both places, so the carry b read from it is the discounting rate r. figures: double[6].
// rho moves r and b together.
typedef bool BS_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                   double exercise, double volatility, RatePtr riskFree, RatePtr riskFreeCarry,
                   int32_t contractVersion, int32_t outputFlag, double* figures,
                   char* errorText);

// Generalised Black-Scholes with cost of carry b = NetCarry. figures: double[7];
// rho holds b, phi is dV/db.
typedef bool GBS_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                    double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                    int32_t contractVersion, int32_t outputFlag, double* figures,
                    char* errorText);

// Garman-Kohlhagen on a currency: b = r_d - r_f; spot in domestic per foreign.
// figures: double[7]; rho is dV/dr_d (foreign rate held), phi dV/dr_f.
typedef bool GK_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                   double exercise, double volatility, RatePtr riskFreeDomestic,
                   RatePtr riskFreeForeign, int32_t contractVersion, int32_t outputFlag,
                   double* figures, char* errorText);

// Black (1976) on a forward or future: b = 0, the forward its Rate(MaturityDate).
// figures: double[6]; delta and gamma per unit of the forward, rho holds the forward.
typedef bool BLACK_Fn(bool call, double valueDate, double maturityDate, RatePtr forward,
                      double exercise, double volatility, RatePtr riskFree,
                      int32_t contractVersion, int32_t outputFlag, double* figures,
                      char* errorText);

// Black-Scholes on a dividend-paying stock. `dividends`: a CRateCurve is a schedule of cash
// dividends (date, amount): those dated after the value date and on or before maturity are
// escrowed, the model pricing on S - sum PV(D); any other rate object is a continuous
// dividend yield q (b = r - q). figures: double[7]; delta and gamma per unit of the quoted
// spot; rho moves every rate (discounting, carry and the dividends' present values).
typedef bool BSdd_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                     double exercise, double volatility, RatePtr riskFree, RatePtr dividends,
                     int32_t contractVersion, int32_t outputFlag, double* figures,
                     char* errorText);

// ---------------------------------------------------------------------------------------
// American options.

// Barone-Adesi and Whaley (1987) quadratic approximation, cost of carry b = NetCarry. A call
// with b >= r and a put with r <= 0 are never exercised early: their European value.
// figures: double[7]; rho holds b, phi is dV/db.
typedef bool BAW_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                    double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                    int32_t contractVersion, int32_t outputFlag, double* figures,
                    char* errorText);

// Cox-Ross-Rubinstein binomial in log-price: `steps` equal steps, up and down moves
// exp(+-sigma sqrt(dt)), the drift (b - sigma^2/2) in the branch probability.
// exerciseStyle 1 European, 2 American. steps: 2..kVanillaMaxSteps. figures: double[6];
// rho holds NetCarry.
typedef bool BIN_Fn(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                    RatePtr spot, double exercise, double volatility, RatePtr riskFree,
                    RatePtr netCarry, int32_t steps, int32_t contractVersion,
                    int32_t outputFlag, double* figures, char* errorText);

// Binomial with variable time steps: the life is cut at every cash-dividend date and every
// Bermudan exercise date, each piece taking its share of `steps` (at least one), so the
// lattice has a time level on each of those dates. exerciseStyle 1 European, 2 American,
// 3 Bermudan. `dividends` as BSdd (a CRateCurve of cash dividends, or a yield; 0 for none).
// `exerciseDates` (Bermudan only, else ignored): a CRateCurve whose dates are the exercise
// dates; those from the value date to maturity count, and maturity is always an exercise
// date; none inside the life is refused. Cash dividends are escrowed: the lattice follows
// S - PV(dividends to come) and exercise pays that plus the dividends still to come (a
// dividend date's level is before the dividend is paid; one on maturity is paid before
// expiry). Without dividend or exercise dates the lattice is BIN's. figures: double[6].
typedef bool BIN2_Fn(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                     RatePtr spot, double exercise, double volatility, RatePtr riskFree,
                     RatePtr dividends, RatePtr exerciseDates, int32_t steps,
                     int32_t contractVersion, int32_t outputFlag, double* figures,
                     char* errorText);

// Roll-Geske-Whaley: an American call on a stock paying one cash dividend `dividendAmount`
// on `dividendDate` (serial). A dividend outside (ValueDate, MaturityDate), or too small to
// make early exercise worth while, gives the European value. dividendAmount >= 0.
// figures: double[7]; phi per 1% larger dividend.
typedef bool RGW_Fn(double valueDate, double maturityDate, RatePtr spot, double exercise,
                    double volatility, RatePtr riskFree, double dividendDate,
                    double dividendAmount, int32_t contractVersion, int32_t outputFlag,
                    double* figures, char* errorText);

// ---------------------------------------------------------------------------------------
// Warrants with dilution: N = outstandingShares, M = warrants, k = sharesPerWarrant; one
// warrant buys k new shares at `exercise` per share. The value solves the fixed point
//   w = k N / (N + k M) * c(S' + (M / N) w, X, T, r, b = r, stdDev),  S' = S - PV(dividends)
// with c the Black-Scholes call. N > 0, k > 0, M >= 0. `dividendSchedule`: cash dividends
// (date, amount) as BSdd. figures: the caller's empty vector, filled with
//   outputFlag 0: value, delta, gamma, theta, vega, rho, phi (units as above; phi per 1%
//                 larger cash dividends, as BSdd's with a schedule);
//   outputFlag 1..7: that one figure.
// Any other flag is refused ("Error - Invalid value for OutputFlag parameter - use a value
// between 0 and 7, inclusive."): the add-in shows the vector as it comes back.
typedef bool BSw_Fn(double valueDate, double maturityDate, RatePtr spot, double exercise,
                    double stdDev, RatePtr riskFree, double outstandingShares, double warrants,
                    double sharesPerWarrant, RateCurvePtr dividendSchedule,
                    int32_t contractVersion, int32_t outputFlag, std::vector<double>* figures,
                    char* errorText);

// ---------------------------------------------------------------------------------------
// Trinomial lattice with variable time steps. `exerciseStyle` (the add-in's
// MakeExerciseStyle): European at getStrike(expiry) on maturity; American on every level
// whose day CanExercise allows, at getStrike of that day; Bermudan (a CBermudanExercise) on
// its dates from the value date to maturity, each at its strike, the life cut at each of
// them. Volatility: term volatilities by date (a number: flat); each step carries the
// forward variance between its ends. Dividends as BIN2. Steps: 1..kVanillaMaxSteps; no
// fixed whole number. The lattice is drift-matched, so a European value holds forward
// parity exactly on it. figures: the caller's empty vector, filled with
//   outputFlag 1..6: that one figure of value, delta, gamma, theta, vega, rho;
//   outputFlag 0 and any other value: all six (the add-in shows its message for the latter).
typedef bool TrinomialOption_Fn(bool call, double valueDate, double maturityDate,
                                RatePtr spot, ExerciseStylePtr exerciseStyle,
                                RatePtr volatility, RatePtr riskFree, RatePtr dividends,
                                int32_t steps, int32_t outputFlag,
                                std::vector<double>* figures, char* errorText);

// ---------------------------------------------------------------------------------------
// Zero-cost collar on GBS: buys the CallPut option at `exercise` and sells the other kind
// at the strike of equal value (layout: CGBSCollarResults). When no strike of the sold
// option matches the bought one's value the call fails with CFailedToConverge ("Error - no
// strike of the option sold makes the collar cost nothing"); a bought option worth exactly
// 0, which every sold strike far enough out of the money matches, fails with its own
// CFailedToConverge message, and one with no finite value is refused; on or after expiry
// it is refused.
typedef bool GBS_ZCC_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                        double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                        int32_t contractVersion, CollarResultsPtr results, char* errorText);

// ---------------------------------------------------------------------------------------
// FX forward. Spot in domestic currency per unit of foreign. Each currency's rate grows
// over its accrual basis' year fraction tau from settlement to maturity as money-market
// interest: G = 1 + r tau up to a year, (1 + r)^tau beyond it (the two agree at one year),
// so
//   fair forward F = ExchangeRate * G_domestic / G_foreign,
//   fair basis-point value = (F - ExchangeRate) * 10000 (forward points).
// outputFlag 0: F then the points; 1: F; 2: the points; any other value is refused.
// Maturity before settlement, a non-positive exchange rate or a rate at or below -100% are
// refused.
typedef bool FxFwd_Fn(double settlementDate, double maturityDate, double exchangeRate,
                      FlatRatePtr domesticRate, FlatRatePtr foreignRate,
                      DaysBasisPtr domesticBasis, DaysBasisPtr foreignBasis, int32_t outputFlag,
                      std::vector<double>* figures, char* errorText);

// ---------------------------------------------------------------------------------------
// Implied exports: the price twin's arguments, the observed value in the solved-for place,
// the fixed whole number, then result1 (solved input) and result2 (value at it).
// Volatility bounds 1e-6..10 (per 1.00), spot, strike and forward 1e-8..1e8 times the
// reference (strike or spot), searched outward from a starting bracket.

typedef bool BS_IS_Fn(bool call, double valueDate, double maturityDate, double optionValue,
                      double exercise, double volatility, RatePtr riskFree,
                      RatePtr riskFreeCarry, int32_t contractVersion, double* result1,
                      double* result2, char* errorText);
typedef bool BS_IV_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                      double exercise, double optionValue, RatePtr riskFree,
                      RatePtr riskFreeCarry, int32_t contractVersion, double* result1,
                      double* result2, char* errorText);
typedef bool BS_IX_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                      double optionValue, double volatility, RatePtr riskFree,
                      RatePtr riskFreeCarry, int32_t contractVersion, double* result1,
                      double* result2, char* errorText);

typedef bool GBS_IS_Fn(bool call, double valueDate, double maturityDate, RatePtr optionValue,
                       double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText);
typedef bool GBS_IV_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                       double exercise, RatePtr optionValue, RatePtr riskFree, RatePtr netCarry,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText);
typedef bool GBS_IX_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                       RatePtr optionValue, double volatility, RatePtr riskFree,
                       RatePtr netCarry, int32_t contractVersion, double* result1,
                       double* result2, char* errorText);

typedef bool GK_IS_Fn(bool call, double valueDate, double maturityDate, double optionValue,
                      double exercise, double volatility, RatePtr riskFreeDomestic,
                      RatePtr riskFreeForeign, int32_t contractVersion, double* result1,
                      double* result2, char* errorText);
typedef bool GK_IV_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                      double exercise, double optionValue, RatePtr riskFreeDomestic,
                      RatePtr riskFreeForeign, int32_t contractVersion, double* result1,
                      double* result2, char* errorText);
typedef bool GK_IX_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                      double optionValue, double volatility, RatePtr riskFreeDomestic,
                      RatePtr riskFreeForeign, int32_t contractVersion, double* result1,
                      double* result2, char* errorText);

// BLACK_IF solves the forward (a double in the forward's place).
typedef bool BLACK_IF_Fn(bool call, double valueDate, double maturityDate, double optionValue,
                         double exercise, double volatility, RatePtr riskFree,
                         int32_t contractVersion, double* result1, double* result2,
                         char* errorText);
typedef bool BLACK_IV_Fn(bool call, double valueDate, double maturityDate, RatePtr forward,
                         double exercise, double optionValue, RatePtr riskFree,
                         int32_t contractVersion, double* result1, double* result2,
                         char* errorText);
typedef bool BLACK_IX_Fn(bool call, double valueDate, double maturityDate, RatePtr forward,
                         double optionValue, double volatility, RatePtr riskFree,
                         int32_t contractVersion, double* result1, double* result2,
                         char* errorText);

typedef bool BSdd_IS_Fn(bool call, double valueDate, double maturityDate, RatePtr optionValue,
                        double exercise, double volatility, RatePtr riskFree, RatePtr dividends,
                        int32_t contractVersion, double* result1, double* result2,
                        char* errorText);
typedef bool BSdd_IV_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                        double exercise, RatePtr optionValue, RatePtr riskFree,
                        RatePtr dividends, int32_t contractVersion, double* result1,
                        double* result2, char* errorText);
typedef bool BSdd_IX_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                        RatePtr optionValue, double volatility, RatePtr riskFree,
                        RatePtr dividends, int32_t contractVersion, double* result1,
                        double* result2, char* errorText);

typedef bool BAW_IS_Fn(bool call, double valueDate, double maturityDate, double optionValue,
                       double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText);
typedef bool BAW_IV_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                       double exercise, double optionValue, RatePtr riskFree, RatePtr netCarry,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText);
typedef bool BAW_IX_Fn(bool call, double valueDate, double maturityDate, RatePtr spot,
                       double optionValue, double volatility, RatePtr riskFree,
                       RatePtr netCarry, int32_t contractVersion, double* result1,
                       double* result2, char* errorText);

typedef bool BIN_IS_Fn(bool call, int32_t exerciseStyle, double valueDate,
                       double maturityDate, double optionValue, double exercise,
                       double volatility, RatePtr riskFree, RatePtr netCarry, int32_t steps,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText);
typedef bool BIN_IV_Fn(bool call, int32_t exerciseStyle, double valueDate,
                       double maturityDate, RatePtr spot, double exercise, double optionValue,
                       RatePtr riskFree, RatePtr netCarry, int32_t steps,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText);
typedef bool BIN_IX_Fn(bool call, int32_t exerciseStyle, double valueDate,
                       double maturityDate, RatePtr spot, double optionValue, double volatility,
                       RatePtr riskFree, RatePtr netCarry, int32_t steps,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText);

typedef bool BIN2_IS_Fn(bool call, int32_t exerciseStyle, double valueDate,
                        double maturityDate, double optionValue, double exercise,
                        double volatility, RatePtr riskFree, RatePtr dividends,
                        RatePtr exerciseDates, int32_t steps, int32_t contractVersion,
                        double* result1, double* result2, char* errorText);
typedef bool BIN2_IV_Fn(bool call, int32_t exerciseStyle, double valueDate,
                        double maturityDate, RatePtr spot, double exercise, double optionValue,
                        RatePtr riskFree, RatePtr dividends, RatePtr exerciseDates,
                        int32_t steps, int32_t contractVersion, double* result1,
                        double* result2, char* errorText);
typedef bool BIN2_IX_Fn(bool call, int32_t exerciseStyle, double valueDate,
                        double maturityDate, RatePtr spot, double optionValue,
                        double volatility, RatePtr riskFree, RatePtr dividends,
                        RatePtr exerciseDates, int32_t steps, int32_t contractVersion,
                        double* result1, double* result2, char* errorText);

typedef bool RGW_IS_Fn(double valueDate, double maturityDate, double optionValue,
                       double exercise, double volatility, RatePtr riskFree,
                       double dividendDate, double dividendAmount, int32_t contractVersion,
                       double* result1, double* result2, char* errorText);
typedef bool RGW_IV_Fn(double valueDate, double maturityDate, RatePtr spot, double exercise,
                       double optionValue, RatePtr riskFree, double dividendDate,
                       double dividendAmount, int32_t contractVersion, double* result1,
                       double* result2, char* errorText);
typedef bool RGW_IX_Fn(double valueDate, double maturityDate, RatePtr spot, double optionValue,
                       double volatility, RatePtr riskFree, double dividendDate,
                       double dividendAmount, int32_t contractVersion, double* result1,
                       double* result2, char* errorText);

// Warrants: the observed warrant price in the spot, standard-deviation or exercise place.
typedef bool BSw_IS_Fn(double valueDate, double maturityDate, double warrantPrice,
                       double exercise, double stdDev, RatePtr riskFree,
                       double outstandingShares, double warrants, double sharesPerWarrant,
                       RateCurvePtr dividendSchedule, int32_t contractVersion, double* result1,
                       double* result2, char* errorText);
typedef bool BSw_Isd_Fn(double valueDate, double maturityDate, RatePtr spot, double exercise,
                        double warrantPrice, RatePtr riskFree, double outstandingShares,
                        double warrants, double sharesPerWarrant,
                        RateCurvePtr dividendSchedule, int32_t contractVersion,
                        double* result1, double* result2, char* errorText);
typedef bool BSw_IX_Fn(double valueDate, double maturityDate, RatePtr spot, double warrantPrice,
                       double stdDev, RatePtr riskFree, double outstandingShares,
                       double warrants, double sharesPerWarrant, RateCurvePtr dividendSchedule,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText);

}  // extern "C"

// A bound slot as its typed pointer, e.g. Entry<BAW_Fn>(slot).
template <class Fn>
inline Fn* Entry(void* slot) noexcept {
  return reinterpret_cast<Fn*>(slot);
}

}  // namespace vanilla
}  // namespace qvmod

#if defined(QVMOD_BUILDING) || defined(QVMOD_VANILLA_DIRECT)
// The exports themselves, declared through their types.
#define QVMOD_VANILLA_DECLARE(name) QVMOD_API qvmod::vanilla::name##_Fn name;
QVMOD_VANILLA_DECLARE(GetDllName)
QVMOD_VANILLA_DECLARE(GetVersionInfo)
QV_VANILLA_OPTIONS_EXPORTS(QVMOD_VANILLA_DECLARE)
#undef QVMOD_VANILLA_DECLARE
#endif

#endif  // !QVMOD_NAMES_ONLY
