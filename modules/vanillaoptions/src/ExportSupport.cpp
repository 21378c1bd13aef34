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
  TGbsInputs in;
  in.call = call;
  in.spot = n.spot;
  in.strike = n.strike;
  in.time = life.time;
  in.rate = n.rate;
  in.carry = n.carry;
  in.vol = n.vol;
  return in;
}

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

void SolveGbs(Solved solved, const TGbsInputs& deal, double observed,
              const std::function<double(const TGbsInputs&)>& price, double* result1,
              double* result2) {
  double TGbsInputs::*field = solved == Solved::Volatility ? &TGbsInputs::vol
                              : solved == Solved::Strike   ? &TGbsInputs::strike
                                                           : &TGbsInputs::spot;
  SolveInto(
      [&](double x) {
        TGbsInputs at = deal;
        at.*field = x;
        return price(at);
      },
      observed, BoundsFor(solved, deal.strike, deal.spot), NoSolution(solved), result1, result2);
}

TFigures AtExpiry(bool call, double spot, double strike) {
  const double intrinsic = call ? spot - strike : strike - spot;
  TFigures f;
  if (intrinsic > 0.0) {
    f.f[Figure_Value] = intrinsic;
    f.f[Figure_Delta] = call ? 1.0 : -1.0;
  }
  return f;
}

}  // namespace vanilla
}  // namespace qvmod
