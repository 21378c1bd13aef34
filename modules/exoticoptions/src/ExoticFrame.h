// What every export of the "Exotic Options" module runs through: the argument checks
// (each message names the argument), the output-flag and figures handling, the
// sensitivities by central differences in the units both option modules share, and the
// implied-value solves that fail rather than guess. The calling form and the figure
// layouts are in ExoticOptionsExports.h.
//
// The shape of an export:
//
//   QVMOD_API bool GapOption(bool call, double spot, ..., QvExoticFigures* figures,
//                            char* errorText, int32_t outputFlag) {
//     return qvmod::GuardedExport(errorText, [&] {
//       const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
//       const TGapDeal deal = CheckedGapDeal(call, spot, ...);   // Check* helpers
//       WriteSingleAssetFigures(request, deal, GapValue, kGapRoles);
//     });
//   }
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "qvmod/ExoticOptionsExports.h"
#include "qvmod/GeneralizedBlackScholes.h"
#include "qvmod/ModuleContract.h"
#include "qvmod/SensitivityUnits.h"
#include "qvshared/FiniteDifference.h"
#include "tovic/TamberError.h"

namespace qvmod::exotic {

inline constexpr char kSource[] = "ExoticOptions";

// Throws CInvalidParameterError with the message, from this module.
[[noreturn]] void Refuse(const std::string& message);

// ---------------------------------------------------------------------------------
// Argument checks. `name` is the worksheet argument's name ("Spot", "VolatilityOne");
// a time's name says what it spans ("time to expiry (ValueDate to ExpiryDate)").

// "Error - the <name> is not a finite number" (the shared frame's).
using qvshared::CheckFinite;
// > 0: "Error - the <name> must be greater than zero".
void CheckPositive(double value, const char* name);
// >= 0: "Error - the <name> must not be negative".
void CheckNotNegative(double value, const char* name);
// A year fraction in [0, kExoticMaximumYears]: "Error - the <name> is negative",
// "Error - the <name> is over 100 years: is a date missing?".
void CheckTime(double years, const char* name);
inline void CheckExpiryTime(double years) {
  CheckTime(years, "time to expiry (ValueDate to ExpiryDate)");
}
// The same bounds on (later - earlier) serial days, with the message naming both dates.
// Returns the year fraction.
double CheckedYears(double earlierSerial, double laterSerial, const char* earlierName,
                    const char* laterName);
// > 0: "Error - the <name> must be greater than zero".
inline void CheckVolatility(double volatility, const char* name = "Volatility") {
  CheckPositive(volatility, name);
}
// In [-1, 1]: "Error - the <name> must be between -1 and 1, inclusive".
void CheckCorrelation(double correlation, const char* name = "Correlation");
// > 0: "Error - the number of Simulations must be greater than zero".
void CheckSimulations(int32_t simulations);
// The market inputs of a deal on one asset, checked in this order (after the deal's own
// spot and strikes); the volatility only when `checkVolatility` (an implied volatility's
// deal has none yet).
inline void CheckSingleAssetMarket(double riskFree, double carry, double volatility,
                                   bool checkVolatility = true) {
  CheckFinite(riskFree, "RiskFree");
  CheckFinite(carry, "Carry");
  if (checkVolatility) CheckVolatility(volatility);
}
// The market inputs of a deal on two assets that names them riskFree, carryOne, carryTwo,
// volatilityOne, volatilityTwo, expiryTime and correlation, checked in that order (after
// the deal's own spots and strikes); the correlation only when `checkCorrelation`.
template <class Deal>
void CheckTwoAssetMarket(const Deal& d, bool checkCorrelation) {
  CheckFinite(d.riskFree, "RiskFree");
  CheckFinite(d.carryOne, "CarryOne");
  CheckFinite(d.carryTwo, "CarryTwo");
  CheckVolatility(d.volatilityOne, "VolatilityOne");
  CheckVolatility(d.volatilityTwo, "VolatilityTwo");
  CheckExpiryTime(d.expiryTime);
  if (checkCorrelation) CheckCorrelation(d.correlation);
}
// A pointer the caller must supply: "Error - no <what> was supplied".
template <class T>
T& Require(T* pointer, const char* what) {
  if (!pointer) Refuse(std::string("Error - no ") + what + " was supplied");
  return *pointer;
}

// ---------------------------------------------------------------------------------
// Output.

// One valuation call's figures: checks the flag against the layout's count and the
// vector first (before any pricing), clears the vector, and writes the asked figures
// at the end, refusing any that is not finite.
class CFigureRequest {
 public:
  CFigureRequest(QvExoticFigures* figures, int32_t outputFlag, int32_t figureCount);

