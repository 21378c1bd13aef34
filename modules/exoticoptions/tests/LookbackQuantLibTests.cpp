// QuantLib's engines as an independent oracle for the single-asset families: the
// lookback engines (floating, fixed, partial-time), the quanto and forward-start
// engines, the cliquet engine for a ratchet's later periods, and the barrier engines
// against which the window barrier's Monte Carlo must lie within three standard errors.
// Times are whole days on Actual/365; 1e-10 relative where only the univariate normal
// enters, 1e-7 where the bivariate does.
#include <cmath>

#include <gtest/gtest.h>

#include <ql/exercise.hpp>
#include <ql/experimental/exoticoptions/analyticpartialtimebarrieroptionengine.hpp>
#include <ql/experimental/exoticoptions/partialtimebarrieroption.hpp>
#include <ql/instruments/barrieroption.hpp>
#include <ql/instruments/cliquetoption.hpp>
#include <ql/instruments/forwardvanillaoption.hpp>
#include <ql/instruments/lookbackoption.hpp>
#include <ql/instruments/quantovanillaoption.hpp>
#include <ql/pricingengines/barrier/analyticbarrierengine.hpp>
#include <ql/pricingengines/cliquet/analyticcliquetengine.hpp>
#include <ql/pricingengines/forward/forwardengine.hpp>
#include <ql/pricingengines/lookback/analyticcontinuousfixedlookback.hpp>
#include <ql/pricingengines/lookback/analyticcontinuousfloatinglookback.hpp>
#include <ql/pricingengines/lookback/analyticcontinuouspartialfixedlookback.hpp>
#include <ql/pricingengines/lookback/analyticcontinuouspartialfloatinglookback.hpp>
#include <ql/pricingengines/quanto/quantoengine.hpp>
#include <ql/pricingengines/vanilla/analyticeuropeanengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "ChooserTestSupport.h"
#include "qvmod/ExoticOptionsExports.h"

namespace ql = QuantLib;
using choice_test::Figures;
using choice_test::Gbs;
using choice_test::NearRelative;
using choice_test::TOutcome;
using choice_test::Value;

namespace {

// The looser bound is used for the two partial-time lookbacks alone; the other closed-form
// comparisons use the tight one. The Monte Carlo test uses neither, taking its tolerance from the
// run itself.
constexpr double kUnivariate = 1e-10, kBivariate = 1e-7;

// Builds the QuantLib side of each comparison from the same plain numbers the exports take. All
// dates and curves hang off one m_today, so an engine and an export see the same elapsed time
// whatever day the test runs.
class LookbackQuantLib : public ::testing::Test {
 protected:
  // Today's date, which QuantLib's settings start from: the oracle's dates then hold
  // even where a call reads a copy of the settings that this fixture did not set.
  void SetUp() override { ql::Settings::instance().evaluationDate() = m_today; }

  ql::Date At(int days) const { return m_today + days; }
  // Must stay the counterpart of At: Actual/365 Fixed turns the date At(182) into 182/365 =
  // 0.49863 years, exactly what the export is given. Any other divisor would break the 1e-10
  // comparisons.
  static double Years(int days) { return days / 365.0; }
  // FlatForward compounds continuously unless told otherwise, which is the convention of the rates
  // r and b passed to the exports.
  ql::Handle<ql::YieldTermStructure> Curve(double rate) const {
    return ql::Handle<ql::YieldTermStructure>(
        ql::ext::make_shared<ql::FlatForward>(m_today, rate, ql::Actual365Fixed()));
  }
  ql::Handle<ql::BlackVolTermStructure> Vol(double v) const {
    return ql::Handle<ql::BlackVolTermStructure>(
        ql::ext::make_shared<ql::BlackConstantVol>(m_today, ql::NullCalendar(), v, ql::Actual365Fixed()));
  }
  // Rate r and carry b (dividend yield r - b).
  ql::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> Process(double S, double r, double b,
                                                                  double v) const {
    // The constructor takes the dividend curve before the risk-free one. With r = 0.10 and b =
    // 0.04 they are 0.06 and 0.10; swapped, they would still compile and price a different option.
    return ql::ext::make_shared<ql::BlackScholesMertonProcess>(
        ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(S)), Curve(r - b), Curve(r), Vol(v));
  }
  ql::ext::shared_ptr<ql::Exercise> European(int days) const {
    return ql::ext::make_shared<ql::EuropeanExercise>(At(days));
  }
  static ql::Option::Type Side(bool call) { return call ? ql::Option::Call : ql::Option::Put; }

