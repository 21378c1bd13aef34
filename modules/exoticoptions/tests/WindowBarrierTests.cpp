// The window barrier by Monte Carlo through the module's export: a window over the
// whole life is the continuous barrier written out here (by reflection), knock-in and
// knock-out make up the vanilla, a run is reproducible and its standard error falls as
// 1/sqrt(n), and bad counts are refused.
#include <cmath>

#include <gtest/gtest.h>

#include "ChooserTestSupport.h"
#include "qvmod/ExoticOptionsExports.h"

using namespace choice_test;

namespace {

// A knock-out of a call with its strike at or beyond a down barrier (or a put inside
// an up barrier), no rebate: the vanilla less its reflection through the barrier.
double ReflectedKnockOut(bool call, double S, double X, double H, double r, double b, double v,
                         double T) {
  const double mu = b - v * v / 2;
  return Gbs(call, S, X, T, r, b, v) - std::pow(H / S, 2 * mu / (v * v)) * Gbs(call, H * H / S, X, T, r, b, v);
}

TOutcome Window(bool call, bool down, bool in, double S, double X, double H, double ts, double te,
                double T, int32_t n, int32_t flag = 0) {
  return Figures(&WindowBarrierMC, flag, call, down, in, S, X, H, 0.05, 0.02, 0.3, ts, te, T, n);
}

TEST(ExoticWindowBarrier, AWholeLifeWindowIsTheContinuousBarrier) {
  struct TCase {
    bool call, down;
    double S, X, H;
  } cases[] = {{true, true, 100, 100, 90}, {false, false, 100, 100, 115}, {true, true, 100, 110, 95}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.X + c.H);
    const TOutcome out = Window(c.call, c.down, false, c.S, c.X, c.H, 0.0, 1.0, 1.0, 200000);
    const TOutcome in = Window(c.call, c.down, true, c.S, c.X, c.H, 0.0, 1.0, 1.0, 200000);
    ASSERT_TRUE(out.ok && in.ok) << out.error << in.error;
    ASSERT_EQ(out.figures.size(), 2u);
    const double exact = ReflectedKnockOut(c.call, c.S, c.X, c.H, 0.05, 0.02, 0.3, 1.0);
    EXPECT_NEAR(out.figures[0], exact, 3 * out.figures[1]);
    EXPECT_LT(out.figures[1], 2e-3 * exact);
    // The same paths knock in what they do not knock out, and against the vanilla as
    // the control the two add up to it exactly.
    EXPECT_TRUE(NearRelative(in.figures[0] + out.figures[0],
                             Gbs(c.call, c.S, c.X, 1.0, 0.05, 0.02, 0.3), 1e-10));
  }
}

TEST(ExoticWindowBarrier, TheWindowDecidesWhatCanKnock) {
  const double vanilla = Gbs(true, 100, 100, 1.0, 0.05, 0.02, 0.3);
  // A window of no length at the start, the spot above a down barrier: nothing knocks.
  const TOutcome none = Window(true, true, true, 100, 100, 90, 0.0, 0.0, 1.0, 50000);
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_EQ(none.figures[0], 0.0);
  // The spot already beyond the barrier when the window opens: knocked at once.
  const TOutcome knocked = Window(true, true, true, 100, 100, 105, 0.0, 0.5, 1.0, 50000);
  const TOutcome gone = Window(true, true, false, 100, 100, 105, 0.0, 0.5, 1.0, 50000);
  EXPECT_NEAR(knocked.figures[0], vanilla, 3 * knocked.figures[1]);
  EXPECT_EQ(gone.figures[0], 0.0);
  // A later or shorter window knocks out less.
  const double whole = Window(true, true, false, 100, 100, 90, 0.0, 1.0, 1.0, 50000).figures[0];
  const double late = Window(true, true, false, 100, 100, 90, 0.5, 1.0, 1.0, 50000).figures[0];
  const double early = Window(true, true, false, 100, 100, 90, 0.0, 0.5, 1.0, 50000).figures[0];
  EXPECT_LT(whole, late);
  EXPECT_LT(whole, early);
  EXPECT_LT(late, vanilla);
}

TEST(ExoticWindowBarrier, ARunIsReproducibleAndItsErrorFallsAsOneOverRootN) {
  const TOutcome a = Window(false, false, false, 100, 100, 120, 0.25, 0.75, 1.0, 40000);
  const TOutcome b = Window(false, false, false, 100, 100, 120, 0.25, 0.75, 1.0, 40000);
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.figures, b.figures);
  const TOutcome more = Window(false, false, false, 100, 100, 120, 0.25, 0.75, 1.0, 160000);
  EXPECT_NEAR(a.figures[1] / more.figures[1], 2.0, 0.1);
  // One figure by its flag.
  const TOutcome se = Window(false, false, false, 100, 100, 120, 0.25, 0.75, 1.0, 40000, 2);
  ASSERT_EQ(se.figures.size(), 1u);
  EXPECT_EQ(se.figures[0], a.figures[1]);
}

TEST(ExoticWindowBarrier, BadCountsAndWindowsAreRefused) {
  struct TCase {
    TOutcome outcome;
    const char* error;
  } cases[] = {
      {Window(true, true, false, 100, 100, 90, 0.0, 1.0, 1.0, 0),
       "Error - the number of Simulations must be greater than zero"},
      {Window(true, true, false, 100, 100, 90, 0.0, 1.0, 1.0, -5),
       "Error - the number of Simulations must be greater than zero"},
      {Window(true, true, false, 100, 100, 90, 0.0, 1.0, 1.0, 1),
       "Error - a standard error needs at least 2 Simulations"},
      {Window(true, true, false, 100, 100, 90, 0.6, 0.5, 1.0, 100),
       "Error - the barrier window must not end before it starts"},
      {Window(true, true, false, 100, 100, 90, 0.5, 1.5, 1.0, 100),
       "Error - the barrier window must not end after expiry"},
      {Window(true, true, false, 100, 100, 90, 0.0, 1.0, 1.0, 100, 3),
       "Error - the OutputFlag must be between 0 and 2, inclusive"},
      {Window(true, true, false, 100, 100, 0.0, 0.0, 1.0, 1.0, 100),
       "Error - the Barrier must be greater than zero"},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.outcome.ok);
    EXPECT_TRUE(c.outcome.figures.empty());
    EXPECT_EQ(c.outcome.error, c.error);
  }
  // One simulation still gives a value.
  EXPECT_TRUE(Window(true, true, false, 100, 100, 90, 0.0, 1.0, 1.0, 1, 1).ok);
}

}  // namespace
