// The trinomial option with its exercise-style objects, and warrants with dilution.
#include <random>

#include "VanillaTestSupport.h"

using namespace vt;

namespace {

const double kMaturity = kValueDate + 300;

qvmod::vanilla::ExerciseStylePtr European(double strike) {
  return boost::make_shared<CEuropeanExercise>(CTamberDate(kValueDate), CTamberDate(kMaturity), strike);
}
qvmod::vanilla::ExerciseStylePtr American(const RatePtr& strikes) {
  return boost::make_shared<CAmericanExercise>(CTamberDate(kValueDate), CTamberDate(kMaturity), strikes);
}
qvmod::vanilla::ExerciseStylePtr Bermudan(const std::vector<std::pair<double, double>>& rows) {
  return boost::make_shared<CBermudanExercise>(CTamberDate(kValueDate), CTamberDate(kMaturity),
                                               Schedule(rows));
}

TVector Tri(bool call, const qvmod::vanilla::ExerciseStylePtr& style, const RatePtr& vol,
            const RatePtr& dividends, int steps, int flag = 0, double spot = 100.0) {
  return RunVector([&](std::vector<double>* f, char* e) {
    return TrinomialOption(call, kValueDate, kMaturity, Flat(spot), style, vol, Flat(0.05), dividends,
                           steps, flag, f, e);
  });
}

TDeal Deal(bool call) {
  TDeal d;
  d.call = call;
  d.strike = 105;
  d.days = 300;
  d.vol = 0.25;
  d.rate = 0.05;
  d.carry = 0.02;
  return d;
}

TEST(Trinomial, EuropeanConvergesToBlackScholesAndHoldsParityExactly) {
  const RatePtr yield = Flat(0.02);
  const TVector call = Tri(true, European(105), Flat(0.25), yield, 2000);
  const TVector put = Tri(false, European(105), Flat(0.25), yield, 2000);
  ASSERT_TRUE(call.ok) << call.error;
  ASSERT_EQ(call.figures.size(), 6u);
  // The closed form on the same yield: b = r - q.
  const Figures exact = Bsdd(Deal(true), yield).figures;
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Close(call.figures[i], exact[i], 2e-3, 1e-3)) << i;
  // The lattice carries the forward exactly, so a European pair holds parity on it.
  const double T = 300 / 365.0, r = Cont(0.05), q = Cont(0.02);
  EXPECT_TRUE(Close(call.figures[0] - put.figures[0],
                    100 * std::exp(-q * T) - 105 * std::exp(-r * T), 1e-12, 100));
  // Error falls with the steps.
  const double coarse = std::fabs(Tri(true, European(105), Flat(0.25), yield, 50, 1).figures[0] - exact[0]);
  const double fine = std::fabs(Tri(true, European(105), Flat(0.25), yield, 800, 1).figures[0] - exact[0]);
  EXPECT_LT(fine, coarse / 5);
}

TEST(Trinomial, TermVolatilitiesGiveTheForwardVariance) {
  // Term volatilities rising to 30% at maturity: a European option sees 30%.
  auto vols = boost::make_shared<CRateCurve>(CTamberDate(kValueDate));
  vols->Add(CTamberDate(kValueDate + 30), 0.18);
  vols->Add(CTamberDate(kValueDate + 150), 0.24);
  vols->Add(CTamberDate(kMaturity), 0.30);
  TDeal d = Deal(true);
  d.vol = 0.30;
  const double exact = Bsdd(d, Flat(0.0)).figures[0];
  EXPECT_TRUE(Close(Tri(true, European(105), vols, Flat(0.0), 2000, 1).figures[0], exact, 1e-3));
  // Falling so fast that the forward variance turns negative: refused.
  auto falling = boost::make_shared<CRateCurve>(CTamberDate(kValueDate));
  falling->Add(CTamberDate(kValueDate + 30), 0.60);
  falling->Add(CTamberDate(kMaturity), 0.10);
  EXPECT_EQ(Tri(true, European(105), falling, Flat(0.0), 200).error,
            "Error - the Volatility curve falls too fast: its forward variance is negative");
}

