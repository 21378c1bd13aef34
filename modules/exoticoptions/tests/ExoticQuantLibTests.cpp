// QuantLib's engines as an independent oracle for the closed forms it also has: the
// standard, double and binary barriers, the binaries and the Asians (geometric average
// rate, Levy, Turnbull-Wakeman). Its discrete geometric average-strike engine is not
// used: for the deals here it differs from an exact simulation by several standard
// errors, where ours agrees (AsianTests).
// Times are whole days over 365, QuantLib's Actual/365 Fixed year fractions.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ql/exercise.hpp>
#include <ql/experimental/exoticoptions/continuousarithmeticasianlevyengine.hpp>
#include <ql/instruments/asianoption.hpp>
#include <ql/pricingengines/asian/analytic_cont_geom_av_price.hpp>
#include <ql/pricingengines/asian/analytic_discr_geom_av_price.hpp>
#include <ql/pricingengines/asian/mc_discr_arith_av_price.hpp>
#include <ql/pricingengines/asian/turnbullwakemanasianengine.hpp>
#include <ql/experimental/barrieroption/analyticdoublebarrierengine.hpp>
#include <ql/experimental/barrieroption/doublebarrieroption.hpp>
#include <ql/instruments/barrieroption.hpp>
#include <ql/instruments/lookbackoption.hpp>
#include <ql/instruments/payoffs.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/pricingengines/barrier/analyticbarrierengine.hpp>
#include <ql/pricingengines/barrier/analyticbinarybarrierengine.hpp>
#include <ql/pricingengines/lookback/analyticcontinuouspartialfixedlookback.hpp>
#include <ql/pricingengines/vanilla/analyticdigitalamericanengine.hpp>
#include <ql/pricingengines/vanilla/analyticeuropeanengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "ExoticTestSupport.h"

using namespace exotic_test;
namespace ql = QuantLib;

namespace {

class QuantLibOracle : public ::testing::Test {
 protected:
  void SetUp() override { ql::Settings::instance().evaluationDate() = today; }

  // A flat Black-Scholes market: carry b = r - q.
  ql::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> Market(double S, double r, double b,
                                                                  double v) const {
    const ql::DayCounter dc = ql::Actual365Fixed();
    auto curve = [&](double rate) {
      return ql::Handle<ql::YieldTermStructure>(ql::ext::make_shared<ql::FlatForward>(today, rate, dc));
    };
    return ql::ext::make_shared<ql::BlackScholesMertonProcess>(
        ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(S)), curve(r - b), curve(r),
        ql::Handle<ql::BlackVolTermStructure>(
            ql::ext::make_shared<ql::BlackConstantVol>(today, ql::NullCalendar(), v, dc)));
  }
  ql::Date Expiry(int days) const { return today + days; }
  static double Years(int days) { return days / 365.0; }

  ql::Date today{15, ql::May, 2025};
};

ql::Option::Type Side(bool call) { return call ? ql::Option::Call : ql::Option::Put; }

// ---------------------------------------------------------------------------------

TEST_F(QuantLibOracle, StandardBarrierMatchesAnalyticBarrierEngine) {
  for (bool call : {true, false})
    for (bool down : {true, false})
      for (bool in : {true, false})
        for (double X : {80.0, 97.0, 100.0, 104.0, 125.0})
          for (double K : {0.0, 3.0})
            for (double b : {-0.02, 0.0, 0.07}) {
              const double S = 100, H = down ? 93.0 : 108.0, r = 0.04, v = 0.3;
              const int days = 280;
              const auto type = down ? (in ? ql::Barrier::DownIn : ql::Barrier::DownOut)
                                     : (in ? ql::Barrier::UpIn : ql::Barrier::UpOut);
              ql::BarrierOption option(type, H, K,
                                       ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(call), X),
                                       ql::ext::make_shared<ql::EuropeanExercise>(Expiry(days)));
              option.setPricingEngine(
                  ql::ext::make_shared<ql::AnalyticBarrierEngine>(Market(S, r, b, v)));
              const double ours = Value(&StandardBarrierOption, call, down, in, true, S, X, H, K,
                                        r, b, v, Years(days));
              EXPECT_TRUE(NearRelative(ours, option.NPV(), 1e-10, 1e-8))
                  << call << down << in << " X " << X << " K " << K << " b " << b;
            }
}

