// BS, GBS, GK, BLACK and BSdd against the closed forms written out in the test support,
// put-call parity, the output flags, and how rate objects and schedules are read.
#include "VanillaTestSupport.h"

using namespace vt;

namespace {

// Spots in, at and out of the money, short and long expiries, negative carry.
const TDeal kCases[] = {
    {true, 100, 100, 365, 0.25, 0.05, 0.02},   {false, 100, 100, 365, 0.25, 0.05, 0.02},
    {true, 60, 65, 91, 0.30, 0.08, 0.03},      {false, 60, 65, 91, 0.30, 0.08, 0.03},
    {true, 120, 100, 730, 0.15, 0.03, -0.01},  {false, 120, 100, 730, 0.15, 0.03, -0.01},
    {true, 1.56, 1.60, 182, 0.12, 0.06, 0.08}, {false, 80, 100, 1825, 0.40, 0.01, 0.0},
};

// The module's figures against a reference: theta per day, vega and rho per point.
void ExpectFigures(const Figures& f, const TReference& ref, double rho, double phi, int count,
                   const char* what) {
  EXPECT_TRUE(Close(f[0], ref.value, 1e-12)) << what << " value";
  EXPECT_TRUE(Close(f[1], ref.delta, 1e-12)) << what << " delta";
  EXPECT_TRUE(Close(f[2], ref.gamma, 1e-12)) << what << " gamma";
  EXPECT_TRUE(Close(f[3], ref.theta / 365.0, 1e-12)) << what << " theta";
  EXPECT_TRUE(Close(f[4], ref.vega / 100.0, 1e-12)) << what << " vega";
  EXPECT_TRUE(Close(f[5], rho / 100.0, 1e-12)) << what << " rho";
  if (count == 7) {
    EXPECT_TRUE(Close(f[6], phi / 100.0, 1e-12)) << what << " phi";
  }
}

TEST(ClosedForms, ValuesAndGreeksMatchTheFormulas) {
  for (const TDeal& d : kCases) {
    const double T = d.T(), r = Cont(d.rate), q = Cont(d.carry);
    {
      const TResult m = Bs(d);
      ASSERT_TRUE(m.ok) << m.error;
      const TReference ref = Gbs(d.call, d.spot, d.strike, T, r, r, d.vol);
      ExpectFigures(m.figures, ref, ref.rhoRate + ref.rhoCarry, 0.0, 6, "BS");
    }
    {
      const TResult m = GbsExport(d);
      ASSERT_TRUE(m.ok) << m.error;
      const TReference ref = Gbs(d.call, d.spot, d.strike, T, r, q, d.vol);
      ExpectFigures(m.figures, ref, ref.rhoRate, ref.rhoCarry, 7, "GBS");
    }
    {
      const TResult m = Gk(d);
      ASSERT_TRUE(m.ok) << m.error;
      const TReference ref = Gbs(d.call, d.spot, d.strike, T, r, r - q, d.vol);
      ExpectFigures(m.figures, ref, ref.rhoRate + ref.rhoCarry, -ref.rhoCarry, 7, "GK");
    }
    {
      const TResult m = Black(d);
      ASSERT_TRUE(m.ok) << m.error;
      const TReference ref = Gbs(d.call, d.spot, d.strike, T, r, 0.0, d.vol);
      ExpectFigures(m.figures, ref, ref.rhoRate, 0.0, 6, "BLACK");
    }
  }
}

TEST(ClosedForms, PutCallParity) {
  for (const TDeal& deal : kCases) {
    TDeal call = deal, put = deal;
    call.call = true;
    put.call = false;
    const double T = call.T(), r = Cont(call.rate), q = Cont(call.carry);
    const double S = call.spot, X = call.strike;
    auto parity = [&](double b) { return S * std::exp((b - r) * T) - X * std::exp(-r * T); };
    EXPECT_TRUE(Close(Bs(call).figures[0] - Bs(put).figures[0], parity(r), 1e-12, S));
    EXPECT_TRUE(Close(GbsExport(call).figures[0] - GbsExport(put).figures[0], parity(q), 1e-12, S));
    EXPECT_TRUE(Close(Gk(call).figures[0] - Gk(put).figures[0], parity(r - q), 1e-12, S));
    EXPECT_TRUE(Close(Black(call).figures[0] - Black(put).figures[0], parity(0.0), 1e-12, S));
    // Escrowed dividends: the forward is (S - PV) e^{rT}.
    const RatePtr cash = Schedule({{0.3 * call.days, 0.015 * S}, {0.8 * call.days, 0.02 * S}});
    const double pv = 0.015 * S * std::exp(-r * 0.3 * T) + 0.02 * S * std::exp(-r * 0.8 * T);
    const double escrowedParity = (S - pv) - X * std::exp(-r * T);
    EXPECT_TRUE(Close(Bsdd(call, cash).figures[0] - Bsdd(put, cash).figures[0], escrowedParity,
                      1e-12, S));
  }
}

TEST(ClosedForms, EscrowedDividends) {
  TDeal d;
  d.days = 300;
  const double T = d.T(), r = Cont(d.rate);
  // The dividend on the value date is in the spot already and the one after maturity
  // falls outside the life; two count.
  const RatePtr cash = Schedule({{0, 9.0}, {40, 1.25}, {200, 1.75}, {400, 9.0}});
  const double t1 = 40 / 365.0, t2 = 200 / 365.0;
  const double pv = 1.25 * std::exp(-r * t1) + 1.75 * std::exp(-r * t2);
  const double pvTimes = t1 * 1.25 * std::exp(-r * t1) + t2 * 1.75 * std::exp(-r * t2);
  for (bool call : {true, false}) {
    d.call = call;
    const TResult m = Bsdd(d, cash);
    ASSERT_TRUE(m.ok) << m.error;
    const TReference ref = Gbs(call, d.spot - pv, d.strike, T, r, r, d.vol);
    TReference withDividends = ref;
    withDividends.theta = ref.theta - ref.delta * r * pv;
    ExpectFigures(m.figures, withDividends, ref.rhoRate + ref.rhoCarry + ref.delta * pvTimes,
                  -ref.delta * pv, 7, "BSdd cash");
  }
  // One number is a continuous yield.
  const TResult m = Bsdd(d, Flat(0.03));
  ASSERT_TRUE(m.ok) << m.error;
  const TReference ref = Gbs(d.call, d.spot, d.strike, T, r, r - Cont(0.03), d.vol);
  ExpectFigures(m.figures, ref, ref.rhoRate + ref.rhoCarry, -ref.rhoCarry, 7, "BSdd yield");
}

TEST(ClosedForms, DividendsWorthTheSpotAreRefused) {
  TDeal d;
  const TResult m = Bsdd(d, Schedule({{100, 60.0}, {200, 60.0}}));
  EXPECT_FALSE(m.ok);
  EXPECT_EQ(m.error, "Error - the present value of the dividends before expiry is not less than the Spot");
  EXPECT_EQ(Bsdd(d, Schedule({{100, -1.0}})).error, "Error - a dividend amount cannot be negative");
}

// RiskFree 0.05 is an annual rate: the model discounts at ln(1.05) whatever the expiry,
// and a zero curve at the rate that gives its own discount factor to maturity.
TEST(ClosedForms, RatesAreReadAsTheirDiscountFactors) {
  TDeal d;
  for (double days : {30.0, 365.0, 1000.0}) {
    d.days = days;
    const double expected = Gbs(true, 100, 100, d.T(), Cont(0.05), Cont(0.05), d.vol).value;
    EXPECT_TRUE(Close(Bs(d).figures[0], expected, 1e-12)) << days;
  }
  d.days = 730;
  const RatePtr curve = ZeroCurve({{0, 0.03}, {365, 0.04}, {730, 0.05}, {1095, 0.055}});
  const TResult m = Priced([&](double* f, char* e) {
    return BS(true, kValueDate, d.Maturity(), Flat(100), 100, d.vol, curve, curve, 1, 0, f, e);
  });
  ASSERT_TRUE(m.ok) << m.error;
  EXPECT_TRUE(Close(m.figures[0], Gbs(true, 100, 100, 2.0, Cont(0.05), Cont(0.05), d.vol).value, 1e-12));
  // Between rows the curve's interpolated rate: 547 days lie on 0.045.
  d.days = 547.5;
  const TResult half = Priced([&](double* f, char* e) {
    return GBS(true, kValueDate, d.Maturity(), Flat(100), 100, d.vol, curve, Flat(0.0), 1, 0, f, e);
  });
  const double z = 0.04 + 0.01 * (547.0 - 365.0) / 365.0;  // the curve counts whole days
  const double r = std::log1p(z) * 547.0 / 547.5;
  EXPECT_TRUE(Close(half.figures[0], Gbs(true, 100, 100, d.T(), r, 0.0, d.vol).value, 1e-12));
}

TEST(ClosedForms, SpotAndForwardCurvesAreReadOnTheirDates) {
  // Spot on the value date, the forward on the maturity date.
  auto curve = boost::make_shared<CRateCurve>(CTamberDate(kValueDate));
  curve->Add(CTamberDate(kValueDate - 10), 90.0);
  curve->Add(CTamberDate(kValueDate + 10), 110.0);
  curve->Add(CTamberDate(kValueDate + 375), 130.0);
  TDeal d;
  const TResult s = Priced([&](double* f, char* e) {
    return BS(true, kValueDate, d.Maturity(), curve, 100, d.vol, Flat(0.05), Flat(0.05), 1, 0, f, e);
  });
  d.spot = 100.0;
  EXPECT_TRUE(Close(s.figures[0], Bs(d).figures[0], 1e-14));
  const TResult f = Priced([&](double* out, char* e) {
    return BLACK(true, kValueDate, d.Maturity(), curve, 100, d.vol, Flat(0.05), 1, 0, out, e);
  });
  d.spot = 110.0 + 20.0 * 355.0 / 365.0;
  EXPECT_TRUE(Close(f.figures[0], Black(d).figures[0], 1e-12));
}

TEST(ClosedForms, OutputFlagSelectsOneFigureInPlaceZero) {
  TDeal d;
  const Figures all = GbsExport(d, 0).figures;
  for (int flag = 1; flag <= 7; ++flag) {
    const TResult one = GbsExport(d, flag);
    ASSERT_TRUE(one.ok) << one.error;
    EXPECT_EQ(one.figures[0], all[flag - 1]) << flag;
    for (int i = 1; i < 7; ++i) EXPECT_EQ(one.figures[i], 0.0) << flag << " place " << i;
  }
  // A flag out of range is the add-in's to reject after a successful call: all figures.
  for (int flag : {8, -1, 99}) {
    const TResult m = GbsExport(d, flag);
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_EQ(m.figures, all) << flag;
  }
  // Six-figure models never write a seventh place.
  Figures guard;
  guard.fill(-7.0);
  char error[qvmod::kModuleErrorTextSize];
  ASSERT_TRUE(BS(true, kValueDate, d.Maturity(), Flat(100), 100, 0.2, Flat(0.05), Flat(0.05), 1, 0,
                 guard.data(), error));
  EXPECT_EQ(guard[6], -7.0);
  ASSERT_TRUE(BS(true, kValueDate, d.Maturity(), Flat(100), 100, 0.2, Flat(0.05), Flat(0.05), 1, 6,
                 guard.data(), error));
  EXPECT_EQ(guard[6], -7.0);
}

TEST(ClosedForms, AtExpiryTheOptionIsItsIntrinsicValue) {
  TDeal d;
  d.days = 0;
  d.spot = 110;
  const TResult c = GbsExport(d);
  ASSERT_TRUE(c.ok) << c.error;
  EXPECT_DOUBLE_EQ(c.figures[0], 10.0);
  EXPECT_DOUBLE_EQ(c.figures[1], 1.0);
  d.call = false;
  EXPECT_DOUBLE_EQ(GbsExport(d).figures[0], 0.0);
}

}  // namespace
