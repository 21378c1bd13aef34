// The module's shared frame, built into the test: the output flag, the figures and the
// implied-value scan on shapes no export of its own has.
#include <cmath>

#include <gtest/gtest.h>

#include "ExoticFrame.h"

using namespace qvmod::exotic;

namespace {

TEST(ExoticFrame, FigureRequestSelectsAndRefusesNonFinite) {
  std::vector<double> out{9.0};
  const double figs[3] = {1.0, 2.0, 3.0};
  CFigureRequest(&out, 0, 3).Write(figs);
  EXPECT_EQ(out, (std::vector<double>{1.0, 2.0, 3.0}));
  CFigureRequest(&out, 2, 3).Write(figs);
  EXPECT_EQ(out, (std::vector<double>{2.0}));
  // Only the asked figure must be finite.
  const double partly[3] = {1.0, NAN, 3.0};
  CFigureRequest(&out, 3, 3).Write(partly);
  EXPECT_EQ(out, (std::vector<double>{3.0}));
  EXPECT_THROW(CFigureRequest(&out, 0, 3).Write(partly), CInvalidParameterError);
  EXPECT_THROW(CFigureRequest(&out, 4, 3), CInvalidParameterError);
  EXPECT_TRUE(out.empty());  // cleared before the refusal
  EXPECT_THROW(CFigureRequest(nullptr, 0, 3), CInvalidParameterError);
}

// Deals whose value is linear in every input but the spots, so each difference is exact
// and every figure shows its unit: theta per calendar day, vega, rate, carry and
// correlation sensitivities per point (0.01).
struct TLinearDeal {
  double spot, volatility, riskFree, carry, expiryTime;
};
struct TLinearPairDeal {
  double spotOne, spotTwo, volatilityOne, volatilityTwo, correlation, riskFree, carryOne,
      carryTwo, expiryTime;
};
void LengthenLinear(TLinearDeal& d, double years) { d.expiryTime += years; }
void LengthenLinearPair(TLinearPairDeal& d, double years) { d.expiryTime += years; }

TEST(ExoticFrame, SensitivitiesAreInTheUnitsOfBothOptionModules) {
  const TSingleAssetRoles<TLinearDeal> roles = {
      &TLinearDeal::spot,  &TLinearDeal::volatility, &TLinearDeal::riskFree,
      &TLinearDeal::carry, &TLinearDeal::expiryTime, &LengthenLinear};
  auto single = [](const TLinearDeal& d) {
    return d.spot * d.spot + 3.0 * d.volatility + 5.0 * d.riskFree + 7.0 * d.carry +
           11.0 * d.expiryTime;
  };
  std::vector<double> out;
  WriteSingleAssetFigures(CFigureRequest(&out, 0, qvmod::kExoticSingleAssetLayout),
                          TLinearDeal{100.0, 0.2, 0.05, 0.03, 0.75}, single, roles);
  // value, delta, gamma, theta -dV/dT / 365, vega, rho, phi x 0.01
  const double expected[] = {1e4 + 0.6 + 0.25 + 0.21 + 8.25, 200.0, 2.0, -11.0 / 365.0,
                             0.03, 0.05, 0.07};
  ASSERT_EQ(out.size(), 7u);
  // (the gamma's second difference carries some rounding)
  auto near = [](double e) { return 1e-9 * std::fabs(e) + 1e-7; };
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(out[i], expected[i], near(expected[i])) << i;

  const TTwoAssetRoles<TLinearPairDeal> pairRoles = {
      &TLinearPairDeal::spotOne,       &TLinearPairDeal::spotTwo,
      &TLinearPairDeal::volatilityOne, &TLinearPairDeal::volatilityTwo,
      &TLinearPairDeal::correlation,   &TLinearPairDeal::riskFree,
      &TLinearPairDeal::carryOne,      &TLinearPairDeal::carryTwo,
      &TLinearPairDeal::expiryTime,    &LengthenLinearPair};
  auto pair = [](const TLinearPairDeal& d) {
    return d.spotOne * d.spotTwo + 2.0 * d.volatilityOne + 3.0 * d.volatilityTwo +
           4.0 * d.correlation + 5.0 * d.riskFree + 6.0 * d.carryOne + 7.0 * d.carryTwo +
           8.0 * d.expiryTime;
  };
  const TLinearPairDeal deal{100.0, 50.0, 0.2, 0.3, 0.4, 0.05, 0.02, 0.01, 0.5};
  WriteTwoAssetFigures(CFigureRequest(&out, 0, qvmod::kExoticTwoAssetLayout), deal, pair,
                       pairRoles);
  // value, deltas, gammas, cross gamma, theta per day, vegas, correlation, rho, phis
  const double pairExpected[] = {pair(deal), 50.0, 100.0, 0.0, 0.0, 1.0, -8.0 / 365.0,
                                 0.02, 0.03, 0.04, 0.05, 0.06, 0.07};
  ASSERT_EQ(out.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_NEAR(out[i], pairExpected[i], near(pairExpected[i])) << i;
  // The spread layout: the same first 11, no carries.
  TTwoAssetRoles<TLinearPairDeal> spreadRoles = pairRoles;
  spreadRoles.carryOne = spreadRoles.carryTwo = nullptr;
  WriteTwoAssetFigures(CFigureRequest(&out, 0, qvmod::kExoticSpreadLayout), deal, pair,
                       spreadRoles);
  ASSERT_EQ(out.size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(out[i], pairExpected[i], near(pairExpected[i])) << i;
}

TEST(ExoticFrame, ImpliedScanFindsOneCrossingOrRefuses) {
  // A hump: 0.25 is reached twice, 0.5 once (at the top, between grid points: missed
  // by no sign change, so refused), 2 never.
  auto hump = [](double x) { return x * std::exp(1.0 - x) / 2.0; };  // peak 0.5 at x = 1
  EXPECT_THROW(SolveUniqueImplied(hump, 0.25, 0.01, 10.0, 161, true, "volatility"), CFailedToConverge);
  const double lowest = SolveUniqueImplied(hump, 0.25, 0.01, 10.0, 161, true, "volatility",
                                           ImpliedRoot::Lowest);
  EXPECT_NEAR(hump(lowest), 0.25, 1e-14);
  EXPECT_LT(lowest, 1.0);
  EXPECT_THROW(SolveUniqueImplied(hump, 2.0, 0.01, 10.0, 161, true, "volatility"), CFailedToConverge);
  auto rising = [](double x) { return std::tanh(x); };
  EXPECT_NEAR(SolveUniqueImplied(rising, 0.3, -1.0, 1.0, 101, false, "correlation"), std::atanh(0.3), 1e-14);
  try {
    SolveUniqueImplied(hump, 0.25, 0.01, 10.0, 161, true, "volatility");
  } catch (const CFailedToConverge& e) {
    EXPECT_EQ(e.GetMessage(), "Error - more than one volatility gives the option value, so none is implied");
  }
}

// A value reached only between two grid points, where the curve turns: its top (0.5 at
// x = 1, a double root) and just below it (two roots within one grid step) are found.
TEST(ExoticFrame, ImpliedScanFindsWhatTheCurveReachesBetweenItsGridPoints) {
  auto hump = [](double x) { return x * std::exp(1.0 - x) / 2.0; };
  EXPECT_NEAR(SolveUniqueImplied(hump, 0.5, 0.01, 10.0, 161, true, "volatility"), 1.0, 1e-7);
  const double target = 0.5 - 1e-6;
  EXPECT_THROW(SolveUniqueImplied(hump, target, 0.01, 10.0, 161, true, "volatility"), CFailedToConverge);
  const double lowest = SolveUniqueImplied(hump, target, 0.01, 10.0, 161, true, "volatility", ImpliedRoot::Lowest);
  // x e^{1-x} = 1 - 2e-6 near x = 1: (x - 1)^2 / 2 = 2e-6 to leading order.
  EXPECT_NEAR(lowest, 1.0 - std::sqrt(4e-6), 1e-5);
  EXPECT_NEAR(hump(lowest), target, 1e-15);
  // A bound that is not a number never reaches a message.
  try {
    SolveUniqueImplied(hump, 0.25, 1e305, HUGE_VAL, 161, true, "strike");
    ADD_FAILURE();
  } catch (const CFailedToConverge& e) {
    EXPECT_EQ(e.GetMessage(), "Error - no strike in the range searched gives the option value");
  }
}

// A model that fails at every input tried gives its own message; one that fails at some
// only has them left out of the scan.
TEST(ExoticFrame, ImpliedRequestGivesTheModelsOwnFailureWhenItNeverPrices) {
  struct TDeal {
    double volatility;
  };
  double implied = -1.0;
  const CImpliedRequest request(&implied, 0, 0.3);
  try {
    request.Solve(TDeal{0.0}, &TDeal::volatility, ImpliedInput::Volatility,
                  [](const TDeal&) -> double { throw CFailedToConverge("Error - the model's own words", kSource); });
    ADD_FAILURE();
  } catch (const CFailedToConverge& e) {
    EXPECT_EQ(e.GetMessage(), "Error - the model's own words");
  }
  EXPECT_EQ(implied, -1.0);
  request.Solve(TDeal{0.0}, &TDeal::volatility, ImpliedInput::Volatility, [](const TDeal& d) {
    if (d.volatility > 1.0) throw CFailedToConverge("Error - not here", kSource);
    return d.volatility;
  });
  EXPECT_NEAR(implied, 0.3, 1e-14);
}

TEST(ExoticFrame, ChecksNameTheirArgument) {
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const CTamberError& e) {
      return e.GetMessage();
    }
    return std::string();
  };
  EXPECT_EQ(message([] { CheckCorrelation(-1.0001); }), "Error - the Correlation must be between -1 and 1, inclusive");
  EXPECT_EQ(message([] { CheckCorrelation(1.0); }), "");
  EXPECT_EQ(message([] { CheckSimulations(0); }), "Error - the number of Simulations must be greater than zero");
  EXPECT_EQ(message([] { CheckedYears(45000, 44000, "ValueDate", "ExpiryDate"); }),
            "Error - the ExpiryDate is before the ValueDate");
  EXPECT_EQ(message([] { CheckedYears(0, 46000, "ValueDate", "ExpiryDate"); }),
            "Error - the ValueDate to ExpiryDate is over 100 years: is a date missing?");
  EXPECT_EQ(message([] { CheckTime(NAN, "time to expiry"); }), "Error - the time to expiry is not a finite number");
}

}  // namespace
