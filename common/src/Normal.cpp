#include "tovic/Normal.h"

#include <cmath>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/erf.hpp>

#include "tovic/TamberError.h"

double NormalDensity(double x)
{
    return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI);
}

double CumNormal(double x)
{
    if (std::isnan(x))
        return x;
    // erfc keeps full relative accuracy in the far lower tail, where 1 - N(-x) loses it.
    return 0.5 * boost::math::erfc(-x / std::sqrt(2.0));
}

double InverseCumNormal(double p)
{
    if (!(p > 0.0 && p < 1.0))
        throw CInvalidParameterError("Error - the probability must lie strictly between 0 and 1", "Normal");
    return boost::math::quantile(boost::math::normal_distribution<double>(), p);
}
