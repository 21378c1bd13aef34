// Single-barrier options: the standard barrier with its rebate (Reiner and Rubinstein),
// the soft barrier (Hart and Ross: the standard knock-in averaged over a band of
// barriers), and the discrete-monitoring shift of a barrier (Broadie, Glasserman, Kou).
#include <algorithm>
#include <cmath>

#include <boost/math/quadrature/gauss_kronrod.hpp>

#include "BarrierReflection.h"
#include "ExoticFrame.h"

namespace qvmod::exotic {
namespace {

// Prices calls and puts with a single barrier, averages the knock-in over a band of barriers, and
// shifts a barrier to allow for monitoring at discrete times. The two pricing exports check their
// inputs, pack them into a deal struct and hand it, with a value function, to
// WriteSingleAssetFigures. SoftBarrierValue calls BarrierValue at the barrier levels its
// quadrature samples, and SoftBarrierOptionImp runs SoftBarrierValue inside a search over the
// strike. The value functions do not validate the deal, so the checks must run first.
struct TBarrierDeal {
  // rebateAtHit matters to a knock-out alone: a knock-in's rebate falls due at expiry, once it is
  // certain that the barrier was not touched.
  bool call, down, in, rebateAtHit;
  double spot, strike, barrier, rebate, riskFree, carry, volatility, expiryTime;
};

constexpr auto kBarrierRoles = PlainSingleAssetRoles<TBarrierDeal>();

// Cases already settled by the spot or by the clock return first; what is left meets
// CBarrierReflection's preconditions, an untouched barrier and T > 0.
double BarrierValue(const TBarrierDeal& d) {
  const double S = d.spot, X = d.strike, H = d.barrier, K = d.rebate, r = d.riskFree,
               b = d.carry, sigma = d.volatility, T = d.expiryTime;
  // A spot exactly on the barrier counts as touched, which leaves S strictly on the live side for
  // the reflection formulas.
  const bool touched = d.down ? S <= H : S >= H;
  if (touched) {
    if (d.in) return Gbs(d.call, S, X, T, r, b, sigma);
    return d.rebateAtHit ? K : K * std::exp(-r * T);
  }
  // This has to come before the reflection is built, since that divides by sigma sqrt(T).
  if (T <= 0.0) return d.in ? K : Gbs(d.call, S, X, T, r, b, sigma);
  const CBarrierReflection reflection(d.down, S, H, r, b, sigma, T);
  if (d.in) {
    const double cash = reflection.CashKnockIn(d.call, X);
    const double asset = reflection.AssetKnockIn(d.call, X);
    // The strike is paid in cash and the asset received (a put the reverse). The floor takes off
    // round-off below zero and covers the option part alone, before the rebate is added.
    const double in = std::max(0.0, d.call ? asset - X * cash : X * cash - asset);
    return in + (K != 0.0 ? K * reflection.CashNoTouch() : 0.0);
  }
  const double cash = reflection.CashKnockOut(d.call, X);
  const double asset = reflection.AssetKnockOut(d.call, X);
  const double out = std::max(0.0, d.call ? asset - X * cash : X * cash - asset);
  if (K == 0.0) return out;
  // Paid at expiry, the rebate is worth K times the discounted chance of a touch, the complement
  // of the knock-in's. With r = 0, K = 5 and a no-touch chance of 0.6, the knock-out adds 2 and
  // the knock-in 3.
  return out + (d.rebateAtHit ? K * reflection.AtTouch()
                              : K * (std::exp(-r * T) - reflection.CashNoTouch()));
}

TBarrierDeal CheckedBarrierDeal(bool call, bool down, bool in, bool rebateAtHit, double spot,
                                double strike, double barrier, double rebate, double riskFree,
                                double carry, double volatility, double expiryTime) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckPositive(barrier, "Barrier");
  // A rebate is paid to the holder; one below zero is no barrier option's.
  CheckNotNegative(rebate, "Rebate");
  CheckSingleAssetMarket(riskFree, carry, volatility);
  CheckExpiryTime(expiryTime);
  // The values are matched to the fields by position, so this order must follow the struct's: two
  // flags or two doubles swapped would still compile.
  return {call,   down,   in,       rebateAtHit, spot,       strike,
          barrier, rebate, riskFree, carry,       volatility, expiryTime};
}

// ----------------------------------------------------------------------------------
// Soft barrier: the knock-in of the standard barrier averaged over barriers in [L, U].

struct TSoftDeal {
  bool down, in;
  double spot, strike, lower, upper, riskFree, carry, volatility, expiryTime;
};

constexpr auto kSoftRoles = PlainSingleAssetRoles<TSoftDeal>();

double SoftBarrierValue(const TSoftDeal& d) {
  // A soft down barrier belongs to a call, a soft up barrier to a put.
  const bool call = d.down;
  const double S = d.spot, X = d.strike, L = d.lower, U = d.upper;
  const double vanilla = Gbs(call, S, X, d.expiryTime, d.riskFree, d.carry, d.volatility);
  auto knockIn = [&](double H) {
    // The rebate is zero, so the average holds the option part alone.
    TBarrierDeal b{call, d.down, true, false, S, X, H, 0.0, d.riskFree, d.carry,
                   d.volatility, d.expiryTime};
    return BarrierValue(b);
  };
  // Barriers the spot has already passed give the vanilla option; the others are
  // integrated piece by piece between the strike and the spot, where the standard
  // barrier's closed form changes branch.
  double integral = 0.0;
  const double touchedFrom = d.down ? std::max(L, S) : L, touchedTo = d.down ? U : std::min(U, S);
  if (touchedTo > touchedFrom) integral += vanilla * (touchedTo - touchedFrom);
  const double liveFrom = d.down ? L : std::max(L, S), liveTo = d.down ? std::min(U, S) : U;
  // At expiry an untouched knock-in without rebate is worth nothing, so the live barriers add
  // nothing and are skipped.
  if (liveTo > liveFrom && d.expiryTime > 0.0) {
    // A strike outside the live range is clamped to its nearer end, which leaves one piece empty;
    // the loop passes over it.
    double cuts[3] = {liveFrom, std::clamp(X, liveFrom, liveTo), liveTo};
    for (int i = 0; i < 2; ++i)
      if (cuts[i + 1] > cuts[i])
        integral += boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
            knockIn, cuts[i], cuts[i + 1], 10, 1e-12);
  }
  // Holding the average between 0 and the vanilla keeps quadrature error from turning the
  // knock-out below negative.
  const double in = std::clamp(integral / (U - L), 0.0, vanilla);
  return d.in ? in : vanilla - in;
}