TEST(Trinomial, ExerciseStylesOrderTheValues) {
  const RatePtr cash = Schedule({{120, 1.5}});
  const double european = Tri(false, European(105), Flat(0.25), cash, 600, 1).figures[0];
  const double bermudan = Tri(false, Bermudan({{100, 105}, {200, 105}, {300, 105}}), Flat(0.25), cash, 600, 1).figures[0];
  const double american = Tri(false, American(Flat(105)), Flat(0.25), cash, 600, 1).figures[0];
  EXPECT_GT(bermudan, european + 0.05);
  EXPECT_GT(american, bermudan + 0.01);
  // A Bermudan with its expiry as the one date is the European option.
  EXPECT_TRUE(Close(Tri(false, Bermudan({{300, 105}}), Flat(0.25), cash, 600, 1).figures[0], european, 1e-12));
  // The American lattice agrees with the binomial one.
  TDeal d = Deal(false);
  const double binomial = Bin2(d, 2, cash, Flat(0.0), 2000, 1).figures[0];
  EXPECT_TRUE(Close(american, binomial, 2e-3));
  // A Bermudan whose dates all lie outside the life has nothing to exercise.
  EXPECT_EQ(Tri(false, Bermudan({{400, 105}}), Flat(0.25), cash, 100).error,
            "Error - no exercise date of the option lies between the Value Date and the Maturity Date");
}

TEST(Trinomial, AmericanStrikeScheduleAndLockouts) {
  // A strike that steps up halfway is worth more to a put holder than the lower one alone.
  auto strikes = boost::make_shared<CRateCurve>(CTamberDate(kValueDate),
                                                boost::make_shared<CPreviousItemInterpolation>());
  strikes->Add(CTamberDate(kValueDate), 100.0);
  strikes->Add(CTamberDate(kValueDate + 150), 110.0);
  const double stepping = Tri(false, American(strikes), Flat(0.25), Flat(0.0), 400, 1).figures[0];
  const double flat = Tri(false, American(Flat(100)), Flat(0.25), Flat(0.0), 400, 1).figures[0];
  EXPECT_GT(stepping, flat + 1.0);
  // Exercise shut out for all but the last day: the European value.
  auto locked = boost::make_shared<CAmericanExercise>(CTamberDate(kValueDate), CTamberDate(kMaturity), Flat(105));
  locked->AddLockout(CTamberDate(kValueDate), CTamberDate(kMaturity - 1));
  EXPECT_TRUE(Close(Tri(false, locked, Flat(0.25), Flat(0.0), 400, 1).figures[0],
                    Tri(false, European(105), Flat(0.25), Flat(0.0), 400, 1).figures[0], 1e-12));
}

TEST(Trinomial, FlagsAndRefusals) {
  const TVector all = Tri(true, European(105), Flat(0.25), Flat(0.0), 200);
  for (int flag = 1; flag <= 6; ++flag) {
    const TVector one = Tri(true, European(105), Flat(0.25), Flat(0.0), 200, flag);
    ASSERT_EQ(one.figures.size(), 1u);
    EXPECT_EQ(one.figures[0], all.figures[flag - 1]);
  }
  // Any other flag: every figure, for the add-in to refuse after the call.
  EXPECT_EQ(Tri(true, European(105), Flat(0.25), Flat(0.0), 200, 9).figures, all.figures);
  EXPECT_EQ(Tri(true, nullptr, Flat(0.25), Flat(0.0), 200).error, "Error - the Exercise Style was not supplied");
  EXPECT_EQ(Tri(true, European(105), Flat(0.25), Flat(0.0), 0).error,
            "Error - the number of Steps must be between 1 and 10000, inclusive");
  EXPECT_EQ(Tri(true, European(-5), Flat(0.25), Flat(0.0), 10).error, "Error - the Exercise price must be greater than zero");
  EXPECT_EQ(Tri(true, European(105), Flat(-0.25), Flat(0.0), 10).error, "Error - the Volatility must be greater than zero");
  // A volatility whose variance is no number is not a curve falling too fast.
  EXPECT_EQ(Tri(true, European(105), Flat(1e308), Flat(0.0), 10).error,
            "Error - the Volatility is too large: its variance over the life is not a finite number");
}

