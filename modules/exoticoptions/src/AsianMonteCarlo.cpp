// Arithmetic average-rate and average-strike options by Monte Carlo, with the matching
// geometric-average option (closed form) as control variate. The generator starts from
// one fixed seed on every call, so a run is reproducible.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AsianModels.h"
#include "ExoticFrame.h"
#include "qvshared/MonteCarlo.h"

namespace qvmod::exotic {
namespace {

constexpr std::uint64_t kSeed = 0x51756f7276616e65ull;

struct TMonteCarloAsian {
  bool call, averageStrike;
  double spot, averageSpot, strike, riskFree, carry, volatility, expiryTime;
  int pastCount;                 // fixings before ValueDate
  std::vector<double> times;     // the fixings to come, ascending, repeats kept
  std::int64_t paths;
};

void Simulate(const TMonteCarloAsian& d, double& value, double& standardError) {
  const double df = std::exp(-d.riskFree * d.expiryTime);
  const double sigma = d.volatility, nu = d.carry - 0.5 * sigma * sigma;
  const std::size_t future = d.times.size();
  const double n = d.pastCount + static_cast<double>(future);
  const double pastSum = d.pastCount * d.averageSpot;
  const double sign = d.call ? 1.0 : -1.0;
  // The control: the same option on the geometric average, with the past fixings
  // entering at AverageSpot.
  TGeometricFixings geometric;
  geometric.pastCount = d.pastCount;
  geometric.pastAverage = d.averageSpot;
  geometric.times = d.times;
  double mean, variance;
  GeometricMoments(geometric, d.spot, d.carry, sigma, mean, variance);
  const double geometricPast = d.pastCount > 0 ? d.pastCount * std::log(d.averageSpot) : 0.0;
  double controlValue;
  if (d.averageStrike) {
    const double cov = GeometricCovarianceWithTerminal(geometric, sigma);
    const double spread = std::max(0.0, sigma * sigma * d.expiryTime + variance - 2.0 * cov);
    controlValue = LognormalOption(d.call, d.spot * std::exp(d.carry * d.expiryTime),
                                   std::exp(mean + 0.5 * variance), std::sqrt(spread), df);
  } else {
    controlValue = LognormalOption(d.call, std::exp(mean + 0.5 * variance), d.strike,
                                   std::sqrt(variance), df);
  }
  // Steps between the distinct times, then to expiry for the strike option's S_T.
  std::vector<double> drift, diffusion;
  std::vector<int> weight;  // fixings at the end of each step
  double previous = 0.0;
  for (std::size_t i = 0; i < future; ++i) {
    if (i > 0 && d.times[i] == d.times[i - 1]) {
      ++weight.back();
      continue;
    }
    const double dt = d.times[i] - previous;
    drift.push_back(nu * dt);
    diffusion.push_back(sigma * std::sqrt(dt));
    weight.push_back(1);
    previous = d.times[i];
  }
  if (d.averageStrike && d.expiryTime > previous) {
    const double dt = d.expiryTime - previous;
    drift.push_back(nu * dt);
    diffusion.push_back(sigma * std::sqrt(dt));
    weight.push_back(0);
  }
  const std::size_t steps = drift.size();
  const double logSpot = std::log(d.spot);
  qvshared::CGaussianStream normals(kSeed);
  qvshared::CControlledMoments moments;
  std::int64_t paying = 0;
  for (std::int64_t p = 0; p < d.paths; ++p) {
    double logS = logSpot, sum = 0.0, logSum = 0.0;
    for (std::size_t s = 0; s < steps; ++s) {
      logS += drift[s] + (diffusion[s] > 0.0 ? diffusion[s] * normals.Next() : 0.0);
      if (weight[s] > 0) {
        sum += weight[s] * std::exp(logS);
        logSum += weight[s] * logS;
      }
    }
    const double average = (pastSum + sum) / n;
    const double geometricAverage = std::exp((geometricPast + logSum) / n);
    double y, c;
    if (d.averageStrike) {
      const double terminal = std::exp(logS);
      y = df * std::max(0.0, sign * (terminal - average));
      c = df * std::max(0.0, sign * (terminal - geometricAverage));
    } else {
      y = df * std::max(0.0, sign * (average - d.strike));
      c = df * std::max(0.0, sign * (geometricAverage - d.strike));
    }
    if (y > 0.0) ++paying;
    moments.Add(y, c);
  }
  // With no path in the money the run has seen nothing of the payoff: its mean and its
  // error would both be 0, which says the option is worth nothing for certain. That is
  // so only where the option on the geometric average, which bounds it (from below for an
  // average-rate call and an average-strike put, from above for the other two), is itself
  // worth nothing (to rounding of the spot): an average-strike option averaging only the
  // expiry price.
  if (!std::isfinite(controlValue)) Refuse("Error - the model gives no finite figures for these inputs");
  const bool below = d.averageStrike ? !d.call : d.call;
  if (paying == 0 && !below && controlValue <= 1e-12 * d.spot) {
    value = 0.0;
    standardError = 0.0;
    return;
  }
  if (paying == 0) {
    char bound[32];
    std::snprintf(bound, sizeof bound, "%.6g", controlValue);
    Refuse("Error - none of the " + std::to_string(d.paths) +
           " simulated paths ends in the money, so they give no estimate of the value (the option on the "
           "geometric average, worth " + bound + ", bounds it from " + (below ? "below" : "above") + ")");
  }
  const qvshared::TEstimate estimate = moments.Estimate(controlValue);
  value = estimate.value;
  standardError = estimate.standardError;
}

bool RunMonteCarloAsian(bool averageStrike, bool call, double valueDate, double issueDate,
                        double expiryDate, double spot, double averageSpot, double strike,
                        double riskFree, double carry, double volatility, int32_t simulations,
                        const std::vector<double>* fixingDates, QvExoticFigures* figures,
                        char* errorText, int32_t outputFlag) {
  return GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, kExoticMonteCarloLayout);
    CheckSimulations(simulations);
    const double T = CheckedYears(valueDate, expiryDate, "ValueDate", "ExpiryDate");
    CheckedYears(issueDate, expiryDate, "IssueDate", "ExpiryDate");
    CheckPositive(spot, "Spot");
    if (!averageStrike) CheckPositive(strike, "Strike");
    CheckSingleAssetMarket(riskFree, carry, volatility);
    std::vector<double> dates = Require(fixingDates, "fixing dates list");
    if (dates.empty()) Refuse("Error - no fixing dates were supplied");
    for (double date : dates) {
      CheckFinite(date, "fixing date");
      if (date < issueDate || date > expiryDate)
        Refuse("Error - a fixing date falls outside the IssueDate to ExpiryDate");
    }
    std::sort(dates.begin(), dates.end());
    TMonteCarloAsian deal{call,  averageStrike, spot, averageSpot, strike, riskFree,
                          carry, volatility,    T,    0,           {},     simulations};
    for (double date : dates) {
      if (date < valueDate)
        ++deal.pastCount;
      else
        deal.times.push_back((date - valueDate) * kExoticYearsPerDay);
    }
    if (deal.pastCount > 0) CheckPositive(averageSpot, "AverageSpot");
    double f[kExoticMonteCarloLayout] = {};
    const double n = static_cast<double>(dates.size());
    const double future = static_cast<double>(deal.times.size());
    // An average-rate call whose past fixings already beat the strike on any path to
    // come is certain to pay: its value is the discounted forward of the average.
    const double rest = (n * strike - deal.pastCount * averageSpot) / std::max(future, 1.0);
    if (!averageStrike && (deal.times.empty() || rest <= 0.0)) {
      double expectedFuture = 0.0;
      for (double t : deal.times) expectedFuture += spot * std::exp(carry * t);
      const double forward = (deal.pastCount * averageSpot + expectedFuture) / n;
      const double intrinsic = std::exp(-riskFree * T) * (call ? forward - strike : strike - forward);
      f[0] = std::max(0.0, intrinsic);
      f[1] = 0.0;
    } else {
      Simulate(deal, f[0], f[1]);
      if (!std::isfinite(f[1]) && request.Wants(kExoticMcStandardError))
        Refuse("Error - a standard error needs at least 2 Simulations");
    }
    request.Write(f);
  });
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool ArithmeticAverageRateMC(bool call, double valueDate, double issueDate,
                                       double expiryDate, double spot, double averageSpot,
                                       double strike, double riskFree, double carry,
                                       double volatility, int32_t simulations,
                                       const std::vector<double>* fixingDates,
                                       QvExoticFigures* figures, char* errorText,
                                       int32_t outputFlag) {
  return RunMonteCarloAsian(false, call, valueDate, issueDate, expiryDate, spot, averageSpot,
                            strike, riskFree, carry, volatility, simulations, fixingDates,
                            figures, errorText, outputFlag);
}

QVMOD_API bool ArithmeticAverageStrikeMC(bool call, double valueDate, double issueDate,
                                         double expiryDate, double spot, double averageSpot,
                                         double riskFree, double carry, double volatility,
                                         int32_t simulations,
                                         const std::vector<double>* fixingDates,
                                         QvExoticFigures* figures, char* errorText,
                                         int32_t outputFlag) {
  return RunMonteCarloAsian(true, call, valueDate, issueDate, expiryDate, spot, averageSpot,
                            0.0, riskFree, carry, volatility, simulations, fixingDates,
                            figures, errorText, outputFlag);
}
