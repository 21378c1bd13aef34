// The units in which both option modules ("Vanilla Options" and "Exotic Options") state
// their sensitivities, so that a figure of one means the same as the figure of the same
// name from the other:
//   delta, gamma  per unit of the underlying (gamma per unit squared);
//   theta         the change of value as one calendar day passes: -(dV/dT) / 365;
//   vega          per volatility point: dV/dsigma x 0.01;
//   rho, phi      and every other rate, carry or yield sensitivity: per point (0.01) of
//                 the continuously compounded rate;
//   correlation   per 0.01 of correlation: dV/drho x 0.01.
// A model takes each derivative per unit of its input (per year, per 1.00) and scales it
// once, by these factors, where it writes its figures.
#pragma once

namespace qvmod {

inline constexpr double kPerDay = 1.0 / 365.0;  // theta: per year to per calendar day
inline constexpr double kPerPoint = 0.01;       // per 1.00 to per 0.01 (vega, rates, correlation)

}  // namespace qvmod
