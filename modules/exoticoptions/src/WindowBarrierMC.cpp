// The window barrier by Monte Carlo: a barrier option whose barrier is watched
// continuously only between a window's start and end. Each path draws the log spot
// exactly at the window's start and end and at expiry; the chance that the path
// touched the barrier inside the window is the Brownian bridge's, so the payoff is
// weighted by it instead of sampled, and nothing is lost to time steps. The vanilla
// payoff on the same paths, whose value is known, is the control variate.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "ExoticFrame.h"

namespace qvmod::exotic {
namespace {

// A run starts from the same seed on every call, so the same inputs give the same
// figures.
constexpr uint64_t kSeed = 0x5eed2026c0ffee01ULL;

// Standard normals by Box and Muller from 53-bit uniforms in (0, 1): the same sequence
// on every platform, unlike the standard library's distributions.
class CNormalStream {
 public:
  CNormalStream() : m_engine(kSeed) {}

  double Next() {
    if (m_hasSpare) {
      m_hasSpare = false;
      return m_spare;
    }
    const double radius = std::sqrt(-2.0 * std::log(Uniform()));
    const double angle = 2.0 * M_PI * Uniform();
    m_spare = radius * std::sin(angle);
    m_hasSpare = true;
    return radius * std::cos(angle);
  }

 private:
  double Uniform() { return (static_cast<double>(m_engine() >> 11) + 0.5) * 0x1.0p-53; }

  std::mt19937_64 m_engine;
  double m_spare = 0.0;
  bool m_hasSpare = false;
};

// A running sum without the loss of long plain sums.
class CCompensatedSum {
 public:
  void Add(double x) {
    const double y = x - m_carry, t = m_sum + y;
    m_carry = (t - m_sum) - y;
    m_sum = t;
  }
  double Sum() const { return m_sum; }

 private:
  double m_sum = 0.0, m_carry = 0.0;
};

struct TWindowBarrierDeal {
  bool call, down, in;
  double spot, strike, barrier, riskFree, carry, volatility;
  double windowStartTime, windowEndTime, expiryTime;
  int64_t simulations;
};

struct TEstimate {
  double value, standardError;
};

TEstimate SimulateWindowBarrier(const TWindowBarrierDeal& d) {
  const double v = d.volatility, mu = d.carry - 0.5 * v * v;
  const double t1 = d.windowStartTime, window = d.windowEndTime - d.windowStartTime;
  const double tail = d.expiryTime - d.windowEndTime;
  const double sd1 = v * std::sqrt(t1), sdWindow = v * std::sqrt(window), sdTail = v * std::sqrt(tail);
  const double h = std::log(d.barrier), x0 = std::log(d.spot);
  // Distances beyond the barrier are measured towards the spot's side: positive while
  // the barrier is untouched.
  const double side = d.down ? 1.0 : -1.0;
  CNormalStream normals;
  // Sums of the barrier payoff x, the vanilla payoff y and their products.
  CCompensatedSum sx, sy, sxx, syy, sxy;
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
    const double x = y * (d.in ? touched : 1.0 - touched);
    sx.Add(x);
    sy.Add(y);
    sxx.Add(x * x);
    syy.Add(y * y);
    sxy.Add(x * y);
  }
  const double n = static_cast<double>(d.simulations);
  const double df = std::exp(-d.riskFree * d.expiryTime);
  const double mx = sx.Sum() / n, my = sy.Sum() / n;
  const double vanilla = Gbs(d.call, d.spot, d.strike, d.expiryTime, d.riskFree, d.carry, v) / df;
  if (d.simulations < 2) return {df * mx, std::numeric_limits<double>::quiet_NaN()};
  const double varX = std::max(0.0, (sxx.Sum() - n * mx * mx) / (n - 1.0));
  const double varY = std::max(0.0, (syy.Sum() - n * my * my) / (n - 1.0));
  const double cov = (sxy.Sum() - n * mx * my) / (n - 1.0);
  const double beta = varY > 0.0 ? cov / varY : 0.0;
  const double residual = std::max(0.0, varX - beta * cov);
  return {df * (mx - beta * (my - vanilla)), df * std::sqrt(residual / n)};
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
    CheckFinite(riskFree, "RiskFree");
    CheckFinite(carry, "Carry");
    CheckVolatility(volatility);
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
    const TEstimate estimate = SimulateWindowBarrier(deal);
    const double f[qvmod::kExoticMonteCarloLayout] = {estimate.value, estimate.standardError};
    request.Write(f);
  });
}