TEST_F(QuantLibOracle, DoubleBarrierMatchesAnalyticDoubleBarrierEngine) {
  for (bool call : {true, false})
    for (bool in : {true, false})
      for (double X : {90.0, 100.0, 112.0})
        for (double L : {70.0, 85.0})
          for (double v : {0.15, 0.35}) {
            const double S = 100, U = 130, r = 0.05, b = 0.02;
            const int days = 365;
            ql::DoubleBarrierOption option(
                in ? ql::DoubleBarrier::KnockIn : ql::DoubleBarrier::KnockOut, L, U, 0.0,
                ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(call), X),
                ql::ext::make_shared<ql::EuropeanExercise>(Expiry(days)));
            option.setPricingEngine(
                ql::ext::make_shared<ql::AnalyticDoubleBarrierEngine>(Market(S, r, b, v), 40));
            const double ours = Value(&DoubleBarrierOption, call, in, S, X, L, U, r, b, v,
                                      Years(days), 0.0, 0.0);
            EXPECT_TRUE(NearRelative(ours, option.NPV(), 1e-10, 1e-8))
                << call << in << " X " << X << " L " << L << " v " << v;
          }
}

// Value and sensitivities of the digitals against the analytic European engine.
// QuantLib's rho holds the dividend yield (our rho + phi), its dividend rho is -phi.
TEST_F(QuantLibOracle, BinariesMatchAnalyticEuropeanEngineWithGreeks) {
  for (bool call : {true, false})
    for (double X : {85.0, 100.0, 118.0}) {
      const double S = 100, r = 0.05, b = 0.015, v = 0.28, K = 7.5;
      const int days = 200;
      struct TCase {
        const char* what;
        ql::ext::shared_ptr<ql::StrikedTypePayoff> payoff;
        std::vector<double> ours;
      };
      const TCase cases[] = {
          {"cash", ql::ext::make_shared<ql::CashOrNothingPayoff>(Side(call), X, K),
           Figures(&CashOrNothingOption, 0, call, S, X, K, r, b, v, Years(days)).figures},
          {"asset", ql::ext::make_shared<ql::AssetOrNothingPayoff>(Side(call), X),
           Figures(&AssetOrNothingOption, 0, call, S, X, r, b, v, Years(days)).figures},
          // QuantLib's gap is triggered at its first strike and struck at its second.
          {"gap", ql::ext::make_shared<ql::GapPayoff>(Side(call), X, 0.93 * X),
           Figures(&GapOption, 0, call, S, X, 0.93 * X, r, b, v, Years(days)).figures},
      };
      for (const auto& c : cases) {
        ql::VanillaOption option(c.payoff, ql::ext::make_shared<ql::EuropeanExercise>(Expiry(days)));
        option.setPricingEngine(ql::ext::make_shared<ql::AnalyticEuropeanEngine>(Market(S, r, b, v)));
        ASSERT_EQ(c.ours.size(), 7u) << c.what;
        const std::string where = std::string(c.what) + (call ? " call " : " put ") + std::to_string(X);
        EXPECT_TRUE(NearRelative(c.ours[0], option.NPV(), 1e-10, 1e-8)) << where;
        EXPECT_TRUE(NearRelative(c.ours[1], option.delta(), 1e-6, 1e-6)) << where;
        EXPECT_TRUE(NearRelative(c.ours[2], option.gamma(), 1e-5, 1e-6)) << where;
        // QuantLib's theta is per year, its vega and rhos per 1.00.
        EXPECT_TRUE(NearRelative(c.ours[3], kPerDay * option.theta(), 1e-6, kPerDay * 1e-4))
            << where;
        EXPECT_TRUE(NearRelative(c.ours[4], kPerPoint * option.vega(), 1e-6, kPerPoint * 1e-4))
            << where;
        EXPECT_TRUE(NearRelative(c.ours[5] + c.ours[6], kPerPoint * option.rho(), 1e-6,
                                 kPerPoint * 1e-4))
            << where;
        EXPECT_TRUE(NearRelative(-c.ours[6], kPerPoint * option.dividendRho(), 1e-6,
                                 kPerPoint * 1e-4))
            << where;
      }
    }
}

// The 28 binary barrier types, with the flags the worksheet's OptionType table gives.
struct TBinaryBarrierType {
  bool asset, noStrike, atExpiry, callSide, up, in;
};

