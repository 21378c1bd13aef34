// The generalised Black-Scholes closed form with cost of carry b: b = r is Black-Scholes
// on a stock, b = r - q with a dividend yield q, b = r - rf Garman-Kohlhagen, b = 0
// Black-76 on a future. Rates are continuously compounded, times in years.
#pragma once

namespace qvmod {

struct TGbsInputs {
  bool call = true;
  double spot = 0.0;    // S
  double strike = 0.0;  // X
  double time = 0.0;    // T in years
  double rate = 0.0;    // r, the discounting rate
  double carry = 0.0;   // b
  double vol = 0.0;     // sigma, per 1.00 (0.2 = 20%)
};

// Price and analytic sensitivities, each per unit change of its input:
// delta dV/dS, gamma d2V/dS2, vega dV/dsigma (per 1.00), theta -dV/dT (per year, the
// change as calendar time passes), rhoRate dV/dr with b held, rhoCarry dV/db.
// A model whose carry moves with its rate (b = r - q) has rho = rhoRate + rhoCarry.
struct TGbsFigures {
  double price = 0.0;
  double delta = 0.0;
  double gamma = 0.0;
  double vega = 0.0;
  double theta = 0.0;
  double rhoRate = 0.0;
  double rhoCarry = 0.0;
};

// Expects S, X, T, sigma > 0 (callers check their arguments first); T = 0 or sigma = 0
// give the discounted intrinsic value of the forward with the limiting sensitivities.
TGbsFigures GbsFigures(const TGbsInputs& in) noexcept;
double GbsPrice(const TGbsInputs& in) noexcept;

}  // namespace qvmod
