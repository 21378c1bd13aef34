#include "tovic/Rounding.h"

#include <cmath>

namespace
{
double RoundHalfAway(double scaled)
{
    const double floorPart = std::floor(std::fabs(scaled));
    const double fraction = std::fabs(scaled) - floorPart;
    // A fraction within a few units of the last place of 0.5 is a written half that
    // binary storage moved slightly; it rounds away from zero.
    const double slack = 64.0 * 2.220446049250313e-16 * (std::fabs(scaled) > 1.0 ? std::fabs(scaled) : 1.0);
    const double magnitude = fraction >= 0.5 - slack ? floorPart + 1.0 : floorPart;
    return scaled < 0.0 ? -magnitude : magnitude;
}
}  // namespace

double CSwedishRounding::Round(double x) const
{
    if (!std::isfinite(x))
        return x;
    return RoundHalfAway(x);
}

double CSwedishRounding::Round(double x, int32_t places) const
{
    if (!std::isfinite(x) || places > 300 || places < -300)
        return x;
    const double factor = std::pow(10.0, places);
    const double scaled = x * factor;
    // Beyond 2^52 a double has no fractional digits left to round.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return x;
    return RoundHalfAway(scaled) / factor;
}
