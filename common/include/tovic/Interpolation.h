// Interpolation and extrapolation methods of the rate curves.
//
// A method answers the value at `at` from a curve's points: `x` strictly increasing,
// `y` of the same length, never empty (the curves check this before asking). Methods
// hold no points of their own, so one method object may serve several curves, and a
// shifted copy of a curve answers from its own shifted points.
//
// The same methods serve as a curve's interpolation (between its first and last point)
// and as its start and end extrapolation (before the first, after the last point).
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "tovic/Export.h"

class CRateCurve;

class TOVIC_API IInterpolationMethod {
public:
    virtual ~IInterpolationMethod();
    virtual double Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                               double at) const = 0;
};

// Straight line between the two points around `at`; beyond the ends, the line through
// the two nearest points is continued. One point gives its value.
class TOVIC_API CLinearInterpolation : public IInterpolationMethod {
public:
    double Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                       double at) const override;
    // The straight line through points hi - 1 and hi, read at `at`: the formula itself,
    // for a caller that has already found the segment.
    static double InSegment(const std::vector<double>& x, const std::vector<double>& y, size_t hi, double at)
    {
        const size_t lo = hi - 1;
        return y[lo] + (y[hi] - y[lo]) * (at - x[lo]) / (x[hi] - x[lo]);
    }
};

// A point's value on its own x only, 0.0 everywhere else (a dividend schedule pays
// nothing between its dates).
class TOVIC_API CNoInterpolation : public IInterpolationMethod {
public:
    double Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                       double at) const override;
};

// The value of the last point at or before `at` (a step schedule); before the first
// point, the first point's value.
class TOVIC_API CPreviousItemInterpolation : public IInterpolationMethod {
public:
    double Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                       double at) const override;
};

// The value of the first point at or after `at`; after the last point, the last
// point's value.
class TOVIC_API CNextItemInterpolation : public IInterpolationMethod {
public:
    double Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                       double at) const override;
};

// The least-squares straight line through all the points, read at `at`; one point
// gives its value. Meant as a rate curve's end extrapolation.
//
// It is bound to the curve it serves, but only weakly: the curve holds this method
// through its end extrapolation, so a strong reference back would keep the curve alive
// for ever. The fit always uses the points handed in by the curve that asks.
class TOVIC_API BestFitInterpolationMethod : public IInterpolationMethod {
public:
    explicit BestFitInterpolationMethod(const boost::shared_ptr<const CRateCurve>& curve);

    double Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                       double at) const override;

    // The bound curve, or null once that curve is gone.
    boost::shared_ptr<const CRateCurve> GetCurve() const;

    // Least-squares line y = intercept + slope * x; slope 0 and the mean of y when the
    // line is not determined (fewer than two points).
    static void FitLine(const std::vector<double>& x, const std::vector<double>& y,
                        double& slope, double& intercept);

private:
    boost::weak_ptr<const CRateCurve> m_curve;
};

// The user's "interpolate rates" setting (true: zero curves interpolate rates, false:
// discount factors), read from the settings store once and then kept. `reload` true
// reads it again (after the setting was rewritten). A missing setting reads as true.
// Curves do not read it: the add-in passes it to each curve it builds.
TOVIC_API bool GetInterpolateRates(bool reload = false);
