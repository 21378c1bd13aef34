// QuantLib's engines as an independent oracle for the choice and two-asset families:
// choosers, options on options, extendibles, exchange options (Margrabe; American),
// options on the maximum or minimum (Stulz), spreads (Kirk) and two-asset correlation
// options. Times are whole days on Actual/365 so both sides see the same year fraction;
// 1e-10 relative where only the univariate normal enters, 1e-7 where the bivariate does.
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <ql/exercise.hpp>
#include <ql/experimental/exoticoptions/analyticamericanmargrabeengine.hpp>
#include <ql/experimental/exoticoptions/analyticcomplexchooserengine.hpp>
#include <ql/experimental/exoticoptions/analyticcompoundoptionengine.hpp>
#include <ql/experimental/exoticoptions/analyticeuropeanmargrabeengine.hpp>
#include <ql/experimental/exoticoptions/analyticholderextensibleoptionengine.hpp>
#include <ql/experimental/exoticoptions/analyticsimplechooserengine.hpp>
#include <ql/experimental/exoticoptions/analytictwoassetcorrelationengine.hpp>
#include <ql/experimental/exoticoptions/analyticwriterextensibleoptionengine.hpp>
#include <ql/experimental/exoticoptions/complexchooseroption.hpp>
#include <ql/experimental/exoticoptions/compoundoption.hpp>
#include <ql/experimental/exoticoptions/holderextensibleoption.hpp>
#include <ql/experimental/exoticoptions/margrabeoption.hpp>
#include <ql/experimental/exoticoptions/simplechooseroption.hpp>
#include <ql/experimental/exoticoptions/twoassetcorrelationoption.hpp>
#include <ql/experimental/exoticoptions/writerextensibleoption.hpp>
#include <ql/instruments/basketoption.hpp>
#include <ql/pricingengines/basket/kirkengine.hpp>
#include <ql/pricingengines/basket/stulzengine.hpp>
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
using choice_test::NearRelative;
using choice_test::Value;

namespace {

constexpr double kUnivariate = 1e-10, kBivariate = 1e-7;
// QuantLib's compound, complex chooser, holder-extensible and two-asset correlation
// engines use Drezner's 1978 bivariate normal, good to about 1e-6 of the amounts it
// weights: they are met to that, relative to the deal's spot (ours agrees with the
// payoff integrated over the first date to 1e-7 in ChooserTests).
constexpr double kDrezner = 2e-6;

class ChooserQuantLib : public ::testing::Test {
 protected:
  // Today's date, which QuantLib's settings start from: the oracle's dates then hold
  // even where a call reads a copy of the settings that this fixture did not set.
  void SetUp() override { ql::Settings::instance().evaluationDate() = m_today; }

  ql::Date At(int days) const { return m_today + days; }
  static double Years(int days) { return days / 365.0; }

  // A Black-Scholes-Merton process with rate r and carry b (dividend yield r - b).
  ql::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> Process(double S, double r, double b,
                                                              double v) const {
    const ql::DayCounter dc = ql::Actual365Fixed();
    return ql::ext::make_shared<ql::BlackScholesMertonProcess>(
        ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(S)),
        ql::Handle<ql::YieldTermStructure>(ql::ext::make_shared<ql::FlatForward>(m_today, r - b, dc)),
        ql::Handle<ql::YieldTermStructure>(ql::ext::make_shared<ql::FlatForward>(m_today, r, dc)),
        ql::Handle<ql::BlackVolTermStructure>(
            ql::ext::make_shared<ql::BlackConstantVol>(m_today, ql::NullCalendar(), v, dc)));
  }
  ql::ext::shared_ptr<ql::BlackProcess> Futures(double F, double r, double v) const {
    const ql::DayCounter dc = ql::Actual365Fixed();
    return ql::ext::make_shared<ql::BlackProcess>(
        ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(F)),
        ql::Handle<ql::YieldTermStructure>(ql::ext::make_shared<ql::FlatForward>(m_today, r, dc)),
        ql::Handle<ql::BlackVolTermStructure>(
            ql::ext::make_shared<ql::BlackConstantVol>(m_today, ql::NullCalendar(), v, dc)));
  }
  ql::ext::shared_ptr<ql::Exercise> European(int days) const {
    return ql::ext::make_shared<ql::EuropeanExercise>(At(days));
  }
  static ql::ext::shared_ptr<ql::StrikedTypePayoff> Payoff(bool call, double X) {
    return ql::ext::make_shared<ql::PlainVanillaPayoff>(call ? ql::Option::Call : ql::Option::Put, X);
  }

  ql::Date m_today = ql::Date::todaysDate();
};

