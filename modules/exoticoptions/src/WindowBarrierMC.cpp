// The window barrier by Monte Carlo: a barrier option whose barrier is watched
// continuously only between a window's start and end. Each path draws the log spot
// exactly at the window's start and end and at expiry; the chance that the path
// touched the barrier inside the window is the Brownian bridge's, so the payoff is
// weighted by it instead of sampled, and nothing is lost to time steps. The vanilla
// payoff on the same paths, whose value is known, is the control variate.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ExoticFrame.h"
#include "qvshared/MonteCarlo.h"

namespace qvmod::exotic {
namespace {

// A run starts from the same seed on every call, so the same inputs give the same
// figures.
constexpr uint64_t kSeed = 0x5eed2026c0ffee01ULL;

struct TWindowBarrierDeal {
  bool call, down, in;
  double spot, strike, barrier, riskFree, carry, volatility;
  double windowStartTime, windowEndTime, expiryTime;
  int64_t simulations;
};

qvshared::TEstimate SimulateWindowBarrier(const TWindowBarrierDeal& d) {
  const double v = d.volatility, mu = d.carry - 0.5 * v * v;
  const double t1 = d.windowStartTime, window = d.windowEndTime - d.windowStartTime;
  const double tail = d.expiryTime - d.windowEndTime;
  const double sd1 = v * std::sqrt(t1), sdWindow = v * std::sqrt(window), sdTail = v * std::sqrt(tail);
  const double h = std::log(d.barrier), x0 = std::log(d.spot);
  // Distances beyond the barrier are measured towards the spot's side: positive while
  // the barrier is untouched.
  const double side = d.down ? 1.0 : -1.0;
  qvshared::CGaussianStream normals(kSeed);
  // The barrier payoff, with the vanilla payoff on the same path as its control.
  qvshared::CControlledMoments moments;
  for (int64_t path = 0; path < d.simulations; ++path) {
    const double xs = x0 + mu * t1 + sd1 * normals.Next();
    const double xe = xs + mu * window + sdWindow * normals.Next();
    const double xT = xe + mu * tail + sdTail * normals.Next();
    const double as = side * (xs - h), ae = side * (xe - h);
    double touched = 1.0;
    if (as > 0.0 && ae > 0.0)
      touched = window > 0.0 ? std::exp(-2.0 * as * ae / (v * v * window)) : 0.0;
    const double ST = std::exp(xT);
    const double y = d.call ? std::max(ST - d.strike, 0.0) : std::max(d.strike - ST, 0.0);
    moments.Add(y * (d.in ? touched : 1.0 - touched), y);
  }
  const double df = std::exp(-d.riskFree * d.expiryTime);
  const double vanilla = Gbs(d.call, d.spot, d.strike, d.expiryTime, d.riskFree, d.carry, v) / df;
  const qvshared::TEstimate estimate = moments.Estimate(vanilla);
  return {df * estimate.value, df * estimate.standardError};
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool WindowBarrierMC(bool call, bool down, bool in, double spot, double strike,
                               double barrier, double riskFree, double carry,
                               double volatility, double windowStartTime,
                               double windowEndTime, double expiryTime, int32_t simulations,
                               QvExoticFigures* figures, char* errorText,
                               int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticMonteCarloLayout);
    CheckPositive(spot, "Spot");
    CheckPositive(strike, "Strike");
    CheckPositive(barrier, "Barrier");
    CheckSingleAssetMarket(riskFree, carry, volatility);
    CheckTime(windowStartTime, "time to the window's start");
    CheckTime(windowEndTime, "time to the window's end");
    CheckExpiryTime(expiryTime);
    if (windowEndTime < windowStartTime)
      Refuse("Error - the barrier window must not end before it starts");
    if (windowEndTime > expiryTime) Refuse("Error - the barrier window must not end after expiry");
    CheckSimulations(simulations);
    if (simulations < 2 && request.Wants(qvmod::kExoticMcStandardError))
      Refuse("Error - a standard error needs at least 2 Simulations");
    const TWindowBarrierDeal deal = {call,     down,     in,         spot,
                                     strike,   barrier,  riskFree,   carry,
                                     volatility, windowStartTime, windowEndTime, expiryTime,
                                     static_cast<int64_t>(simulations)};
    const qvshared::TEstimate estimate = SimulateWindowBarrier(deal);
    const double f[qvmod::kExoticMonteCarloLayout] = {estimate.value, estimate.standardError};
    request.Write(f);
  });
}
