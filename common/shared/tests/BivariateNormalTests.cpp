#include <cmath>

#include <boost/math/special_functions/owens_t.hpp>
#include <gtest/gtest.h>

#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

using qvshared::BivariateCumNormal;

namespace {

// Owen's T form of the bivariate normal, an independent reference to double precision:
// M(h, k; r) = (N(h) + N(k)) / 2 - T(h, ah) - T(k, ak) - beta.
double OwensReference(double h, double k, double r) {
  const double s = std::sqrt(1.0 - r * r);
  const double ah = (k - r * h) / (h * s), ak = (h - r * k) / (k * s);
  const double beta = (h * k > 0.0 || (h * k == 0.0 && h + k >= 0.0)) ? 0.0 : 0.5;
  return 0.5 * (CumNormal(h) + CumNormal(k)) - boost::math::owens_t(h, ah) -
         boost::math::owens_t(k, ak) - beta;
}

const double kLimits[] = {-6.0, -2.5, -1.0, -0.3, 0.2, 0.7, 1.5, 3.0, 5.5};
// Correlations on both sides of the method's switches at |r| = 0.3, 0.75 and 0.925.
const double kCorrelations[] = {-0.999, -0.95, -0.93, -0.92, -0.8, -0.5, -0.29, -0.1,
                                0.05,   0.31,  0.6,   0.76,  0.9,  0.926, 0.97, 0.9999};

TEST(BivariateNormal, MatchesOwensTReference) {
  for (double h : kLimits)
    for (double k : kLimits)
      for (double r : kCorrelations)
        EXPECT_NEAR(BivariateCumNormal(h, k, r), OwensReference(h, k, r), 1e-14)
            << h << " " << k << " " << r;
}

TEST(BivariateNormal, ClosedFormSpecialCases) {
  for (double r : kCorrelations)
    EXPECT_NEAR(BivariateCumNormal(0.0, 0.0, r), 0.25 + std::asin(r) / (2.0 * M_PI), 1e-15) << r;
  for (double h : kLimits)
    for (double k : kLimits) {
      EXPECT_NEAR(BivariateCumNormal(h, k, 0.0), CumNormal(h) * CumNormal(k), 1e-15);
      EXPECT_NEAR(BivariateCumNormal(h, k, 1.0), CumNormal(std::min(h, k)), 1e-15);
      EXPECT_NEAR(BivariateCumNormal(h, k, -1.0),
                  std::max(0.0, CumNormal(h) + CumNormal(k) - 1.0), 1e-15);
    }
}

TEST(BivariateNormal, SymmetryAndComplement) {
  for (double h : kLimits)
    for (double k : kLimits)
      for (double r : kCorrelations) {
        EXPECT_NEAR(BivariateCumNormal(h, k, r), BivariateCumNormal(k, h, r), 1e-15);
        // P(X <= h, Y <= k) + P(X <= h, Y > k) = P(X <= h).
        EXPECT_NEAR(BivariateCumNormal(h, k, r) + BivariateCumNormal(h, -k, -r), CumNormal(h),
                    2e-15);
      }
}

TEST(BivariateNormal, InfiniteLimitsAndBadCorrelation) {
  EXPECT_EQ(BivariateCumNormal(-HUGE_VAL, 1.0, 0.3), 0.0);
  EXPECT_DOUBLE_EQ(BivariateCumNormal(HUGE_VAL, 1.0, 0.3), CumNormal(1.0));
  EXPECT_DOUBLE_EQ(BivariateCumNormal(0.4, HUGE_VAL, -0.3), CumNormal(0.4));
  EXPECT_TRUE(std::isnan(BivariateCumNormal(0.0, 0.0, 1.0001)));
  EXPECT_TRUE(std::isnan(BivariateCumNormal(0.0, 0.0, std::nan(""))));
  EXPECT_TRUE(std::isnan(BivariateCumNormal(std::nan(""), 0.0, 0.5)));
}

}  // namespace
