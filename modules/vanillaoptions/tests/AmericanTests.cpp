// BAW, the binomials (BIN, BIN2) and RGW: early exercise is worth something and never
// less than nothing, the approximations agree with fine lattices, the lattices converge to
// the closed forms, and the lattice figures read off the nodes are the value's derivatives.
#include <string>

#include "VanillaTestSupport.h"

using namespace vt;

namespace {

RatePtr None() { return Flat(0.0); }

TDeal Put(double spot, double strike, double days, double vol, double rate, double carry) {
  TDeal d;
  d.call = false;
  d.spot = spot;
  d.strike = strike;
  d.days = days;
  d.vol = vol;
  d.rate = rate;
  d.carry = carry;
  return d;
}

// Deals of up to a year where early exercise matters: puts, and calls whose carry is
// below the rate (dividends, foreign rates).
std::vector<TDeal> EarlyExerciseDeals() {
  std::vector<TDeal> deals;
  for (double spot : {90.0, 100.0, 110.0})
    for (double days : {36.0, 182.0, 365.0})
      for (double vol : {0.15, 0.35}) {
        deals.push_back(Put(spot, 100, days, vol, 0.10, 0.10));
        TDeal c = Put(spot, 100, days, vol, 0.10, -0.04);
        c.call = true;
        deals.push_back(c);
      }
  return deals;
}

// BAW is an approximation: near the money, at the rates of today's markets, it stays
// within half a percent of a fine lattice up to a year. (Its error grows away from the
// money and with the rate: about 3% for a put 10% out of the money at 8%.)
std::vector<TDeal> NearTheMoneyDeals() {
  std::vector<TDeal> deals;
  for (bool call : {true, false})
    for (double rate : {0.02, 0.03})
      for (double carryBelowRate : {0.0, 0.02})
        for (double spot : {95.0, 100.0, 105.0})
          for (double days : {30.0, 91.0, 182.0, 365.0})
            for (double vol : {0.2, 0.3, 0.4}) {
              TDeal d = Put(spot, 100, days, vol, rate, rate - carryBelowRate - (call ? 0.02 : 0.0));
              d.call = call;
              deals.push_back(d);
            }
  return deals;
}

TEST(BaroneAdesiWhaley, AboveEuropeanAndWithinHalfAPercentOfAFineLattice) {
  for (const TDeal& d : EarlyExerciseDeals()) {
    const TResult baw = Baw(d, 1);
    ASSERT_TRUE(baw.ok) << baw.error;
    EXPECT_GE(baw.figures[0], GbsExport(d, 1).figures[0] - 1e-12) << d.spot << " " << d.days;
  }
  for (const TDeal& d : NearTheMoneyDeals()) {
    const double baw = Baw(d, 1).figures[0];
    const double lattice = Bin(d, 2, 2000, 1).figures[0];
    EXPECT_TRUE(Close(baw, lattice, 0.005))
        << (d.call ? "call " : "put ") << d.spot << " " << d.days << " " << d.vol << " " << d.rate;
  }
}

TEST(BaroneAdesiWhaley, NoEarlyExerciseIsTheEuropeanValue) {
  TDeal call = Put(100, 95, 200, 0.3, 0.05, 0.08);
  call.call = true;  // carry above the rate: a call is never exercised early
  const TDeal put = Put(100, 105, 200, 0.3, -0.01, 0.0);  // no interest to earn on the strike
  for (const TDeal& d : {call, put}) {
    const Figures baw = Baw(d).figures, european = GbsExport(d).figures;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(baw[i], european[i]) << i;
    // The rest are differences of the same (here European) value.
    for (int i = 3; i < 7; ++i) EXPECT_TRUE(Close(baw[i], european[i], 1e-6)) << i;
  }
}

// Theta is a difference in the time to expiry, which may never step past the expiry: a
// life of seconds, shorter than the time step, takes it on the longer side. A call whose
// carry is above the rate is European, so the closed form's theta is the reference.
TEST(BaroneAdesiWhaley, ThetaOfAnyLifeIsTheValuesTimeDerivative) {
  struct TCase {
    double spot, days, tolerance;
  };
  const TCase cases[] = {{150, 1e-4, 1e-5}, {150, 0.01, 1e-6}, {100, 1, 1e-5},
                         {100, 30, 1e-6},   {100, 730, 1e-6}, {80, 3650, 1e-6}};
  for (const TCase& c : cases) {
    TDeal d = Put(c.spot, 100, c.days, 0.3, 0.05, 0.08);
    d.call = true;
    const TResult baw = Baw(d), european = GbsExport(d);
    ASSERT_TRUE(baw.ok) << baw.error;
    EXPECT_TRUE(Close(baw.figures[3], european.figures[3], c.tolerance, 1e-6)) << c.days << " days";
  }
}

TEST(BaroneAdesiWhaley, DeltaAndGammaAreTheValuesDerivatives) {
  for (const TDeal& d : EarlyExerciseDeals()) {
    const Figures f = Baw(d).figures;
    auto at = [&](double s) {
      TDeal b = d;
      b.spot = s;
      return Baw(b, 1).figures[0];
    };
    const double h = 1e-4 * d.spot;
    EXPECT_TRUE(Close(f[1], (at(d.spot + h) - at(d.spot - h)) / (2 * h), 1e-5, 1e-3));
    EXPECT_TRUE(Close(f[2], (at(d.spot + h) - 2 * f[0] + at(d.spot - h)) / (h * h), 1e-4, 1e-3));
  }
}

TEST(BaroneAdesiWhaley, DeepInTheMoneyIsExercised) {
  const TDeal d = Put(50, 100, 365, 0.2, 0.08, 0.08);
  const Figures f = Baw(d).figures;
  EXPECT_DOUBLE_EQ(f[0], 50.0);
  EXPECT_DOUBLE_EQ(f[1], -1.0);
  EXPECT_DOUBLE_EQ(f[2], 0.0);
}

// The European lattice's error against Black-Scholes falls as the steps grow (CRR's error
// swings between odd and even step counts, so each count is paired with the next).
TEST(Binomial, EuropeanConvergesToBlackScholes) {
  for (bool call : {true, false}) {
    TDeal d = Put(100, 105, 300, 0.25, 0.05, 0.02);
    d.call = call;
    const Figures exact = GbsExport(d).figures;
    double previous = 1e300;
    for (int steps : {25, 250, 2500}) {
      const double err = std::max(std::fabs(Bin(d, 1, steps, 1).figures[0] - exact[0]),
                                  std::fabs(Bin(d, 1, steps + 1, 1).figures[0] - exact[0]));
      EXPECT_LT(err, previous / 5) << steps;
      previous = err;
    }
    EXPECT_LT(previous, 2e-3);
    // The figures read off the lattice and its differences approach the closed form's.
    const Figures f = Bin(d, 1, 4000).figures;
    EXPECT_TRUE(Close(f[1], exact[1], 2e-3)) << "delta";
    EXPECT_TRUE(Close(f[2], exact[2], 2e-3)) << "gamma";
    EXPECT_TRUE(Close(f[3], exact[3], 2e-3)) << "theta";
    // A lattice's value wobbles as its nodes move past the strike with the volatility, so
    // its vega converges more slowly than its value.
    EXPECT_TRUE(Close(f[4], exact[4], 5e-3)) << "vega";
    EXPECT_TRUE(Close(f[5], exact[5], 2e-3)) << "rho";
  }
}

TEST(Binomial, AmericanIsWorthAtLeastEuropean) {
  for (const TDeal& d : EarlyExerciseDeals()) {
    const double american = Bin(d, 2, 300, 1).figures[0];
    const double european = Bin(d, 1, 300, 1).figures[0];
    const double intrinsic = std::max(d.call ? d.spot - d.strike : d.strike - d.spot, 0.0);
    EXPECT_GE(american, european);
    EXPECT_GE(american, intrinsic);
  }
  // A put well in the money is worth strictly more American.
  const TDeal d = Put(80, 100, 365, 0.2, 0.08, 0.08);
  EXPECT_GT(Bin(d, 2, 500, 1).figures[0], Bin(d, 1, 500, 1).figures[0] + 0.5);
}

TEST(Binomial, FlagsComputeWhatTheyAskFor) {
  const TDeal d = Put(95, 100, 200, 0.3, 0.06, 0.01);
  const Figures all = Bin(d, 2, 400).figures;
  for (int flag = 1; flag <= 6; ++flag) EXPECT_EQ(Bin(d, 2, 400, flag).figures[0], all[flag - 1]) << flag;
  EXPECT_EQ(Bin(d, 2, 400, 7).figures, all);  // out of range: everything
}

// BIN2 without dividend or exercise dates is BIN's lattice, with b = r - q.
// CRR's up probability 1/2 + (b/sigma - sigma/2) sqrt(dt) / 2 lies in [0, 1] from
// T (b/sigma - sigma/2)^2 steps on: below that the lattice advises more Steps, beyond the
// 10,000 a lattice may take (or with a volatility whose square is no number) it says no
// number of Steps will do, and does not advise more.
TEST(Binomial, BranchProbabilitiesOutOfRangeAdviseMoreStepsOnlyWhereTheyWouldDo) {
  const std::string more = "Error - the lattice's branch probabilities fall outside 0 to 1 for these inputs: use more Steps";
  const std::string none =
      "Error - the lattice's branch probabilities fall outside 0 to 1 for these inputs at any number of Steps up to "
      "10000: the Volatility and the carry are too far apart over this life";
  TDeal d;
  d.days = 365;
  d.vol = 0.05;
  d.carry = std::expm1(0.5);  // b = 0.5: T (b/sigma - sigma/2)^2 = 99.5 steps
  EXPECT_EQ(Bin(d, 1, 50).error, more);
  const TResult enough = Bin(d, 1, 100);
  ASSERT_TRUE(enough.ok) << enough.error;
  d.vol = 0.01;
  d.carry = std::expm1(2.0);  // 40,000 steps
  EXPECT_EQ(Bin(d, 1, 50).error, none);
  EXPECT_EQ(Bin(d, 2, 10000).error, none);
  d.vol = 1e308;
  d.carry = 0.02;
  EXPECT_EQ(Bin(d, 1, 100).error, none);
  EXPECT_EQ(Bin2(d, 2, Flat(0.0), None(), 100).error, none);
}

TEST(VariableBinomial, WithoutDatesItIsTheCrrLattice) {
  for (int style : {1, 2}) {
    TDeal d = Put(100, 100, 250, 0.3, 0.06, 0.0);
    const double q = 0.025;
    TDeal withCarry = d;
    withCarry.carry = (1.0 + d.rate) / (1.0 + q) - 1.0;  // NetCarry with ln(1 + b) = r - q
    const Figures two = Bin2(d, style, Flat(q), None(), 300).figures;
    const Figures one = Bin(withCarry, style, 300).figures;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Close(two[i], one[i], 1e-11, 1e-6)) << style << " " << i;
    EXPECT_TRUE(Close(two[4], one[4], 1e-9)) << style << " vega";
    // BIN holds its NetCarry; BIN2's carry r - q moves with the rate.
    auto atRate = [&](double annual) {
      TDeal x = d;
      x.rate = annual;
      return Bin2(x, style, Flat(q), None(), 300, 1).figures[0];
    };
    const double h = 1e-5;
    const double perContinuousPoint = (atRate(d.rate + h) - atRate(d.rate - h)) / (2 * h) * (1 + d.rate) / 100;
    EXPECT_TRUE(Close(two[5], perContinuousPoint, 1e-5)) << style << " rho";
  }
}