TBinaryBarrierType TypeFlags(int type) {
  const int rest = type % 4;
  return {rest == 3 || rest == 0,
          type <= 12,
          type >= 5 && type <= 8,
          (type >= 13 && type <= 16) || (type >= 21 && type <= 24),
          type % 2 == 0,
          type <= 8 || (type >= 13 && type <= 20)};
}

TEST_F(QuantLibOracle, BinaryBarrierTypesMatchQuantLib) {
  const double S0 = 100, K = 15, r = 0.06, b = 0.02, v = 0.25;
  const int days = 182;
  for (int type = 1; type <= 28; ++type)
    for (double X : {96.0, 102.0}) {
      const TBinaryBarrierType t = TypeFlags(type);
      const double H = t.up ? 105.0 : 95.0;
      const double S = S0;
      const auto process = Market(S, r, b, v);
      double expected;
      if (t.noStrike) {
        // A touch digital: QuantLib's American digitals, the strike being the barrier.
        const auto side = t.up ? ql::Option::Call : ql::Option::Put;
        ql::ext::shared_ptr<ql::StrikedTypePayoff> payoff =
            t.asset ? ql::ext::shared_ptr<ql::StrikedTypePayoff>(
                          ql::ext::make_shared<ql::AssetOrNothingPayoff>(side, H))
                    : ql::ext::make_shared<ql::CashOrNothingPayoff>(side, H, K);
        ql::VanillaOption option(payoff, ql::ext::make_shared<ql::AmericanExercise>(
                                             today, Expiry(days), t.atExpiry || !t.in));
        if (t.in)
          option.setPricingEngine(ql::ext::make_shared<ql::AnalyticDigitalAmericanEngine>(process));
        else
          option.setPricingEngine(ql::ext::make_shared<ql::AnalyticDigitalAmericanKOEngine>(process));
        expected = option.NPV();
      } else {
        const auto barrierType = t.up ? (t.in ? ql::Barrier::UpIn : ql::Barrier::UpOut)
                                      : (t.in ? ql::Barrier::DownIn : ql::Barrier::DownOut);
        ql::ext::shared_ptr<ql::StrikedTypePayoff> payoff =
            t.asset ? ql::ext::shared_ptr<ql::StrikedTypePayoff>(
                          ql::ext::make_shared<ql::AssetOrNothingPayoff>(Side(t.callSide), X))
                    : ql::ext::make_shared<ql::CashOrNothingPayoff>(Side(t.callSide), X, K);
        // QuantLib states a binary barrier with American exercise paid at expiry.
        ql::BarrierOption option(barrierType, H, 0.0, payoff,
                                 ql::ext::make_shared<ql::AmericanExercise>(today, Expiry(days), true));
        option.setPricingEngine(ql::ext::make_shared<ql::AnalyticBinaryBarrierEngine>(process));
        expected = option.NPV();
      }
      const double ours =
          t.asset ? Value(&AssetBinaryBarrierOption, t.noStrike, t.atExpiry, t.callSide, t.up,
                          t.in, S, X, H, r, b, v, Years(days))
                  : Value(&CashBinaryBarrierOption, t.noStrike, t.atExpiry, t.callSide, t.up,
                          t.in, S, X, H, K, r, b, v, Years(days));
      EXPECT_TRUE(NearRelative(ours, expected, 1e-10, 1e-8)) << "type " << type << " X " << X;
    }
}

// A look-barrier's knock-in and knock-out add to QuantLib's partial-time fixed-strike
// lookback over [t1, T].
TEST_F(QuantLibOracle, LookBarrierPairIsThePartialTimeLookback) {
  for (bool down : {false, true})
    for (double X : {92.0, 100.0, 109.0})
      for (double b : {-0.02, 0.04}) {
        const double S = 100, r = 0.06, v = 0.27, H = down ? 82.0 : 121.0;
        const int t1 = 120, days = 365;
        ql::ContinuousPartialFixedLookbackOption option(
            today + t1, ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(!down), X),
            ql::ext::make_shared<ql::EuropeanExercise>(Expiry(days)));
        option.setPricingEngine(
            ql::ext::make_shared<ql::AnalyticContinuousPartialFixedLookbackEngine>(Market(S, r, b, v)));
        double pair = 0.0;
        for (bool in : {true, false})
          pair += Value(&LookBarrierOption, down, in, S, X, H, r, b, v, Years(t1), Years(days));
        EXPECT_TRUE(NearRelative(pair, option.NPV(), 1e-9, 1e-8)) << down << " " << X << " " << b;
      }
}

