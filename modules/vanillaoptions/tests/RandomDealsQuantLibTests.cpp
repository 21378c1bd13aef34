// Random deals of the vanilla family against QuantLib's engines, each model a few hundred
// from a fixed seed over spot/strike 0.5 to 2, volatilities 5% to 80%, lives of a week to
// ten years and annual rates of -1% to 10% (net carries -5% to 10%): the closed forms
// (BS, GBS, GK, BLACK) and BSdd's cash dividends with their sensitivities, Barone-Adesi and
// Whaley, BS on a zero curve that ends before maturity, and each closed form's implied
// volatility of its own value. Every deal is valid, so none may be refused. Tolerances:
// 1e-12 relative for the closed forms' values (1e-12 of the spot near 0), 1e-9 for their
// greeks, 1e-6 of the strike for BAW (QuantLib settles its critical price to that), 1e-8
// for an implied volatility.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <ql/exercise.hpp>
#include <ql/instruments/dividendvanillaoption.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/pricingengines/blackformula.hpp>
#include <ql/pricingengines/vanilla/analyticdividendeuropeanengine.hpp>
#include <ql/pricingengines/vanilla/analyticeuropeanengine.hpp>
#include <ql/pricingengines/vanilla/baroneadesiwhaleyengine.hpp>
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

constexpr int kDeals = 300;

class RandomVanillaDeals : public ::testing::Test {
 protected:
  void SetUp() override {
    today = ql::Date(static_cast<ql::Date::serial_type>(kValueDate));
    ql::Settings::instance().evaluationDate() = today;
  }

  // A deal with annual rates as a cell gives them; the spot 100.
  TDeal Draw() {
    TDeal d;
    d.call = u(random) < 0.5;
    d.spot = 100.0;
    d.strike = d.spot * std::exp(std::log(0.5) + std::log(4.0) * u(random));
    d.days = 7 + static_cast<int>(3643 * u(random));
    d.vol = 0.05 + 0.75 * u(random);
    d.rate = -0.01 + 0.11 * u(random);
    d.carry = -0.05 + 0.15 * u(random);
    return d;
  }

  // r, q continuous: the rates the module reads from annual ones, ln(1 + rate).
  ql::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> Process(double S, double r, double q, double v) const {
    const ql::DayCounter dc = ql::Actual365Fixed();
    auto curve = [&](double rate) {
      return ql::Handle<ql::YieldTermStructure>(ql::ext::make_shared<ql::FlatForward>(today, rate, dc, ql::Continuous));
    };
    return ql::ext::make_shared<ql::GeneralizedBlackScholesProcess>(
        ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(S)), curve(q), curve(r),
        ql::Handle<ql::BlackVolTermStructure>(ql::ext::make_shared<ql::BlackConstantVol>(today, ql::NullCalendar(), v, dc)));
  }
  ql::ext::shared_ptr<ql::StrikedTypePayoff> Payoff(const TDeal& d) const {
    return ql::ext::make_shared<ql::PlainVanillaPayoff>(d.call ? ql::Option::Call : ql::Option::Put, d.strike);
  }
  ql::Date Maturity(const TDeal& d) const { return today + static_cast<ql::Integer>(d.days); }

  ql::Date today;
  std::mt19937_64 random{1973};
  std::uniform_real_distribution<double> u{0.0, 1.0};
};

// Value, delta, gamma, theta (per year), vega (per 1.00) of ours against QuantLib's.
void ExpectFigures(const TResult& ours, const ql::OneAssetOption& option, double spot) {
  ASSERT_TRUE(ours.ok) << ours.error;
  const Figures& f = ours.figures;
  EXPECT_TRUE(Close(f[0], option.NPV(), 1e-12, 1e-2 * spot));
  EXPECT_TRUE(Close(f[1], option.delta(), 1e-9, 1e-3));
  EXPECT_TRUE(Close(f[2], option.gamma(), 1e-9, 1e-5));
  EXPECT_TRUE(Close(f[3] * 365.0, option.theta(), 1e-9, 1e-3 * spot));
  EXPECT_TRUE(Close(f[4] * 100.0, option.vega(), 1e-9, 1e-3 * spot));
}

TEST_F(RandomVanillaDeals, ClosedFormsMatchTheAnalyticEuropeanEngine) {
  for (int i = 0; i < kDeals; ++i) {
    const TDeal d = Draw();
    SCOPED_TRACE(std::to_string(i));
    const double r = Cont(d.rate), q = Cont(d.carry);
    const auto exercise = ql::ext::make_shared<ql::EuropeanExercise>(Maturity(d));
    // BS: no payout; GBS: carry b = ln(1 + NetCarry); GK: the foreign rate q.
    for (int model = 0; model < 3; ++model) {
      const double dividend = model == 0 ? 0.0 : model == 1 ? r - q : q;
      ql::VanillaOption option(Payoff(d), exercise);
      option.setPricingEngine(ql::ext::make_shared<ql::AnalyticEuropeanEngine>(Process(d.spot, r, dividend, d.vol)));
      ExpectFigures(model == 0 ? Bs(d) : model == 1 ? GbsExport(d) : Gk(d), option, d.spot);
    }
    const double black = ql::blackFormula(d.call ? ql::Option::Call : ql::Option::Put, d.strike, d.spot,
                                          d.vol * std::sqrt(d.T()), std::exp(-r * d.T()));
    const TResult ours = Black(d);
    ASSERT_TRUE(ours.ok) << ours.error;
    EXPECT_TRUE(Close(ours.figures[0], black, 1e-12, 1e-2 * d.spot));
  }
}