TEST(VariableBinomial, EuropeanWithCashDividendsConvergesToTheEscrowedClosedForm) {
  TDeal d = Put(100, 100, 365, 0.25, 0.05, 0.0);
  const RatePtr cash = Schedule({{73, 2.0}, {250, 2.5}});
  for (bool call : {true, false}) {
    d.call = call;
    const Figures exact = Bsdd(d, cash).figures;
    const Figures lattice = Bin2(d, 1, cash, None(), 2000).figures;
    EXPECT_TRUE(Close(lattice[0], exact[0], 2e-4));
    EXPECT_TRUE(Close(lattice[1], exact[1], 2e-3)) << "delta";
    EXPECT_TRUE(Close(lattice[2], exact[2], 5e-3)) << "gamma";
    EXPECT_TRUE(Close(lattice[3], exact[3], 5e-3)) << "theta";
    EXPECT_TRUE(Close(lattice[4], exact[4], 5e-3)) << "vega";
    EXPECT_TRUE(Close(lattice[5], exact[5], 2e-3)) << "rho";
  }
}

// An American call is exercised, if ever, just before a dividend: the lattice with a level
// on the dividend date agrees with Roll-Geske-Whaley.
TEST(VariableBinomial, AmericanCallWithOneDividendAgreesWithRollGeskeWhaley) {
  for (double spot : {90.0, 100.0, 115.0})
    for (double amount : {1.0, 4.0}) {
      TDeal d = Put(spot, 100, 200, 0.3, 0.06, 0.0);
      d.call = true;
      const double rgw = Rgw(d, 120, amount).figures[0];
      const double lattice = Bin2(d, 2, Schedule({{120, amount}}), None(), 3000, 1).figures[0];
      EXPECT_TRUE(Close(lattice, rgw, 1e-3, 0.1)) << spot << " " << amount;
      EXPECT_GE(rgw, Bsdd(d, Schedule({{120, amount}})).figures[0] - 1e-12);
    }
}

