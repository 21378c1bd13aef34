// The exports of the outside pricing module "Exotic Options", as the module
// defines them and the add-in binds and calls them. Calling form: ModuleContract.h.
//
// Every export has one function type, qvmod::exotic::<name>_Fn, after the list below: the
// add-in casts its bound slot to a pointer of that type (it never links against the
// exports), and the module declares each export through the same type, so a change of
// signature breaks the build on both sides. Code that links the module directly (its
// tests and benchmarks) defines QVMOD_EXOTIC_DIRECT to see the declarations.
#pragma once

// Every export the add-in binds, in binding order: the one list that the module, the
// add-in's binder and the test modules are built from. X(name) for each export.
#define QV_EXOTIC_OPTIONS_EXPORTS(X) \
  X(AdjustBarrier) \
  X(AmericanAssetExchangeCall) \
  X(AmericanAssetExchangeCallImp) \
  X(ArithmeticAverageRateMC) \
  X(ArithmeticAverageStrikeMC) \
  X(AssetBinaryBarrierOption) \
  X(AssetOrNothingOption) \
  X(AssetOrNothingOptionImp) \
  X(CashBinaryBarrierOption) \
  X(CashOrNothingOption) \
  X(CashOrNothingOptionImp) \
  X(ComplexChooserOption) \
  X(ComplexChooserOptionImp) \
  X(ContinuousGeometricAvgSpot) \
  X(CurranAAO) \
  X(CurranAAOImp) \
  X(DiscreteGeometricAvgSpot) \
  X(DiscreteGeometricAvgSpotImp) \
  X(DiscreteGeometricAvgStrike) \
  X(DiscreteGeometricAvgStrikeImp) \
  X(DoubleBarrierOption) \
  X(EquityLinkedForExOption) \
  X(EquityLinkedForExOptionImp) \
  X(EuropeanAssetExchangeCall) \
  X(EuropeanAssetExchangeCallImp) \
  X(ExecutiveStockOption) \
  X(ExecutiveStockOptionImp) \
  X(ExtremeSpreadOption) \
  X(FixedStrikeLookbackOption) \
  X(FixedStrikeLookbackOptionImp) \
  X(FloatingStrikeLookbackOption) \
  X(FloatingStrikeLookbackOptionImp) \
  X(ForeignEquityOption) \
  X(ForeignEquityOptionImp) \
  X(ForwardStartOption) \
  X(ForwardStartOptionImp) \
  X(FuturesSpreadOption) \
  X(FuturesSpreadOptionImp) \
  X(GapOption) \
  X(GapOptionImp) \
  X(HolderExtendibleOption) \
  X(LevyAAO) \
  X(LevyAAOImp) \
  X(LookBarrierOption) \
  X(MaxMinOption) \
  X(MaxMinOptionImp) \
  X(OptionOnOption) \
  X(OptionOnOptionImp) \
  X(PartialTimeFloatingStrikeLookbackOption) \
  X(PartialTimeFixedStrikeLookbackOption) \
  X(PartialTimeFixedStrikeLookbackOptionImp) \
  X(Quanto) \
  X(QuantoImp) \
  X(RatchetOption) \
  X(RatchetOptionImp) \
  X(SimpleChooserOption) \
  X(SimpleChooserOptionImp) \
  X(SoftBarrierOption) \
  X(SoftBarrierOptionImp) \
  X(StandardBarrierOption) \
  X(SupershareOption) \
  X(SupershareOptionImp) \
  X(TakeoverForExCallOption) \
  X(TakeoverForExCallOptionImp) \
  X(TimeSwitchOption) \
  X(TimeSwitchOptionImp) \
  X(TurnbullWakemanAAO) \
  X(TurnbullWakemanAAOImp) \
  X(TwoAssetCashOrNothingOption) \
  X(TwoAssetCashOrNothingOptionImp) \
  X(TwoAssetCorrelationOption) \
  X(TwoAssetCorrelationOptionImp) \
  X(WriterExtendibleOption) \
  X(WindowBarrierMC)

// The typed declarations follow when the module is built; a test module defines the
// names alone (QVMOD_NAMES_ONLY).
#if !defined(QVMOD_NAMES_ONLY)
#include <cstdint>
#include <vector>

#include "qvmod/ModuleContract.h"
#include "tovic/PricingModules.h"