// The strike is not checked here, because the implied-strike export has none to give.
void CheckSoftBand(double spot, double lower, double upper, double riskFree, double carry,
                   double volatility, double expiryTime) {
  CheckPositive(spot, "Spot");
  CheckPositive(lower, "LowerBarrier");
  CheckPositive(upper, "UpperBarrier");
  // Equal barriers are refused too: the average divides by U - L.
  if (!(lower < upper)) Refuse("Error - the LowerBarrier must be below the UpperBarrier");
  CheckSingleAssetMarket(riskFree, carry, volatility);
  CheckExpiryTime(expiryTime);
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool StandardBarrierOption(bool call, bool down, bool in, bool rebateAtHit,
                                     double spot, double strike, double barrier,
                                     double rebate, double riskFree, double carry,
                                     double volatility, double expiryTime,
                                     QvExoticFigures* figures, char* errorText,
                                     int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TBarrierDeal deal =
        CheckedBarrierDeal(call, down, in, rebateAtHit, spot, strike, barrier, rebate,
                           riskFree, carry, volatility, expiryTime);
    WriteSingleAssetFigures(request, deal, BarrierValue, kBarrierRoles);
  });
}

QVMOD_API bool SoftBarrierOption(bool down, bool in, double spot, double strike,
                                 double lowerBarrier, double upperBarrier, double riskFree,
                                 double carry, double volatility, double expiryTime,
                                 QvExoticFigures* figures, char* errorText,
                                 int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    CheckSoftBand(spot, lowerBarrier, upperBarrier, riskFree, carry, volatility, expiryTime);
    CheckPositive(strike, "Strike");
    const TSoftDeal deal{down,         in,       spot,  strike,     lowerBarrier,
                         upperBarrier, riskFree, carry, volatility, expiryTime};
    WriteSingleAssetFigures(request, deal, SoftBarrierValue, kSoftRoles);
  });
}

QVMOD_API bool SoftBarrierOptionImp(bool down, bool in, double spot, double lowerBarrier,
                                    double upperBarrier, double riskFree, double carry,
                                    double volatility, double expiryTime, double optionValue,
                                    double* impliedValue, char* errorText) {
  return qvmod::GuardedExport(errorText, [&] {
    Require(impliedValue, "implied value");
    CheckSoftBand(spot, lowerBarrier, upperBarrier, riskFree, carry, volatility, expiryTime);
    CheckFinite(optionValue, "OptionValue");
    // The strike of 0 only fills the slot; the search sets it before each valuation.
    TSoftDeal deal{down,         in,       spot,  0.0,        lowerBarrier,
                   upperBarrier, riskFree, carry, volatility, expiryTime};
    const double strike = ImpliedStrike(
        [&](double x) {
          deal.strike = x;
          return SoftBarrierValue(deal);
        },
        optionValue, spot);
    WriteImplied(impliedValue, strike);
  });
}

// Replaces the caller's barrier with the shifted one, in place. With volatility 0.2, 100
// monitoring times a year and spot 100, the shift is about 0.01165: a barrier of 110 becomes about
// 111.29 and one of 90 about 88.96.
QVMOD_API bool AdjustBarrier(int32_t monitoringFrequency, double spot, double volatility,
                             double* barrier, char* errorText) {
  return qvmod::GuardedExport(errorText, [&] {
    double& h = Require(barrier, "barrier");
    if (monitoringFrequency <= 0)
      Refuse("Error - the MonitoringFreq must be greater than zero (monitoring times a year)");
    CheckPositive(spot, "Spot");
    CheckVolatility(volatility);
    CheckPositive(h, "Barrier");
    if (h == spot) Refuse("Error - the Barrier equals the Spot, so its side cannot be told");
    // beta = -zeta(1/2) / sqrt(2 pi): the shift of the first touch between monitoring dates.
    constexpr double kBeta = 0.5825971579390106;
    const double shift = kBeta * volatility / std::sqrt(static_cast<double>(monitoringFrequency));
    // The barrier moves away from the spot, since a path watched only at intervals can cross and
    // return unseen.
    const double adjusted = h * std::exp(h > spot ? shift : -shift);
    // Past some volatility the shift leaves no barrier: 0 (one below the spot) can never be
    // touched, and one above every number neither.
    if (!(adjusted > 0.0 && std::isfinite(adjusted)))
      Refuse("Error - the Volatility is too large for the MonitoringFreq: the adjusted barrier would be 0 or beyond "
             "the largest number");
    // The caller's value is written only after the checks, so a refused call leaves it as it was.
    h = adjusted;
  });
}