  // Read once per fixture object, before SetUp runs, so a test that crosses midnight keeps a
  // single reference date.
  ql::Date m_today = ql::Date::todaysDate();
};

TEST_F(LookbackQuantLib, LookbacksMatchTheContinuousLookbackEngines) {
  // In the floating lookbacks `extreme` is a minimum for calls and a maximum for puts, so it must
  // lie at or below S in the call rows (100 against 120) and at or above it in the put rows (110
  // against 100). The rows also cover b = r, which means no dividend yield, and a negative carry.
  struct TCase {
    bool call;
    double S, extreme, X, r, b, v;
    int T, t1;  // t1: the partial lookbacks' end (floating) or start (fixed)
  } cases[] = {{true, 120, 100, 95, 0.10, 0.04, 0.30, 182, 60},
               {false, 100, 110, 105, 0.05, 0.05, 0.30, 365, 200},
               {true, 100, 90, 110, 0.03, -0.02, 0.25, 730, 365},
               {false, 90, 95, 85, 0.06, 0.01, 0.20, 300, 30}};
  for (const TCase& c : cases) {
    // The sum only labels the row in a failure message: the first gives 120 + 100 + 1 = 221, and
    // the four sums differ.
    SCOPED_TRACE(c.S + c.extreme + c.call);
    const auto process = Process(c.S, c.r, c.b, c.v);
    const auto floatingPayoff = ql::ext::make_shared<ql::FloatingTypePayoff>(Side(c.call));
    const auto fixedPayoff = ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(c.call), c.X);

    ql::ContinuousFloatingLookbackOption floating(c.extreme, floatingPayoff, European(c.T));
    floating.setPricingEngine(ql::ext::make_shared<ql::AnalyticContinuousFloatingLookbackEngine>(process));
    EXPECT_TRUE(NearRelative(Value(&FloatingStrikeLookbackOption, c.call, c.S, c.extreme, c.r, c.b, c.v,
                                   Years(c.T)),
                             floating.NPV(), kUnivariate));

    // The fixed-strike extreme so far: a maximum for the call, a minimum for the put.
    const double seen = c.call ? std::max(c.extreme, c.S) : std::min(c.extreme, c.S);
    // The row's extreme sits on the other side of spot from the one needed here, so `seen` comes
    // out as S in all four rows, for example max(100, 120) = 120 in the first.
    ql::ContinuousFixedLookbackOption fixed(seen, fixedPayoff, European(c.T));
    fixed.setPricingEngine(ql::ext::make_shared<ql::AnalyticContinuousFixedLookbackEngine>(process));
    // Strikes fall on both sides of `seen`: the first row's call already has 120 - 95 = 25 locked
    // in, while the third row's strike of 110 has not yet been reached by 100.
    EXPECT_TRUE(NearRelative(Value(&FixedStrikeLookbackOption, c.call, c.S, c.X, seen, c.r, c.b, c.v,
                                   Years(c.T)),
                             fixed.NPV(), kUnivariate));

    // The 1.0 multiplies the extreme in the payoff and must equal the last argument of the
    // export's call; at 1.0 the strike is the plain minimum or maximum.
    ql::ContinuousPartialFloatingLookbackOption partialFloating(c.extreme, 1.0, At(c.t1), floatingPayoff,
                                                                European(c.T));
    partialFloating.setPricingEngine(
        ql::ext::make_shared<ql::AnalyticContinuousPartialFloatingLookbackEngine>(process));
    EXPECT_TRUE(NearRelative(Value(&PartialTimeFloatingStrikeLookbackOption, c.call, c.S, c.extreme, c.r,
                                   c.b, c.v, Years(c.T), Years(c.t1), 1.0),
                             partialFloating.NPV(), kBivariate));

    // No extreme so far is passed, since watching starts only at t1.
    ql::ContinuousPartialFixedLookbackOption partialFixed(At(c.t1), fixedPayoff, European(c.T));
    partialFixed.setPricingEngine(
        ql::ext::make_shared<ql::AnalyticContinuousPartialFixedLookbackEngine>(process));
    EXPECT_TRUE(NearRelative(Value(&PartialTimeFixedStrikeLookbackOption, c.call, c.S, c.X, c.r, c.b, c.v,
                                   Years(c.T), Years(c.t1)),
                             partialFixed.NPV(), kBivariate));
  }
}

