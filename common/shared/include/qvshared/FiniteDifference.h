// The finite-difference rule of every pricing library's sensitivities: one set of steps,
// and the differences taken with them. Each derivative is per unit of its input (per
// year, per 1.00); the caller scales it to its figure's units once.
//
// Steps: a level (a spot, a dividend amount) moves by kSpotStep of itself; a rate, carry,
// yield, volatility or correlation by kParameterStep; a time in years by TimeStep(life).
// A difference is central where the input may move both ways by the step, and one-sided
// of second order towards the inside where one side would leave the input's domain (a
// volatility would halve, a correlation pass +-1, a time from the value date could only
// grow).
#pragma once

#include <algorithm>
#include <cmath>

namespace qvshared {

inline constexpr double kSpotStep = 1e-4;       // relative to the level
inline constexpr double kParameterStep = 1e-4;  // absolute, per 1.00

// The time step for a life of `years`: kParameterStep, or for a life under 0.1 years 0.1%
// of it, so that the step stays small beside a short life, whose value bends fast in
// time (at least 1e-7, where rounding would take over). From a life of 1e-4 years a
// central step stays inside it; a shorter life takes the step on its longer side.
inline double TimeStep(double years)
{
    return std::min(kParameterStep, std::max(1e-3 * years, 1e-7));
}

// (f(x + h) - f(x - h)) / 2h.
template <class F>
double CentralDifference(const F& f, double x, double h)
{
    return (f(x + h) - f(x - h)) / (2.0 * h);
}

// df/dx at x with step h, given fx = f(x): central, or one-sided of second order towards
// the inside when x - h would reach `floor` or x + h would reach `ceiling`.
template <class F>
double Slope(const F& f, double x, double h, double fx, double floor = -HUGE_VAL, double ceiling = HUGE_VAL)
{
    if (x - h <= floor)
        return (-3.0 * fx + 4.0 * f(x + h) - f(x + 2.0 * h)) / (2.0 * h);
    if (x + h >= ceiling)
        return (3.0 * fx - 4.0 * f(x - h) + f(x - 2.0 * h)) / (2.0 * h);
    return CentralDifference(f, x, h);
}

// The floor of a volatility's difference: the step never takes away half of it.
inline double VolatilityFloor(double volatility) { return 0.5 * volatility; }

// d g(s) / ds at s = 0 for a move that can only go one way (s >= 0), g(0) = g0: one-sided
// of second order with step h.
template <class G>
double ForwardSlope(const G& g, double h, double g0)
{
    return (-3.0 * g0 + 4.0 * g(h) - g(2.0 * h)) / (2.0 * h);
}

}  // namespace qvshared