TEST(VariableBinomial, BermudanLiesBetweenEuropeanAndAmerican) {
  const TDeal d = Put(90, 100, 365, 0.25, 0.08, 0.0);
  const RatePtr cash = Schedule({{100, 1.0}});
  const double european = Bin2(d, 1, cash, None(), 500, 1).figures[0];
  const double american = Bin2(d, 2, cash, None(), 500, 1).figures[0];
  const double quarterly = Bin2(d, 3, cash, Schedule({{91, 0}, {182, 0}, {273, 0}}), 500, 1).figures[0];
  EXPECT_GT(quarterly, european + 0.1);
  EXPECT_LT(quarterly, american - 0.01);
  // Only the maturity to exercise on: the European option.
  EXPECT_TRUE(Close(Bin2(d, 3, cash, Schedule({{365, 0}}), 500, 1).figures[0], european, 1e-12));
  // Every day an exercise date: close to the American.
  std::vector<std::pair<double, double>> daily;
  for (int day = 1; day <= 365; ++day) daily.push_back({double(day), 0.0});
  EXPECT_TRUE(Close(Bin2(d, 3, cash, Schedule(daily), 500, 1).figures[0], american, 2e-3));
}

TEST(VariableBinomial, BermudanScheduleMustReachIntoTheLife) {
  const TDeal d = Put(90, 100, 365, 0.25, 0.08, 0.0);
  EXPECT_EQ(Bin2(d, 3, None(), None(), 100).error, "Error - a Bermudan option needs a schedule of Exercise Dates");
  EXPECT_EQ(Bin2(d, 3, None(), Schedule({{400, 0}}), 100).error,
            "Error - no Exercise Date lies between the Value Date and the Maturity Date");
  // Other styles ignore the dates entirely.
  EXPECT_TRUE(Bin2(d, 2, None(), None(), 100).ok);
  EXPECT_EQ(Bin2(d, 4, None(), None(), 100).error,
            "Error - the Exercise Style must be 1 (European), 2 (American) or 3 (Bermudan)");
}

