// Statistics the add-in computes itself: the normal and bivariate normal distributions,
// the EWMA variance of a price series, and the routines behind the statistical worksheet
// functions (oCumNorm, oCumBiNorm, oCriticalT, oVol_EWMA, oProbAtMat, oProbBeforeMat).
//
// These are the add-in's own routines, kept apart from the common library's normal
// distribution (which is exact everywhere) by the namespace.
#pragma once

#include <cstdint>
#include <vector>

#include "qv/xl/XlCall.h"

namespace quorvane {

inline constexpr double kOneOverDaysInYear = 0.0027397260273972603;  // 1 / 365
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kOneOverPi = 0.3183098861837907;

// P(X < a, Y < b) for standard normals of correlation rho, -1 <= rho <= 1: the shared
// bivariate normal (qvshared/BivariateNormal.h, about 1e-15). rho = -1 and rho = 1 give
// the exact limits. Throws CInvalidParameterError for rho outside [-1, 1] or NaN.
double CumBiNormal(double a, double b, double rho);

// The EWMA variance of the simple period returns of the prices with decay lambda: 0 for
// fewer than two prices; a zero price that divides a return throws
// CInvalidParameterError (source "VolatilityFunctions").
double EwmaVolatility(double lambda, const std::vector<double>& prices);

// sqrt(a) * sqrt(b).
double SqrtProduct(double a, double b) noexcept;

// The continuously compounded equivalent of an annually compounded actual/365 rate.
double ContinuousEquivalent(double annualRate);

}  // namespace quorvane

