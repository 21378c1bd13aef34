// Full-period lookbacks: floating strike (Goldman, Sosin and Gatto) and fixed strike
// (Conze and Viswanathan), with their implied volatilities, and extreme-spread options
// (Bermin). A fixed-strike lookback and an extreme spread are expectations of the
// extreme over the life or over one period, so each is a floating-strike lookback plus
// forwards.
#include <algorithm>
#include <cmath>

#include "ExoticFrame.h"
#include "LookbackMaths.h"
#include "tovic/Normal.h"

namespace qvmod::exotic::lookback {

// The product is taken by the cheapest route that stays in range: directly, then through the sum
// of logarithms, then through a series for log N(x) once N(x) itself is too small to take a
// logarithm of. The lookbacks need this because their power term can be huge exactly where the
// probability beside it vanishes.
double ExpTimesCumNormal(double logFactor, double x) {
  const double p = CumNormal(x);
  // A double overflows just above e^709, so under 700 the factor is still finite.
  if (logFactor < 700.0) return std::exp(logFactor) * p;
  if (p > 1e-300) return std::exp(logFactor + std::log(p));
  // Far in the lower tail: log N(x) from its asymptotic series (x < -37 here).
  const double x2 = x * x;
  // The caller's exponent and this one largely cancel. With logFactor = 800 and x = -40, logP is
  // about -804.61 and the result about 0.00997, although e^800 is not a double. At |x| > 37 the
  // terms shrink so fast (1/x^2 is about 7e-4) that three are enough.
  const double logP = -0.5 * x2 - std::log(-x) - 0.5 * std::log(2.0 * M_PI) +
                      std::log1p(-1.0 / x2 + 3.0 / (x2 * x2) - 15.0 / (x2 * x2 * x2));
  return std::exp(logFactor + logP);
}

// Needs S, minimum and v above zero, since it takes log(S / m) and divides by v; T = 0 is answered
// before any division by sd. The result is already discounted over T, and equals the discounted
// forward less the discounted expected minimum, the identity the fixed-strike and spread values
// rest on.
double FloatingLookbackCall(double S, double minimum, double r, double b, double v, double T) {
  // An observed minimum above the spot is pulled down to it, so L is never negative.
  const double m = std::min(minimum, S);
  if (T <= 0.0) return S - m;
  const double sd = v * std::sqrt(T), L = std::log(S / m);
  // Inside the formula the carry is c, never b: near zero carry it is evaluated at four
  // neighbouring carries instead. With T = 1, v = 0.2 and L = 0 the step is 0.003 / 7, about
  // 0.00043, so b = 0.0001 is read off the cubic through c = ±0.00043 and ±0.00086. Using b in
  // here would mix two carries in one value.
  return AcrossZeroCarry(b, ZeroCarryStep(v, T, L), [&](double c) {
    const double a1 = (L + (c + 0.5 * v * v) * T) / sd;
    // The reflection of the paths through the minimum, in units of S e^{-rT}.
    const double v2 = v * v, shift = 2.0 * c * std::sqrt(T) / v;
    // As c goes to zero both terms in the bracket tend to N(-a1) while the factor in front grows
    // without limit, hence the cubic. The power of S / m can overflow for a negative carry: L =
    // 0.5, c = -0.1 and v = 0.01 give an exponent of 1000.
    const double reflection =
        v2 / (2.0 * c) *
        (ExpTimesCumNormal(-2.0 * c / v2 * L, -a1 + shift) - std::exp(c * T) * CumNormal(-a1));
    return S * std::exp((c - r) * T) * CumNormal(a1) - m * std::exp(-r * T) * CumNormal(a1 - sd) +
           S * std::exp(-r * T) * reflection;
  });
}

// Mirror of the call, with the same preconditions: the value is the discounted expected maximum
// less the discounted forward. Here L is zero or negative, so the power term grows for a positive
// carry rather than a negative one.
double FloatingLookbackPut(double S, double maximum, double r, double b, double v, double T) {
  const double M = std::max(maximum, S);
  if (T <= 0.0) return M - S;
  const double sd = v * std::sqrt(T), L = std::log(S / M);
  return AcrossZeroCarry(b, ZeroCarryStep(v, T, L), [&](double c) {
    const double b1 = (L + (c + 0.5 * v * v) * T) / sd;
    // The reflection through the maximum.
    const double v2 = v * v, shift = 2.0 * c * std::sqrt(T) / v;
    // The signs are opposite to the call's, and so are the arguments of both normals; change the
    // two together.
    const double reflection =
        v2 / (2.0 * c) *
        (-ExpTimesCumNormal(-2.0 * c / v2 * L, b1 - shift) + std::exp(c * T) * CumNormal(b1));
    return M * std::exp(-r * T) * CumNormal(-(b1 - sd)) - S * std::exp((c - r) * T) * CumNormal(-b1) +
           S * std::exp(-r * T) * reflection;
  });
}

}  // namespace qvmod::exotic::lookback

