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
