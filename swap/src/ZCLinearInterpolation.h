// Interpolation of the input points of a zero-curve bootstrap: the rate or the discount
// factor of a sequence of points, read by the days field. Internal to Belmund.
#pragma once

#include <deque>

#include "belmund/BelmundExports.h"

namespace belmund
{

// The working sequences of the bootstrap.
typedef std::deque<ZeroCurvePoint> CZeroCurvePoints;

class IZCInputInterpolationMethod
{
public:
    virtual ~IZCInputInterpolationMethod() {}
    // Points in ascending days. Only the address is kept: the sequence must outlive
    // every later call.
    virtual void SetPoints(const CZeroCurvePoints& points) = 0;
    virtual double InterpolateRate(double days) const = 0;
    virtual double InterpolateDiscountFactor(double days) const = 0;
};

// Linear between neighbouring points, flat before the first and after the last.
class CZCLinearInputInterpolation : public IZCInputInterpolationMethod
{
public:
    CZCLinearInputInterpolation() : m_Points(nullptr) {}

    void SetPoints(const CZeroCurvePoints& points) override { m_Points = &points; }
    double InterpolateRate(double days) const override;
    double InterpolateDiscountFactor(double days) const override;

private:
    template <class Field>
    double Interpolate(double days, Field field) const;

    const CZeroCurvePoints* m_Points;
};

}  // namespace belmund
