// The module against QuantLib's engines for the same deals: QuantLib serves here only as an
// independent oracle (it is never linked into the module). Its flat curves are given the
// continuously compounded rates the module reads from annual rates, ln(1 + r).
#include <ql/exercise.hpp>
#include <ql/instruments/dividendvanillaoption.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/math/distributions/bivariatenormaldistribution.hpp>
#include <ql/math/distributions/normaldistribution.hpp>
#include <ql/math/solvers1d/brent.hpp>
#include <ql/pricingengines/blackformula.hpp>
#include <ql/pricingengines/vanilla/analyticdividendeuropeanengine.hpp>
#include <ql/pricingengines/vanilla/analyticeuropeanengine.hpp>
#include <ql/pricingengines/vanilla/baroneadesiwhaleyengine.hpp>
#include <ql/pricingengines/vanilla/binomialengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "VanillaTestSupport.h"

using namespace vt;
namespace ql = QuantLib;

namespace {

struct TMarket {
  ql::Date today;
  QuantLib::ext::shared_ptr<ql::SimpleQuote> spot;
  QuantLib::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> process;
};

// The process of a deal: r = ln(1 + rate), q = r - b for the given continuous carry b.
TMarket Market(double spot, double rate, double carry, double vol) {
  TMarket m;
  m.today = ql::Date(static_cast<ql::Date::serial_type>(kValueDate));
  ql::Settings::instance().evaluationDate() = m.today;
  const ql::DayCounter dc = ql::Actual365Fixed();
  m.spot = QuantLib::ext::make_shared<ql::SimpleQuote>(spot);
  const ql::Handle<ql::YieldTermStructure> r(
      QuantLib::ext::make_shared<ql::FlatForward>(m.today, rate, dc, ql::Continuous));
  const ql::Handle<ql::YieldTermStructure> q(
      QuantLib::ext::make_shared<ql::FlatForward>(m.today, rate - carry, dc, ql::Continuous));
  const ql::Handle<ql::BlackVolTermStructure> v(
      QuantLib::ext::make_shared<ql::BlackConstantVol>(m.today, ql::NullCalendar(), vol, dc));
  m.process = QuantLib::ext::make_shared<ql::GeneralizedBlackScholesProcess>(
      ql::Handle<ql::Quote>(m.spot), q, r, v);
  return m;
}

QuantLib::ext::shared_ptr<ql::StrikedTypePayoff> Payoff(bool call, double strike) {
  return QuantLib::ext::make_shared<ql::PlainVanillaPayoff>(call ? ql::Option::Call : ql::Option::Put, strike);
}

ql::Date Maturity(const TMarket& m, const TDeal& d) {
  return m.today + static_cast<ql::Integer>(d.days);
}

const TDeal kDeals[] = {
    {true, 100, 100, 365, 0.25, 0.05, 0.02},  {false, 100, 100, 365, 0.25, 0.05, 0.02},
    {true, 60, 65, 91, 0.30, 0.08, 0.03},     {false, 60, 65, 91, 0.30, 0.08, 0.03},
    {true, 120, 100, 730, 0.15, 0.03, -0.01}, {false, 90, 100, 182, 0.35, 0.10, 0.0},
    {false, 110, 100, 30, 0.20, 0.06, 0.06},  {true, 95, 100, 300, 0.40, 0.07, -0.03},
};

TEST(QuantLibOracle, AnalyticEuropeanEngine) {
  for (const TDeal& d : kDeals) {
    const double r = Cont(d.rate), q = Cont(d.carry);
    // GK: the carry is r - q with q the foreign rate; BS: no payout.
    for (int model = 0; model < 3; ++model) {
      const double b = model == 0 ? r : model == 1 ? q : r - q;
      const TMarket m = Market(d.spot, r, b, d.vol);
      ql::VanillaOption option(Payoff(d.call, d.strike),
                               QuantLib::ext::make_shared<ql::EuropeanExercise>(Maturity(m, d)));
      option.setPricingEngine(QuantLib::ext::make_shared<ql::AnalyticEuropeanEngine>(m.process));
      const TResult ours = model == 0 ? Bs(d) : model == 1 ? GbsExport(d) : Gk(d);
      ASSERT_TRUE(ours.ok) << ours.error;
      const Figures& f = ours.figures;
      EXPECT_TRUE(Close(f[0], option.NPV(), 1e-12)) << model;
      EXPECT_TRUE(Close(f[1], option.delta(), 1e-12)) << model;
      EXPECT_TRUE(Close(f[2], option.gamma(), 1e-12)) << model;
      EXPECT_TRUE(Close(f[3] * 365.0, option.theta(), 1e-12)) << model;
      EXPECT_TRUE(Close(f[4] * 100.0, option.vega(), 1e-12)) << model;
      // QuantLib's rho holds the dividend yield, its dividend rho the rate.
      if (model == 1) {
        EXPECT_TRUE(Close(f[5] * 100.0, option.rho() + option.dividendRho(), 1e-12));
        EXPECT_TRUE(Close(f[6] * 100.0, -option.dividendRho(), 1e-12));
      } else {
        EXPECT_TRUE(Close(f[5] * 100.0, option.rho(), 1e-12)) << model;
        if (model == 2) {
          EXPECT_TRUE(Close(f[6] * 100.0, option.dividendRho(), 1e-12));
        }
      }
    }
    // Black-76 on a forward.
    const double stdDev = d.vol * std::sqrt(d.T());
    const double black = ql::blackFormula(d.call ? ql::Option::Call : ql::Option::Put, d.strike,
                                          d.spot, stdDev, std::exp(-r * d.T()));
    EXPECT_TRUE(Close(Black(d).figures[0], black, 1e-12));
  }
}

QL_DEPRECATED_DISABLE_WARNING
TEST(QuantLibOracle, AnalyticDividendEuropeanEngine) {
  for (const TDeal& d : kDeals) {
    const double r = Cont(d.rate);
    const TMarket m = Market(d.spot, r, r, d.vol);
    const std::vector<std::pair<double, double>> rows = {{0.2 * d.days, 0.01 * d.spot},
                                                         {0.7 * d.days, 0.015 * d.spot}};
    std::vector<ql::Date> dates;
    std::vector<ql::Real> amounts;
    std::vector<std::pair<double, double>> whole;
    for (const auto& row : rows) {
      const int days = static_cast<int>(row.first);
      dates.push_back(m.today + days);
      amounts.push_back(row.second);
      whole.push_back({double(days), row.second});
    }
    ql::DividendVanillaOption option(Payoff(d.call, d.strike),
                                     QuantLib::ext::make_shared<ql::EuropeanExercise>(Maturity(m, d)), dates,
                                     amounts);
    option.setPricingEngine(QuantLib::ext::make_shared<ql::AnalyticDividendEuropeanEngine>(m.process));
    const TResult ours = Bsdd(d, Schedule(whole));
    ASSERT_TRUE(ours.ok) << ours.error;
    const Figures& f = ours.figures;
    EXPECT_TRUE(Close(f[0], option.NPV(), 1e-12));
    EXPECT_TRUE(Close(f[1], option.delta(), 1e-12));
    EXPECT_TRUE(Close(f[2], option.gamma(), 1e-12));
    EXPECT_TRUE(Close(f[3] * 365.0, option.theta(), 1e-12));
    EXPECT_TRUE(Close(f[4] * 100.0, option.vega(), 1e-12));
    EXPECT_TRUE(Close(f[5] * 100.0, option.rho(), 1e-12));
  }
}
QL_DEPRECATED_ENABLE_WARNING

std::vector<TDeal> BawDeals() {
  std::vector<TDeal> deals;
  for (double spot : {80.0, 90.0, 100.0, 110.0, 120.0})
    for (double days : {36.0, 182.0, 365.0, 1095.0})
      for (double vol : {0.15, 0.3})
        for (bool call : {true, false}) {
          TDeal d;
          d.call = call;
          d.spot = spot;
          d.strike = 100;
          d.days = days;
          d.vol = vol;
          d.rate = 0.08;
          d.carry = call ? -0.04 : 0.02;
          deals.push_back(d);
        }
  return deals;
}

TEST(QuantLibOracle, BaroneAdesiWhaleyEngine) {
  for (const TDeal& d : BawDeals()) {
    const double r = Cont(d.rate), b = Cont(d.carry);
    const TMarket m = Market(d.spot, r, b, d.vol);
    ql::VanillaOption option(Payoff(d.call, d.strike),
                             QuantLib::ext::make_shared<ql::AmericanExercise>(m.today, Maturity(m, d)));
    option.setPricingEngine(QuantLib::ext::make_shared<ql::BaroneAdesiWhaleyApproximationEngine>(m.process));
    const TResult ours = Baw(d);
    ASSERT_TRUE(ours.ok) << ours.error;
    // QuantLib stops its search for the critical price at 1e-6 of the strike; the module
    // settles it to machine precision. The two values agree to that tolerance.
    EXPECT_TRUE(Close(ours.figures[0], option.NPV(), 1e-6, d.strike))
        << (d.call ? "call " : "put ") << d.spot << " " << d.days << " " << d.vol;
  }
}

TEST(QuantLibOracle, BinomialEngineCoxRossRubinstein) {
  for (const TDeal& d : kDeals) {
    const double r = Cont(d.rate), b = Cont(d.carry);
    const TMarket m = Market(d.spot, r, b, d.vol);
    for (int style : {1, 2})
      for (int steps : {2, 3, 101, 800}) {
        QuantLib::ext::shared_ptr<ql::Exercise> exercise;
        if (style == 1)
          exercise = QuantLib::ext::make_shared<ql::EuropeanExercise>(Maturity(m, d));
        else
          exercise = QuantLib::ext::make_shared<ql::AmericanExercise>(m.today, Maturity(m, d));
        ql::VanillaOption option(Payoff(d.call, d.strike), exercise);
        option.setPricingEngine(
            QuantLib::ext::make_shared<ql::BinomialVanillaEngine<ql::CoxRossRubinstein>>(m.process, steps));
        const TResult ours = Bin(d, style, steps);
        ASSERT_TRUE(ours.ok) << ours.error;
        EXPECT_TRUE(Close(ours.figures[0], option.NPV(), 1e-10)) << style << " " << steps;
        EXPECT_TRUE(Close(ours.figures[1], option.delta(), 1e-10, 1e-6)) << style << " " << steps;
        EXPECT_TRUE(Close(ours.figures[2], option.gamma(), 1e-9, 1e-6)) << style << " " << steps;
      }
  }
}

// Roll-Geske-Whaley written out from the paper, with QuantLib's bivariate normal and root
// finder.
double RgwReference(double S, double X, double T, double r, double v, double t, double D) {
  const ql::CumulativeNormalDistribution N;
  const double escrowed = S - D * std::exp(-r * t);
  auto call = [&](double s, double tau) {
    const double d1 = (std::log(s / X) + (r + v * v / 2) * tau) / (v * std::sqrt(tau));
    return s * N(d1) - X * std::exp(-r * tau) * N(d1 - v * std::sqrt(tau));
  };
  if (D <= X * (1 - std::exp(-r * (T - t)))) return call(escrowed, T);
  ql::Brent brent;
  const double I = brent.solve([&](double i) { return call(i, T - t) - i - D + X; }, 1e-14, X, 1e-6, 1e6 * X);
  const double a1 = (std::log(escrowed / X) + (r + v * v / 2) * T) / (v * std::sqrt(T));
  const double a2 = a1 - v * std::sqrt(T);
  const double b1 = (std::log(escrowed / I) + (r + v * v / 2) * t) / (v * std::sqrt(t));
  const double b2 = b1 - v * std::sqrt(t);
  const ql::BivariateCumulativeNormalDistributionWe04DP M(-std::sqrt(t / T));
  return escrowed * N(b1) + escrowed * M(a1, -b1) - X * std::exp(-r * T) * M(a2, -b2) -
         (X - D) * std::exp(-r * t) * N(b2);
}

TEST(QuantLibOracle, RollGeskeWhaleyFormula) {
  for (double spot : {70.0, 90.0, 100.0, 110.0, 140.0})
    for (double amount : {0.5, 2.0, 5.0})
      for (double divDays : {30.0, 150.0}) {
        TDeal d;
        d.spot = spot;
        d.strike = 100;
        d.days = 200;
        d.vol = 0.3;
        d.rate = 0.06;
        const TResult ours = Rgw(d, divDays, amount);
        ASSERT_TRUE(ours.ok) << ours.error;
        const double ref = RgwReference(spot, 100, d.T(), Cont(0.06), 0.3, divDays / 365.0, amount);
        EXPECT_TRUE(Close(ours.figures[0], ref, 1e-11)) << spot << " " << amount << " " << divDays;
      }
}

}  // namespace
