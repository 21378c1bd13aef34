// QuantLib's double-precision Genz-West bivariate normal as an independent oracle.
#include <gtest/gtest.h>
#include <ql/math/distributions/bivariatenormaldistribution.hpp>

#include "qvshared/BivariateNormal.h"

namespace {

TEST(BivariateNormalOracle, AgreesWithQuantLibWe04DP) {
  const double limits[] = {-7.0, -3.2, -1.7, -0.6, -0.05, 0.0, 0.4, 1.1, 2.3, 4.0, 8.0};
  const double correlations[] = {-1.0, -0.99999, -0.97, -0.925, -0.924, -0.75, -0.74,
                                 -0.3,  -0.29,    0.0,   0.2,    0.5,    0.749, 0.751,
                                 0.9249, 0.9251,  0.999, 1.0};
  for (double r : correlations) {
    QuantLib::BivariateCumulativeNormalDistributionWe04DP ql(r);
    for (double h : limits)
      for (double k : limits) {
        const double ours = qvshared::BivariateCumNormal(h, k, r), theirs = ql(h, k);
        EXPECT_NEAR(ours, theirs, 1e-14) << h << " " << k << " " << r;
      }
  }
}

}  // namespace
