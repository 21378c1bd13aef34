#include "tovic/Interpolation.h"

#include <algorithm>

#include "tovic/RateCurve.h"
#include "tovic/TamberError.h"

namespace {
const char kSource[] = "Interpolation";

void CheckPoints(const std::vector<double>& x, const std::vector<double>& y)
{
    if (x.empty())
        throw CCollectionEmptyError(kSource);
    if (x.size() != y.size())
        throw CInvalidParameterError("Error - an interpolation needs one value for every point",
                                     kSource);
}
}  // namespace

IInterpolationMethod::~IInterpolationMethod() {}

double CLinearInterpolation::Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                                         double at) const
{
    CheckPoints(x, y);
    const size_t n = x.size();
    if (n == 1)
        return y[0];
    // The segment whose right end is the first point beyond `at`, kept inside the points
    // so that beyond either end the outermost segment is continued.
    size_t hi = static_cast<size_t>(std::upper_bound(x.begin(), x.end(), at) - x.begin());
    hi = std::min(std::max<size_t>(hi, 1), n - 1);
    const size_t lo = hi - 1;
    if (at == x[lo])
        return y[lo];
    if (at == x[hi])
        return y[hi];
    return InSegment(x, y, hi, at);
}

double CNoInterpolation::Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                                     double at) const
{
    CheckPoints(x, y);
    const auto it = std::lower_bound(x.begin(), x.end(), at);
    if (it != x.end() && *it == at)
        return y[static_cast<size_t>(it - x.begin())];
    return 0.0;
}

double CPreviousItemInterpolation::Interpolate(const std::vector<double>& x,
                                               const std::vector<double>& y, double at) const
{
    CheckPoints(x, y);
    const size_t after = static_cast<size_t>(std::upper_bound(x.begin(), x.end(), at) - x.begin());
    return y[after == 0 ? 0 : after - 1];
}

double CNextItemInterpolation::Interpolate(const std::vector<double>& x,
                                           const std::vector<double>& y, double at) const
{
    CheckPoints(x, y);
    const size_t i = static_cast<size_t>(std::lower_bound(x.begin(), x.end(), at) - x.begin());
    return y[std::min(i, x.size() - 1)];
}

BestFitInterpolationMethod::BestFitInterpolationMethod(
    const boost::shared_ptr<const CRateCurve>& curve)
    : m_curve(curve)
{
    if (!curve)
        throw CInvalidParameterError(STR_NullPointer, kSource);
}

boost::shared_ptr<const CRateCurve> BestFitInterpolationMethod::GetCurve() const
{
    return m_curve.lock();
}

void BestFitInterpolationMethod::FitLine(const std::vector<double>& x, const std::vector<double>& y,
                                         double& slope, double& intercept)
{
    CheckPoints(x, y);
    const double n = static_cast<double>(x.size());
    double mx = 0.0, my = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    // Centred sums: date serials are large, and the textbook n*Sxx - Sx^2 would cancel.
    double sxx = 0.0, sxy = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    slope = sxx > 0.0 ? sxy / sxx : 0.0;
    intercept = my - slope * mx;
}

double BestFitInterpolationMethod::Interpolate(const std::vector<double>& x,
                                               const std::vector<double>& y, double at) const
{
    CheckPoints(x, y);
    if (x.size() == 1)
        return y[0];
    double slope = 0.0, intercept = 0.0;
    FitLine(x, y, slope, intercept);
    // Read the line about the mean of x rather than through its intercept at x = 0.
    double mx = 0.0, my = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(x.size());
    my /= static_cast<double>(x.size());
    return my + slope * (at - mx);
}