  int32_t Count() const { return m_count; }
  // Whether figure number `figure` (1-based) is to be written.
  bool Wants(int32_t figure) const { return m_flag == 0 || m_flag == figure; }
  // Writes figures[0 .. Count() - 1] as the flag asks. Only the written ones are read.
  void Write(const double* figures) const;

 private:
  QvExoticFigures* m_figures;
  int32_t m_flag;
  int32_t m_count;
};

// The output flag of an implied-value export: 0 or 1, else refused.
void CheckImpliedFlag(int32_t outputFlag);
// Writes a finite implied value (refuses anything else).
void WriteImplied(double* impliedValue, double value);

// ---------------------------------------------------------------------------------
// Implied values. `value(x)` is the model with the unknown set to x; each solve scans a
// fixed grid over its range for every crossing of the target, looks for the two crossings
// a turn of the value may hide between three grid points (its extremum by Brent's
// method), and then refines one. A volatility is the lowest crossing (values are often
// reached again at higher volatilities); a correlation or a strike must be the only one.
// No crossing, or a second one where the only one is wanted, throws CFailedToConverge.

enum class ImpliedRoot { Unique, Lowest };

double ImpliedVolatility(const std::function<double(double)>& value, double target);
double ImpliedCorrelation(const std::function<double(double)>& value, double target);
double ImpliedStrike(const std::function<double(double)>& value, double target, double spot);

// The scan itself, over `points` grid points from low to high (geometric when
// `geometric`); `unknown` names the solved input in the messages ("volatility").
double SolveUniqueImplied(const std::function<double(double)>& value, double target,
                          double low, double high, int points, bool geometric,
                          const char* unknown, ImpliedRoot root = ImpliedRoot::Unique);

enum class ImpliedInput { Volatility, Correlation };

// One implied-value call: checks the output flag, the result pointer and the observed
// value (construct it where those checks belong in the export's order), then solves one
// member of a checked deal.
class CImpliedRequest {
 public:
  CImpliedRequest(double* impliedValue, int32_t outputFlag, double optionValue)
      : m_implied(impliedValue), m_optionValue(optionValue) {
    CheckImpliedFlag(outputFlag);
    Require(impliedValue, "implied value");
    CheckFinite(optionValue, "OptionValue");
  }

  // Solves deal.*member (its value in `deal` is ignored) so that value(deal) is the
  // observed option value, and writes it. No solution, or more than one, throws
  // CFailedToConverge.
  // An input at which the model itself fails (a critical price that does not exist
  // there) is no candidate; when the model fails at every input tried, its own failure
  // is the message.
  template <class Deal, class Model>
  void Solve(Deal deal, double Deal::*member, ImpliedInput input, const Model& value) const {
    std::exception_ptr failure;
    long tried = 0, failed = 0;
    const std::function<double(double)> at = [&](double x) {
      deal.*member = x;
      ++tried;
      try {
        return value(deal);
      } catch (const CTamberError&) {
        if (!failure) failure = std::current_exception();
        ++failed;
        return std::numeric_limits<double>::quiet_NaN();
      }
    };
    double solved = 0.0;
    try {
      solved = input == ImpliedInput::Volatility ? ImpliedVolatility(at, m_optionValue)
                                                 : ImpliedCorrelation(at, m_optionValue);
    } catch (const CFailedToConverge&) {
      if (failure && failed == tried) std::rethrow_exception(failure);
      throw;
    }
    WriteImplied(m_implied, solved);
  }