TEST_F(LookbackQuantLib, QuantosAndForwardStartsMatchTheirEngines) {
  // The first two rows share their market and differ in side and start. The others bring in a
  // negative correlation, a zero dividend yield and a negative foreign rate.
  struct TCase {
    bool call;
    double S, X, rd, rf, q, sS, sE, rho;
    int T, start;
  } cases[] = {{true, 100, 105, 0.08, 0.05, 0.04, 0.20, 0.10, 0.3, 182, 91},
               {false, 100, 105, 0.08, 0.05, 0.04, 0.20, 0.10, 0.3, 182, 0},
               {true, 50, 48, 0.02, 0.04, 0.00, 0.35, 0.15, -0.6, 730, 365},
               {false, 80, 90, 0.01, -0.01, 0.02, 0.25, 0.12, 0.75, 400, 100}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.S + c.rho + c.call);
    // QuantLib's quanto is per unit of the fixed rate.
    ql::QuantoVanillaOption quanto(ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(c.call), c.X),
                                   European(c.T));
    // The carry goes in as rd - q because Process subtracts it from the rate again: 0.08 - (0.08 -
    // 0.04) gives back the dividend yield of 0.04.
    quanto.setPricingEngine(ql::ext::make_shared<ql::QuantoEngine<ql::VanillaOption, ql::AnalyticEuropeanEngine>>(
        Process(c.S, c.rd, c.rd - c.q, c.sS), Curve(c.rf), Vol(c.sE),
        ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(c.rho))));
    EXPECT_TRUE(NearRelative(Value(&Quanto, c.call, false, c.S, c.X, c.rd, c.rf, c.q, c.sS, c.sE, Years(c.T),
                                   c.rho, 1.0, 1.3),
                             quanto.NPV(), kUnivariate));

    // A start of 0 marks a row meant for the quanto alone, so the second row stops here.
    if (c.start > 0) {
      // The strike is set at the start date as this fraction of the spot then, so the export takes
      // the ratio and not X: 105 / 100 = 1.05 in the first row.
      const double moneyness = c.X / c.S;
      ql::ForwardVanillaOption forward(moneyness, At(c.start),
                                       ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(c.call), c.X),
                                       European(c.T));
      forward.setPricingEngine(ql::ext::make_shared<ql::ForwardVanillaEngine<ql::AnalyticEuropeanEngine>>(
          Process(c.S, c.rd, c.rd - c.q, c.sS)));
      // Start comes before expiry here, and both are counted from today, not from each other.
      EXPECT_TRUE(NearRelative(Value(&ForwardStartOption, c.call, c.S, moneyness, c.rd, c.rd - c.q, c.sS,
                                     Years(c.start), Years(c.T)),
                               forward.NPV(), kUnivariate));
    }
  }
}

