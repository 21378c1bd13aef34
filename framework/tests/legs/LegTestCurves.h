#pragma once
// The curves and yearly schedules the leg tests build their legs on.
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

namespace legtest {

inline CTamberDate D(int y, int m, int d) { return CTamberDate(y, m, d); }
inline boost::shared_ptr<IRate> Flat(double r) { return boost::shared_ptr<IRate>(new CRate(r)); }

// A zero curve with a point a year for `years` years, r(y) = level + slope y + bend y²,
// its rates interpolated and extrapolated linearly.
inline boost::shared_ptr<IRate> YearlyZeroCurve(const CTamberDate& base, int32_t years, double level,
                                                double slope = 0.002, double bend = 0.0)
{
    boost::shared_ptr<CZeroCurve> c(
        new CZeroCurve(base, boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation())));
    c->SetInterpolateDiscountFactors(false);
    c->Add(CZeroCurveRow(0, level, true));
    for (int32_t year = 1; year <= years; ++year)
        c->Add(CZeroCurveRow(365 * year, level + slope * year + bend * year * year, true));
    c->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    return c;
}

// A figure that steps once a year, on dayOf(year), from `first` by `step`, read as the
// step in force (an amortising notional, a stepped margin).
inline boost::shared_ptr<IRate> YearlySteps(const CTamberDate& base, int32_t firstYear, int32_t lastYear,
                                            double first, double step, CTamberDate (*dayOf)(int32_t))
{
    boost::shared_ptr<CRateCurve> c(
        new CRateCurve(base, boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation())));
    for (int32_t year = firstYear; year <= lastYear; ++year)
        c->Add(dayOf(year), first + step * (year - firstYear));
    return c;
}

inline CTamberDate FifteenthOfMarch(int32_t year) { return D(year, 3, 15); }
inline CTamberDate LastOfFebruary(int32_t year) { return D(year, 2, 29 - (year % 4 != 0)); }

} // namespace legtest
