// The standard normal distribution.
#pragma once

#include "tovic/Export.h"

// Density of the standard normal.
TOVIC_API double NormalDensity(double x);
// Distribution function of the standard normal, accurate to double precision for every
// x (negative arguments included), so 1 - CumNormal(-x) equals CumNormal(x).
TOVIC_API double CumNormal(double x);
// Its inverse for 0 < p < 1; p outside (0, 1): CInvalidParameterError.
TOVIC_API double InverseCumNormal(double p);