// ---- warrants ----

TVector Warrant(double shares, double warrants, double perWarrant, int flag = 0,
                const RatePtr& spot = Flat(100), double vol = 0.3, double dividend = 1.0) {
  return RunVector([&](std::vector<double>* f, char* e) {
    return BSw(kValueDate, kMaturity, spot, 95, vol, Flat(0.05), shares, warrants, perWarrant,
               Schedule({{100, dividend}}), 1, flag, f, e);
  });
}

// The warrant's fixed point w = scale c(S + (M / N) w) solved here by plain bisection on
// [0, scale S / (1 - scale M / N)], with the call written out: independent of the module's
// solve.
double DilutedByBisection(double S, double X, double T, double r, double v, double N, double M, double k) {
  const double scale = k * N / (N + k * M), dilution = M / N;
  double lo = 0.0, hi = 2.0 * scale * S / (1.0 - scale * dilution);
  for (int i = 0; i < 300 && hi - lo > 1e-16 * hi; ++i) {
    const double w = 0.5 * (lo + hi);
    (w - scale * Gbs(true, S + dilution * w, X, T, r, r, v).value < 0.0 ? lo : hi) = w;
  }
  return 0.5 * (lo + hi);
}

TEST(Warrants, ValueSolvesTheDilutedFixedPoint) {
  const double N = 1000, M = 300, k = 2;
  const TVector w = Warrant(N, M, k);
  ASSERT_TRUE(w.ok) << w.error;
  ASSERT_EQ(w.figures.size(), 7u);
  const double T = 300 / 365.0, r = Cont(0.05);
  const double escrowed = 100 - 1.0 * std::exp(-r * 100 / 365.0);
  const double value = w.figures[0];
  const double call = Gbs(true, escrowed + (M / N) * value, 95, T, r, r, 0.3).value;
  EXPECT_TRUE(Close(value, k * N / (N + k * M) * call, 1e-13));
  // Without warrants outstanding, k undiluted calls.
  const TVector none = Warrant(N, 0, k);
  EXPECT_TRUE(Close(none.figures[0], k * Gbs(true, escrowed, 95, T, r, r, 0.3).value, 1e-13));
}

// Random deals (fixed seed) over spot/strike 0.5 to 2, standard deviations 5% to 105%, lives
// of a week to ten years, rates -1% to 10%, up to twice as many warrants as shares: every
// one has its unique fixed point, which the module must find (Newton's loop used to miss
// about 1% of them at the last digit), to 1e-12 of the bisection above.
TEST(Warrants, EveryRandomDealHasItsFixedPoint) {
  std::mt19937_64 random(20240315);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int refused = 0;
  for (int i = 0; i < 3000; ++i) {
    const double S = 10 + 90 * u(random), X = S * (0.5 + 1.5 * u(random)), v = 0.05 + u(random);
    const double annual = -0.01 + 0.11 * u(random), N = 1e3 + 1e6 * u(random), M = 2 * N * u(random);
    const double k = 0.1 + 3 * u(random);
    const int days = 7 + static_cast<int>(3643 * u(random));
    const TVector w = RunVector([&](std::vector<double>* f, char* e) {
      return BSw(kValueDate, kValueDate + days, Flat(S), X, v, Flat(annual), N, M, k, Schedule({}), 1, 1, f, e);
    });
    if (!w.ok) {
      ++refused;
      ADD_FAILURE() << w.error << " S " << S << " X " << X << " v " << v << " days " << days;
      continue;
    }
    const double reference = DilutedByBisection(S, X, days / 365.0, Cont(annual), v, N, M, k);
    EXPECT_NEAR(w.figures[0], reference, 1e-12 * std::max(1.0, reference)) << S << " " << X << " " << v;
  }
  EXPECT_EQ(refused, 0);
}