namespace qvmod::exotic {
namespace {

using lookback::FloatingLookbackCall;
using lookback::FloatingLookbackPut;

// ----------------------------------------------------------------------------------
// Floating and fixed strike over the whole life.

struct TLookbackDeal {
  bool call;
  // observedLimit is the minimum so far for a floating call or a fixed put, and the maximum so far
  // for a floating put or a fixed call. The floating-strike exports leave strike at 0.
  double spot, strike, observedLimit, riskFree, carry, volatility, expiryTime;
};

// The deal has a single time, so no function to lengthen several is passed, unlike the extreme
// spread below.
constexpr auto kLookbackRoles = PlainSingleAssetRoles<TLookbackDeal>();

double FloatingValue(const TLookbackDeal& d) {
  return d.call ? FloatingLookbackCall(d.spot, d.observedLimit, d.riskFree, d.carry,
                                       d.volatility, d.expiryTime)
                : FloatingLookbackPut(d.spot, d.observedLimit, d.riskFree, d.carry,
                                      d.volatility, d.expiryTime);
}

// The call pays max(M, X) - X with M the maximum (observed included): the discounted
// expected max(M, K) with K = max(X, observed) is the floating put on K plus the forward.
double FixedValue(const TLookbackDeal& d) {
  const double S = d.spot, X = d.strike, r = d.riskFree, b = d.carry, v = d.volatility;
  // forward is already discounted to now, so it must not be multiplied by df again.
  const double T = d.expiryTime, forward = S * std::exp((b - r) * T), df = std::exp(-r * T);
  if (d.call) {
    // With S = 100, X = 95, an observed maximum of 110 and no time left, K = 110, the floating put
    // gives 10 and the value is 10 + 100 - 95 = 15, which is 110 - 95. With X = 120 instead, K =
    // 120 and the value is 20 + 100 - 120 = 0, so no separate floor is needed.
    const double K = std::max({X, d.observedLimit, S});
    return FloatingLookbackPut(S, K, r, b, v, T) + forward - X * df;
  }
  // The put pays X - min(m, X), and the floating call on K is the forward less the expected min(m,
  // K). At no time left, S = 100, X = 95 and an observed minimum of 90 give 10 - 100 + 95 = 5.
  const double K = std::min({X, d.observedLimit, S});
  return FloatingLookbackCall(S, K, r, b, v, T) - forward + X * df;
}

// An observedLimit on the wrong side of the spot is not refused, because the formulas clamp it at
// each evaluation. checkVolatility is false for the implied exports, whose volatility is still
// unknown and passed as 0.
TLookbackDeal CheckedLookback(bool call, double spot, double strike, bool hasStrike,
                              double observedLimit, double riskFree, double carry,
                              double volatility, double expiryTime, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  // The floating-strike exports pass a strike of 0, which this check would refuse.
  if (hasStrike) CheckPositive(strike, "Strike");
  CheckPositive(observedLimit, "ObservedLimit");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckExpiryTime(expiryTime);
  return {call, spot, strike, observedLimit, riskFree, carry, volatility, expiryTime};
}

// ----------------------------------------------------------------------------------
// Extreme spreads over a first period (ValueDate to t1) and a second (t1 to T).

struct TExtremeSpreadDeal {
  // With M1, m1 the extremes of the first period and M2, m2 those of the second, the call pays
  // max(M2 - M1, 0) and the put max(m1 - m2, 0); reversed, the call pays max(m2 - m1, 0) and the
  // put max(M1 - M2, 0).
  bool call, reverse;
  // The observed extremes belong to the first period only; the second starts with none.
  double spot, observedMin, observedMax, riskFree, carry, volatility;
  double firstPeriodTime, expiryTime;
};

// Both times count from now, so they have to move together; lengthening one alone would change the
// second period, T - t1.
constexpr auto kExtremeSpreadRoles = PlainSingleAssetRoles<TExtremeSpreadDeal>(
    &LengthenTimes<TExtremeSpreadDeal, &TExtremeSpreadDeal::firstPeriodTime,
                   &TExtremeSpreadDeal::expiryTime>);

// With E the discounted expectation: max(M2 - M1, 0) = max(M1, M2) - M1, max(m1 - m2, 0)
// = m1 - min(m1, m2), max(m2 - m1, 0) = m2 - min(m1, m2) and max(M1 - M2, 0) =
// max(M1, M2) - M2. The extreme over the life or the first period is a floating
// lookback and the forward; the second period's alone starts afresh at S_t1, so it is
// the spot's forward to t1 times the lookback of one unit over T - t1.
double ExtremeSpreadValue(const TExtremeSpreadDeal& d) {
  const double S = d.spot, r = d.riskFree, b = d.carry, v = d.volatility;
  const double t1 = d.firstPeriodTime, T = d.expiryTime, tau = T - t1;
  // The spot now is part of the first period, so it bounds both extremes.
  const double mo = std::min(d.observedMin, S), Mo = std::max(d.observedMax, S);
  const double forwardT = S * std::exp((b - r) * T), forward1 = S * std::exp((b - r) * t1);
  if (!d.reverse) {
    // The lookback to t1 is discounted only to t1 but the payoff comes at T, hence e^{-r tau}:
    // 0.975 for r = 5% and half a year. When t1 = T the two halves are equal and the value is 0.
    if (d.call)
      return FloatingLookbackPut(S, Mo, r, b, v, T) + forwardT -
             std::exp(-r * tau) * (FloatingLookbackPut(S, Mo, r, b, v, t1) + forward1);
    return std::exp(-r * tau) * (forward1 - FloatingLookbackCall(S, mo, r, b, v, t1)) -
           (forwardT - FloatingLookbackCall(S, mo, r, b, v, T));
  }
  // No e^{-r tau} here: the unit lookback discounts over tau itself and forward1 covers the time
  // to t1. The forwards to T cancel between the two lookbacks, so none is added.
  if (d.call)
    return FloatingLookbackCall(S, mo, r, b, v, T) -
           forward1 * FloatingLookbackCall(1.0, 1.0, r, b, v, tau);
  return FloatingLookbackPut(S, Mo, r, b, v, T) -
         forward1 * FloatingLookbackPut(1.0, 1.0, r, b, v, tau);
}

// Both extremes are required, although any one payoff reads just one of them: the maximum for the
// plain call and the reverse put, the minimum for the other two.
TExtremeSpreadDeal CheckedExtremeSpread(bool call, bool reverse, double spot,
                                        double observedMin, double observedMax,
                                        double riskFree, double carry, double volatility,
                                        double firstPeriodTime, double expiryTime) {
  CheckPositive(spot, "Spot");
  CheckPositive(observedMin, "ObservedMin");
  CheckPositive(observedMax, "ObservedMax");
  if (observedMin > observedMax) Refuse("Error - the ObservedMin must not be above the ObservedMax");
  CheckSingleAssetMarket(riskFree, carry, volatility);
  CheckTime(firstPeriodTime, "time to the first period's end (ValueDate to FirstPeriodEndDate)");
  CheckExpiryTime(expiryTime);
  // A negative tau would raise no error further on, since the lookbacks answer any T <= 0 with the
  // payoff now. Equal times are allowed.
  if (firstPeriodTime > expiryTime)
    Refuse("Error - the FirstPeriodEndDate must not be after the ExpiryDate");
  return {call,  reverse,    spot,            observedMin, observedMax, riskFree,
          carry, volatility, firstPeriodTime, expiryTime};
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool FloatingStrikeLookbackOption(bool call, double spot, double observedLimit,
                                            double riskFree, double carry, double volatility,
                                            double expiryTime, QvExoticFigures* figures,
                                            char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TLookbackDeal deal = CheckedLookback(call, spot, 0.0, false, observedLimit, riskFree,
                                               carry, volatility, expiryTime, true);
    WriteSingleAssetFigures(request, deal, FloatingValue, kLookbackRoles);
  });
}

// The unnamed double stands where the pricing export takes its volatility, and is ignored.
QVMOD_API bool FloatingStrikeLookbackOptionImp(bool call, double spot, double observedLimit,
                                               double riskFree, double carry, double,
                                               double expiryTime, double optionValue,
                                               double* impliedValue, char* errorText,
                                               int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TLookbackDeal deal = CheckedLookback(call, spot, 0.0, false, observedLimit, riskFree,
                                               carry, 0.0, expiryTime, false);
    // The value divides by the volatility, so the deal's 0 is only a placeholder for the member
    // that Solve is pointed at.
    request.Solve(deal, &TLookbackDeal::volatility, ImpliedInput::Volatility, FloatingValue);
  });
}