TEST_F(ChooserQuantLib, ChoosersMatchTheAnalyticEngines) {
  struct TCase {
    double S, Xc, Xp, r, b, v;
    int t, Tc, Tp;
  } cases[] = {{50, 55, 48, 0.10, 0.05, 0.35, 91, 182, 213},
               {100, 100, 100, 0.05, 0.02, 0.25, 120, 365, 365},
               {100, 90, 115, 0.03, -0.01, 0.40, 30, 400, 200}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.S + c.t);
    ql::SimpleChooserOption simple(At(c.t), c.Xc, European(c.Tc));
    simple.setPricingEngine(ql::ext::make_shared<ql::AnalyticSimpleChooserEngine>(Process(c.S, c.r, c.b, c.v)));
    EXPECT_TRUE(NearRelative(Value(&SimpleChooserOption, c.S, c.Xc, c.r, c.b, c.v, Years(c.t), Years(c.Tc)),
                             simple.NPV(), kUnivariate));
    // QuantLib 1.29's complex chooser keeps references to its exercises (they must
    // outlive it) and reads each expiry's time from the choosing date where the
    // formula wants it from today, as its own test of Haug's example does: its
    // expiries are placed that far after the choice. It uses Drezner's bivariate.
    const ql::ext::shared_ptr<ql::Exercise> callExercise = European(c.t + c.Tc);
    const ql::ext::shared_ptr<ql::Exercise> putExercise = European(c.t + c.Tp);
    ql::ComplexChooserOption complex(At(c.t), c.Xc, c.Xp, callExercise, putExercise);
    complex.setPricingEngine(ql::ext::make_shared<ql::AnalyticComplexChooserEngine>(Process(c.S, c.r, c.b, c.v)));
    EXPECT_NEAR(Value(&ComplexChooserOption, c.S, c.Xc, c.Xp, c.r, c.b, c.v, Years(c.t), Years(c.Tc),
                      Years(c.Tp)),
                complex.NPV(), kDrezner * c.S);
  }
}

TEST_F(ChooserQuantLib, OptionsOnOptionsMatchTheCompoundEngine) {
  struct TCase {
    double S, X1, X2, r, b, v;
    int t1, T2;
  } cases[] = {{500, 520, 50, 0.08, 0.05, 0.35, 91, 182},
               {1.2, 1.14, 0.05, 0.01, 0.01, 0.11, 182, 730},
               {120, 122, 10, 0.02, -0.04, 0.22, 36, 255}};
  for (const TCase& c : cases) {
    for (int kind = 0; kind < 4; ++kind) {
      const bool call = kind & 1, callUL = kind & 2;
      SCOPED_TRACE(c.S + kind);
      ql::CompoundOption option(Payoff(call, c.X2), European(c.t1), Payoff(callUL, c.X1), European(c.T2));
      option.setPricingEngine(ql::ext::make_shared<ql::AnalyticCompoundOptionEngine>(Process(c.S, c.r, c.b, c.v)));
      EXPECT_NEAR(Value(&OptionOnOption, call, callUL, c.S, c.X1, c.X2, c.r, c.b, c.v,
                                     Years(c.t1), Years(c.T2)),
                               option.NPV(), kDrezner * c.S);
    }
  }
}

TEST_F(ChooserQuantLib, ExtendiblesMatchTheExtensibleEngines) {
  struct TCase {
    bool call;
    double S, X1, X2, A, r, b, v;
    int t1, T2;
  } cases[] = {{true, 100, 100, 105, 1.0, 0.08, 0.08, 0.25, 182, 274},
               {true, 100, 95, 100, 2.0, 0.05, 0.01, 0.20, 365, 548},
               {false, 100, 105, 100, 1.0, 0.05, 0.03, 0.25, 182, 365},
               {false, 50, 55, 57, 1.5, 0.07, 0.07, 0.30, 274, 456}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.S + c.X1 + c.call);
    const ql::Option::Type type = c.call ? ql::Option::Call : ql::Option::Put;
    // QuantLib 1.29's holder-extensible put is worth less than the vanilla put it
    // contains (6.21 against 8.92 for the third deal): only its calls serve here, the
    // puts are checked against the integral in ChooserTests.
    if (c.call) {
      ql::HolderExtensibleOption holder(type, c.A, At(c.T2), c.X2, Payoff(c.call, c.X1), European(c.t1));
      holder.setPricingEngine(ql::ext::make_shared<ql::AnalyticHolderExtensibleOptionEngine>(
          Process(c.S, c.r, c.b, c.v)));
      EXPECT_NEAR(Value(&HolderExtendibleOption, c.call, c.S, c.X1, c.X2, c.A, c.r, c.b,
                                     c.v, Years(c.t1), Years(c.T2)),
                               holder.NPV(), kDrezner * c.S);
    }
    ql::WriterExtensibleOption writer(
        ql::ext::make_shared<ql::PlainVanillaPayoff>(type, c.X1), European(c.t1),
        ql::ext::make_shared<ql::PlainVanillaPayoff>(type, c.X2), European(c.T2));
    writer.setPricingEngine(ql::ext::make_shared<ql::AnalyticWriterExtensibleOptionEngine>(
        Process(c.S, c.r, c.b, c.v)));
    EXPECT_TRUE(NearRelative(Value(&WriterExtendibleOption, c.call, c.S, c.X1, c.X2, c.r, c.b, c.v,
                                   Years(c.t1), Years(c.T2)),
                             writer.NPV(), kBivariate));
  }
}

