// Random deals of the exotic families QuantLib prices, each family a few hundred from a
// fixed seed over spot/strike 0.5 to 2, volatilities 5% to 80%, lives of a week to ten
// years and rates of -1% to 10% (carries -5% to 10%): barriers with rebates, double
// barriers (against the images written out here), cash- and asset-or-nothing binaries, floating- and fixed-strike lookbacks,
// continuous geometric Asians, simple choosers, Margrabe and Stulz. Every deal is valid,
// so none may be refused; each value meets QuantLib's engine to 1e-10 relative (1e-7 where
// the bivariate normal enters), or to 1e-10 of the spot for values near 0. Where QuantLib's
// engine leaves its domain (a double barrier's strike outside the band, a rebate at a rate
// below -mu^2 sigma^2 / 2) the reference is a density integrated here, to 1e-8.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <ql/exercise.hpp>
#include <ql/experimental/exoticoptions/analyticeuropeanmargrabeengine.hpp>
#include <ql/experimental/exoticoptions/analyticsimplechooserengine.hpp>
#include <ql/experimental/exoticoptions/margrabeoption.hpp>
#include <ql/experimental/exoticoptions/simplechooseroption.hpp>
#include <ql/instruments/asianoption.hpp>
#include <ql/instruments/barrieroption.hpp>
#include <ql/instruments/basketoption.hpp>
#include <ql/instruments/lookbackoption.hpp>
#include <ql/instruments/payoffs.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/pricingengines/asian/analytic_cont_geom_av_price.hpp>
#include <ql/pricingengines/barrier/analyticbarrierengine.hpp>
#include <ql/pricingengines/basket/stulzengine.hpp>
#include <ql/pricingengines/lookback/analyticcontinuousfixedlookback.hpp>
#include <ql/pricingengines/lookback/analyticcontinuousfloatinglookback.hpp>
#include <ql/pricingengines/vanilla/analyticeuropeanengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "ChooserTestSupport.h"

using namespace exotic_test;
using choice_test::Gbs;
namespace ql = QuantLib;

namespace {

constexpr int kDeals = 300;
constexpr double kUnivariate = 1e-10, kBivariate = 1e-7;

// One random deal's market: a spot of 100, a strike 0.5 to 2 times it, and the rest.
struct TMarket {
  bool call;
  double S, X, r, b, v;
  int days;
};

class RandomDeals : public ::testing::Test {
 protected:
  void SetUp() override { ql::Settings::instance().evaluationDate() = today; }

  TMarket Draw() {
    TMarket m;
    m.call = u(random) < 0.5;
    m.S = 100.0;
    m.X = m.S * std::exp(std::log(0.5) + std::log(4.0) * u(random));
    m.r = -0.01 + 0.11 * u(random);
    m.b = -0.05 + 0.15 * u(random);
    m.v = 0.05 + 0.75 * u(random);
    m.days = 7 + static_cast<int>(3643 * u(random));
    return m;
  }
  double U() { return u(random); }

  ql::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> Process(double S, double r, double b, double v) const {
    const ql::DayCounter dc = ql::Actual365Fixed();
    auto curve = [&](double rate) {
      return ql::Handle<ql::YieldTermStructure>(ql::ext::make_shared<ql::FlatForward>(today, rate, dc));
    };
    return ql::ext::make_shared<ql::BlackScholesMertonProcess>(
        ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(S)), curve(r - b), curve(r),
        ql::Handle<ql::BlackVolTermStructure>(ql::ext::make_shared<ql::BlackConstantVol>(today, ql::NullCalendar(), v, dc)));
  }
  ql::ext::shared_ptr<ql::Exercise> European(int days) const {
    return ql::ext::make_shared<ql::EuropeanExercise>(today + days);
  }
  static ql::Option::Type Side(bool call) { return call ? ql::Option::Call : ql::Option::Put; }
  static double Years(int days) { return days / 365.0; }

  ql::Date today{15, ql::May, 2025};
  std::mt19937_64 random{22};
  std::uniform_real_distribution<double> u{0.0, 1.0};
};

// Simpson's rule for f over [a, b] with n (even) intervals.
template <class F>
double Simpson(const F& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
  return sum * h / 3.0;
}