 private:
  double* m_implied;
  double m_optionValue;
};

// The implied volatility of a checked deal (deal.volatility is ignored). For the exports
// whose checks of the request may follow the deal's.
template <class Deal, class Model>
void WriteImpliedVolatility(const Deal& deal, const Model& value, double optionValue,
                            double* impliedValue, int32_t outputFlag) {
  CImpliedRequest(impliedValue, outputFlag, optionValue)
      .Solve(deal, &Deal::volatility, ImpliedInput::Volatility, value);
}

// ---------------------------------------------------------------------------------
// The generalised Black-Scholes value (carry b), for the closed forms built on it.
inline double Gbs(bool call, double spot, double strike, double time, double rate,
                  double carry, double volatility) {
  return GbsPrice(TGbsInputs{call, spot, strike, time, rate, carry, volatility});
}

// ---------------------------------------------------------------------------------
// Sensitivities by finite differences on the shared rule (qvshared/FiniteDifference.h,
// steps in ExoticOptionsExports.h), each taken per unit of its input and written in the
// units of both option modules (qvmod/SensitivityUnits.h): theta per calendar day, vega,
// rates, carries and correlation per point (0.01).

using qvshared::kParameterStep;
using qvshared::kSpotStep;

// Where a deal keeps the inputs that the single-asset layout moves. `lengthen` adds
// `years` to every time measured from ValueDate (ValueDate moved earlier), leaving the
// times between fixed dates alone; theta is taken on that side, so a deal never leaves
// its domain, unless `passTime` says that moving ValueDate earlier by the given years
// would cross a date the deal is priced at (a time switch valued on a period end, its
// issue date among them): then theta is taken as the time passes (a negative
// lengthening), which the deal allows. `expiryTime` scales the time step for short deals.
template <class Deal>
struct TSingleAssetRoles {
  double Deal::*spot;
  double Deal::*volatility;
  double Deal::*riskFree;
  double Deal::*carry;
  double Deal::*expiryTime;
  void (*lengthen)(Deal&, double years);
  bool (*passTime)(const Deal&, double years) = nullptr;
};

template <class Deal>
struct TTwoAssetRoles {
  double Deal::*spotOne;
  double Deal::*spotTwo;
  double Deal::*volatilityOne;
  double Deal::*volatilityTwo;
  double Deal::*correlation;
  double Deal::*riskFree;
  double Deal::*carryOne;  // both null for the spread layout
  double Deal::*carryTwo;
  double Deal::*expiryTime;
  void (*lengthen)(Deal&, double years);
};

// The `lengthen` of a deal whose only time from ValueDate is its expiry.
template <class Deal>
void LengthenExpiry(Deal& deal, double years) {
  deal.expiryTime += years;
}

// The `lengthen` of a deal whose times from ValueDate are the named members: each moves
// on by the same years.
template <class Deal, double Deal::*... Times>
void LengthenTimes(Deal& deal, double years) {
  ((deal.*Times += years), ...);
}

// The roles of a deal whose inputs carry the layout's own names (spot, volatility,
// riskFree, carry, expiryTime; spotOne ... carryTwo for two assets): by default its only
// time from ValueDate is its expiry; a deal with more gives its own `lengthen`.
template <class Deal>
constexpr TSingleAssetRoles<Deal> PlainSingleAssetRoles(
    void (*lengthen)(Deal&, double years) = &LengthenExpiry<Deal>,
    bool (*passTime)(const Deal&, double years) = nullptr) {
  return {&Deal::spot,  &Deal::volatility, &Deal::riskFree,
          &Deal::carry, &Deal::expiryTime, lengthen, passTime};
}
template <class Deal>
constexpr TTwoAssetRoles<Deal> PlainTwoAssetRoles() {
  return {&Deal::spotOne,     &Deal::spotTwo,  &Deal::volatilityOne, &Deal::volatilityTwo,
          &Deal::correlation, &Deal::riskFree, &Deal::carryOne,      &Deal::carryTwo,
          &Deal::expiryTime,  &LengthenExpiry<Deal>};
}

namespace detail {

// d value / d member with step h on the shared rule: central, or one-sided towards the
// inside where the member minus h would reach `floor` (plus h, `ceiling`).
template <class Deal, class Model>
double Slope(const Deal& deal, const Model& value, double Deal::*member, double h,
             double v0, double floor = -HUGE_VAL, double ceiling = HUGE_VAL) {
  const auto at = [&](double x) {
    Deal moved = deal;
    moved.*member = x;
    return value(moved);
  };
  return qvshared::Slope(at, deal.*member, h, v0, floor, ceiling);
}

// Theta per year: -dV/dh with every ValueDate time lengthened by h (the only way every
// deal can move), one-sided of second order with the shared time step; or, where
// `passTime` asks for it, +dV/dh with every such time shortened by h.
template <class Deal, class Model>
double Theta(const Deal& deal, const Model& value, double Deal::*expiryTime,
             void (*lengthen)(Deal&, double), double v0,
             bool (*passTime)(const Deal&, double) = nullptr) {
  const double h = qvshared::TimeStep(deal.*expiryTime);
  const double side = passTime && passTime(deal, 2.0 * h) ? -1.0 : 1.0;
  const auto moved = [&](double years) {
    Deal at = deal;
    lengthen(at, side * years);
    return value(at);
  };
  return -side * qvshared::ForwardSlope(moved, h, v0);
}

}  // namespace detail

// Values `deal` with `value(const Deal&) -> double` and writes the single-asset layout
// (only what the request asks is computed).
template <class Deal, class Model>
void WriteSingleAssetFigures(const CFigureRequest& request, const Deal& deal,
                             const Model& value, const TSingleAssetRoles<Deal>& roles) {
  double f[kExoticSingleAssetLayout] = {};
  const double v0 = value(deal);
  f[0] = v0;
  if (request.Wants(kExoticDelta) || request.Wants(kExoticGamma)) {
    const double s = deal.*roles.spot, h = kSpotStep * s;
    Deal up = deal, down = deal;
    up.*roles.spot = s + h;
    down.*roles.spot = s - h;
    const double vu = value(up), vd = value(down);
    f[1] = (vu - vd) / (2.0 * h);
    f[2] = (vu - 2.0 * v0 + vd) / (h * h);
  }
  if (request.Wants(kExoticTheta))
    f[3] = kPerDay * detail::Theta(deal, value, roles.expiryTime, roles.lengthen, v0, roles.passTime);
  if (request.Wants(kExoticVega))
    f[4] = kPerPoint * detail::Slope(deal, value, roles.volatility, kParameterStep, v0,
                                     qvshared::VolatilityFloor(deal.*roles.volatility));
  if (request.Wants(kExoticRho))
    f[5] = kPerPoint * detail::Slope(deal, value, roles.riskFree, kParameterStep, v0);
  if (request.Wants(kExoticPhi))
    f[6] = kPerPoint * detail::Slope(deal, value, roles.carry, kParameterStep, v0);
  request.Write(f);
}

// The two-asset layout (13 figures, or the spread layout's 11 when the roles name no
// carries).
template <class Deal, class Model>
void WriteTwoAssetFigures(const CFigureRequest& request, const Deal& deal, const Model& value,
                          const TTwoAssetRoles<Deal>& roles) {
  double f[kExoticTwoAssetLayout] = {};
  const double v0 = value(deal);
  f[0] = v0;
  const double s1 = deal.*roles.spotOne, h1 = kSpotStep * s1;
  const double s2 = deal.*roles.spotTwo, h2 = kSpotStep * s2;
  auto at = [&](double d1, double d2) {
    Deal d = deal;
    d.*roles.spotOne = s1 + d1;
    d.*roles.spotTwo = s2 + d2;
    return value(d);
  };
  if (request.Wants(kExoticDeltaOne) || request.Wants(kExoticGammaOne)) {
    const double u = at(h1, 0.0), d = at(-h1, 0.0);
    f[1] = (u - d) / (2.0 * h1);
    f[3] = (u - 2.0 * v0 + d) / (h1 * h1);
  }
  if (request.Wants(kExoticDeltaTwo) || request.Wants(kExoticGammaTwo)) {
    const double u = at(0.0, h2), d = at(0.0, -h2);
    f[2] = (u - d) / (2.0 * h2);
    f[4] = (u - 2.0 * v0 + d) / (h2 * h2);
  }
  if (request.Wants(kExoticCrossGamma))
    f[5] = (at(h1, h2) - at(h1, -h2) - at(-h1, h2) + at(-h1, -h2)) / (4.0 * h1 * h2);
  if (request.Wants(kExoticTwoTheta))
    f[6] = kPerDay * detail::Theta(deal, value, roles.expiryTime, roles.lengthen, v0);
  if (request.Wants(kExoticVegaOne))
    f[7] = kPerPoint * detail::Slope(deal, value, roles.volatilityOne, kParameterStep, v0,
                                     qvshared::VolatilityFloor(deal.*roles.volatilityOne));
  if (request.Wants(kExoticVegaTwo))
    f[8] = kPerPoint * detail::Slope(deal, value, roles.volatilityTwo, kParameterStep, v0,
                                     qvshared::VolatilityFloor(deal.*roles.volatilityTwo));
  if (request.Wants(kExoticCorrelationSensitivity))
    f[9] = kPerPoint *
           detail::Slope(deal, value, roles.correlation, kParameterStep, v0, -1.0, 1.0);
  if (request.Wants(kExoticTwoRho))
    f[10] = kPerPoint * detail::Slope(deal, value, roles.riskFree, kParameterStep, v0);
  if (roles.carryOne && request.Count() > kExoticPhiOne - 1) {
    if (request.Wants(kExoticPhiOne))
      f[11] = kPerPoint * detail::Slope(deal, value, roles.carryOne, kParameterStep, v0);
    if (request.Wants(kExoticPhiTwo))
      f[12] = kPerPoint * detail::Slope(deal, value, roles.carryTwo, kParameterStep, v0);
  }
  request.Write(f);
}

}  // namespace qvmod::exotic