QL_DEPRECATED_DISABLE_WARNING
TEST_F(RandomVanillaDeals, CashDividendsMatchTheAnalyticDividendEngine) {
  for (int i = 0; i < kDeals; ++i) {
    const TDeal d = Draw();
    SCOPED_TRACE(std::to_string(i));
    const double r = Cont(d.rate);
    // One to three dividends inside the life, each up to 3% of the spot.
    const int count = 1 + static_cast<int>(3 * u(random));
    std::vector<ql::Date> dates;
    std::vector<ql::Real> amounts;
    std::vector<std::pair<double, double>> rows;
    for (int k = 0; k < count; ++k) {
      const int day = 1 + static_cast<int>((d.days - 1) * (k + u(random)) / count);
      const double amount = 0.03 * d.spot * u(random);
      dates.push_back(today + day);
      amounts.push_back(amount);
      rows.push_back({double(day), amount});
    }
    ql::DividendVanillaOption option(Payoff(d), ql::ext::make_shared<ql::EuropeanExercise>(Maturity(d)), dates, amounts);
    option.setPricingEngine(ql::ext::make_shared<ql::AnalyticDividendEuropeanEngine>(Process(d.spot, r, 0.0, d.vol)));
    ExpectFigures(Bsdd(d, Schedule(rows)), option, d.spot);
  }
}
QL_DEPRECATED_ENABLE_WARNING

// Barone-Adesi and Whaley's approximation against QuantLib's engine at rates above 0. At a
// rate of 0 or below the module keeps its stated rule (a put at its European value, a call
// at least at its European and exercise values), checked here as such: that rule is not
// the American value there when the dividend yield is below the rate (a lattice finds an
// early-exercise premium), which is left as it is documented.
TEST_F(RandomVanillaDeals, BaroneAdesiWhaleyMatchesItsEngine) {
  int atPositiveRates = 0;
  for (int i = 0; i < kDeals; ++i) {
    const TDeal d = Draw();
    SCOPED_TRACE(std::to_string(i));
    const double r = Cont(d.rate), b = Cont(d.carry);
    const TResult ours = Baw(d);
    ASSERT_TRUE(ours.ok) << ours.error;
    const double european = Gbs(d.call, d.spot, d.strike, d.T(), r, b, d.vol).value;
    if (r > 0.0) {
      ++atPositiveRates;
      ql::VanillaOption option(Payoff(d), ql::ext::make_shared<ql::AmericanExercise>(today, Maturity(d)));
      option.setPricingEngine(
          ql::ext::make_shared<ql::BaroneAdesiWhaleyApproximationEngine>(Process(d.spot, r, r - b, d.vol)));
      EXPECT_TRUE(Close(ours.figures[0], option.NPV(), 1e-6, d.strike))
          << d.call << " X " << d.strike << " r " << r << " b " << b << " v " << d.vol << " days " << d.days;
    } else if (!d.call) {
      EXPECT_TRUE(Close(ours.figures[0], european, 1e-12, 1e-2 * d.spot));
    } else {
      EXPECT_GE(ours.figures[0], european - 1e-12 * d.spot);
      EXPECT_GE(ours.figures[0], d.spot - d.strike - 1e-12 * d.spot);
    }
  }
  EXPECT_GT(atPositiveRates, kDeals * 3 / 4);
}

// BS on a zero curve of two rows that ends before maturity: the curve's own discount
// factor to maturity discounts and carries (one reading of one argument, one rate).
TEST_F(RandomVanillaDeals, BlackScholesOnAShortZeroCurveIsItsOwnRate) {
  for (int i = 0; i < kDeals; ++i) {
    const TDeal d = Draw();
    SCOPED_TRACE(std::to_string(i));
    const double z1 = -0.01 + 0.11 * u(random), z2 = -0.01 + 0.11 * u(random);
    const int end = 2 + static_cast<int>((d.days - 2) * u(random));
    const RatePtr curve = ZeroCurve({{1, z1}, {end, z2}});
    const double T = d.T(), r = -std::log(curve->DiscountFactor(CTamberDate(kValueDate), CTamberDate(d.Maturity()))) / T;
    const TResult ours = Priced([&](double* f, char* e) {
      return BS(d.call, kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol, curve, curve, 1, 0, f, e);
    });
    ASSERT_TRUE(ours.ok) << ours.error;
    EXPECT_TRUE(Close(ours.figures[0], Gbs(d.call, d.spot, d.strike, T, r, r, d.vol).value, 1e-12, 1e-2 * d.spot));
  }
}

// Each closed form gives back the volatility of its own value where the value moves with
// it (vega above 1e-6 of the spot per point): an identity, to 1e-8.
TEST_F(RandomVanillaDeals, ImpliedVolatilityOfTheOwnValueIsTheVolatility) {
  int solved = 0;
  for (int i = 0; i < kDeals; ++i) {
    const TDeal d = Draw();
    SCOPED_TRACE(std::to_string(i));
    const TResult price = GbsExport(d);
    ASSERT_TRUE(price.ok) << price.error;
    if (!(price.figures[4] > 1e-6 * d.spot)) continue;
    ++solved;
    const TImplied im = Solve([&](double* a, double* b, char* e) {
      return GBS_IV(d.call, kValueDate, d.Maturity(), Flat(d.spot), d.strike, Flat(price.figures[0]), Flat(d.rate),
                    Flat(d.carry), 1, a, b, e);
    });
    ASSERT_TRUE(im.ok) << im.error;
    EXPECT_TRUE(Close(im.solved, d.vol, 1e-8));
  }
  EXPECT_GT(solved, kDeals / 2);
}

}  // namespace
