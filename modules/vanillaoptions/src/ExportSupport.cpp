/*
 * Turns checked market inputs into a generalised Black-Scholes deal and sets up the search for
 * whichever input is unknown. A TUnknown records what is solved for together with the numbers
 * given; KnownNumbers reads those and leaves the unknown at 0, and SolveGbs picks search bounds
 * from the level that is known. CarryImplied joins these steps for models whose carry is read from
 * a curve. The Solved value steers each step, so a new kind of unknown needs a case in every
 * switch here.
 */
#include "ExportSupport.h"

#include "tovic/TamberError.h"

namespace qvmod {
namespace vanilla {

double ReadSpot(const RatePtr& spot, const TLife& life) {
  return CheckPositive(ValueOnValueDate(spot, life, "Spot"), "Spot");
}

double ReadStrike(double exercise) { return CheckPositive(exercise, "Exercise price"); }

double ReadVolatility(double volatility) { return CheckPositive(volatility, "Volatility"); }

TGbsInputs GbsDeal(bool call, const TLife& life, const TDealNumbers& n) {
  return {call, n.spot, n.strike, life.time, n.rate, n.carry, n.vol};
}

TGbsInputs CarryDeal(bool call, const TLife& life, const TOptionNumbers& n, const RatePtr& riskFree,
                     const RatePtr& carry, const char* carryName) {
  return GbsDeal(call, life, {n.spot, n.strike, n.vol, LifeRate(riskFree, life, "RiskFree rate"),
                              LifeRate(carry, life, carryName)});
}

// At expiry an option is worth its intrinsic value, which says nothing about volatility, so no
// search is attempted. Each unknown has its own message.
void CheckSolvable(const TLife& life, Solved solved) {
  if (life.time > 0.0) return;
  switch (solved) {
    case Solved::Volatility:
      throw CInvalidParameterError(STR_CantCalculateIVAfterExpiry, kSource);
    case Solved::Strike:
      throw CInvalidParameterError(STR_CantCalculateIXAfterExpiry, kSource);
    case Solved::Spot:
      throw CInvalidParameterError(STR_CantCalculateISAfterExpiry, kSource);
    case Solved::Forward:
      throw CInvalidParameterError(
          "Error - the implied forward cannot be calculated on or after the expiry date", kSource);
  }
}

const char* NoSolution(Solved solved) {
  switch (solved) {
    case Solved::Volatility:
      return STR_ImpossibleIVOptionValue;
    case Solved::Strike:
      return STR_ImpossibleIXOptionValue;
    case Solved::Spot:
      return STR_ImpossibleISOptionValue;
    case Solved::Forward:
      break;
  }
  return "Error - no forward value gives the supplied option value";
}

// A strike is searched for around the spot, and a spot or forward around the strike, because the
// unknown itself is still 0 in the deal.
TImpliedBounds BoundsFor(Solved solved, double strike, double spot) {
  switch (solved) {
    case Solved::Volatility:
      return VolatilityBounds();
    case Solved::Strike:
      return LevelBounds(spot);
    case Solved::Spot:
    case Solved::Forward:
      break;
  }
  return LevelBounds(strike);
}

// Moves a spot search up by the dividends' present value: with a value of 3, a low bound of 1
// becomes 4, which keeps the escrowed spot at or above 1.
TImpliedBounds AboveDividends(Solved solved, const TImpliedBounds& bounds, double presentValue) {
  if (solved != Solved::Spot) return bounds;
  const double pv = presentValue;
  return {pv + bounds.low, pv + bounds.high, pv + bounds.hardLow, pv + bounds.hardHigh};
}

void SolveGbs(Solved solved, const TGbsInputs& deal, double observed,
              const std::function<double(const TGbsInputs&)>& price, double* result1,
              double* result2) {
  SolveDeal(solved, deal, BoundsFor(solved, deal.strike, deal.spot), observed, price, result1, result2);
}

// An object is valued on the value date, so the life must be read first; a plain number is
// returned as given.
double TObserved::Read(const TLife& life) const {
  return fromObject_ ? ValueOnValueDate(object_, life, "Option Value") : value_;
}

TUnknown SolveSpot(TObserved optionValue, double exercise, double volatility) {
  return {Solved::Spot, std::move(optionValue), nullptr, exercise, volatility};
}
TUnknown SolveVolatility(RatePtr spot, double exercise, TObserved optionValue) {
  return {Solved::Volatility, std::move(optionValue), std::move(spot), exercise, 0.0};
}
TUnknown SolveStrike(RatePtr spot, TObserved optionValue, double volatility) {
  return {Solved::Strike, std::move(optionValue), std::move(spot), 0.0, volatility};
}
TUnknown SolveForward(TObserved optionValue, double exercise, double volatility) {
  return {Solved::Forward, std::move(optionValue), nullptr, exercise, volatility};
}

// Checks only what is known. The unknown's 0 would fail the positive check, and its spot object is
// null.
TOptionNumbers KnownNumbers(const TUnknown& unknown, const TLife& life, SpotReader readSpot,
                            const char* volatility) {
  const Solved solved = unknown.solved;
  TOptionNumbers n{0.0, 0.0, 0.0};
  if (solved != Solved::Spot && solved != Solved::Forward) n.spot = readSpot(unknown.spot, life);
  if (solved != Solved::Strike) n.strike = ReadStrike(unknown.exercise);
  if (solved != Solved::Volatility) n.vol = CheckPositive(unknown.volatility, volatility);
  return n;
}

// Exactly at the money counts as worthless: a call struck at 100 gives 5 and a delta of 1 at a
// spot of 105, but neither is set at 100.
TFigures AtExpiry(bool call, double spot, double strike) {
  const double intrinsic = call ? spot - strike : strike - spot;
  TFigures f;
  if (intrinsic > 0.0) {
    f.f[Figure_Value] = intrinsic;
    f.f[Figure_Delta] = call ? 1.0 : -1.0;
  }
  return f;
}

bool CarryImplied(const TUnknown& unknown, bool call, double valueDate, double maturityDate,
                  const RatePtr& riskFree, const RatePtr& carry, const char* carryName,
                  double (*price)(const TGbsInputs&), const TImpliedResults& results) {
  // The price function is a parameter, so other models taking a rate and a carry can share this
  // path.
  return ImpliedExport(unknown, valueDate, maturityDate, results, [&](const TLife& life, double observed) {
    const TGbsInputs in = CarryDeal(call, life, KnownNumbers(unknown, life), riskFree, carry, carryName);
    SolveGbs(unknown.solved, in, observed, price, results.result1, results.result2);
  });
}

}  // namespace vanilla
}  // namespace qvmod
