#include "ZCLinearInterpolation.h"

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

namespace belmund
{

namespace
{
const char* const kSource = "ZCLinearInterpolation";
}

template <class Field>
double CZCLinearInputInterpolation::Interpolate(double days, Field field) const
{
    if (m_Points == nullptr)
        throw CProgramFlowError(
            "Error - a call to the interpolation method must be preceded by a call to set the rate vector",
            kSource);
    const CZeroCurvePoints& points = *m_Points;
    if (points.empty())
        throw CCollectionEmptyError(STR_CollectionEmpty, kSource);
    if (points.size() == 1)
        return field(points.front());

    std::size_t i = 0;
    while (i < points.size() && points[i].days < days)
        ++i;
    if (i == points.size())
        return field(points.back());
    if (i == 0 || points[i].days == days)
        return field(points[i]);

    const ZeroCurvePoint& lo = points[i - 1];
    const ZeroCurvePoint& hi = points[i];
    const double y0 = field(lo);
    const double y1 = field(hi);
    return y0 + (y1 - y0) * (days - lo.days) / (hi.days - lo.days);
}

double CZCLinearInputInterpolation::InterpolateRate(double days) const
{
    return Interpolate(days, [](const ZeroCurvePoint& p) { return p.rate; });
}

double CZCLinearInputInterpolation::InterpolateDiscountFactor(double days) const
{
    return Interpolate(days, [](const ZeroCurvePoint& p) { return p.discountFactor; });
}

}  // namespace belmund