TEST_F(ChooserQuantLib, ExchangeOptionsMatchTheMargrabeEngines) {
  struct TCase {
    double S1, S2;
    int Q1, Q2;
    double r, b1, b2, v1, v2, rho;
    int T;
  } cases[] = {{22, 20, 1, 1, 0.10, 0.04, 0.06, 0.20, 0.15, -0.5, 37},
               {22, 20, 1, 1, 0.10, 0.04, 0.06, 0.20, 0.25, 0.5, 37},
               {100, 95, 2, 3, 0.05, 0.01, 0.03, 0.30, 0.20, 0.3, 365},
               {50, 60, 3, 2, 0.03, -0.02, 0.00, 0.25, 0.35, -0.2, 500}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.S1 + c.rho);
    const auto p1 = Process(c.S1, c.r, c.b1, c.v1), p2 = Process(c.S2, c.r, c.b2, c.v2);
    ql::MargrabeOption european(c.Q1, c.Q2, European(c.T));
    european.setPricingEngine(ql::ext::make_shared<ql::AnalyticEuropeanMargrabeEngine>(p1, p2, c.rho));
    EXPECT_TRUE(NearRelative(Value(&EuropeanAssetExchangeCall, c.S1, c.S2, double(c.Q1), double(c.Q2), c.r,
                                   c.b1, c.b2, c.v1, c.v2, Years(c.T), c.rho),
                             european.NPV(), kUnivariate));
    const auto american = ql::ext::make_shared<ql::AmericanExercise>(m_today, At(c.T));
    ql::MargrabeOption early(c.Q1, c.Q2, american);
    early.setPricingEngine(ql::ext::make_shared<ql::AnalyticAmericanMargrabeEngine>(p1, p2, c.rho));
    EXPECT_TRUE(NearRelative(Value(&AmericanAssetExchangeCall, c.S1, c.S2, double(c.Q1), double(c.Q2), c.r,
                                   c.b1, c.b2, c.v1, c.v2, Years(c.T), c.rho),
                             early.NPV(), kUnivariate));
  }
}

