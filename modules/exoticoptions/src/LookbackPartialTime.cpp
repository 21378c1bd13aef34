// Partial-time lookbacks (Heynen and Kat): the fixed-strike lookback whose extreme is
// taken from a later start to expiry, with its implied volatility (its formula is also
// the look-barrier's), and the floating-strike lookback whose extreme is taken from now
// to an earlier end.
#include <algorithm>
#include <cmath>

#include "ExoticFrame.h"
#include "LookbackMaths.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {

using qvshared::BivariateCumNormal;

namespace {

using lookback::AcrossZeroCarry;
using lookback::ZeroCarryStep;

// ----------------------------------------------------------------------------------
// Fixed strike, extreme from t1 to T.

struct TPartialFixedDeal {
  bool call;
  double spot, strike, riskFree, carry, volatility, expiryTime, lookbackStartTime;
};

constexpr auto kPartialFixedRoles = PlainSingleAssetRoles<TPartialFixedDeal>(
    &LengthenTimes<TPartialFixedDeal, &TPartialFixedDeal::expiryTime,
                   &TPartialFixedDeal::lookbackStartTime>);

double PartialFixedValue(const TPartialFixedDeal& d) {
  return lookback::PartialTimeFixedStrike(d.call, d.spot, d.strike, d.riskFree, d.carry,
                                          d.volatility, d.expiryTime, d.lookbackStartTime);
}

TPartialFixedDeal CheckedPartialFixed(bool call, double spot, double strike, double riskFree,
                                      double carry, double volatility, double expiryTime,
                                      double lookbackStartTime, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckExpiryTime(expiryTime);
  CheckTime(lookbackStartTime, "time to the lookback start (ValueDate to LookbackStart)");
  if (lookbackStartTime > expiryTime)
    Refuse("Error - the LookbackStart must not be after the ExpiryDate");
  return {call, spot, strike, riskFree, carry, volatility, expiryTime, lookbackStartTime};
}

// ----------------------------------------------------------------------------------
// Floating strike, extreme from now (and before) to t1; struck at lambda times it.

struct TPartialFloatingDeal {
  bool call;
  double spot, observedLimit, riskFree, carry, volatility, expiryTime, lookbackEndTime, lambda;
};

constexpr auto kPartialFloatingRoles = PlainSingleAssetRoles<TPartialFloatingDeal>(
    &LengthenTimes<TPartialFloatingDeal, &TPartialFloatingDeal::expiryTime,
                   &TPartialFloatingDeal::lookbackEndTime>);

double PartialFloatingValue(const TPartialFloatingDeal& d) {
  const bool call = d.call;
  const double S = d.spot, r = d.riskFree, v = d.volatility, lambda = d.lambda;
  const double T = d.expiryTime, t1 = d.lookbackEndTime;
  const double m = call ? std::min(d.observedLimit, S) : std::max(d.observedLimit, S);
  // Ended now: an option struck at lambda times the extreme so far.
  if (t1 <= 0.0) return Gbs(call, S, lambda * m, T, r, d.carry, v);
  if (t1 >= T) {
    // To expiry: the whole-life lookback, which has no strike multiplier.
    if (lambda != 1.0)
      Refuse("Error - a floating-strike lookback to the ExpiryDate needs a strike multiplier of 1");
    return call ? lookback::FloatingLookbackCall(S, m, r, d.carry, v, T)
                : lookback::FloatingLookbackPut(S, m, r, d.carry, v, T);
  }
  const double L = std::log(S / m), v2 = v * v, tau = T - t1;
  const double rhoT = std::sqrt(t1 / T), rhoTau = std::sqrt(1.0 - t1 / T);
  const double g1 = std::log(lambda) / (v * std::sqrt(T)), g2 = std::log(lambda) / (v * std::sqrt(tau));
  return AcrossZeroCarry(
      d.carry, ZeroCarryStep(v, T, std::fabs(L) + std::fabs(std::log(lambda))), [&](double b) {
        const double d1 = (L + (b + 0.5 * v2) * T) / (v * std::sqrt(T)), d2 = d1 - v * std::sqrt(T);
        const double e1 = (b + 0.5 * v2) * std::sqrt(tau) / v, e2 = e1 - v * std::sqrt(tau);
        const double f1 = (L + (b + 0.5 * v2) * t1) / (v * std::sqrt(t1)), f2 = f1 - v * std::sqrt(t1);
        const double shiftT = 2.0 * b * std::sqrt(T) / v, shift1 = 2.0 * b * std::sqrt(t1) / v;
        const double forward = S * std::exp((b - r) * T), df = std::exp(-r * T);
        const double k = v2 / (2.0 * b);
        const double power = -2.0 * b / v2 * L;              // log (S/m)^{-2b/sigma^2}
        const double lambdaPower = 2.0 * b / v2 * std::log(lambda);  // log lambda^{2b/sigma^2}
        const double late = std::exp(-b * tau) * forward * (1.0 + k) * lambda;
        if (call)
          return forward * CumNormal(d1 - g1) - lambda * m * df * CumNormal(d2 - g1) +
                 df * k * lambda * S *
                     (std::exp(power) *
                          BivariateCumNormal(-f1 + shift1, -d1 + shiftT - g1, rhoT) -
                      std::exp(b * T + lambdaPower) *
                          BivariateCumNormal(-d1 - g1, e1 + g2, -rhoTau)) +
                 forward * BivariateCumNormal(-d1 + g1, e1 - g2, -rhoTau) +
                 df * lambda * m * BivariateCumNormal(-f2, d2 - g1, -rhoT) -
                 late * CumNormal(e2 - g2) * CumNormal(-f1);
        return lambda * m * df * CumNormal(-d2 + g1) - forward * CumNormal(-d1 + g1) -
               df * k * lambda * S *
                   (std::exp(power) * BivariateCumNormal(f1 - shift1, d1 - shiftT + g1, rhoT) -
                    std::exp(b * T + lambdaPower) *
                        BivariateCumNormal(d1 + g1, -e1 - g2, -rhoTau)) -
               forward * BivariateCumNormal(d1 - g1, -e1 + g2, -rhoTau) -
               df * lambda * m * BivariateCumNormal(f2, -d2 + g1, -rhoT) +
               late * CumNormal(-e2 + g2) * CumNormal(f1);
      });
}

TPartialFloatingDeal CheckedPartialFloating(bool call, double spot, double observedLimit,
                                            double riskFree, double carry, double volatility,
                                            double expiryTime, double lookbackEndTime,
                                            double lambda) {
  CheckPositive(spot, "Spot");
  CheckPositive(observedLimit, "ObservedLimit");
  CheckSingleAssetMarket(riskFree, carry, volatility);
  CheckExpiryTime(expiryTime);
  CheckTime(lookbackEndTime, "time to the lookback end (ValueDate to LookbackEnd)");
  if (lookbackEndTime > expiryTime)
    Refuse("Error - the LookbackEnd must not be after the ExpiryDate");
  CheckPositive(lambda, "strike multiplier");
  return {call, spot, observedLimit, riskFree, carry, volatility, expiryTime, lookbackEndTime,
          lambda};
}

}  // namespace