TEST(VariableBinomial, LatticeFiguresAreTheValuesDerivatives) {
  TDeal d = Put(100, 100, 300, 0.3, 0.05, 0.0);
  const RatePtr cash = Schedule({{60, 1.5}, {200, 1.5}});
  const Figures f = Bin2(d, 2, cash, None(), 2000).figures;
  // Differences wide enough to span the lattice's wobble as nodes pass the strike.
  auto value = [&](double spot, double days) {
    TDeal x = d;
    x.spot = spot;
    x.days = days;
    return Bin2(x, 2, cash, None(), 2000, 1).figures[0];
  };
  EXPECT_TRUE(Close(f[1], (value(102, 300) - value(98, 300)) / 4.0, 1e-2)) << "delta";
  EXPECT_TRUE(Close(f[2], (value(104, 300) - 2 * f[0] + value(96, 300)) / 16.0, 5e-2)) << "gamma";
}

TEST(RollGeskeWhaley, DeltaIsTheValuesDerivative) {
  for (double spot : {85.0, 100.0, 120.0}) {
    TDeal d = Put(spot, 100, 200, 0.3, 0.06, 0.0);
    d.call = true;
    const Figures f = Rgw(d, 120, 4.0).figures;
    auto at = [&](double s) {
      TDeal x = d;
      x.spot = s;
      return Rgw(x, 120, 4.0, 1).figures[0];
    };
    const double h = 1e-3;
    EXPECT_TRUE(Close(f[1], (at(spot + h) - at(spot - h)) / (2 * h), 1e-6)) << spot;
    EXPECT_TRUE(Close(f[2], (at(spot + h) - 2 * f[0] + at(spot - h)) / (h * h), 1e-3)) << spot;
    // Theta as a day passes, moving the dividend nearer too.
    const TResult later = Priced([&](double* out, char* e) {
      return RGW(kValueDate + 1, d.Maturity(), Flat(spot), 100, 0.3, Flat(0.06), kValueDate + 120, 4.0, 1, 1, out, e);
    });
    EXPECT_TRUE(Close(f[3], later.figures[0] - f[0], 2e-2)) << spot;
  }
}

TEST(RollGeskeWhaley, WithoutADividendInTheLifeItIsBlackScholes) {
  TDeal d = Put(100, 100, 200, 0.3, 0.06, 0.0);
  d.call = true;
  const Figures bs = Bs(d).figures;
  for (double divDays : {0.0, 200.0, 300.0}) {
    const Figures f = Rgw(d, divDays, 3.0).figures;
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Close(f[i], bs[i], 1e-14, 1e-12)) << divDays << " " << i;
    EXPECT_EQ(f[6], 0.0);
  }
  // A dividend too small to be worth exercising for: the escrowed European value.
  const Figures small = Rgw(d, 100, 0.01).figures;
  EXPECT_TRUE(Close(small[0], Bsdd(d, Schedule({{100, 0.01}})).figures[0], 1e-12));
  EXPECT_EQ(Rgw(d, 100, -1.0).error, "Error - the Dividend Amount must be zero or more");
}

}  // namespace