// ---------------------------------------------------------------------------------
// Asians.

TEST_F(QuantLibOracle, ContinuousAsiansMatchGeometricAndLevyEngines) {
  for (bool call : {true, false})
    for (double X : {90.0, 100.0, 112.0})
      for (double b : {-0.03, 0.0, 0.06}) {
        const double S = 100, r = 0.05, v = 0.3;
        const int days = 300;
        const auto payoff = ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(call), X);
        const auto exercise = ql::ext::make_shared<ql::EuropeanExercise>(Expiry(days));
        ql::ContinuousAveragingAsianOption geometric(ql::Average::Geometric, payoff, exercise);
        geometric.setPricingEngine(
            ql::ext::make_shared<ql::AnalyticContinuousGeometricAveragePriceAsianEngine>(Market(S, r, b, v)));
        EXPECT_TRUE(NearRelative(Value(&ContinuousGeometricAvgSpot, call, S, 0.0, X, Years(days),
                                       Years(days), r, b, v),
                                 geometric.NPV(), 1e-10, 1e-8))
            << call << " " << X << " " << b;
        // Levy, begun 65 days ago at an average of 97 so far.
        const int elapsed = 65;
        ql::ContinuousAveragingAsianOption arithmetic(ql::Average::Arithmetic, payoff, exercise);
        arithmetic.setPricingEngine(ql::ext::make_shared<ql::ContinuousArithmeticAsianLevyEngine>(
            Market(S, r, b, v), ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(97.0)),
            today - elapsed));
        const double levy = Value(&LevyAAO, call, S, 97.0, X, Years(days + elapsed), Years(days), r, b, v);
        EXPECT_TRUE(NearRelative(levy, arithmetic.NPV(), 1e-10, 1e-8)) << call << " " << X << " " << b;
        EXPECT_EQ(Value(&TurnbullWakemanAAO, call, S, 97.0, X, Years(days + elapsed), Years(days), r, b, v),
                  levy);
      }
}

// QuantLib's Turnbull-Wakeman is the discrete match, whose error in the fixing interval
// h is first order: extrapolated from fixings every day and every other day over two
// years (2 V(h/2) - V(h)), it gives the continuous average's value.
TEST_F(QuantLibOracle, TurnbullWakemanIsTheLimitOfTheDiscreteMatch) {
  for (bool call : {true, false}) {
    const double S = 100, X = 101, r = 0.04, b = 0.01, v = 0.25;
    const int days = 730;
    auto discrete = [&](int step) {
      std::vector<ql::Date> fixings;
      for (int d = step; d <= days; d += step) fixings.push_back(today + d);
      ql::DiscreteAveragingAsianOption option(
          ql::Average::Arithmetic, 0.0, 0, fixings,
          ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(call), X),
          ql::ext::make_shared<ql::EuropeanExercise>(Expiry(days)));
      option.setPricingEngine(ql::ext::make_shared<ql::TurnbullWakemanAsianEngine>(Market(S, r, b, v)));
      return option.NPV();
    };
    const double limit = 2.0 * discrete(1) - discrete(2);
    const double ours = Value(&TurnbullWakemanAAO, call, S, 0.0, X, Years(days), Years(days), r, b, v);
    EXPECT_TRUE(NearRelative(ours, limit, 2e-5)) << call;
  }
}