// =====================================================================================
// What every export of this module shares
// =====================================================================================
//
// Kinds of export and their tail arguments (after the pricing inputs):
// - valuation:     std::vector<double>* figures, char* errorText, int32_t outputFlag
// - implied value: double optionValue, double* impliedValue, char* errorText,
//                  int32_t outputFlag (SoftBarrierOptionImp: no outputFlag)
// - AdjustBarrier: double* barrier (read and replaced), char* errorText; no outputFlag.
// So every export except SoftBarrierOptionImp and AdjustBarrier takes the output flag,
// as the last argument, after the error text.
//
// Units and conventions of the inputs:
// - Times are year fractions. The front-ends pass (later date - earlier date) x
//   kExoticYearsPerDay, calendar days over 365 with no day count or calendar; the
//   exports that take serial dates (the discrete geometric and Monte Carlo Asians) turn
//   them into years the same way, measured from ValueDate. A time is named below by
//   the dates it spans (T: ValueDate to ExpiryDate unless said).
// - Rates, carries and dividend yields are continuously compounded, per year, as
//   decimals (0.05 = 5%). Carry b is the cost of carry: b = r for a stock without
//   dividends, r - q with a dividend yield q, r - rf for a currency, 0 for a future.
// - Volatilities are per year as decimals (0.2 = 20%); correlations lie in [-1, 1].
// - Money amounts (prices, strikes, barriers, rebates, payoffs, figures) are in the
//   currency of the spot, per unit of the underlying, unless an export says otherwise.
// - Booleans: true is the worksheet's 1. There are no day-count or other codes in this
//   module: every two-way choice reaches it as a boolean, named at its export.
//
// Refused inputs (false, with a message naming the argument, before any pricing):
// - a negative time: "Error - the <time> is negative" (for T "the time to expiry
//   (ValueDate to ExpiryDate)"); a time above kExoticMaximumYears (100 years), which is
//   what a missing ValueDate gives (serial 0: about 120 years to a present-day date):
//   "Error - the <time> is over 100 years: is a date missing?";
// - a correlation outside [-1, 1]: "Error - the <name> must be between -1 and 1, inclusive";
// - a volatility of zero or below: "Error - the <name> must be greater than zero";
// - a simulation count of zero or below: "Error - the number of Simulations must be
//   greater than zero";
// - a spot, strike, barrier, boundary, quantity or exchange rate of zero or below where
//   a logarithm or a ratio of it is taken: "Error - the <name> must be greater than zero";
// - an input that is not a finite number: "Error - the <name> is not a finite number";
// - a null figures vector, implied-value or barrier pointer.
// An implied-value export does not check the input it solves for: its value is ignored.
//
// Output flag of a valuation export, N being its layout's figure count:
//   0      all N figures of the layout, in layout order;
//   1..N   the one figure of that number, alone in the vector;
//   other  false: "Error - the OutputFlag must be between 0 and N, inclusive".
// The export clears the vector before it writes; on false the vector holds nothing.
// Output flag of an implied-value export: 0 or 1 (both give the implied value); any
// other value: false, "Error - the OutputFlag must be 0 or 1 for an implied value".
//
// An export returns true only when every figure it writes is a finite number; a model
// that gives anything else for the inputs fails with a message instead.
//
// Implied-value exports solve for one input (named at each export) and write it to
// *impliedValue, to about 1e-12 relative. The solve scans a fixed range for every value
// at which the model gives optionValue; where the value turns back between two points of
// the scan, its extremum there is found, so a value reached only near the turn (a
// binary's at S = X, whose value in volatility has its extremum at sqrt(2 |b|)) is found,
// twice unless it is the extremum itself:
// - a volatility: the lowest in 0.0001 to 10 that gives it (many values are reached a
//   second time at a higher volatility, where a geometric average's forward or a
//   binary's chance of paying falls away again; a binary's two lie either side of its
//   turn, sigma and 2 |ln(S/X) + bT| / (sigma T));
// - a correlation (-1 to 1) or a strike (0.001 to 1000 times the spot): the one that
//   gives it.
// No such value, or for a correlation or strike more than one: false with a
// CFailedToConverge message naming the range searched, never a guess.
//
// Sensitivities are partial derivatives of the value with respect to one export
// argument, all others held, in the units of the "Vanilla Options" module (both option
// modules state them alike, so an exotic's figure sits beside oBS's on a sheet):
//   delta, gamma  per unit of the spot (gamma per unit squared);
//   theta         the change of value as one calendar day passes: -(dV/dT) / 365;
//   vega          per volatility point: dV/dsigma x 0.01;
//   rho, phi      and every other rate, carry or yield sensitivity: per point (0.01)
//                 of the continuously compounded rate: dV/dr x 0.01, dV/db x 0.01;
//   correlation   per 0.01 of correlation: dV/drho x 0.01.
// The two-asset and spread layouts follow the same rules asset by asset (each vega per
// point of its own volatility, each phi per point of its own carry).
// They are taken by central differences of the model with spot steps of 1e-4 x spot
// and rate, carry, volatility and correlation steps of 1e-4 (one-sided where a central
// step would leave the argument's domain), then scaled to these units.
// Theta's T is calendar time to come: every time measured from ValueDate (and every
// future fixing's time) moves together, while the times between fixed dates (IssueDate
// to ExpiryDate, a fixing interval, a period length) and every observed average,
// extreme or past fixing are held. The difference moves ValueDate earlier, except where
// that would cross a date the deal is priced at (a time switch valued on a period end,
// its IssueDate among them): there it moves ValueDate on, as the day passes.
//
// =====================================================================================
// Figures layouts
// =====================================================================================
//
// kExoticSingleAssetLayout (7 figures; the vanilla module's order and units):
//   1 value, 2 delta dV/dS, 3 gamma d2V/dS2, 4 theta per calendar day,
//   5 vega dV/dsigma x 0.01, 6 rho dV/dr x 0.01 (carry held),
//   7 phi dV/db x 0.01 (rate held).
//   S is the export's spot argument, sigma its volatility, r its (domestic) risk-free
//   rate, b its carry; where an export names other arguments for these roles it says so.
//   (For a stock with a dividend yield, b = r - q: the rate sensitivity with q held is
//   rho + phi.)
// kExoticTwoAssetLayout (13 figures, the units above):
//   1 value, 2 delta one dV/dS1, 3 delta two dV/dS2, 4 gamma one d2V/dS1^2,
//   5 gamma two d2V/dS2^2, 6 cross gamma d2V/dS1dS2, 7 theta per calendar day,
//   8 vega one dV/dsigma1 x 0.01, 9 vega two dV/dsigma2 x 0.01,
//   10 correlation sensitivity dV/drho x 0.01, 11 rho dV/dr x 0.01,
//   12 phi one dV/db1 x 0.01, 13 phi two dV/db2 x 0.01.
// kExoticSpreadLayout (11 figures): kExoticTwoAssetLayout's first 11 (no carries).
// kExoticMonteCarloLayout (2 figures): 1 value, 2 standard error of the value.
//   A run is reproducible: the generator starts from a fixed seed on every call, so
//   the same inputs give the same figures. Counts are 64-bit inside. An Asian run none
//   of whose paths ends in the money has no estimate (its 0 +- 0 would claim certainty):
//   it fails with a message giving the geometric-average option that bounds the value,
//   unless that bound is from above and 0, when the value is 0 +- 0.

namespace qvmod {

inline constexpr double kExoticYearsPerDay = 0.0027397260273972603;  // 1/365
inline constexpr double kExoticMaximumYears = 100.0;

enum ExoticLayout : int32_t {
  kExoticSingleAssetLayout = 7,
  kExoticTwoAssetLayout = 13,
  kExoticSpreadLayout = 11,
  kExoticMonteCarloLayout = 2,
};

// Figure numbers (the output flag that selects each; position + 1 in the full vector).
enum ExoticSingleAssetFigure : int32_t {
  kExoticValue = 1, kExoticDelta, kExoticGamma, kExoticTheta, kExoticVega, kExoticRho,
  kExoticPhi,
};
enum ExoticTwoAssetFigure : int32_t {
  kExoticTwoValue = 1, kExoticDeltaOne, kExoticDeltaTwo, kExoticGammaOne, kExoticGammaTwo,
  kExoticCrossGamma, kExoticTwoTheta, kExoticVegaOne, kExoticVegaTwo,
  kExoticCorrelationSensitivity, kExoticTwoRho, kExoticPhiOne, kExoticPhiTwo,
};
enum ExoticMonteCarloFigure : int32_t { kExoticMcValue = 1, kExoticMcStandardError };

}  // namespace qvmod

// The figures vector every valuation export fills.
using QvExoticFigures = std::vector<double>;