TEST_F(LookbackQuantLib, ARatchetsLaterPeriodsAreTheCliquet) {
  // Four quarterly periods: the first starts now (a vanilla at the moneyness); the
  // cliquet's resets start the other three.
  for (bool call : {true, false}) {
    const double S = 100, alpha = 1.05, r = 0.04, b = 0.01, v = 0.25;
    // Four times 91 is 364 days, so dividing the ratchet's life by 4 gives exactly 91/365 per
    // period and matches the cliquet's reset dates. A 365-day life would leave quarters that are
    // not whole days.
    const int quarter = 91;
    // The strike is a fraction of the spot at each reset, here 105%, so it is alpha itself and not
    // alpha * S.
    ql::CliquetOption cliquet(ql::ext::make_shared<ql::PercentageStrikePayoff>(Side(call), alpha),
                              ql::ext::make_shared<ql::EuropeanExercise>(At(4 * quarter)),
                              {At(quarter), At(2 * quarter), At(3 * quarter)});
    cliquet.setPricingEngine(ql::ext::make_shared<ql::AnalyticCliquetEngine>(Process(S, r, b, v)));
    const double ratchet = Value(&RatchetOption, call, S, alpha, r, b, v, Years(4 * quarter), 4);
    // Removing the first period, a vanilla struck at 105 with 91 days to run, leaves the three
    // that begin at a reset. The tolerance is relative to those three, not to the whole ratchet.
    EXPECT_TRUE(NearRelative(ratchet - Gbs(call, S, alpha * S, Years(quarter), r, b, v), cliquet.NPV(),
                             kUnivariate));
  }
}

TEST_F(LookbackQuantLib, TheWindowBarrierLiesWithinThreeErrorsOfTheBarrierEngines) {
  const double S = 100, r = 0.05, b = 0.02, v = 0.3;
  const int T = 365, t1 = 146;
  // Prices one knock-out by simulation, watched between days `start` and `end`. In the outcome,
  // figures[0] is the price and figures[1] its standard error.
  auto window = [&](bool call, bool down, double X, double H, int start, int end) {
    const TOutcome o = Figures(&WindowBarrierMC, 0, call, down, false, S, X, H, r, b, v, Years(start),
                               Years(end), Years(T), 200000);
    EXPECT_TRUE(o.ok) << o.error;
    return o;
  };
  // The whole life: the continuous barrier.
  struct TCase {
    // Each barrier starts on the live side of S = 100: 90 and 85 for the down cases, 125 and 115
    // for the up cases. One already breached would leave nothing to compare.
    bool call, down;
    double X, H;
  } whole[] = {{true, true, 100, 90}, {false, true, 95, 85}, {true, false, 95, 125}, {false, false, 105, 115}};
  for (const TCase& c : whole) {
    SCOPED_TRACE(c.X + c.H);
    // The 0.0 is the rebate: a knocked-out path pays nothing.
    ql::BarrierOption option(c.down ? ql::Barrier::DownOut : ql::Barrier::UpOut, c.H, 0.0,
                             ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(c.call), c.X), European(T));
    option.setPricingEngine(ql::ext::make_shared<ql::AnalyticBarrierEngine>(Process(S, r, b, v)));
    const TOutcome o = window(c.call, c.down, c.X, c.H, 0, T);
    // The tolerance is absolute and comes from the run itself: a standard error of 0.02 would
    // allow a gap of 0.06.
    EXPECT_NEAR(o.figures[0], option.NPV(), 3 * o.figures[1]);
  }
  // Partial-time calls: watched from now to t1, or from t1 to expiry.
  for (auto range : {ql::PartialBarrier::Start, ql::PartialBarrier::EndB1}) {
    // One strike lies on each side of spot and both lie above the barrier of 90. A path below 90
    // at t1 must then cross it again to finish in the money, so the price is the same whether
    // being below or only crossing counts as a knock-out.
    for (double X : {95.0, 110.0}) {
      SCOPED_TRACE(X + range);
      ql::PartialTimeBarrierOption option(ql::PartialBarrier::DownOut, range, 90.0, 0.0, At(t1),
                                          ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Call, X),
                                          European(T));
      option.setPricingEngine(ql::ext::make_shared<ql::AnalyticPartialTimeBarrierOptionEngine>(
          Process(S, r, b, v)));
      const bool start = range == ql::PartialBarrier::Start;
      // The same split of the life at day 146 serves both ranges: days 0 to 146 for Start, 146 to
      // 365 for the other. The simulated window must follow the engine's range, or two different
      // contracts would be compared.
      const TOutcome o = window(true, true, X, 90.0, start ? 0 : t1, start ? t1 : T);
      EXPECT_NEAR(o.figures[0], option.NPV(), 3 * o.figures[1]);
    }
  }
}

}  // namespace
