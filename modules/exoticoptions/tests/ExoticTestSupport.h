// Calling the module's exports in tests: the figures, the implied value or the message.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qvmod/ExoticOptionsExports.h"

namespace exotic_test {

// The units of the sensitivities that both option modules state, written out here rather
// than taken from the module: theta per calendar day, vega, rates, carries and
// correlation per point (0.01). A reference taken per year or per 1.00 is scaled by them.
inline constexpr double kPerDay = 1.0 / 365.0;
inline constexpr double kPerPoint = 0.01;

struct TOutcome {
  bool ok = false;
  std::vector<double> figures;
  double implied = 0.0;
  std::string error;
  double value() const { return figures.empty() ? std::nan("") : figures[0]; }
};

// fn(args..., &figures, errorText, outputFlag).
template <class Fn, class... Args>
TOutcome Figures(Fn* fn, int32_t outputFlag, Args... args) {
  TOutcome o;
  char error[qvmod::kModuleErrorTextSize] = {};
  o.ok = fn(args..., &o.figures, error, outputFlag);
  o.error = error;
  return o;
}

// The value alone (output flag 1); fails the test when the export fails.
template <class Fn, class... Args>
double Value(Fn* fn, Args... args) {
  const TOutcome o = Figures(fn, 1, args...);
  EXPECT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.figures.size(), 1u);
  return o.value();
}

// fn(args..., &implied, errorText, outputFlag).
template <class Fn, class... Args>
TOutcome Implied(Fn* fn, int32_t outputFlag, Args... args) {
  TOutcome o;
  char error[qvmod::kModuleErrorTextSize] = {};
  o.implied = -12345.0;
  o.ok = fn(args..., &o.implied, error, outputFlag);
  o.error = error;
  return o;
}

// |a - b| within rel x max(|b|, floor).
inline ::testing::AssertionResult NearRelative(double a, double b, double rel, double floor = 0.0) {
  const double scale = std::max(std::fabs(b), floor);
  if (std::isfinite(a) && std::fabs(a - b) <= rel * scale) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b << " (difference " << a - b
                                       << ", allowed " << rel * scale << ")";
}

}  // namespace exotic_test
