// The rate and curve worksheet functions: a shifted zero curve, discount factors, forward
// rates and rates read off curves, rate conversion between compounding frequencies, the
// value of a forward rate agreement and a least-squares extrapolation of an FX curve.
// They need no pricing module; their errors record the unit "BuiltInFunctions".
#pragma once

#include <cstdint>
#include <vector>

#include "qv/xl/XlCall.h"
#include "tovic/DaysBasis.h"
#include "tovic/Frequency.h"
#include "tovic/RateCurve.h"
#include "tovic/TamberDate.h"

namespace quorvane {

// The year of 365 actual days (2001-01-01 to 2002-01-01) over which a frequency's periods
// per year are counted under a basis.
const CTamberDate& ConversionYearStart() noexcept;
const CTamberDate& ConversionYearEnd() noexcept;

// Restates a rate compounded at frequencyIn (on basisIn) at frequencyOut (on basisOut).
// The bases matter only through the periods a year of a daily frequency; a rate is never
// rescaled from one day count to another. A frequency without periodic compounding other
// than continuous (the term frequency) cannot be converted, and a conversion without a
// finite result is refused: both throw CInvalidParameterError.
double ConvertCompoundedRate(double rate, const IPeriodFrequencyPtr& frequencyIn,
                             const IDaysBasisPtr& basisIn, const IPeriodFrequencyPtr& frequencyOut,
                             const IDaysBasisPtr& basisOut);

// oGetFwdRate's Rates must be a zero curve with rows to bound the rate period: one number
// (a flat rate) and a range without a row of a date and a rate are refused with these.
inline constexpr char kForwardRatesNotACurveText[] =
    "Error - the Rates must be a zero curve (a range of dates and rates): one rate has no rows to bound the rate "
    "period";
inline constexpr char kForwardRatesEmptyText[] = "Error - the Rates zero curve holds no row of a date and a rate";

// The value per unit of notional of a forward rate agreement from settle to maturity:
// (r - c) t / (1 + r t), r and c the continuous equivalents of the annually compounded
// actual/365 risk-free and contract rates, t the accrual basis' year fraction. The
// basis is the 1-based worksheet code (checked, 1 to 13).
double ForwardRateAgreementValue(double settle, double maturity, double contractRate,
                                 double riskfreeRate, int32_t accrualBasis);

// Least-squares line through a set of points.
class CLinearRegression {
 public:
  struct TPoint {
    double x, y, xx, yy, xy;
  };

  CLinearRegression() = default;
  explicit CLinearRegression(const std::vector<std::pair<double, double>>& points);

  // Replaces the points and recomputes the sums and means.
  void AddPoints(const std::vector<std::pair<double, double>>& points);
  // slope = (n Sxy - Sx Sy) / (n Sxx - Sx^2), 0 when the denominator is 0;
  // intercept = mean y - slope mean x (0 and 0 without points).
  void GetLine(double& slope, double& intercept) const;

  const std::vector<TPoint>& Points() const noexcept { return points_; }

 private:
  std::vector<TPoint> points_;
  double sumX_ = 0.0, sumY_ = 0.0, sumXX_ = 0.0, sumYY_ = 0.0, sumXY_ = 0.0;
  double meanX_ = 0.0, meanY_ = 0.0;
};

struct TExtrapolatedPoint {
  double date;
  double rate;
};

// Fits a line to the curve's rates less the spot rate at every period start from the
// value date up to the last curve date, and continues it for `count` periods beyond the
// last curve date. frequency is the 1-based worksheet code.
std::vector<TExtrapolatedPoint> ExtrapolateFxCurve(const CRateCurve& curve, double valueDate,
                                                   int32_t frequency, int32_t count);

// Largest Count of oExtrapFx: one row per sheet row.
inline constexpr int32_t kMaxExtrapolatedRows = 1048576;

}  // namespace quorvane

