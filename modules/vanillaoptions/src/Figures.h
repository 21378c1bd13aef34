// An option's figures in the units of the contract, which of them an output flag needs,
// and how they are written into the caller's array or vector.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "qvmod/GeneralizedBlackScholes.h"
#include "qvmod/ImpliedSolve.h"
#include "qvmod/SensitivityUnits.h"

namespace qvmod {
namespace vanilla {

// value, delta, gamma, theta (per day), vega (per point), rho (per point), phi (per point):
// the units of both option modules (qvmod/SensitivityUnits.h).
struct TFigures {
  double f[7] = {0, 0, 0, 0, 0, 0, 0};
};

// The contract's figures from per-unit sensitivities: theta per year, vega, rho and phi per
// 1.00.
TFigures Scaled(double value, double delta, double gamma, double thetaPerYear,
                double vegaPerUnit, double rhoPerUnit, double phiPerUnit);
// The generalised Black-Scholes figures with rho = rhoRate * rateWeight + rhoCarry *
// carryWeight and phi = rhoCarry * phiWeight (BS: 1, 1, 0; GK: 1, 1, -1; GBS: 1, 0, 1).
TFigures FromGbs(const TGbsFigures& g, double rateWeight, double carryWeight, double phiWeight);

// What an output flag asks to be computed beyond the value: the lattice's own delta, gamma
// and theta, and each of the revaluations for vega, rho and phi. A flag outside 1..count
// asks for everything (all figures are written).
struct TNeeds {
  bool greeks = true;
  bool vega = true;
  bool rho = true;
  bool phi = true;
};
TNeeds NeedsFor(int32_t outputFlag, int32_t count);

// Writes `count` figures as the flag selects (ModuleContract / VanillaOptionsExports.h):
// all of them for 0 or a flag outside 1..count, else figure flag-1 in place 0 and 0.0 in
// the others. Refuses a null array and any figure to be written that is not finite, before
// writing anything.
void WriteFigures(const TFigures& figures, int32_t count, int32_t outputFlag, double* out);
// The same into a vector (cleared first): all `count` figures, or the one selected.
void WriteFigureVector(const TFigures& figures, int32_t count, int32_t outputFlag,
                       std::vector<double>* out);

// Solves price(x) = target inside the bounds and writes x and price(x). Refuses null result
// pointers; fails with CFailedToConverge and `failure` when no x matches.
void SolveInto(const std::function<double(double)>& price, double target,
               const TImpliedBounds& bounds, const char* failure, double* result1,
               double* result2);

// Search ranges of the implied solves.
TImpliedBounds VolatilityBounds();
TImpliedBounds LevelBounds(double reference);  // spot, strike, forward around `reference`

}  // namespace vanilla
}  // namespace qvmod
