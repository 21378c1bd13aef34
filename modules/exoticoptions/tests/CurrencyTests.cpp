// Currency-linked options through the module's exports: Reiner's and Schnabel and Wei's
// formulas written out here, Haug's quanto example, the figures in either currency,
// the implied volatilities and the refusals.
#include <cmath>

#include <gtest/gtest.h>

#include "ChooserTestSupport.h"
#include "qvshared/BivariateNormal.h"
#include "qvmod/ExoticOptionsExports.h"

using namespace choice_test;
using qvshared::BivariateCumNormal;

namespace {

// Haug prints four places, not always rounded (and with his own bivariate normal where
// it enters): his examples are met to 1e-4, the formulas written here to 1e-10.
constexpr double kPrinted = 1e-4;

struct TFxCase {
  bool call;
  double S, X, rd, rf, q, sS, sE, T, rho, E, fixed;
};

const TFxCase kFxCases[] = {
    {true, 100, 160, 0.08, 0.05, 0.05, 0.20, 0.12, 0.5, 0.45, 1.5, 1.5},
    {false, 100, 155, 0.08, 0.05, 0.05, 0.20, 0.12, 0.5, 0.45, 1.5, 1.4},
    {true, 50, 1.3, 0.03, 0.01, 0.00, 0.35, 0.10, 1.0, -0.60, 1.25, 1.2},
    {false, 80, 0.9, 0.01, 0.04, 0.02, 0.25, 0.15, 2.0, 0.20, 0.95, 1.0},
};

// Reiner's formulas as Haug prints them (domestic currency).
double ForeignEquity(const TFxCase& c) {
  const double v = std::sqrt(c.sS * c.sS + c.sE * c.sE + 2 * c.rho * c.sS * c.sE);
  const double d1 = (std::log(c.E * c.S / c.X) + (c.rd - c.q + v * v / 2) * c.T) / (v * std::sqrt(c.T));
  const double d2 = d1 - v * std::sqrt(c.T);
  return c.call ? c.E * c.S * std::exp(-c.q * c.T) * N(d1) - c.X * std::exp(-c.rd * c.T) * N(d2)
                : c.X * std::exp(-c.rd * c.T) * N(-d2) - c.E * c.S * std::exp(-c.q * c.T) * N(-d1);
}

double QuantoFormula(const TFxCase& c) {
  const double adj = c.rf - c.q - c.rho * c.sS * c.sE;
  const double d1 = (std::log(c.S / c.X) + (adj + c.sS * c.sS / 2) * c.T) / (c.sS * std::sqrt(c.T));
  const double d2 = d1 - c.sS * std::sqrt(c.T);
  const double fwd = c.S * std::exp((adj - c.rd) * c.T), df = c.X * std::exp(-c.rd * c.T);
  return c.fixed * (c.call ? fwd * N(d1) - df * N(d2) : df * N(-d2) - fwd * N(-d1));
}

double EquityLinked(const TFxCase& c, double X) {
  const double d1 = (std::log(c.E / X) + (c.rd - c.rf + c.rho * c.sS * c.sE + c.sE * c.sE / 2) * c.T) /
                    (c.sE * std::sqrt(c.T));
  const double d2 = d1 - c.sE * std::sqrt(c.T);
  const double a = c.E * c.S * std::exp(-c.q * c.T);
  const double k = X * c.S * std::exp((c.rf - c.rd - c.q - c.rho * c.sS * c.sE) * c.T);
  return c.call ? a * N(d1) - k * N(d2) : k * N(-d2) - a * N(-d1);
}

double Takeover(double Nb, double X, double V, double rd, double rf, double sV, double sE,
                double T, double rho, double E) {
  const double a1 = (std::log(V / Nb) + (rf - rho * sE * sV - sV * sV / 2) * T) / (sV * std::sqrt(T));
  const double a2 = (std::log(E / X) + (rd - rf - sE * sE / 2) * T) / (sE * std::sqrt(T));
  return Nb * (E * std::exp(-rf * T) *
                   BivariateCumNormal(a2 + sE * std::sqrt(T), -a1 - rho * sE * std::sqrt(T), -rho) -
               X * std::exp(-rd * T) * BivariateCumNormal(a2, -a1, -rho));
}

TEST(ExoticCurrency, EachOptionEqualsReinersFormulaInEitherCurrency) {
  // Haug's quanto example, and the put of his code (at a fixed rate of one).
  EXPECT_NEAR(Value(&Quanto, true, false, 100.0, 105.0, 0.08, 0.05, 0.04, 0.2, 0.1, 0.5, 0.3, 1.5,
                    1.5),
              5.3280, kPrinted);
  EXPECT_NEAR(Value(&Quanto, false, false, 100.0, 105.0, 0.08, 0.05, 0.04, 0.2, 0.1, 0.5, 0.3, 1.0,
                    1.5),
              8.1636, kPrinted);
  for (const TFxCase& c : kFxCases) {
    SCOPED_TRACE(c.S + c.rho);
    for (bool foreign : {false, true}) {
      const double in = foreign ? 1.0 / c.E : 1.0;
      EXPECT_TRUE(NearRelative(Value(&ForeignEquityOption, c.call, foreign, c.S, c.X, c.rd, c.E,
                                     c.q, c.sS, c.sE, c.T, c.rho),
                               ForeignEquity(c) * in, 1e-10));
      EXPECT_TRUE(NearRelative(Value(&Quanto, c.call, foreign, c.S, c.X / c.E, c.rd, c.rf, c.q,
                                     c.sS, c.sE, c.T, c.rho, c.fixed, c.E),
                               QuantoFormula({c.call, c.S, c.X / c.E, c.rd, c.rf, c.q, c.sS,
                                              c.sE, c.T, c.rho, c.E, c.fixed}) * in,
                               1e-10));
      const double X = c.E * 1.02;  // an exchange-rate strike
      EXPECT_TRUE(NearRelative(Value(&EquityLinkedForExOption, c.call, foreign, c.S, X, c.rd,
                                     c.rf, c.q, c.sS, c.sE, c.T, c.rho, c.E),
                               EquityLinked(c, X) * in, 1e-10));
    }
    const double takeover = Value(&TakeoverForExCallOption, 100.0, c.E * 0.98, 90.0, c.rd, c.rf,
                                  c.sS, c.sE, c.T, c.rho, c.E);
    EXPECT_TRUE(NearRelative(takeover, Takeover(100.0, c.E * 0.98, 90.0, c.rd, c.rf, c.sS, c.sE,
                                                c.T, c.rho, c.E),
                             1e-9));
  }
  // Uncorrelated, the takeover call is a currency call times the chance of success.
  const double T = 0.75, sV = 0.25, sE = 0.12;
  const double a1 = (std::log(95.0 / 100.0) + (0.02 - sV * sV / 2) * T) / (sV * std::sqrt(T));
  EXPECT_TRUE(NearRelative(Value(&TakeoverForExCallOption, 100.0, 1.1, 95.0, 0.05, 0.02, sV, sE,
                                 T, 0.0, 1.12),
                           100.0 * Gbs(true, 1.12, 1.1, T, 0.05, 0.03, sE) * N(-a1), 1e-9));
}

TEST(ExoticCurrency, TheFiguresMoveTheArgumentsTheirExportNames) {
  // Quanto: delta by the equity, phi by the dividend yield.
  const TOutcome q = Figures(&Quanto, 0, true, false, 100.0, 105.0, 0.08, 0.05, 0.04, 0.2, 0.1,
                             0.5, 0.3, 1.5, 1.5);
  ASSERT_TRUE(q.ok) << q.error;
  ASSERT_EQ(q.figures.size(), 7u);
  auto quanto = [](double S, double qy) {
    return QuantoFormula({true, S, 105.0, 0.08, 0.05, qy, 0.2, 0.1, 0.5, 0.3, 1.5, 1.5});
  };
  EXPECT_TRUE(NearRelative(q.figures[1], (quanto(100.001, 0.04) - quanto(99.999, 0.04)) / 0.002, 1e-6));
  EXPECT_TRUE(NearRelative(q.figures[6],
                           kPerPoint * (quanto(100, 0.04001) - quanto(100, 0.03999)) / 2e-5, 1e-6));
  // Equity-linked: delta by the exchange rate.
  const TFxCase c = kFxCases[2];
  const TOutcome e = Figures(&EquityLinkedForExOption, 2, c.call, false, c.S, 1.3, c.rd, c.rf,
                             c.q, c.sS, c.sE, c.T, c.rho, c.E);
  ASSERT_TRUE(e.ok) << e.error;
  TFxCase up = c, down = c;
  up.E += 1e-5;
  down.E -= 1e-5;
  EXPECT_TRUE(NearRelative(e.figures[0], (EquityLinked(up, 1.3) - EquityLinked(down, 1.3)) / 2e-5,
                           1e-6));
}

TEST(ExoticCurrency, EachImpliedVolatilityRecoversItsInput) {
  const TFxCase c = kFxCases[0];
  {
    const double v = Value(&ForeignEquityOption, true, false, c.S, c.X, c.rd, c.E, c.q, c.sS,
                           c.sE, c.T, c.rho);
    const TOutcome o = Implied(&ForeignEquityOptionImp, 0, true, false, c.S, c.X, c.rd, c.E, c.q,
                               0.0, c.sE, c.T, c.rho, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, c.sS, 1e-8));
  }
  {
    const double v = Value(&Quanto, false, true, c.S, 105.0, c.rd, c.rf, c.q, c.sS, c.sE, c.T,
                           c.rho, 1.4, c.E);
    const TOutcome o = Implied(&QuantoImp, 1, false, true, c.S, 105.0, c.rd, c.rf, c.q, 0.0, c.sE,
                               c.T, c.rho, 1.4, c.E, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, c.sS, 1e-8));
  }
  {
    const double v = Value(&EquityLinkedForExOption, true, false, c.S, 1.5, c.rd, c.rf, c.q, c.sS,
                           c.sE, c.T, c.rho, c.E);
    const TOutcome o = Implied(&EquityLinkedForExOptionImp, 0, true, false, c.S, 1.5, c.rd, c.rf,
                               c.q, c.sS, 0.0, c.T, c.rho, c.E, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, c.sE, 1e-8));
  }
  {
    const double v = Value(&TakeoverForExCallOption, 100.0, 1.45, 90.0, c.rd, c.rf, c.sS, c.sE,
                           c.T, c.rho, c.E);
    const TOutcome o = Implied(&TakeoverForExCallOptionImp, 0, 100.0, 1.45, 90.0, c.rd, c.rf,
                               c.sS, 0.0, c.T, c.rho, c.E, v);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(NearRelative(o.implied, c.sE, 1e-8));
  }
}