QVMOD_API bool FixedStrikeLookbackOption(bool call, double spot, double strike,
                                         double observedLimit, double riskFree, double carry,
                                         double volatility, double expiryTime,
                                         QvExoticFigures* figures, char* errorText,
                                         int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TLookbackDeal deal = CheckedLookback(call, spot, strike, true, observedLimit, riskFree,
                                               carry, volatility, expiryTime, true);
    WriteSingleAssetFigures(request, deal, FixedValue, kLookbackRoles);
  });
}

// Not every optionValue can be matched: a call struck at 95 with an observed maximum of 110 is
// worth at least 15 e^{-rT} at any volatility.
QVMOD_API bool FixedStrikeLookbackOptionImp(bool call, double spot, double strike,
                                            double observedLimit, double riskFree,
                                            double carry, double, double expiryTime,
                                            double optionValue, double* impliedValue,
                                            char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TLookbackDeal deal = CheckedLookback(call, spot, strike, true, observedLimit, riskFree,
                                               carry, 0.0, expiryTime, false);
    request.Solve(deal, &TLookbackDeal::volatility, ImpliedInput::Volatility, FixedValue);
  });
}

QVMOD_API bool ExtremeSpreadOption(bool call, bool reverse, double spot, double observedMin,
                                   double observedMax, double riskFree, double carry,
                                   double volatility, double firstPeriodTime,
                                   double expiryTime, QvExoticFigures* figures,
                                   char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TExtremeSpreadDeal deal =
        CheckedExtremeSpread(call, reverse, spot, observedMin, observedMax, riskFree, carry,
                             volatility, firstPeriodTime, expiryTime);
    // All four payoffs go through one value function, which picks the formula from reverse first
    // and then call.
    WriteSingleAssetFigures(request, deal, ExtremeSpreadValue, kExtremeSpreadRoles);
  });
}
