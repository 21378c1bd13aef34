// Barone-Adesi and Whaley (1987): the early-exercise premium as the solution of the
// quadratic approximation to the Black-Scholes equation, A (S / S*)^q, with the critical
// price S* found by Newton's iteration on the value-matching condition.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Models.h"
#include "qvshared/BracketedSolve.h"
#include "tovic/Normal.h"
#include "tovic/TamberError.h"

namespace qvmod {
namespace vanilla {

namespace {

struct TQuadratic {
  double q;         // q2 (call, > 1) or q1 (put, < 0)
  double qLongRun;  // the same as T grows without bound, for the starting guess
};

// m / K of the approximation, 2r / (sigma^2 (1 - e^{-rT})), kept finite as r -> 0.
double MOverK(double r, double T, double v2) {
  const double rT = r * T;
  const double ratio = std::fabs(rT) > 1e-10 ? r / -std::expm1(-rT) : (1.0 + 0.5 * rT) / T;
  return 2.0 * ratio / v2;
}

TQuadratic Roots(bool call, const TGbsInputs& in) {
  const double v2 = in.vol * in.vol;
  const double n = 2.0 * in.carry / v2;
  const double m = 2.0 * in.rate / v2;
  const double mk = MOverK(in.rate, in.time, v2);
  const double sign = call ? 1.0 : -1.0;
  TQuadratic out;
  out.q = 0.5 * (-(n - 1.0) + sign * std::sqrt((n - 1.0) * (n - 1.0) + 4.0 * mk));
  const double disc = (n - 1.0) * (n - 1.0) + 4.0 * m;
  out.qLongRun = disc > 0.0 ? 0.5 * (-(n - 1.0) + sign * std::sqrt(disc)) : out.q;
  return out;
}

struct TBoundaryTerms {
  double lhs;  // exercise value at the trial price
  double rhs;  // European value plus the premium the trial price implies
  double slope;
};

// The normal distribution of the boundary search, on the C library's erfc (the search
// calls it several times per valuation).
inline double Phi(double x) { return 0.5 * std::erfc(-x * 0.7071067811865475244); }

// The numbers of a deal that every trial of the critical price shares.
struct TTrialSetup {
  bool call;
  double strike, carryDf, df, sd, drift;  // drift = (b + sigma^2 / 2) T
  double q;
};

// Value matching at a trial critical price s, as Barone-Adesi and Whaley state it: the
// exercise value (lhs), the European value plus the premium the trial price implies
// (rhs), and the slope of rhs in s.
TBoundaryTerms Terms(const TTrialSetup& u, double s) {
  const double d1 = (std::log(s / u.strike) + u.drift) / u.sd;
  const double d2 = d1 - u.sd;
  const double density = NormalDensity(d1);
  TBoundaryTerms t;
  if (u.call) {
    const double nd1 = Phi(d1);
    const double european = s * u.carryDf * nd1 - u.strike * u.df * Phi(d2);
    t.lhs = s - u.strike;
    t.rhs = european + (1.0 - u.carryDf * nd1) * s / u.q;
    t.slope = u.carryDf * nd1 * (1.0 - 1.0 / u.q) + (1.0 - u.carryDf * density / u.sd) / u.q;
  } else {
    const double nm1 = Phi(-d1);
    const double european = u.strike * u.df * Phi(-d2) - s * u.carryDf * nm1;
    t.lhs = u.strike - s;
    t.rhs = european - (1.0 - u.carryDf * nm1) * s / u.q;
    t.slope = -u.carryDf * nm1 * (1.0 - 1.0 / u.q) - (1.0 + u.carryDf * density / u.sd) / u.q;
  }
  return t;
}

double CriticalPrice(bool call, const TGbsInputs& in, const TQuadratic& roots) {
  const double X = in.strike, T = in.time, v = in.vol, b = in.carry;
  const double sqrtT = std::sqrt(T);
  // Starting guess of the paper: between the strike and the perpetual option's boundary.
  const double sInf = X / (1.0 - 1.0 / roots.qLongRun);
  double s;
  if (call) {
    const double h2 = -(b * T + 2.0 * v * sqrtT) * X / (sInf - X);
    s = X + (sInf - X) * (1.0 - std::exp(h2));
  } else {
    const double h1 = (b * T - 2.0 * v * sqrtT) * X / (X - sInf);
    s = sInf + (X - sInf) * std::exp(h1);
  }
  TTrialSetup u;
  u.call = call;
  u.strike = X;
  u.carryDf = std::exp((b - in.rate) * T);
  u.df = std::exp(-in.rate * T);
  u.sd = v * sqrtT;
  u.drift = (b + 0.5 * v * v) * T;
  u.q = roots.q;
  // Newton's steps converge quadratically: from a trial price whose value-matching error
  // is below 1e-7 of the strike, one more step leaves an error near 1e-14.
  bool settled = false;
  for (int i = 0; i < 100 && std::isfinite(s) && s > 0.0; ++i) {
    const TBoundaryTerms t = Terms(u, s);
    const double next = call ? (X + t.rhs - t.slope * s) / (1.0 - t.slope)
                             : (X - t.rhs + t.slope * s) / (1.0 + t.slope);
    if (!(std::isfinite(next) && next > 0.0)) break;
    const bool close = std::fabs(t.lhs - t.rhs) <= 1e-7 * X;
    s = next;
    if (close) {
      settled = true;
      break;
    }
  }
  if (settled) return s;
  // Newton did not settle: bracket the value-matching condition instead. Calls: the
  // boundary is above the strike; puts: below it.
  auto g = [&](double x) {
    const TBoundaryTerms t = Terms(u, x);
    return t.lhs - t.rhs;
  };
  double lo = call ? X : X * 1e-12, hi = call ? X * 2.0 : X;
  if (call)
    for (int i = 0; i < 200 && g(hi) < 0.0; ++i) hi *= 2.0;
  return qvshared::SolveBracketed(g, lo, hi, {"Error - the early-exercise boundary could not be found", kSource},
                                 1e-15);
}

}  // namespace

TBawValue BawValue(const TGbsInputs& in) {
  TBawValue out;
  const bool call = in.call;
  const double S = in.spot, X = in.strike;
  if (!(in.time > 0.0)) {
    const double intrinsic = call ? S - X : X - S;
    if (intrinsic > 0.0) {
      out.price = intrinsic;
      out.delta = call ? 1.0 : -1.0;
    }
    return out;
  }
  const bool noEarlyExercise = call ? in.carry >= in.rate : in.rate <= 0.0;
  const TGbsFigures european = GbsFigures(in);
  if (noEarlyExercise) {
    out.price = european.price;
    out.delta = european.delta;
    out.gamma = european.gamma;
    return out;
  }
  const TQuadratic roots = Roots(call, in);
  const double sStar = CriticalPrice(call, in, roots);
  const bool exercised = call ? S >= sStar : S <= sStar;
  if (exercised) {
    out.price = call ? S - X : X - S;
    out.delta = call ? 1.0 : -1.0;
    return out;
  }
  const double sd = in.vol * std::sqrt(in.time);
  const double d1 =
      (std::log(sStar / X) + (in.carry + 0.5 * in.vol * in.vol) * in.time) / sd;
  const double carryDf = std::exp((in.carry - in.rate) * in.time);
  const double q = roots.q;
  const double a = call ? (sStar / q) * (1.0 - carryDf * CumNormal(d1))
                        : -(sStar / q) * (1.0 - carryDf * CumNormal(-d1));
  const double ratio = std::pow(S / sStar, q);
  out.price = european.price + a * ratio;
  out.delta = european.delta + a * q * ratio / S;
  out.gamma = european.gamma + a * q * (q - 1.0) * ratio / (S * S);
  return out;
}

}  // namespace vanilla
}  // namespace qvmod