TEST(ExoticCurrency, BadInputsAreNamed) {
  struct TCase {
    TOutcome outcome;
    const char* error;
  } cases[] = {
      {Figures(&ForeignEquityOption, 0, true, false, 100.0, 160.0, 0.08, 1.5, 0.05, 0.2, 0.12,
               0.5, -1.2),
       "Error - the Correlation must be between -1 and 1, inclusive"},
      {Figures(&ForeignEquityOption, 0, true, false, 100.0, 160.0, 0.08, 1.5, 0.05, 0.2, 0.0, 0.5,
               0.3),
       "Error - the RateVolatility must be greater than zero"},
      {Figures(&Quanto, 0, true, false, 100.0, 105.0, 0.08, 0.05, 0.04, 0.2, 0.1, -0.5, 0.3, 1.5,
               1.5),
       "Error - the time to expiry (ValueDate to ExpiryDate) is negative"},
      {Figures(&Quanto, 0, true, true, 100.0, 105.0, 0.08, 0.05, 0.04, 0.2, 0.1, 0.5, 0.3, 1.5,
               0.0),
       "Error - the FXRateSpot must be greater than zero"},
      {Figures(&EquityLinkedForExOption, 0, true, false, 100.0, 1.5, 0.08, 0.05, 0.04, -0.2, 0.1,
               0.5, 0.3, 1.5),
       "Error - the AssetVolatility must be greater than zero"},
      {Figures(&TakeoverForExCallOption, 0, 0.0, 1.5, 90.0, 0.08, 0.05, 0.2, 0.1, 0.5, 0.3, 1.5),
       "Error - the Units must be greater than zero"},
      {Figures(&TakeoverForExCallOption, 0, 100.0, 1.5, 90.0, 0.08, 0.05, 0.2, 0.1, 0.5, 1.01,
               1.5),
       "Error - the Correlation must be between -1 and 1, inclusive"},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.outcome.ok);
    EXPECT_TRUE(c.outcome.figures.empty());
    EXPECT_EQ(c.outcome.error, c.error);
  }
}

}  // namespace
