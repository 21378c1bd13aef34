// The statistical routines against independent references: the exact normal
// distribution, closed forms and a numerical integral of the bivariate normal, published
// Student t quantiles and hand-computed EWMA variances.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StatisticalFunctions.h"
#include "UtilityEntries.h"
#include "qv/xll/XlValue.h"
#include "tovic/TamberError.h"

namespace {

using namespace quorvane;

double ExactPhi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// P(X < a, Y < b) = integral over x < a of phi(x) Phi((b - rho x) / sqrt(1 - rho^2)),
// by composite Simpson on a fine grid: a reference independent of the quadrature tested.
double BivariateByIntegral(double a, double b, double rho)
{
  const double lo = -12.0, hi = std::min(a, 12.0);
  const int n = 200000;
  const double h = (hi - lo) / n, s = std::sqrt(1.0 - rho * rho);
  auto f = [&](double x) {
    return std::exp(-x * x / 2.0) / std::sqrt(2.0 * M_PI) * ExactPhi((b - rho * x) / s);
  };
  double sum = f(lo) + f(hi);
  for (int i = 1; i < n; ++i) sum += f(lo + i * h) * (i % 2 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

TEST(StatNormal, MatchesPublishedValuesInBothTails)
{
  // Standard normal table values to 16 digits.
  const struct { double x, phi; } table[] = {
      {0.0, 0.5},
      {0.5, 0.6914624612740131},
      {-1.0, 0.15865525393145707},
      {1.96, 0.9750021048517795},
      {-1.96, 0.024997895148220435},
      {-3.0, 0.0013498980316300946},
      {-6.0, 9.865876450376946e-10},
  };
  for (const auto& row : table) EXPECT_NEAR(oCumNorm(row.x), row.phi, 1e-15 + 1e-13 * row.phi) << row.x;
  EXPECT_NEAR(oCumNorm(-1.96) + oCumNorm(1.96), 1.0, 1e-15);
}

TEST(StatBivariate, ClosedForms)
{
  // M(0, 0, rho) = 1/4 + asin(rho) / (2 pi).
  for (double rho : {-0.999, -0.95, -0.9, -0.5, 0.0, 0.3, 0.5, 0.8, 0.95, 0.999})
    EXPECT_NEAR(CumBiNormal(0.0, 0.0, rho), 0.25 + std::asin(rho) / (2.0 * M_PI), 1e-13) << rho;
  // Independence.
  for (double a : {-2.0, -0.3, 0.7, 1.9})
    for (double b : {-1.1, 0.0, 2.5}) EXPECT_NEAR(CumBiNormal(a, b, 0.0), ExactPhi(a) * ExactPhi(b), 1e-14);
}

TEST(StatBivariate, MatchesTheIntegralAcrossCorrelations)
{
  const double points[][2] = {{-1.0, 0.5}, {0.3, -0.2}, {1.5, 2.0}, {-2.0, -1.5}, {0.8, 0.8}};
  for (const auto& p : points)
    for (double rho : {-0.99, -0.93, -0.6, -0.2, 0.25, 0.7, 0.92, 0.99})
      EXPECT_NEAR(CumBiNormal(p[0], p[1], rho), BivariateByIntegral(p[0], p[1], rho), 1e-10)
          << p[0] << " " << p[1] << " " << rho;
}

TEST(StatBivariate, PerfectCorrelationGivesTheLimits)
{
  for (double a : {-1.5, 0.0, 0.4, 2.0})
    for (double b : {-1.0, 0.0, 0.4, 3.0}) {
      // rho = -1: Y = -X, so P(-b < X < a).
      EXPECT_NEAR(CumBiNormal(a, b, -1.0), std::max(0.0, ExactPhi(a) - ExactPhi(-b)), 1e-15);
      // rho = 1: Y = X, so P(X < min(a, b)).
      EXPECT_NEAR(CumBiNormal(a, b, 1.0), ExactPhi(std::min(a, b)), 1e-15);
    }
  // Far tails stay finite and inside [0, 1].
  EXPECT_EQ(CumBiNormal(1e300, 1e300, 0.5), 1.0);
  EXPECT_EQ(CumBiNormal(-1e300, 2.0, -0.95), 0.0);
}

TEST(StatBivariate, RefusesCorrelationsOutsideTheRange)
{
  for (double rho : {1.0000001, -1.5, std::nan("")}) {
    try {
      CumBiNormal(0.0, 0.0, rho);
      ADD_FAILURE() << rho;
    } catch (const CTamberError& e) {
      EXPECT_EQ(e.GetMessage(), "Error - Rho must be between 1.0 and -1.0");
    }
  }
}

TEST(StatEwma, HandComputedVariance)
{
  // Returns 0.1, -0.1, 0.05: v = 0.01; 0.94 * 0.01 + 0.06 * 0.01 = 0.01;
  // 0.94 * 0.01 + 0.06 * 0.0025 = 0.00955.
  EXPECT_NEAR(EwmaVolatility(0.94, {100, 110, 99, 103.95}), 0.00955, 1e-15);
  EXPECT_NEAR(EwmaVolatility(0.94, {100, 110}), 0.01, 1e-15);
  EXPECT_NEAR(EwmaVolatility(0.0, {100, 110, 99, 103.95}), 0.0025, 1e-15);  // last return only
  EXPECT_EQ(EwmaVolatility(0.94, {100}), 0.0);
  EXPECT_EQ(EwmaVolatility(0.94, {}), 0.0);
  EXPECT_NO_THROW(EwmaVolatility(0.94, {100, 110, 0}));  // the last price divides nothing
  for (const std::vector<double>& prices : {std::vector<double>{0, 1}, std::vector<double>{100, 0, 110}}) {
    try {
      EwmaVolatility(0.94, prices);
      ADD_FAILURE();
    } catch (const CTamberError& e) {
      EXPECT_EQ(e.GetMessage(), "Error - the vector of prices cannot contain any zero values");
      EXPECT_EQ(e.GetSource(), "VolatilityFunctions");
    }
  }
  EXPECT_DOUBLE_EQ(SqrtProduct(0.01, 250.0), 0.1 * std::sqrt(250.0));
}

TEST(StatRates, ContinuousEquivalentOfAnAnnualRate)
{
  EXPECT_NEAR(ContinuousEquivalent(0.05), std::log(1.05), 1e-14);
  EXPECT_EQ(ContinuousEquivalent(0.0), 0.0);
}

// oCriticalT reads no ranges, so its entry can be called as it is.
TEST(StatCriticalT, PublishedQuantiles)
{
  struct Case { int32_t df; double p, t; };
  const Case table[] = {
      {10, 0.975, 2.228138852}, {10, 0.95, 1.812461123}, {5, 0.995, 4.032142984},
      {1, 0.975, 12.70620474},  {30, 0.9, 1.310415025},  {120, 0.975, 1.979930405},
  };
  for (const Case& c : table) {
    for (double p : {c.p, 1.0 - c.p}) {  // either tail gives the same critical value
      const XLOPER* r = oCriticalT(c.df, p);
      ASSERT_EQ(r->xltype & xltypeKindMask, static_cast<uint32_t>(xltypeNum));
      EXPECT_NEAR(r->val.num, c.t, 1e-6) << c.df << " " << p;
    }
  }
  const auto text = [](const XLOPER* r) { return qvxll::CXlValue(*r).AsText(); };
  EXPECT_EQ(text(oCriticalT(0, 0.05)), "Error - the number of degrees of freedom must be greater than zero");
  EXPECT_EQ(text(oCriticalT(-3, 0.05)), "Error - the number of degrees of freedom must be greater than zero");
  for (double p : {0.0, 1.0, -0.5, std::nan("")})
    EXPECT_EQ(text(oCriticalT(10, p)), "Error - the significance level must be between 0.0 and 1.0") << p;
}

}  // namespace
