// What the export bodies share: reading a generalised Black-Scholes deal, the implied
// solves, sensitivities by central differences, and an option at expiry.
#pragma once

#include <functional>
#include <utility>

#include "Figures.h"
#include "Inputs.h"
#include "Models.h"
#include "qvshared/FiniteDifference.h"

namespace qvmod {
namespace vanilla {

// The differences of the sensitivities follow the shared rule: volatility and rates by
// kParameterStep (per 1.00), levels by kSpotStep of themselves, time by TimeStep(life);
// central, or one-sided inside a volatility's floor.
using qvshared::CentralDifference;
using qvshared::kParameterStep;
using qvshared::kSpotStep;
using qvshared::Slope;
using qvshared::TimeStep;
using qvshared::VolatilityFloor;

// The deal's checked spot (Rate(ValueDate) of the object), strike and volatility.
double ReadSpot(const RatePtr& spot, const TLife& life);
double ReadStrike(double exercise);
double ReadVolatility(double volatility);

// The numbers of a deal as read, in reading order: built from a braced list, whose
// members are evaluated left to right, so the first bad argument is the one named.
struct TDealNumbers {
  double spot;
  double strike;
  double vol;
  double rate;
  double carry;
};
// The option's own numbers alone, read the same way; the rates follow.
struct TOptionNumbers {
  double spot;
  double strike;
  double vol;
};
// Inputs of the closed form.
TGbsInputs GbsDeal(bool call, const TLife& life, const TDealNumbers& n);

// The input an implied export solves for.
enum class Solved { Spot, Volatility, Strike, Forward };
// Refuses a life with nothing left to solve over.
void CheckSolvable(const TLife& life, Solved solved);
// The CFailedToConverge message when no input matches.
const char* NoSolution(Solved solved);
// Search range: volatility, or spot/forward around the strike, or strike around the spot.
TImpliedBounds BoundsFor(Solved solved, double strike, double spot);

// The member of a deal (vol, strike, spot) that a solve moves; the forward is the spot.
template <class Deal>
double Deal::*SolvedField(Solved solved) {
  return solved == Solved::Volatility ? &Deal::vol
         : solved == Solved::Strike   ? &Deal::strike
                                      : &Deal::spot;
}
// The bounds of a spot solve raised by the dividends' present value, to which the spot may
// not fall; the other solves' bounds as they are.
TImpliedBounds AboveDividends(Solved solved, const TImpliedBounds& bounds, double presentValue);

// Solves price(inputs with the solved field = x) = observed for a closed-form deal.
void SolveGbs(Solved solved, const TGbsInputs& deal, double observed,
              const std::function<double(const TGbsInputs&)>& price, double* result1,
              double* result2);

// ---- the implied exports ----
//
// An implied export takes its price twin's arguments with the observed value in the
// solved input's place, and writes two results (the solved input, the model's value at
// it) in place of the figures. Each model has one routine for its three implied exports,
// on ImpliedExport below; an export says only what it solves for, by SolveSpot,
// SolveVolatility, SolveStrike or SolveForward with its arguments in their places.

// The observed option value: a number as it is, or a rate object read on the value date.
class TObserved {
 public:
  TObserved(double value) : value_(value) {}
  TObserved(RatePtr object) : fromObject_(true), object_(std::move(object)) {}
  double Read(const TLife& life) const;

 private:
  double value_ = 0.0;
  bool fromObject_ = false;
  RatePtr object_;
};

// What an implied export solves for, its observed value, and the option's arguments that
// it has (the solved one's place is empty).
struct TUnknown {
  Solved solved;
  TObserved observed;
  RatePtr spot;  // the spot, or Black's forward
  double exercise;
  double volatility;
};
TUnknown SolveSpot(TObserved optionValue, double exercise, double volatility);
TUnknown SolveVolatility(RatePtr spot, double exercise, TObserved optionValue);
TUnknown SolveStrike(RatePtr spot, TObserved optionValue, double volatility);
TUnknown SolveForward(TObserved optionValue, double exercise, double volatility);

// The option's numbers that an implied export has, read in the price export's order (the
// solved one left at 0): the spot by `readSpot`, the volatility checked as `volatility`.
using SpotReader = double (*)(const RatePtr& spot, const TLife& life);
TOptionNumbers KnownNumbers(const TUnknown& unknown, const TLife& life, SpotReader readSpot = ReadSpot,
                            const char* volatility = "Volatility");

// The arguments every implied export ends with, besides its dates.
struct TImpliedResults {
  int32_t contractVersion;
  double* result1;
  double* result2;
  char* errorText;
};

// The steps every implied export takes before its model's own: the contract version, the
// life, whether anything is left to solve over, the observed value. solve(life, observed)
// then reads the model's deal (KnownNumbers first) and solves it into the results.
template <class Solve>
bool ImpliedExport(const TUnknown& unknown, double valueDate, double maturityDate, const TImpliedResults& results,
                   Solve&& solve) {
  return GuardedExport(results.errorText, [&] {
    CheckContractVersion(results.contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, unknown.solved);
    const double observed = unknown.observed.Read(life);
    solve(life, observed);
  });
}

// The steps every price export of a single option takes before its model's own: the
// contract version, the life, then the spot (by `readSpot`), strike and volatility in that
// order. price(life, numbers) then reads the model's deal and writes its figures.
template <class Price>
bool PriceExport(int32_t contractVersion, double valueDate, double maturityDate, const RatePtr& spot,
                 double exercise, double volatility, char* errorText, Price&& price,
                 SpotReader readSpot = ReadSpot) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    price(life, TOptionNumbers{readSpot(spot, life), ReadStrike(exercise), ReadVolatility(volatility)});
  });
}

// The price of the deal as one of its numbers moves: x -> price(deal with field = x), for a
// central difference or a solve. Holds `deal` and `price` by reference.
template <class Deal, class Price>
auto Along(const Deal& deal, double Deal::*field, const Price& price) {
  return [&deal, field, &price](double x) {
    Deal at = deal;
    at.*field = x;
    return price(at);
  };
}

// Solves price(deal with its solved field = x) = observed inside `bounds` into the results.
template <class Deal, class Price>
void SolveDeal(Solved solved, const Deal& deal, const TImpliedBounds& bounds, double observed, const Price& price,
               double* result1, double* result2) {
  SolveInto(Along(deal, SolvedField<Deal>(solved), price), observed, bounds, NoSolution(solved), result1, result2);
}

// An option at expiry: its intrinsic value, delta +-1 in the money, nothing else.
TFigures AtExpiry(bool call, double spot, double strike);

// A deal of BS, GBS and BAW: the option's numbers, then the riskfree rate and the carry
// (named `carryName` in messages).
TGbsInputs CarryDeal(bool call, const TLife& life, const TOptionNumbers& n, const RatePtr& riskFree,
                     const RatePtr& carry, const char* carryName);
// The implied members of BS, GBS and BAW, whose deals differ only in the carry's name and
// whose prices in `price`.
bool CarryImplied(const TUnknown& unknown, bool call, double valueDate, double maturityDate,
                  const RatePtr& riskFree, const RatePtr& carry, const char* carryName,
                  double (*price)(const TGbsInputs&), const TImpliedResults& results);

}  // namespace vanilla
}  // namespace qvmod