// The rebate of a single barrier H, written out from the first-passage time of the log
// spot (drift nu = b - sigma^2 / 2) to ln(H / S): paid at the hit by a knock-out,
// K int_0^T e^{-rt} f(t) dt with f the inverse Gaussian density, at expiry by a knock-in
// never hit, K e^{-rT} (1 - P(hit by T)). For rates below -mu^2 sigma^2 / 2, where the
// closed form's exponent is not real (QuantLib's engine gives NaN there).
double RebateByFirstPassage(bool in, double S, double H, double K, double r, double b, double v, double T) {
  const double h = std::log(H / S), a = std::fabs(h), side = h > 0.0 ? 1.0 : -1.0, nu = b - 0.5 * v * v;
  const auto density = [&](double t) {
    if (t <= 0.0) return 0.0;
    return a / (v * std::sqrt(2.0 * M_PI * t * t * t)) * std::exp(-std::pow(a - side * nu * t, 2) / (2.0 * v * v * t));
  };
  if (in) {
    const double hit = Simpson(density, 0.0, T, 20000);
    return K * std::exp(-r * T) * (1.0 - hit);
  }
  return K * Simpson([&](double t) { return std::exp(-r * t) * density(t); }, 0.0, T, 20000);
}

// A double knock-out by the method of images: the log spot's density on (ln L/S, ln U/S)
// with both ends absorbing, driftless images times the drift's Girsanov factor, against
// the payoff, by Simpson's rule split at the strike. Written here for any strike (QuantLib's
// Ikeda-Kunitomo engine assumes L < X < U).
double DoubleKnockOutByImages(bool call, double S, double X, double L, double U, double r, double b, double v,
                              double T) {
  const double lo = std::log(L / S), hi = std::log(U / S), w = hi - lo, nu = b - 0.5 * v * v, s2 = v * v * T;
  const int terms = static_cast<int>(std::ceil((10.0 * std::sqrt(s2) + w) / (2.0 * w))) + 1;
  const auto phi = [&](double y) { return std::exp(-y * y / (2.0 * s2)) / std::sqrt(2.0 * M_PI * s2); };
  const auto integrand = [&](double x) {
    double p0 = 0.0;
    for (int n = -terms; n <= terms; ++n) p0 += phi(x - 2.0 * n * w) - phi(2.0 * hi - x - 2.0 * n * w);
    const double spot = S * std::exp(x);
    return std::max(call ? spot - X : X - spot, 0.0) * std::exp(nu * x / (v * v) - nu * nu * T / (2.0 * v * v)) * p0;
  };
  const double k = std::log(X / S);
  double sum = 0.0;
  if (k > lo && k < hi)
    sum = Simpson(integrand, lo, k, 2000) + Simpson(integrand, k, hi, 2000);
  else
    sum = Simpson(integrand, lo, hi, 4000);
  return std::exp(-r * T) * sum;
}

// The module's value, which must not be refused.
template <class Fn, class... Args>
double Priced(Fn* fn, Args... args) {
  const TOutcome o = Figures(fn, 1, args...);
  EXPECT_TRUE(o.ok) << o.error;
  return o.ok ? o.figures[0] : std::nan("");
}

TEST_F(RandomDeals, StandardBarriersWithRebates) {
  int byFirstPassage = 0;
  for (int i = 0; i < kDeals; ++i) {
    const TMarket m = Draw();
    const bool down = U() < 0.5, in = U() < 0.5;
    // A barrier 1% to 60% away from the spot, on its side; a rebate of up to 10.
    const double H = down ? m.S * (0.99 - 0.59 * U()) : m.S * (1.01 + 0.6 * U());
    const double K = 10.0 * U();
    SCOPED_TRACE(std::to_string(i));
    const auto type = down ? (in ? ql::Barrier::DownIn : ql::Barrier::DownOut) : (in ? ql::Barrier::UpIn : ql::Barrier::UpOut);
    ql::BarrierOption option(type, H, K, ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(m.call), m.X),
                             European(m.days));
    option.setPricingEngine(ql::ext::make_shared<ql::AnalyticBarrierEngine>(Process(m.S, m.r, m.b, m.v)));
    double expected = option.NPV();
    if (!std::isfinite(expected)) {
      ql::BarrierOption noRebate(type, H, 0.0, ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(m.call), m.X),
                                 European(m.days));
      noRebate.setPricingEngine(ql::ext::make_shared<ql::AnalyticBarrierEngine>(Process(m.S, m.r, m.b, m.v)));
      expected = noRebate.NPV() + RebateByFirstPassage(in, m.S, H, K, m.r, m.b, m.v, Years(m.days));
      ++byFirstPassage;
    }
    EXPECT_TRUE(NearRelative(Priced(&StandardBarrierOption, m.call, down, in, true, m.S, m.X, H, K, m.r, m.b, m.v,
                                    Years(m.days)),
                             expected, std::isfinite(option.NPV()) ? kUnivariate : 1e-8, m.S));
  }
  EXPECT_LT(byFirstPassage, kDeals / 10);
}