// Random American exchange deals (fixed seed) over spot ratios 0.5 to 2, volatilities 5% to
// 80%, lives of a week to ten years, rates -1% to 10% and carries either side of the rate,
// a quarter of them with CarryOne < RiskFree <= CarryTwo (the ratio's rate r - b2 at or
// below 0, which were refused): QuantLib's American Margrabe engine prices them with the
// Bjerksund-Stensland 1993 engine, and so must we, to 1e-10 of the spots; where that
// approximation does not apply both refuse.
TEST_F(ChooserQuantLib, AmericanExchangeIsBjerksundStensland1993OnEveryDeal) {
  std::mt19937_64 random(1993);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int nonPositiveRate = 0, outsideTheDomain = 0;
  for (int i = 0; i < 400; ++i) {
    const double S1 = 100.0 / (0.5 + 1.5 * u(random)), S2 = 100.0;
    const double r = -0.01 + 0.11 * u(random), v1 = 0.05 + 0.75 * u(random), v2 = 0.05 + 0.75 * u(random);
    const double rho = -0.9 + 1.8 * u(random);
    double b1 = r - 0.1 * u(random), b2;
    if (i % 4 == 0) {
      b2 = r + 0.05 * u(random);  // CarryOne < RiskFree <= CarryTwo
      ++nonPositiveRate;
    } else {
      b2 = r - 0.1 * u(random);
    }
    if (i % 7 == 0) b1 = b2 + 0.1 * u(random);  // carry one above carry two: may be European
    const int days = 7 + static_cast<int>(3643 * u(random));
    SCOPED_TRACE(std::to_string(i));
    const auto p1 = Process(S1, r, b1, v1), p2 = Process(S2, r, b2, v2);
    ql::MargrabeOption early(1, 1, ql::ext::make_shared<ql::AmericanExercise>(m_today, At(days)));
    early.setPricingEngine(ql::ext::make_shared<ql::AnalyticAmericanMargrabeEngine>(p1, p2, rho));
    const choice_test::TOutcome o = choice_test::Figures(&AmericanAssetExchangeCall, 1, S1, S2, 1.0, 1.0, r, b1, b2,
                                                         v1, v2, Years(days), rho);
    // Outside the approximation's domain (a ratio carry b T at or below -2 sigma sqrt(T))
    // both refuse: the engine throws, the module says why.
    bool oracleApplies = true;
    double oracle = 0.0;
    try {
      oracle = early.NPV();
    } catch (const std::exception&) {
      oracleApplies = false;
    }
    ASSERT_EQ(o.ok, oracleApplies) << o.error;
    if (!o.ok) {
      EXPECT_EQ(o.error.rfind("Error - Bjerksund and Stensland's approximation does not apply", 0), 0u) << o.error;
      ++outsideTheDomain;
      continue;
    }
    EXPECT_TRUE(NearRelative(o.figures[0], oracle, kUnivariate, S2));
  }
  EXPECT_EQ(nonPositiveRate, 100);
  EXPECT_LT(outsideTheDomain, 10);
}

TEST_F(ChooserQuantLib, TwoAssetOptionsMatchStulzKirkAndTheCorrelationEngine) {
  struct TCase {
    double S1, S2, X, r, b1, b2, v1, v2, rho;
    int T;
  } cases[] = {{100, 105, 98, 0.05, -0.01, -0.04, 0.11, 0.16, 0.63, 182},
               {100, 100, 100, 0.05, 0.05, 0.05, 0.30, 0.30, 0.9, 365},
               {80, 120, 100, 0.03, 0.01, -0.02, 0.25, 0.40, -0.7, 730}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.S1 + c.rho);
    const auto p1 = Process(c.S1, c.r, c.b1, c.v1), p2 = Process(c.S2, c.r, c.b2, c.v2);
    for (int kind = 0; kind < 4; ++kind) {
      const bool call = kind & 1, onMax = kind & 2;
      ql::ext::shared_ptr<ql::BasketPayoff> payoff;
      if (onMax) payoff = ql::ext::make_shared<ql::MaxBasketPayoff>(Payoff(call, c.X));
      else payoff = ql::ext::make_shared<ql::MinBasketPayoff>(Payoff(call, c.X));
      ql::BasketOption basket(payoff, European(c.T));
      basket.setPricingEngine(ql::ext::make_shared<ql::StulzEngine>(p1, p2, c.rho));
      EXPECT_TRUE(NearRelative(Value(&MaxMinOption, call, onMax, c.S1, c.S2, c.X, c.r, c.b1, c.b2, c.v1,
                                     c.v2, Years(c.T), c.rho),
                               basket.NPV(), kBivariate));
    }
    for (bool call : {true, false}) {
      ql::BasketOption spread(ql::ext::make_shared<ql::SpreadBasketPayoff>(Payoff(call, 3.0)), European(c.T));
      spread.setPricingEngine(ql::ext::make_shared<ql::KirkEngine>(Futures(c.S1, c.r, c.v1),
                                                               Futures(c.S2, c.r, c.v2), c.rho));
      EXPECT_TRUE(NearRelative(Value(&FuturesSpreadOption, call, c.S1, c.S2, 3.0, c.r, c.v1, c.v2,
                                     Years(c.T), c.rho),
                               spread.NPV(), kUnivariate));
      ql::TwoAssetCorrelationOption correlation(call ? ql::Option::Call : ql::Option::Put, c.X, c.X * 1.05,
                                                European(c.T));
      correlation.setPricingEngine(ql::ext::make_shared<ql::AnalyticTwoAssetCorrelationEngine>(
          p1, p2, ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(c.rho))));
      EXPECT_NEAR(Value(&TwoAssetCorrelationOption, call, c.S1, c.S2, c.X, c.X * 1.05, c.r,
                                     c.b1, c.b2, c.v1, c.v2, Years(c.T), c.rho),
                               correlation.NPV(), kDrezner * c.S2);
    }
  }
}

}  // namespace