// Deep out of the money (a call struck 80% above the spot, worth about 5e-4), the Monte
// Carlo average-rate option gives its estimate and its error, which QuantLib's Monte Carlo
// engine with the geometric control meets within four of their joint standard errors.
// With too few paths to reach the money it says so instead of reporting 0 +- 0, naming the
// geometric option's value as its lower bound (QuantLib's analytic engine checks it).
TEST_F(QuantLibOracle, MonteCarloAsianDeepOutOfTheMoneyGivesAnEstimateOrSaysItCannot) {
  const double S = 100, X = 180, r = 0.05, b = 0.02, v = 0.25;
  const int days = 360;
  std::vector<double> serials;
  std::vector<ql::Date> fixings;
  for (int i = 1; i <= 12; ++i) {
    serials.push_back(45800.0 + 30 * i);
    fixings.push_back(today + 30 * i);
  }
  ql::DiscreteAveragingAsianOption option(ql::Average::Arithmetic, 0.0, 0, fixings,
                                          ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Call, X),
                                          ql::ext::make_shared<ql::EuropeanExercise>(Expiry(days)));
  option.setPricingEngine(ql::MakeMCDiscreteArithmeticAPEngine<ql::PseudoRandom>(Market(S, r, b, v))
                              .withSamples(400000)
                              .withControlVariate(true)
                              .withSeed(42));
  const double oracle = option.NPV(), oracleError = option.errorEstimate();
  const TOutcome ours = Figures(&ArithmeticAverageRateMC, 0, true, 45800.0, 45800.0, 45800.0 + days, S, 0.0, X,
                                r, b, v, 100000, &serials);
  ASSERT_TRUE(ours.ok) << ours.error;
  ASSERT_EQ(ours.figures.size(), 2u);
  EXPECT_GT(ours.figures[1], 0.0);
  EXPECT_NEAR(ours.figures[0], oracle, 4.0 * std::hypot(ours.figures[1], oracleError));

  const TOutcome few = Figures(&ArithmeticAverageRateMC, 0, true, 45800.0, 45800.0, 45800.0 + days, S, 0.0, X,
                               r, b, v, 10000, &serials);
  EXPECT_FALSE(few.ok);
  EXPECT_TRUE(few.figures.empty());
  ql::DiscreteAveragingAsianOption geometric(ql::Average::Geometric, 1.0, 0, fixings,
                                             ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Call, X),
                                             ql::ext::make_shared<ql::EuropeanExercise>(Expiry(days)));
  geometric.setPricingEngine(
      ql::ext::make_shared<ql::AnalyticDiscreteGeometricAveragePriceAsianEngine>(Market(S, r, b, v)));
  char bound[32];
  std::snprintf(bound, sizeof bound, "%.6g", geometric.NPV());
  EXPECT_EQ(few.error, std::string("Error - none of the 10000 simulated paths ends in the money, so they give no "
                                   "estimate of the value (the option on the geometric average, worth ") +
                           bound + ", bounds it from below)");
  EXPECT_LT(geometric.NPV(), oracle);
}

TEST_F(QuantLibOracle, DiscreteGeometricAsiansMatchTheirEngines) {
  const double S = 100, r = 0.045, v = 0.35;
  const std::vector<int> offsets = {-45, -15, 16, 46, 77, 107, 138, 168, 199};
  const double pastAverage = 96.4;  // geometric average of the two past fixings
  std::vector<double> serials;
  std::vector<ql::Date> future;
  for (int o : offsets) {
    serials.push_back(45800.0 + o);
    if (o > 0) future.push_back(today + o);
  }
  const int days = 199;
  for (bool call : {true, false})
    for (double X : {92.0, 103.0})
      for (double b : {-0.02, 0.05}) {
        ql::DiscreteAveragingAsianOption rate(
            ql::Average::Geometric, pastAverage * pastAverage, 2, future,
            ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(call), X),
            ql::ext::make_shared<ql::EuropeanExercise>(Expiry(days)));
        rate.setPricingEngine(
            ql::ext::make_shared<ql::AnalyticDiscreteGeometricAveragePriceAsianEngine>(Market(S, r, b, v)));
        const double ours = Value(&DiscreteGeometricAvgSpot, call, 45800.0 - 45, 45800.0, 45800.0 + days, S,
                                  pastAverage, X, r, b, v, &serials);
        EXPECT_TRUE(NearRelative(ours, rate.NPV(), 1e-10, 1e-8)) << call << " " << X << " " << b;
      }
}

// In and out of each binary barrier add to the barrier-free payoff.
TEST(BinaryBarrier, InPlusOutIsThePlainBinary) {
  const double S = 100, K = 15, r = 0.06, b = 0.02, v = 0.25, T = 0.5;
  for (int type = 13; type <= 20; ++type)
    for (double X : {92.0, 100.0, 108.0}) {
      const TBinaryBarrierType t = TypeFlags(type);
      const double H = t.up ? 105.0 : 95.0;
      const double in = Value(&CashBinaryBarrierOption, false, false, t.callSide, t.up, true, S,
                              X, H, K, r, b, v, T);
      const double out = Value(&CashBinaryBarrierOption, false, false, t.callSide, t.up, false,
                               S, X, H, K, r, b, v, T);
      const double plain = Value(&CashOrNothingOption, t.callSide, S, X, K, r, b, v, T);
      EXPECT_TRUE(NearRelative(in + out, plain, 1e-12, 1.0)) << type << " " << X;
    }
}

}  // namespace