// Against the images written out above only: QuantLib's Ikeda-Kunitomo engine assumes the
// strike inside the band, and gives 0 for some long, quiet deals inside it too (the fixed
// cases of ExoticQuantLibTests meet it to 1e-10).
TEST_F(RandomDeals, DoubleBarriers) {
  for (int i = 0; i < kDeals; ++i) {
    const TMarket m = Draw();
    const double L = m.S * (0.95 - 0.45 * U()), H = m.S * (1.05 + 0.95 * U());
    SCOPED_TRACE(std::to_string(i));
    const double T = Years(m.days);
    const double out = Priced(&DoubleBarrierOption, m.call, false, m.S, m.X, L, H, m.r, m.b, m.v, T, 0.0, 0.0);
    const double images = DoubleKnockOutByImages(m.call, m.S, m.X, L, H, m.r, m.b, m.v, T);
    EXPECT_TRUE(NearRelative(out, images, 1e-8, m.S)) << m.call << " X " << m.X << " L " << L << " H " << H << " r " << m.r << " b " << m.b << " v " << m.v << " d " << m.days;
    EXPECT_TRUE(NearRelative(Priced(&DoubleBarrierOption, m.call, true, m.S, m.X, L, H, m.r, m.b, m.v, T, 0.0, 0.0),
                             Gbs(m.call, m.S, m.X, T, m.r, m.b, m.v) - images, 1e-8, m.S));
  }
}

TEST_F(RandomDeals, CashAndAssetOrNothingBinaries) {
  for (int i = 0; i < kDeals; ++i) {
    const TMarket m = Draw();
    const double K = 1.0 + 20.0 * U();
    SCOPED_TRACE(std::to_string(i));
    const auto process = Process(m.S, m.r, m.b, m.v);
    ql::VanillaOption cash(ql::ext::make_shared<ql::CashOrNothingPayoff>(Side(m.call), m.X, K), European(m.days));
    cash.setPricingEngine(ql::ext::make_shared<ql::AnalyticEuropeanEngine>(process));
    EXPECT_TRUE(NearRelative(Priced(&CashOrNothingOption, m.call, m.S, m.X, K, m.r, m.b, m.v, Years(m.days)),
                             cash.NPV(), kUnivariate, m.S));
    ql::VanillaOption asset(ql::ext::make_shared<ql::AssetOrNothingPayoff>(Side(m.call), m.X), European(m.days));
    asset.setPricingEngine(ql::ext::make_shared<ql::AnalyticEuropeanEngine>(process));
    EXPECT_TRUE(NearRelative(Priced(&AssetOrNothingOption, m.call, m.S, m.X, m.r, m.b, m.v, Years(m.days)),
                             asset.NPV(), kUnivariate, m.S));
  }
}