namespace lookback {

// Heynen and Kat's formula away from zero carry, which it divides by; across it, and at
// a start now or at expiry, the limits the formula tends to.
double PartialTimeFixedStrike(bool call, double S, double X, double r, double carry, double v,
                              double T, double t1) {
  if (t1 >= T) return Gbs(call, S, X, T, r, carry, v);  // the extreme of S_T alone
  if (t1 <= 0.0) {
    // Started now: the full-period lookback with the spot as the extreme so far.
    const double forward = S * std::exp((carry - r) * T), df = std::exp(-r * T);
    return call ? FloatingLookbackPut(S, std::max(X, S), r, carry, v, T) + forward - X * df
                : FloatingLookbackCall(S, std::min(X, S), r, carry, v, T) - forward + X * df;
  }
  const double L = std::log(S / X), v2 = v * v, tau = T - t1;
  const double rhoT = std::sqrt(t1 / T), rhoTau = std::sqrt(1.0 - t1 / T);
  return AcrossZeroCarry(carry, ZeroCarryStep(v, T, L), [&](double b) {
    const double d1 = (L + (b + 0.5 * v2) * T) / (v * std::sqrt(T)), d2 = d1 - v * std::sqrt(T);
    const double e1 = (b + 0.5 * v2) * std::sqrt(tau) / v, e2 = e1 - v * std::sqrt(tau);
    const double f1 = (L + (b + 0.5 * v2) * t1) / (v * std::sqrt(t1)), f2 = f1 - v * std::sqrt(t1);
    const double shiftT = 2.0 * b * std::sqrt(T) / v, shift1 = 2.0 * b * std::sqrt(t1) / v;
    const double forward = S * std::exp((b - r) * T), df = std::exp(-r * T);
    const double power = -2.0 * b / v2 * L;  // log (S/X)^{-2b/sigma^2}
    const double k = v2 / (2.0 * b);
    if (call)
      return forward * CumNormal(d1) - X * df * CumNormal(d2) +
             S * df * k *
                 (-std::exp(power) * BivariateCumNormal(d1 - shiftT, -f1 + shift1, -rhoT) +
                  std::exp(b * T) * BivariateCumNormal(e1, d1, rhoTau)) -
             forward * BivariateCumNormal(-e1, d1, -rhoTau) -
             X * df * BivariateCumNormal(f2, -d2, -rhoT) +
             std::exp(-b * tau) * (1.0 - k) * forward * CumNormal(f1) * CumNormal(-e2);
    return X * df * CumNormal(-d2) - forward * CumNormal(-d1) +
           S * df * k *
               (std::exp(power) * BivariateCumNormal(-d1 + shiftT, f1 - shift1, -rhoT) -
                std::exp(b * T) * BivariateCumNormal(-e1, -d1, rhoTau)) +
           forward * BivariateCumNormal(e1, -d1, -rhoTau) +
           X * df * BivariateCumNormal(-f2, d2, -rhoT) -
           std::exp(-b * tau) * (1.0 - k) * forward * CumNormal(-f1) * CumNormal(e2);
  });
}

}  // namespace lookback
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool PartialTimeFixedStrikeLookbackOption(bool call, double spot, double strike,
                                                    double riskFree, double carry,
                                                    double volatility, double expiryTime,
                                                    double lookbackStartTime,
                                                    QvExoticFigures* figures,
                                                    char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TPartialFixedDeal deal = CheckedPartialFixed(call, spot, strike, riskFree, carry,
                                                       volatility, expiryTime,
                                                       lookbackStartTime, true);
    WriteSingleAssetFigures(request, deal, PartialFixedValue, kPartialFixedRoles);
  });
}

QVMOD_API bool PartialTimeFixedStrikeLookbackOptionImp(bool call, double spot, double strike,
                                                       double riskFree, double carry, double,
                                                       double expiryTime,
                                                       double lookbackStartTime,
                                                       double optionValue,
                                                       double* impliedValue,
                                                       char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TPartialFixedDeal deal = CheckedPartialFixed(call, spot, strike, riskFree, carry, 0.0,
                                                       expiryTime, lookbackStartTime, false);
    request.Solve(deal, &TPartialFixedDeal::volatility, ImpliedInput::Volatility,
                  PartialFixedValue);
  });
}

QVMOD_API bool PartialTimeFloatingStrikeLookbackOption(bool call, double spot,
                                                       double observedLimit, double riskFree,
                                                       double carry, double volatility,
                                                       double expiryTime,
                                                       double lookbackEndTime, double lambda,
                                                       QvExoticFigures* figures,
                                                       char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TPartialFloatingDeal deal =
        CheckedPartialFloating(call, spot, observedLimit, riskFree, carry, volatility,
                               expiryTime, lookbackEndTime, lambda);
    WriteSingleAssetFigures(request, deal, PartialFloatingValue, kPartialFloatingRoles);
  });
}
