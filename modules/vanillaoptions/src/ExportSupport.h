// What the export bodies share: reading a generalised Black-Scholes deal, the implied
// solves, sensitivities by central differences, and an option at expiry.
#pragma once

#include <functional>

#include "Figures.h"
#include "Inputs.h"
#include "Models.h"

namespace qvmod {
namespace vanilla {

// Bump sizes of the central differences: volatility and rates absolute (per 1.00), time
// in years, kept inside what the input allows.
inline double VolatilityBump(double vol) { return vol > 2e-4 ? 1e-4 : 0.5 * vol; }
inline constexpr double kRateBump = 1e-4;
inline double TimeBump(double time) { return time > 2e-5 ? 1e-5 : 0.5 * time; }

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

// Solves price(inputs with the solved field = x) = observed for a closed-form deal.
void SolveGbs(Solved solved, const TGbsInputs& deal, double observed,
              const std::function<double(const TGbsInputs&)>& price, double* result1,
              double* result2);

// An option at expiry: its intrinsic value, delta +-1 in the money, nothing else.
TFigures AtExpiry(bool call, double spot, double strike);

}  // namespace vanilla
}  // namespace qvmod
