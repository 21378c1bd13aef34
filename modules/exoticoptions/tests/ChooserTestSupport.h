// The module's test calls (ExoticTestSupport.h), and the independent references that
// the two-date and closed-form tests of the choice, currency, lookback, two-asset and
// forward-start families share.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExoticTestSupport.h"
#include "qvmod/ExoticOptionsExports.h"

namespace choice_test {

using exotic_test::Implied;
using exotic_test::kPerDay;
using exotic_test::kPerPoint;
using exotic_test::NearRelative;
using exotic_test::TOutcome;
using exotic_test::Value;

// fn(args..., &figures, errorText, outputFlag), into a vector that already holds
// figures: the export must clear what the caller left.
template <class Fn, class... Args>
TOutcome Figures(Fn* fn, int32_t outputFlag, Args... args) {
  TOutcome o;
  char error[qvmod::kModuleErrorTextSize] = {};
  o.figures.assign(3, -1.0);
  o.ok = fn(args..., &o.figures, error, outputFlag);
  o.error = error;
  return o;
}

inline double N(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// The generalised Black-Scholes value, written out.
inline double Gbs(bool call, double S, double X, double T, double r, double b, double v) {
  if (T <= 0.0) return std::max(call ? S - X : X - S, 0.0);
  const double d1 = (std::log(S / X) + (b + 0.5 * v * v) * T) / (v * std::sqrt(T));
  const double d2 = d1 - v * std::sqrt(T);
  return call ? S * std::exp((b - r) * T) * N(d1) - X * std::exp(-r * T) * N(d2)
              : X * std::exp(-r * T) * N(-d2) - S * std::exp((b - r) * T) * N(-d1);
}

// e^{-rt} E[f(S_t)] for the lognormal spot, by Simpson's rule over +-12 standard
// deviations on a fine grid: a reference for options whose value at a first date is a
// known function of the spot then, independent of any bivariate normal. `jumps` are the
// spots where f jumps, integrated up to from both sides; a kink elsewhere costs O(h^2),
// about 1e-9 here.
inline double DiscountedExpectation(const std::function<double(double)>& f, double S,
                                    double r, double b, double v, double t,
                                    std::vector<double> jumps = {}) {
  const double drift = std::log(S) + (b - 0.5 * v * v) * t, sd = v * std::sqrt(t);
  std::vector<double> z = {-12.0, 12.0};
  for (double x : jumps) z.push_back(std::min(12.0, std::max(-12.0, (std::log(x) - drift) / sd)));
  std::sort(z.begin(), z.end());
  auto g = [&](double u) { return f(std::exp(drift + sd * u)) * std::exp(-0.5 * u * u); };
  double sum = 0.0;
  for (std::size_t k = 0; k + 1 < z.size(); ++k) {
    const double a = z[k], c = z[k + 1];
    const int n = 2 * std::max(1, static_cast<int>(50000 * (c - a) / 24.0));
    const double h = (c - a) / n;
    // Just inside each end, so a jump at the end is taken from this side.
    double part = g(a + 1e-13 * (c - a)) + g(c - 1e-13 * (c - a));
    for (int i = 1; i < n; ++i) part += (i % 2 ? 4.0 : 2.0) * g(a + i * h);
    sum += part * h / 3.0;
  }
  return std::exp(-r * t) * sum / std::sqrt(2.0 * M_PI);
}

}  // namespace choice_test