TEST_F(RandomDeals, FloatingAndFixedStrikeLookbacks) {
  for (int i = 0; i < kDeals; ++i) {
    const TMarket m = Draw();
    // The extreme observed so far: at or below the spot for a floating call (a minimum),
    // above it for a put (a maximum); the fixed strike's the other way round.
    const double floatingExtreme = m.call ? m.S * (1.0 - 0.3 * U()) : m.S * (1.0 + 0.3 * U());
    const double fixedExtreme = m.call ? m.S * (1.0 + 0.3 * U()) : m.S * (1.0 - 0.3 * U());
    SCOPED_TRACE(std::to_string(i));
    const auto process = Process(m.S, m.r, m.b, m.v);
    ql::ContinuousFloatingLookbackOption floating(floatingExtreme,
                                                  ql::ext::make_shared<ql::FloatingTypePayoff>(Side(m.call)),
                                                  European(m.days));
    floating.setPricingEngine(ql::ext::make_shared<ql::AnalyticContinuousFloatingLookbackEngine>(process));
    EXPECT_TRUE(NearRelative(Priced(&FloatingStrikeLookbackOption, m.call, m.S, floatingExtreme, m.r, m.b, m.v,
                                    Years(m.days)),
                             floating.NPV(), 1e-9, m.S));
    ql::ContinuousFixedLookbackOption fixed(fixedExtreme, ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(m.call), m.X),
                                            European(m.days));
    fixed.setPricingEngine(ql::ext::make_shared<ql::AnalyticContinuousFixedLookbackEngine>(process));
    EXPECT_TRUE(NearRelative(Priced(&FixedStrikeLookbackOption, m.call, m.S, m.X, fixedExtreme, m.r, m.b, m.v,
                                    Years(m.days)),
                             fixed.NPV(), 1e-9, m.S));
  }
}

TEST_F(RandomDeals, ContinuousGeometricAsiansAndSimpleChoosers) {
  for (int i = 0; i < kDeals; ++i) {
    const TMarket m = Draw();
    const int choice = 1 + static_cast<int>((m.days - 1) * U());
    SCOPED_TRACE(std::to_string(i));
    const auto process = Process(m.S, m.r, m.b, m.v);
    ql::ContinuousAveragingAsianOption asian(ql::Average::Geometric,
                                             ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(m.call), m.X),
                                             European(m.days));
    asian.setPricingEngine(ql::ext::make_shared<ql::AnalyticContinuousGeometricAveragePriceAsianEngine>(process));
    EXPECT_TRUE(NearRelative(Priced(&ContinuousGeometricAvgSpot, m.call, m.S, 0.0, m.X, Years(m.days), Years(m.days),
                                    m.r, m.b, m.v),
                             asian.NPV(), kUnivariate, m.S));
    ql::SimpleChooserOption chooser(today + choice, m.X, European(m.days));
    chooser.setPricingEngine(ql::ext::make_shared<ql::AnalyticSimpleChooserEngine>(process));
    EXPECT_TRUE(NearRelative(Priced(&SimpleChooserOption, m.S, m.X, m.r, m.b, m.v, Years(choice), Years(m.days)),
                             chooser.NPV(), kUnivariate, m.S));
  }
}

TEST_F(RandomDeals, TwoAssetMargrabeAndStulz) {
  for (int i = 0; i < kDeals; ++i) {
    const TMarket m = Draw();
    const double S2 = m.S * std::exp(std::log(0.5) + std::log(4.0) * U());
    const double b2 = -0.05 + 0.15 * U(), v2 = 0.05 + 0.75 * U(), rho = -0.95 + 1.9 * U();
    const bool onMax = U() < 0.5;
    SCOPED_TRACE(std::to_string(i));
    const auto p1 = Process(m.S, m.r, m.b, m.v), p2 = Process(S2, m.r, b2, v2);
    ql::MargrabeOption exchange(1, 1, European(m.days));
    exchange.setPricingEngine(ql::ext::make_shared<ql::AnalyticEuropeanMargrabeEngine>(p1, p2, rho));
    EXPECT_TRUE(NearRelative(Priced(&EuropeanAssetExchangeCall, m.S, S2, 1.0, 1.0, m.r, m.b, b2, m.v, v2,
                                    Years(m.days), rho),
                             exchange.NPV(), kUnivariate, m.S));
    ql::ext::shared_ptr<ql::BasketPayoff> payoff;
    if (onMax)
      payoff = ql::ext::make_shared<ql::MaxBasketPayoff>(ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(m.call), m.X));
    else
      payoff = ql::ext::make_shared<ql::MinBasketPayoff>(ql::ext::make_shared<ql::PlainVanillaPayoff>(Side(m.call), m.X));
    ql::BasketOption basket(payoff, European(m.days));
    basket.setPricingEngine(ql::ext::make_shared<ql::StulzEngine>(p1, p2, rho));
    EXPECT_TRUE(NearRelative(Priced(&MaxMinOption, m.call, onMax, m.S, S2, m.X, m.r, m.b, b2, m.v, v2, Years(m.days),
                                    rho),
                             basket.NPV(), kBivariate, m.S));
  }
}

}  // namespace
