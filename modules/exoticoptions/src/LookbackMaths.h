// What the lookback closed forms share: the floating-strike lookbacks (Goldman, Sosin and
// Gatto) that the fixed-strike and extreme-spread values are built from, the partial-time
// fixed-strike lookback (Heynen and Kat) that the look-barrier's knock-in is built on,
// the value of a formula across zero carry, where its sigma^2 / (2b) terms cancel, and a
// power times a normal probability that neither overflows nor loses the product.
#pragma once

#include <cmath>

namespace qvmod::exotic::lookback {

// e^{logFactor} N(x), finite where the product is, although e^{logFactor} alone may not
// be.
double ExpTimesCumNormal(double logFactor, double x);

// A lookback formula in its carry b, whose terms in sigma^2 / (2b) cancel as b goes to
// zero: the formula itself away from zero, and within `step` of it the cubic through
// the formula at -2, -1, 1 and 2 steps (the value is smooth in b, the formula is not
// computable at 0 and loses digits near it). `step` comes from ZeroCarryStep.
template <class Formula>
double AcrossZeroCarry(double carry, double step, const Formula& formula) {
  if (std::fabs(carry) >= step) return formula(carry);
  const double u = carry / step;  // in (-1, 1)
  const double fm2 = formula(-2.0 * step), fm1 = formula(-step);
  const double fp1 = formula(step), fp2 = formula(2.0 * step);
  // Lagrange weights on the nodes -2, -1, 1, 2.
  return fm2 * (u + 1.0) * (u - 1.0) * (u - 2.0) / -12.0 +
         fm1 * (u + 2.0) * (u - 1.0) * (u - 2.0) / 6.0 +
         fp1 * (u + 2.0) * (u + 1.0) * (u - 2.0) / -6.0 +
         fp2 * (u + 2.0) * (u + 1.0) * (u - 1.0) / 12.0;
}

// The step below which a formula is replaced: small against every rate at which the
// formula varies in b (the time, 2 |log ratio| / sigma^2, sqrt(T) / sigma), so the
// cubic is exact to about 1e-12, yet large enough that sigma^2 / (2b) costs no digits.
inline double ZeroCarryStep(double volatility, double time, double logRatios) {
  const double scale = 1.0 + time + 2.0 * std::fabs(logRatios) / (volatility * volatility) +
                       std::sqrt(time) / volatility;
  return 3e-3 / scale;
}

// Floating-strike lookbacks: the call pays S_T - m, m the minimum over the life and the
// observed `extreme` (so never above the spot); the put pays M - S_T. T = 0 gives the
// payoff now.
double FloatingLookbackCall(double S, double minimum, double r, double b, double v, double T);
double FloatingLookbackPut(double S, double maximum, double r, double b, double v, double T);

// The partial-time fixed-strike lookback (Heynen and Kat): call max(M - X, 0), put
// max(X - m, 0), the extreme taken over [t1, T]. Any carry b; t1 <= 0 is the whole-life
// lookback with the spot as the extreme so far, t1 >= T the vanilla option on S_T.
double PartialTimeFixedStrike(bool call, double S, double X, double r, double b, double v,
                              double T, double t1);

}  // namespace qvmod::exotic::lookback
