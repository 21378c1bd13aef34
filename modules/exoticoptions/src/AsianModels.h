// The Asian models shared by the closed forms and the Monte Carlo's control variate.
#pragma once

#include <vector>

namespace qvmod::exotic {

// Black's formula on a lognormal with forward F, total standard deviation sd and
// discount factor df (the shared generalised Black-Scholes with unit time and no
// carry); a strike of zero or below is certain to be exercised.
double LognormalOption(bool call, double forward, double strike, double sd, double df);

// A geometric average of fixings: pastCount fixings already made at geometric average
// pastAverage, and the fixings to come at `times` (years from now, ascending, >= 0).
struct TGeometricFixings {
  int pastCount = 0;
  double pastAverage = 0.0;
  std::vector<double> times;
};

// ln G's mean and variance for spot S, carry b, volatility sigma.
void GeometricMoments(const TGeometricFixings& f, double S, double b, double sigma,
                      double& mean, double& variance);
// Cov(ln S_T, ln G) over the fixings to come (all at or before T).
double GeometricCovarianceWithTerminal(const TGeometricFixings& f, double sigma);

}  // namespace qvmod::exotic