namespace qvmod {
namespace exotic {

// The service exports: the module's title (its row's of the module table), and its version
// and build date (each buffer kServiceTextSize bytes; the texts are cut to fit). Their
// types are every module's (tovic/PricingModules.h).
using ::GetDllName_Fn;
using ::GetVersionInfo_Fn;


// =====================================================================================
// Closed-form Asian options (average rate unless said)
// =====================================================================================

// LevyAAO: arithmetic average-rate option on a continuous average, Levy's lognormal
// two-moment approximation. Payoff call max(A - X, 0), put max(X - A, 0), A the average
// over the averaging period, which ends at ExpiryDate.
//   averageSpot  arithmetic average of the prices so far (read when averagingTime > T)
//   averagingTime  IssueDate to ExpiryDate: the whole averaging period (> 0). Above T
//                the averaging began averagingTime - T years ago; below T it begins in
//                T - averagingTime years (the same two-moment match).
//   expiryTime   T
// Figures: kExoticSingleAssetLayout.
using LevyAAO_Fn = bool(bool call, double spot, double averageSpot, double strike,
                       double averagingTime, double expiryTime, double riskFree, double carry,
                       double volatility, QvExoticFigures* figures, char* errorText,
                       int32_t outputFlag);
// LevyAAOImp: LevyAAO's inputs, then the option value; solves Volatility.
using LevyAAOImp_Fn = bool(bool call, double spot, double averageSpot, double strike,
                          double averagingTime, double expiryTime, double riskFree,
                          double carry, double volatility, double optionValue,
                          double* impliedValue, char* errorText, int32_t outputFlag);

// TurnbullWakemanAAO: the same option and arguments as LevyAAO, by Turnbull and
// Wakeman's moment match (for a continuous average it is the same lognormal as Levy's,
// so the two agree). No front-end calls it; its argument order is LevyAAO's, with
// averagingTime running from the averaging start (AverageStartDate) to ExpiryDate.
// Figures: kExoticSingleAssetLayout.
using TurnbullWakemanAAO_Fn = LevyAAO_Fn;
// TurnbullWakemanAAOImp: solves Volatility.
using TurnbullWakemanAAOImp_Fn = LevyAAOImp_Fn;

// ContinuousGeometricAvgSpot: geometric average-rate option on a continuous average
// (Kemna and Vorst; exact). The arguments of LevyAAO, with averageSpot the geometric
// average of the prices so far.
// Figures: kExoticSingleAssetLayout.
using ContinuousGeometricAvgSpot_Fn = LevyAAO_Fn;

// CurranAAO: arithmetic average-rate option on a discrete average of averageCount
// equally spaced fixings, Curran's approximation (conditioning on the geometric mean).
//   expiryTime          T (ValueDate to ExpiryDate)
//   firstAveragingTime  ValueDate to FirstAvgDate (>= 0: no fixing is in the past)
//   averagingInterval   TimeBetweenAvgs, in years (>= 0; > 0 when averageCount > 1, else
//                       refused: "Error - the TimeBetweenAvgs must be greater than zero when
//                       the NumberOfAvgs is more than 1")
//   averageCount        NumberOfAvgs (>= 1)
// Fixings at firstAveragingTime + i x averagingInterval, i = 0 .. averageCount - 1;
// the last must not be after ExpiryDate; the payoff is paid at ExpiryDate.
// Figures: kExoticSingleAssetLayout (theta shortens T and firstAveragingTime).
using CurranAAO_Fn = bool(bool call, double spot, double strike, double riskFree, double carry,
                         double volatility, double expiryTime, double firstAveragingTime,
                         double averagingInterval, int32_t averageCount,
                         QvExoticFigures* figures, char* errorText, int32_t outputFlag);
// CurranAAOImp: CurranAAO's inputs, then the option value; solves Volatility.
using CurranAAOImp_Fn = bool(bool call, double spot, double strike, double riskFree,
                            double carry, double volatility, double expiryTime,
                            double firstAveragingTime, double averagingInterval,
                            int32_t averageCount, double optionValue, double* impliedValue,
                            char* errorText, int32_t outputFlag);

// DiscreteGeometricAvgSpot: geometric average-rate option on the fixings (exact).
//   issueDate, valueDate, expiryDate  serial dates
//   averageSpot   geometric average of the fixings before ValueDate (read when any)
//   fixingDates   serial dates, strictly increasing, each in [IssueDate, ExpiryDate];
//                 at least one. Those before ValueDate are past (averageSpot); one on
//                 ValueDate fixes at Spot; later ones are to come.
// Figures: kExoticSingleAssetLayout.
using DiscreteGeometricAvgSpot_Fn = bool(bool call, double issueDate, double valueDate,
                                        double expiryDate, double spot, double averageSpot,
                                        double strike, double riskFree, double carry,
                                        double volatility,
                                        const std::vector<double>* fixingDates,
                                        QvExoticFigures* figures, char* errorText,
                                        int32_t outputFlag);
// DiscreteGeometricAvgSpotImp: the inputs up to fixingDates, then the option value;
// solves Volatility.
using DiscreteGeometricAvgSpotImp_Fn = bool(bool call, double issueDate, double valueDate,
                                           double expiryDate, double spot,
                                           double averageSpot, double strike,
                                           double riskFree, double carry, double volatility,
                                           const std::vector<double>* fixingDates,
                                           double optionValue, double* impliedValue,
                                           char* errorText, int32_t outputFlag);

// DiscreteGeometricAvgStrike: geometric average-strike option (exact). Payoff call
// max(S_T - G, 0), put max(G - S_T, 0), G the geometric average of all fixings.
//   issueDate    not used (kept for the calling form)
//   averageSpot  geometric average of the pastFixings fixings already made
//   pastFixings  fixings already made (>= 0)
//   fixingDates  the fixings to come: serial dates, strictly increasing, each in
//                [ValueDate, ExpiryDate] (one on ValueDate fixes at Spot); at least one
//                fixing in all.
// Figures: kExoticSingleAssetLayout.
using DiscreteGeometricAvgStrike_Fn = bool(bool call, double issueDate, double valueDate,
                                          double expiryDate, double spot, double averageSpot,
                                          double riskFree, double carry, double volatility,
                                          int32_t pastFixings,
                                          const std::vector<double>* fixingDates,
                                          QvExoticFigures* figures, char* errorText,
                                          int32_t outputFlag);
// DiscreteGeometricAvgStrikeImp: solves Volatility.
using DiscreteGeometricAvgStrikeImp_Fn = bool(bool call, double issueDate, double valueDate,
                                             double expiryDate, double spot,
                                             double averageSpot, double riskFree,
                                             double carry, double volatility,
                                             int32_t pastFixings,
                                             const std::vector<double>* fixingDates,
                                             double optionValue, double* impliedValue,
                                             char* errorText, int32_t outputFlag);

// =====================================================================================
// Monte Carlo Asian options (arithmetic, discrete fixings)
// =====================================================================================

// ArithmeticAverageRateMC: payoff call max(A - X, 0), put max(X - A, 0), A the
// arithmetic average of all fixings; geometric-average control variate.
//   valueDate, issueDate, expiryDate  serial dates (ValueDate first here)
//   averageSpot   arithmetic average of the fixings before ValueDate (read when any)
//   simulations   paths (>= 1)
//   fixingDates   serial dates as the user gave them: any order, a repeated date
//                 counts as often as it appears; each in [IssueDate, ExpiryDate];
//                 at least one. Dates before ValueDate are past; one on ValueDate
//                 fixes at Spot.
// Figures: kExoticMonteCarloLayout.
using ArithmeticAverageRateMC_Fn = bool(bool call, double valueDate, double issueDate,
                                       double expiryDate, double spot, double averageSpot,
                                       double strike, double riskFree, double carry,
                                       double volatility, int32_t simulations,
                                       const std::vector<double>* fixingDates,
                                       QvExoticFigures* figures, char* errorText,
                                       int32_t outputFlag);
// ArithmeticAverageStrikeMC: payoff call max(S_T - A, 0), put max(A - S_T, 0); the
// other arguments as ArithmeticAverageRateMC.
// Figures: kExoticMonteCarloLayout.
using ArithmeticAverageStrikeMC_Fn = bool(bool call, double valueDate, double issueDate,
                                         double expiryDate, double spot, double averageSpot,
                                         double riskFree, double carry, double volatility,
                                         int32_t simulations,
                                         const std::vector<double>* fixingDates,
                                         QvExoticFigures* figures, char* errorText,
                                         int32_t outputFlag);

// =====================================================================================
// Barrier options (continuously monitored)
// =====================================================================================
// The worksheet Style 1..4 reaches the barrier exports as (down, in):
//   1 (true, true) down-and-in, 2 (true, false) down-and-out,
//   3 (false, true) up-and-in,  4 (false, false) up-and-out.
// A spot already at or beyond the barrier (down: S <= H, up: S >= H) is knocked:
// a knock-in is then the vanilla option, a knock-out its rebate (or nothing).

// StandardBarrierOption: Reiner and Rubinstein, with a rebate.
//   rebateAtHit  RebateTiming 1: a knock-out's rebate is paid when the barrier is hit;
//                false (2): at expiry. A knock-in's rebate is paid at expiry when the
//                barrier was never hit, whatever the flag.
// Figures: kExoticSingleAssetLayout.
using StandardBarrierOption_Fn = bool(bool call, bool down, bool in, bool rebateAtHit,
                                     double spot, double strike, double barrier,
                                     double rebate, double riskFree, double carry,
                                     double volatility, double expiryTime,
                                     QvExoticFigures* figures, char* errorText,
                                     int32_t outputFlag);

// DoubleBarrierOption: Ikeda and Kunitomo, curved barriers L e^(dL t) and U e^(dU t).
//   in            true: knock-in (vanilla less knock-out); false: knock-out
//   lowerCurvature, upperCurvature  dL, dU per year (0 for flat barriers)
// The barriers must not meet before expiry. No rebate.
// Figures: kExoticSingleAssetLayout.
using DoubleBarrierOption_Fn = bool(bool call, bool in, double spot, double strike,
                                   double lowerBarrier, double upperBarrier, double riskFree,
                                   double carry, double volatility, double expiryTime,
                                   double lowerCurvature, double upperCurvature,
                                   QvExoticFigures* figures, char* errorText,
                                   int32_t outputFlag);

// SoftBarrierOption: Hart and Ross. The barrier is a band [L, U]; the option knocks in
// (out) in proportion to how far the asset's extreme went into the band.
//   (down, in) by Style: 1 down-and-in call, 2 down-and-out call, 3 up-and-in put,
//   4 up-and-out put (the style is all the export receives of the option's kind).
//   Payoff of the down-and-in call: max(S_T - X, 0) x min(1, max(0, (U - m) / (U - L))),
//   m the minimum before expiry; the up-and-in put uses the maximum M and (M - L) / (U - L);
//   the knock-outs are the vanilla less the knock-in.
// Figures: kExoticSingleAssetLayout.
using SoftBarrierOption_Fn = bool(bool down, bool in, double spot, double strike,
                                 double lowerBarrier, double upperBarrier, double riskFree,
                                 double carry, double volatility, double expiryTime,
                                 QvExoticFigures* figures, char* errorText,
                                 int32_t outputFlag);
// SoftBarrierOptionImp: SoftBarrierOption's inputs without the strike, then the option
// value; solves the Strike. No output flag.
using SoftBarrierOptionImp_Fn = bool(bool down, bool in, double spot, double lowerBarrier,
                                    double upperBarrier, double riskFree, double carry,
                                    double volatility, double expiryTime, double optionValue,
                                    double* impliedValue, char* errorText);

// AdjustBarrier: Broadie, Glasserman and Kou's shift of a discretely monitored barrier
// to the continuously monitored barrier that prices it: H x exp(+-beta x sigma /
// sqrt(m)), away from the spot (up when H > S, down when H < S), with the exact constant
// beta = -zeta(1/2) / sqrt(2 pi) = 0.5825971579390106 (0.5826 to four places).
//   monitoringFrequency  m, monitoring instants a year (252 daily on trading days,
//                        52 weekly, 12 monthly); > 0
//   *barrier             read (H > 0, not equal to Spot) and replaced; on false left as it was
using AdjustBarrier_Fn = bool(int32_t monitoringFrequency, double spot, double volatility,
                             double* barrier, char* errorText);

// LookBarrierOption: Bermin's look-barrier: a partial-time barrier monitored from
// ValueDate to BarrierEndDate, followed by a fixed-strike lookback from BarrierEndDate
// to ExpiryDate.
//   (down, in) by Style: 1 down-and-in put, 2 down-and-out put, 3 up-and-in call,
//   4 up-and-out call.
//   Payoff of the up-and-out call: max(M - X, 0), M the maximum from BarrierEndDate to
//   ExpiryDate, when the asset stayed below H until BarrierEndDate; the down-and-out
//   put: max(X - m, 0), m the minimum over the same period, when it stayed above H; a
//   knock-in is that partial-time lookback less the knock-out. A spot already beyond
//   H is knocked.
//   barrierTime  ValueDate to BarrierEndDate (<= T)
// Figures: kExoticSingleAssetLayout (theta shortens barrierTime and T).
using LookBarrierOption_Fn = bool(bool down, bool in, double spot, double strike,
                                 double barrier, double riskFree, double carry,
                                 double volatility, double barrierTime, double expiryTime,
                                 QvExoticFigures* figures, char* errorText,
                                 int32_t outputFlag);

// =====================================================================================
// Binary options
// =====================================================================================

// GapOption: Reiner and Rubinstein. Call pays S_T - X2 when S_T > X1; put pays
// X2 - S_T when S_T < X1 (the payoff may be negative).
//   strike     X1, the trigger
//   strikeTwo  X2, the amount the payoff is struck at
// Figures: kExoticSingleAssetLayout.
using GapOption_Fn = bool(bool call, double spot, double strike, double strikeTwo,
                         double riskFree, double carry, double volatility, double expiryTime,
                         QvExoticFigures* figures, char* errorText, int32_t outputFlag);
// GapOptionImp: solves Volatility.
using GapOptionImp_Fn = bool(bool call, double spot, double strike, double strikeTwo,
                            double riskFree, double carry, double volatility,
                            double expiryTime, double optionValue, double* impliedValue,
                            char* errorText, int32_t outputFlag);

// CashOrNothingOption: pays payoff when S_T > X (call) or S_T < X (put).
// Figures: kExoticSingleAssetLayout.
using CashOrNothingOption_Fn = bool(bool call, double spot, double strike, double payoff,
                                   double riskFree, double carry, double volatility,
                                   double expiryTime, QvExoticFigures* figures,
                                   char* errorText, int32_t outputFlag);
// CashOrNothingOptionImp: solves Volatility.
using CashOrNothingOptionImp_Fn = bool(bool call, double spot, double strike, double payoff,
                                      double riskFree, double carry, double volatility,
                                      double expiryTime, double optionValue,
                                      double* impliedValue, char* errorText,
                                      int32_t outputFlag);

// AssetOrNothingOption: pays S_T when S_T > X (call) or S_T < X (put).
// Figures: kExoticSingleAssetLayout.
using AssetOrNothingOption_Fn = bool(bool call, double spot, double strike, double riskFree,
                                    double carry, double volatility, double expiryTime,
                                    QvExoticFigures* figures, char* errorText,
                                    int32_t outputFlag);
// AssetOrNothingOptionImp: solves Volatility.
using AssetOrNothingOptionImp_Fn = bool(bool call, double spot, double strike,
                                       double riskFree, double carry, double volatility,
                                       double expiryTime, double optionValue,
                                       double* impliedValue, char* errorText,
                                       int32_t outputFlag);

// TwoAssetCashOrNothingOption: Heynen and Kat. Pays payoff when asset one ends above
// X1 (upOne; below when false) and asset two ends above X2 (upTwo; below when false).
// Figures: kExoticTwoAssetLayout.
using TwoAssetCashOrNothingOption_Fn = bool(bool upOne, bool upTwo, double spotOne,
                                           double spotTwo, double strikeOne,
                                           double strikeTwo, double payoff, double riskFree,
                                           double carryOne, double carryTwo,
                                           double volatilityOne, double volatilityTwo,
                                           double expiryTime, double correlation,
                                           QvExoticFigures* figures, char* errorText,
                                           int32_t outputFlag);
// TwoAssetCashOrNothingOptionImp: solves Correlation.
using TwoAssetCashOrNothingOptionImp_Fn = bool(bool upOne, bool upTwo, double spotOne,
                                              double spotTwo, double strikeOne,
                                              double strikeTwo, double payoff,
                                              double riskFree, double carryOne,
                                              double carryTwo, double volatilityOne,
                                              double volatilityTwo, double expiryTime,
                                              double correlation, double optionValue,
                                              double* impliedValue, char* errorText,
                                              int32_t outputFlag);

// SupershareOption: Hakansson. Pays S_T / XL when XL <= S_T < XH (XL < XH).
// Figures: kExoticSingleAssetLayout.
using SupershareOption_Fn = bool(double spot, double lowerBoundary, double upperBoundary,
                                double riskFree, double carry, double volatility,
                                double expiryTime, QvExoticFigures* figures,
                                char* errorText, int32_t outputFlag);
// SupershareOptionImp: solves Volatility.
using SupershareOptionImp_Fn = bool(double spot, double lowerBoundary, double upperBoundary,
                                   double riskFree, double carry, double volatility,
                                   double expiryTime, double optionValue,
                                   double* impliedValue, char* errorText,
                                   int32_t outputFlag);

// CashBinaryBarrierOption, AssetBinaryBarrierOption: Reiner and Rubinstein's 28 binary
// barrier types. The five type flags:
//   noStrike  (flag 1) the payoff has no strike condition (types 1 to 12)
//   atExpiry  (flag 2) with noStrike and in: paid at expiry (5 to 8), not at the hit
//             (1 to 4); knock-outs pay at expiry
//   callSide  (flag 3) without noStrike: pays when S_T > X (true) or S_T < X (false)
//   up        (flag 4) the barrier is above the spot (false: below)
//   in        (flag 5) knock-in (false: knock-out)
// The cash export pays payoff; the asset export pays S_T, or, paid at the hit (types 3
// and 4), the barrier level H. strike is not read when noStrike is true.
// Figures: kExoticSingleAssetLayout.
using CashBinaryBarrierOption_Fn = bool(bool noStrike, bool atExpiry, bool callSide, bool up,
                                       bool in, double spot, double strike, double barrier,
                                       double payoff, double riskFree, double carry,
                                       double volatility, double expiryTime,
                                       QvExoticFigures* figures, char* errorText,
                                       int32_t outputFlag);
using AssetBinaryBarrierOption_Fn = bool(bool noStrike, bool atExpiry, bool callSide, bool up,
                                        bool in, double spot, double strike, double barrier,
                                        double riskFree, double carry, double volatility,
                                        double expiryTime, QvExoticFigures* figures,
                                        char* errorText, int32_t outputFlag);

// =====================================================================================
// Chooser, extendible, compound and exchange options
// =====================================================================================

// SimpleChooserOption: Rubinstein. At choiceTime the holder picks a call or a put,
// both struck at X and expiring at T.
//   choiceTime  ValueDate to ChoiceDate (<= T)
// Figures: kExoticSingleAssetLayout (theta shortens choiceTime and T).
using SimpleChooserOption_Fn = bool(double spot, double strike, double riskFree, double carry,
                                   double volatility, double choiceTime, double expiryTime,
                                   QvExoticFigures* figures, char* errorText,
                                   int32_t outputFlag);
// SimpleChooserOptionImp: solves Volatility.
using SimpleChooserOptionImp_Fn = bool(double spot, double strike, double riskFree,
                                      double carry, double volatility, double choiceTime,
                                      double expiryTime, double optionValue,
                                      double* impliedValue, char* errorText,
                                      int32_t outputFlag);

// ComplexChooserOption: Rubinstein. At choiceTime the holder picks a call struck at
// strikeCall expiring at callExpiryTime or a put struck at strikePut expiring at
// putExpiryTime (both after choiceTime).
// Figures: kExoticSingleAssetLayout.
using ComplexChooserOption_Fn = bool(double spot, double strikeCall, double strikePut,
                                    double riskFree, double carry, double volatility,
                                    double choiceTime, double callExpiryTime,
                                    double putExpiryTime, QvExoticFigures* figures,
                                    char* errorText, int32_t outputFlag);
// ComplexChooserOptionImp: solves Volatility.
using ComplexChooserOptionImp_Fn = bool(double spot, double strikeCall, double strikePut,
                                       double riskFree, double carry, double volatility,
                                       double choiceTime, double callExpiryTime,
                                       double putExpiryTime, double optionValue,
                                       double* impliedValue, char* errorText,
                                       int32_t outputFlag);

// EuropeanAssetExchangeCall: Margrabe. Payoff max(Q1 S1_T - Q2 S2_T, 0) at expiry.
//   quantityOne, quantityTwo  Q1, Q2 (> 0)
// Figures: kExoticTwoAssetLayout (deltas per unit of S1 and S2).
using EuropeanAssetExchangeCall_Fn = bool(double spotOne, double spotTwo, double quantityOne,
                                         double quantityTwo, double riskFree,
                                         double carryOne, double carryTwo,
                                         double volatilityOne, double volatilityTwo,
                                         double expiryTime, double correlation,
                                         QvExoticFigures* figures, char* errorText,
                                         int32_t outputFlag);
// EuropeanAssetExchangeCallImp: solves Correlation.
using EuropeanAssetExchangeCallImp_Fn = bool(double spotOne, double spotTwo,
                                            double quantityOne, double quantityTwo,
                                            double riskFree, double carryOne,
                                            double carryTwo, double volatilityOne,
                                            double volatilityTwo, double expiryTime,
                                            double correlation, double optionValue,
                                            double* impliedValue, char* errorText,
                                            int32_t outputFlag);
// AmericanAssetExchangeCall: the same payoff exercisable at any time up to expiry
// (Bjerksund and Stensland's 1993 flat-trigger approximation on the call on Q1 S1 struck at
// Q2 S2, rate r - b2 (0 or below included), carry b1 - b2; never exercised early, so
// European, when b1 >= r). The approximation's trigger needs (b1 - b2) T + 2 sigma sqrt(T)
// > 0, sigma the ratio's volatility: below that it is refused with a message, as
// QuantLib's engine of the same approximation refuses it.
// Arguments and figures as EuropeanAssetExchangeCall.
using AmericanAssetExchangeCall_Fn = EuropeanAssetExchangeCall_Fn;
// AmericanAssetExchangeCallImp: solves Correlation.
using AmericanAssetExchangeCallImp_Fn = EuropeanAssetExchangeCallImp_Fn;

// HolderExtendibleOption: Longstaff. At firstExpiryTime the holder may take the
// payoff at strikeOne, or pay extraPremium to extend to secondExpiryTime at strikeTwo.
//   firstExpiryTime   ValueDate to FirstExpiryDate
//   secondExpiryTime  ValueDate to SecondExpiryDate (>= firstExpiryTime)
// The holder's choice splits the spots at the first expiry into bands by the critical
// prices that exist (extension worth the premium; extension worth the exercise, on either
// side of its least excess); where the classic pair exists this is Longstaff's formula,
// where it does not (a premium above what extension is ever worth, a carry above the rate)
// the formula's limit, down to the vanilla option to firstExpiryTime. Every deal that
// passes the checks is valued.
// Figures: kExoticSingleAssetLayout.
using HolderExtendibleOption_Fn = bool(bool call, double spot, double strikeOne,
                                      double strikeTwo, double extraPremium,
                                      double riskFree, double carry, double volatility,
                                      double firstExpiryTime, double secondExpiryTime,
                                      QvExoticFigures* figures, char* errorText,
                                      int32_t outputFlag);
// WriterExtendibleOption: Longstaff. Out of the money at firstExpiryTime, the option
// is extended to secondExpiryTime at strikeTwo.
// Figures: kExoticSingleAssetLayout.
using WriterExtendibleOption_Fn = bool(bool call, double spot, double strikeOne,
                                      double strikeTwo, double riskFree, double carry,
                                      double volatility, double firstExpiryTime,
                                      double secondExpiryTime, QvExoticFigures* figures,
                                      char* errorText, int32_t outputFlag);

// OptionOnOption: Geske. An option (call: true) expiring at expiryTime with strike
// `strike` on an option (callUnderlying: true for a call) expiring at
// underlyingExpiryTime (> expiryTime) with strike `underlyingStrike`.
// Note the strike order: the underlying option's strike first.
// An underlying put never worth the strike (strike >= underlyingStrike e^{-r tau}) has no
// critical price; the formula's limit holds: a call on it is worth 0, a put on it the
// strike discounted from expiryTime less the put.
// Figures: kExoticSingleAssetLayout.
using OptionOnOption_Fn = bool(bool call, bool callUnderlying, double spot,
                              double underlyingStrike, double strike, double riskFree,
                              double carry, double volatility, double expiryTime,
                              double underlyingExpiryTime, QvExoticFigures* figures,
                              char* errorText, int32_t outputFlag);
// OptionOnOptionImp: solves Volatility.
using OptionOnOptionImp_Fn = bool(bool call, bool callUnderlying, double spot,
                                 double underlyingStrike, double strike, double riskFree,
                                 double carry, double volatility, double expiryTime,
                                 double underlyingExpiryTime, double optionValue,
                                 double* impliedValue, char* errorText, int32_t outputFlag);

// =====================================================================================
// Currency-linked options (Reiner). Exchange rates are domestic currency per unit of
// foreign currency; the equity is priced in the foreign currency.
//   foreignValue  true: the figures are stated in the foreign currency (the domestic
//                 value divided by the spot exchange rate); false: in the domestic.
// =====================================================================================

// ForeignEquityOption: option on a foreign equity struck in domestic currency: payoff
// max(+-(E_T S_T - X), 0) in domestic currency.
//   riskFree  the domestic rate;  exchangeRate E (spot);  dividendYield q of the equity
// Figures: kExoticSingleAssetLayout: delta/gamma by Spot, vega by assetVolatility,
// rho by riskFree, phi by dividendYield.
using ForeignEquityOption_Fn = bool(bool call, bool foreignValue, double spot, double strike,
                                   double riskFree, double exchangeRate, double dividendYield,
                                   double assetVolatility, double rateVolatility,
                                   double expiryTime, double correlation,
                                   QvExoticFigures* figures, char* errorText,
                                   int32_t outputFlag);
// ForeignEquityOptionImp: solves assetVolatility.
using ForeignEquityOptionImp_Fn = bool(bool call, bool foreignValue, double spot,
                                      double strike, double riskFree, double exchangeRate,
                                      double dividendYield, double assetVolatility,
                                      double rateVolatility, double expiryTime,
                                      double correlation, double optionValue,
                                      double* impliedValue, char* errorText,
                                      int32_t outputFlag);

// Quanto: fixed exchange-rate foreign-equity option: payoff fxRateFixed x
// max(+-(S_T - X), 0) in domestic currency (X in foreign currency).
//   fxRateSpot  the spot exchange rate, used to state the figures in foreign currency
// Figures: kExoticSingleAssetLayout: delta/gamma by Spot, vega by assetVolatility,
// rho by riskFreeDomestic, phi by dividendYield.
using Quanto_Fn = bool(bool call, bool foreignValue, double spot, double strike,
                      double riskFreeDomestic, double riskFreeForeign, double dividendYield,
                      double assetVolatility, double rateVolatility, double expiryTime,
                      double correlation, double fxRateFixed, double fxRateSpot,
                      QvExoticFigures* figures, char* errorText, int32_t outputFlag);
// QuantoImp: solves assetVolatility.
using QuantoImp_Fn = bool(bool call, bool foreignValue, double spot, double strike,
                         double riskFreeDomestic, double riskFreeForeign,
                         double dividendYield, double assetVolatility, double rateVolatility,
                         double expiryTime, double correlation, double fxRateFixed,
                         double fxRateSpot, double optionValue, double* impliedValue,
                         char* errorText, int32_t outputFlag);

// EquityLinkedForExOption: payoff S_T x max(+-(E_T - X), 0) in domestic currency, X in
// domestic currency per foreign unit.
// Figures: kExoticSingleAssetLayout: delta/gamma by exchangeRate, vega by
// rateVolatility, rho by riskFreeDomestic, phi by riskFreeForeign.
using EquityLinkedForExOption_Fn = bool(bool call, bool foreignValue, double spot,
                                       double strike, double riskFreeDomestic,
                                       double riskFreeForeign, double dividendYield,
                                       double assetVolatility, double rateVolatility,
                                       double expiryTime, double correlation,
                                       double exchangeRate, QvExoticFigures* figures,
                                       char* errorText, int32_t outputFlag);
// EquityLinkedForExOptionImp: solves rateVolatility.
using EquityLinkedForExOptionImp_Fn = bool(bool call, bool foreignValue, double spot,
                                          double strike, double riskFreeDomestic,
                                          double riskFreeForeign, double dividendYield,
                                          double assetVolatility, double rateVolatility,
                                          double expiryTime, double correlation,
                                          double exchangeRate, double optionValue,
                                          double* impliedValue, char* errorText,
                                          int32_t outputFlag);

// TakeoverForExCallOption: Schnabel and Wei. A call on `units` units of foreign
// currency struck at X (domestic per foreign unit), exercisable only if the takeover
// succeeds (the company's value in foreign currency ends below the units bid).
//   units         the bid, in foreign currency (Units, as a double)
//   companyValue  the company's value in foreign currency
// Figures: kExoticSingleAssetLayout: delta/gamma by exchangeRate, vega by
// rateVolatility, rho by riskFreeDomestic, phi by riskFreeForeign.
using TakeoverForExCallOption_Fn = bool(double units, double strike, double companyValue,
                                       double riskFreeDomestic, double riskFreeForeign,
                                       double assetVolatility, double rateVolatility,
                                       double expiryTime, double correlation,
                                       double exchangeRate, QvExoticFigures* figures,
                                       char* errorText, int32_t outputFlag);
// TakeoverForExCallOptionImp: solves rateVolatility.
using TakeoverForExCallOptionImp_Fn = bool(double units, double strike, double companyValue,
                                          double riskFreeDomestic, double riskFreeForeign,
                                          double assetVolatility, double rateVolatility,
                                          double expiryTime, double correlation,
                                          double exchangeRate, double optionValue,
                                          double* impliedValue, char* errorText,
                                          int32_t outputFlag);

// =====================================================================================
// Lookback and extreme-spread options
// =====================================================================================

// FixedStrikeLookbackOption: Conze and Viswanathan. Call pays max(M - X, 0), put
// max(X - m, 0), M (m) the maximum (minimum) over the whole life.
//   observedLimit  the maximum (call) or minimum (put) observed so far
// Note the order: strike before observedLimit.
// Figures: kExoticSingleAssetLayout.
using FixedStrikeLookbackOption_Fn = bool(bool call, double spot, double strike,
                                         double observedLimit, double riskFree, double carry,
                                         double volatility, double expiryTime,
                                         QvExoticFigures* figures, char* errorText,
                                         int32_t outputFlag);
// FixedStrikeLookbackOptionImp: solves Volatility.
using FixedStrikeLookbackOptionImp_Fn = bool(bool call, double spot, double strike,
                                            double observedLimit, double riskFree,
                                            double carry, double volatility,
                                            double expiryTime, double optionValue,
                                            double* impliedValue, char* errorText,
                                            int32_t outputFlag);

// PartialTimeFixedStrikeLookbackOption: Heynen and Kat. The extreme is taken from
// lookbackStartTime (ValueDate to LookbackStart, <= T) to expiry.
// Figures: kExoticSingleAssetLayout.
using PartialTimeFixedStrikeLookbackOption_Fn = bool(bool call, double spot, double strike,
                                                    double riskFree, double carry,
                                                    double volatility, double expiryTime,
                                                    double lookbackStartTime,
                                                    QvExoticFigures* figures,
                                                    char* errorText, int32_t outputFlag);
// PartialTimeFixedStrikeLookbackOptionImp: solves Volatility.
using PartialTimeFixedStrikeLookbackOptionImp_Fn = bool(bool call, double spot, double strike,
                                                       double riskFree, double carry,
                                                       double volatility, double expiryTime,
                                                       double lookbackStartTime,
                                                       double optionValue,
                                                       double* impliedValue,
                                                       char* errorText, int32_t outputFlag);

// FloatingStrikeLookbackOption: Goldman, Sosin and Gatto. Call pays S_T - m, put
// M - S_T.
//   observedLimit  the minimum (call) or maximum (put) observed so far
// Figures: kExoticSingleAssetLayout.
using FloatingStrikeLookbackOption_Fn = bool(bool call, double spot, double observedLimit,
                                            double riskFree, double carry, double volatility,
                                            double expiryTime, QvExoticFigures* figures,
                                            char* errorText, int32_t outputFlag);
// FloatingStrikeLookbackOptionImp: no front-end calls it; FloatingStrikeLookbackOption's
// inputs, then the option value; solves Volatility.
using FloatingStrikeLookbackOptionImp_Fn = bool(bool call, double spot, double observedLimit,
                                               double riskFree, double carry,
                                               double volatility, double expiryTime,
                                               double optionValue, double* impliedValue,
                                               char* errorText, int32_t outputFlag);

// PartialTimeFloatingStrikeLookbackOption: Heynen and Kat. The extreme is taken from
// ValueDate to lookbackEndTime (<= T); call pays max(S_T - lambda m, 0), put
// max(lambda M - S_T, 0).
//   lambda  the strike multiplier (the front-end passes 1.0)
// Figures: kExoticSingleAssetLayout.
using PartialTimeFloatingStrikeLookbackOption_Fn = bool(bool call, double spot,
                                                       double observedLimit, double riskFree,
                                                       double carry, double volatility,
                                                       double expiryTime,
                                                       double lookbackEndTime, double lambda,
                                                       QvExoticFigures* figures,
                                                       char* errorText, int32_t outputFlag);

// ExtremeSpreadOption: Bermin. Over the first period (ValueDate to firstPeriodTime)
// and the second (firstPeriodTime to T):
//   reverse false: call max(M2 - M1, 0), put max(m1 - m2, 0);
//   reverse true:  call max(m2 - m1, 0), put max(M1 - M2, 0)
// (M, m the maximum and minimum of each period; observedMin/observedMax so far).
// Figures: kExoticSingleAssetLayout.
using ExtremeSpreadOption_Fn = bool(bool call, bool reverse, double spot, double observedMin,
                                   double observedMax, double riskFree, double carry,
                                   double volatility, double firstPeriodTime,
                                   double expiryTime, QvExoticFigures* figures,
                                   char* errorText, int32_t outputFlag);

// =====================================================================================
// Two-asset options
// =====================================================================================

// MaxMinOption: Stulz. Call max(extreme - X, 0), put max(X - extreme, 0), extreme the
// larger (onMaximum true) or smaller (false) of S1_T and S2_T.
// Figures: kExoticTwoAssetLayout.
using MaxMinOption_Fn = bool(bool call, bool onMaximum, double spotOne, double spotTwo,
                            double strike, double riskFree, double carryOne, double carryTwo,
                            double volatilityOne, double volatilityTwo, double expiryTime,
                            double correlation, QvExoticFigures* figures, char* errorText,
                            int32_t outputFlag);
// MaxMinOptionImp: solves Correlation.
using MaxMinOptionImp_Fn = bool(bool call, bool onMaximum, double spotOne, double spotTwo,
                               double strike, double riskFree, double carryOne,
                               double carryTwo, double volatilityOne, double volatilityTwo,
                               double expiryTime, double correlation, double optionValue,
                               double* impliedValue, char* errorText, int32_t outputFlag);

// FuturesSpreadOption: Kirk. Call max(F1_T - F2_T - X, 0), put max(X - F1_T + F2_T, 0)
// on two futures (no carry).
// Figures: kExoticSpreadLayout (deltas by priceOne and priceTwo).
using FuturesSpreadOption_Fn = bool(bool call, double priceOne, double priceTwo,
                                   double strike, double riskFree, double volatilityOne,
                                   double volatilityTwo, double expiryTime,
                                   double correlation, QvExoticFigures* figures,
                                   char* errorText, int32_t outputFlag);
// FuturesSpreadOptionImp: solves Correlation.
using FuturesSpreadOptionImp_Fn = bool(bool call, double priceOne, double priceTwo,
                                      double strike, double riskFree, double volatilityOne,
                                      double volatilityTwo, double expiryTime,
                                      double correlation, double optionValue,
                                      double* impliedValue, char* errorText,
                                      int32_t outputFlag);

// TwoAssetCorrelationOption: Zhang. Call pays S2_T - X2 when S1_T > X1 and
// S2_T > X2; put pays X2 - S2_T when S1_T < X1 and S2_T < X2.
// Figures: kExoticTwoAssetLayout.
using TwoAssetCorrelationOption_Fn = bool(bool call, double spotOne, double spotTwo,
                                         double strikeOne, double strikeTwo, double riskFree,
                                         double carryOne, double carryTwo,
                                         double volatilityOne, double volatilityTwo,
                                         double expiryTime, double correlation,
                                         QvExoticFigures* figures, char* errorText,
                                         int32_t outputFlag);
// TwoAssetCorrelationOptionImp: solves Correlation.
using TwoAssetCorrelationOptionImp_Fn = bool(bool call, double spotOne, double spotTwo,
                                            double strikeOne, double strikeTwo,
                                            double riskFree, double carryOne,
                                            double carryTwo, double volatilityOne,
                                            double volatilityTwo, double expiryTime,
                                            double correlation, double optionValue,
                                            double* impliedValue, char* errorText,
                                            int32_t outputFlag);

// =====================================================================================
// Forward-start, ratchet, time-switch, executive stock and window barrier options
// =====================================================================================

// ExecutiveStockOption: Jennergren and Naslund. A vanilla option forfeited at the
// yearly jump rate lambda (the holder leaves): value e^(-lambda T) x vanilla.
// Figures: kExoticSingleAssetLayout.
using ExecutiveStockOption_Fn = bool(bool call, double spot, double strike, double riskFree,
                                    double carry, double volatility, double expiryTime,
                                    double jumpRate, QvExoticFigures* figures,
                                    char* errorText, int32_t outputFlag);
// ExecutiveStockOptionImp: solves Volatility.
using ExecutiveStockOptionImp_Fn = bool(bool call, double spot, double strike,
                                       double riskFree, double carry, double volatility,
                                       double expiryTime, double jumpRate,
                                       double optionValue, double* impliedValue,
                                       char* errorText, int32_t outputFlag);

// ForwardStartOption: Rubinstein. An option starting at startTime (ValueDate to
// StartDate, <= T) struck at moneyness x the spot then, expiring at T.
// Figures: kExoticSingleAssetLayout.
using ForwardStartOption_Fn = bool(bool call, double spot, double moneyness, double riskFree,
                                  double carry, double volatility, double startTime,
                                  double expiryTime, QvExoticFigures* figures,
                                  char* errorText, int32_t outputFlag);
// ForwardStartOptionImp: solves Volatility.
using ForwardStartOptionImp_Fn = bool(bool call, double spot, double moneyness,
                                     double riskFree, double carry, double volatility,
                                     double startTime, double expiryTime,
                                     double optionValue, double* impliedValue,
                                     char* errorText, int32_t outputFlag);

// RatchetOption: a chain of `payments` (>= 1) forward-start options over equal periods
// to T, each struck at moneyness x the spot at its start and paid at its end.
// Figures: kExoticSingleAssetLayout.
using RatchetOption_Fn = bool(bool call, double spot, double moneyness, double riskFree,
                             double carry, double volatility, double expiryTime,
                             int32_t payments, QvExoticFigures* figures, char* errorText,
                             int32_t outputFlag);
// RatchetOptionImp: solves Volatility.
using RatchetOptionImp_Fn = bool(bool call, double spot, double moneyness, double riskFree,
                                double carry, double volatility, double expiryTime,
                                int32_t payments, double optionValue, double* impliedValue,
                                char* errorText, int32_t outputFlag);

// TimeSwitchOption: Pechtl (discrete). Pays payoff x periodLength at expiry for each
// period of length periodLength (DT, years) to T at whose end the asset is above
// (call) or below (put) X, plus currentPayoffs periods already earned.
// Figures: kExoticSingleAssetLayout.
using TimeSwitchOption_Fn = bool(bool call, double spot, double strike, double payoff,
                                double periodLength, double riskFree, double carry,
                                double volatility, double expiryTime, int32_t currentPayoffs,
                                QvExoticFigures* figures, char* errorText,
                                int32_t outputFlag);
// TimeSwitchOptionImp: solves Volatility.
using TimeSwitchOptionImp_Fn = bool(bool call, double spot, double strike, double payoff,
                                   double periodLength, double riskFree, double carry,
                                   double volatility, double expiryTime,
                                   int32_t currentPayoffs, double optionValue,
                                   double* impliedValue, char* errorText,
                                   int32_t outputFlag);

// WindowBarrierMC: no front-end calls it. A barrier option whose barrier is monitored
// continuously only from windowStartTime to windowEndTime (0 <= start <= end <= T),
// by Monte Carlo with the bridge crossing probability inside the window.
//   (down, in) as the barrier Style above; no rebate; simulations >= 1
// Figures: kExoticMonteCarloLayout.
using WindowBarrierMC_Fn = bool(bool call, bool down, bool in, double spot, double strike,
                               double barrier, double riskFree, double carry,
                               double volatility, double windowStartTime,
                               double windowEndTime, double expiryTime, int32_t simulations,
                               QvExoticFigures* figures, char* errorText,
                               int32_t outputFlag);

}  // namespace exotic
}  // namespace qvmod

#if defined(QVMOD_BUILDING) || defined(QVMOD_EXOTIC_DIRECT)
// The exports themselves, declared through their types (a definition that does not match
// its type breaks the module's build).
#define QV_EXOTIC_DECLARE(name) QVMOD_API qvmod::exotic::name##_Fn name;
QV_EXOTIC_DECLARE(GetDllName)
QV_EXOTIC_DECLARE(GetVersionInfo)
QV_EXOTIC_OPTIONS_EXPORTS(QV_EXOTIC_DECLARE)
#undef QV_EXOTIC_DECLARE
#endif

#endif  // !QVMOD_NAMES_ONLY