TEST(Warrants, FiguresAreTheValuesDerivatives) {
  const TVector w = Warrant(1000, 300, 2);
  auto at = [&](double spot, double vol) { return Warrant(1000, 300, 2, 1, Flat(spot), vol).figures[0]; };
  const double h = 1e-3;
  EXPECT_TRUE(Close(w.figures[1], (at(100 + h, 0.3) - at(100 - h, 0.3)) / (2 * h), 1e-7));
  EXPECT_TRUE(Close(w.figures[2], (at(100 + h, 0.3) - 2 * w.figures[0] + at(100 - h, 0.3)) / (h * h), 1e-4));
  EXPECT_TRUE(Close(w.figures[4], (at(100, 0.3 + 1e-5) - at(100, 0.3 - 1e-5)) / 2e-5 / 100, 1e-7));
  // Theta: one day on, the dividend nearer.
  const TVector later = RunVector([&](std::vector<double>* f, char* e) {
    return BSw(kValueDate + 1, kMaturity, Flat(100), 95, 0.3, Flat(0.05), 1000, 300, 2,
               Schedule({{100, 1.0}}), 1, 1, f, e);
  });
  EXPECT_TRUE(Close(w.figures[3], later.figures[0] - w.figures[0], 1e-2));
  // Phi: per 1% larger dividends, against a central difference of the dividend amount.
  const double dividendStep = 1e-4;
  const double phi = (Warrant(1000, 300, 2, 1, Flat(100), 0.3, 1.0 + dividendStep).figures[0] -
                      Warrant(1000, 300, 2, 1, Flat(100), 0.3, 1.0 - dividendStep).figures[0]) /
                     (2 * dividendStep) * 0.01;
  EXPECT_TRUE(Close(w.figures[6], phi, 1e-7));
  EXPECT_LT(w.figures[6], 0.0);
  // Without dividends to come the warrant has no phi.
  EXPECT_EQ(Warrant(1000, 300, 2, 7, Flat(100), 0.3, 0.0).figures, std::vector<double>{0.0});
}

TEST(Warrants, FlagsAndArguments) {
  const TVector all = Warrant(1000, 300, 2);
  for (int flag = 1; flag <= 7; ++flag) EXPECT_EQ(Warrant(1000, 300, 2, flag).figures,
                                                  std::vector<double>{all.figures[flag - 1]});
  for (int flag : {8, -1}) {
    const TVector bad = Warrant(1000, 300, 2, flag);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.figures.empty());
    EXPECT_EQ(bad.error, "Error - Invalid value for OutputFlag parameter - use a value between 0 and 7, inclusive.");
  }
  EXPECT_EQ(Warrant(0, 300, 2).error, "Error - the number of Outstanding Shares must be greater than zero");
  EXPECT_EQ(Warrant(1000, -1, 2).error, "Error - the number of Warrants must be zero or more");
  EXPECT_EQ(Warrant(1000, 300, 0).error, "Error - the number of Shares Per Warrant must be greater than zero");
  const TVector noSchedule = RunVector([&](std::vector<double>* f, char* e) {
    return BSw(kValueDate, kMaturity, Flat(100), 95, 0.3, Flat(0.05), 1000, 300, 2, nullptr, 1, 0, f, e);
  });
  EXPECT_EQ(noSchedule.error, "Error - the Dividend Schedule was not supplied");
}

// BSw_Isd of BSw's own value gives the standard deviation back, for every one of 146 from
// 5% to 150% (one of them used to stop the fixed point inside the solve).
TEST(Warrants, TheImpliedStandardDeviationOfItsOwnValueIsItself) {
  for (int i = 0; i < 146; ++i) {
    const double vol = 0.05 + 0.01 * i;
    const TVector w = RunVector([&](std::vector<double>* f, char* e) {
      return BSw(45000, 45365, Flat(30), 35, vol, Flat(0.05), 1e6, 1e5, 1, Schedule({}), 1, 1, f, e);
    });
    ASSERT_TRUE(w.ok) << w.error;
    const TImplied im = Solve([&](double* a, double* b, char* e) {
      return BSw_Isd(45000, 45365, Flat(30), 35, w.figures[0], Flat(0.05), 1e6, 1e5, 1, Schedule({}), 1, a, b, e);
    });
    ASSERT_TRUE(im.ok) << vol << ": " << im.error;
    EXPECT_TRUE(Close(im.solved, vol, 1e-9)) << vol;
  }
}

}  // namespace
