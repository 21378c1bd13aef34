// The Vanilla Options exports against QuantLib's engines on the same deals, in the same
// run; after the runs each pair's time ratio is printed (QuantLib's time over the module's,
// so above 1 means the module is faster).
//
// Both sides price the same option again and again with the spot moving between two
// values, so QuantLib recalculates every time. The module's side is given its rate objects
// made beforehand, as QuantLib is given its quotes and curves; the module keeps nothing
// between calls, so each call reads them afresh. One more run shows the module's time
// with the three rate objects built on every call, as a front-end builds them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <boost/make_shared.hpp>

#include <ql/exercise.hpp>
#include <ql/instruments/vanillaoption.hpp>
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

#include "TimeReporter.h"
#include "qvmod/VanillaOptionsExports.h"
#include "tovic/Rate.h"
#include "tovic/TamberDate.h"

namespace ql = QuantLib;

namespace {

const double kValueDate = CTamberDate(2024, 3, 15).GetSerial();
const double kMaturity = kValueDate + 273;
const double kStrike = 100.0, kVol = 0.25, kRate = 0.05, kCarry = 0.02;  // annual, as typed
const double kSpots[2] = {98.0, 98.5};

// QuantLib's option on the same deal, with continuous rates ln(1 + r).
struct TQuantLibDeal {
  QuantLib::ext::shared_ptr<ql::SimpleQuote> spot;
  QuantLib::ext::shared_ptr<ql::VanillaOption> option;
};

TQuantLibDeal QuantLibDeal(bool call, bool american,
                           QuantLib::ext::shared_ptr<ql::GeneralizedBlackScholesProcess>* process) {
  const ql::Date today(static_cast<ql::Date::serial_type>(kValueDate));
  ql::Settings::instance().evaluationDate() = today;
  const ql::DayCounter dc = ql::Actual365Fixed();
  TQuantLibDeal d;
  d.spot = QuantLib::ext::make_shared<ql::SimpleQuote>(kSpots[0]);
  const double r = std::log1p(kRate), b = std::log1p(kCarry);
  auto p = QuantLib::ext::make_shared<ql::GeneralizedBlackScholesProcess>(
      ql::Handle<ql::Quote>(d.spot),
      ql::Handle<ql::YieldTermStructure>(QuantLib::ext::make_shared<ql::FlatForward>(today, r - b, dc, ql::Continuous)),
      ql::Handle<ql::YieldTermStructure>(QuantLib::ext::make_shared<ql::FlatForward>(today, r, dc, ql::Continuous)),
      ql::Handle<ql::BlackVolTermStructure>(QuantLib::ext::make_shared<ql::BlackConstantVol>(today, ql::NullCalendar(), kVol, dc)));
  if (process) *process = p;
  const ql::Date maturity = today + static_cast<ql::Integer>(kMaturity - kValueDate);
  QuantLib::ext::shared_ptr<ql::Exercise> exercise;
  if (american)
    exercise = QuantLib::ext::make_shared<ql::AmericanExercise>(today, maturity);
  else
    exercise = QuantLib::ext::make_shared<ql::EuropeanExercise>(maturity);
  d.option = QuantLib::ext::make_shared<ql::VanillaOption>(
      QuantLib::ext::make_shared<ql::PlainVanillaPayoff>(call ? ql::Option::Call : ql::Option::Put, kStrike), exercise);
  return d;
}

typedef boost::shared_ptr<IRate> RatePtr;
using TProcess = QuantLib::ext::shared_ptr<ql::GeneralizedBlackScholesProcess>;

// ---- Black-Scholes with all its figures ----

// The deal's rate objects, made once; the spot alternates between two.
struct TModuleDeal {
  RatePtr spots[2] = {boost::make_shared<CRate>(kSpots[0]), boost::make_shared<CRate>(kSpots[1])};
  RatePtr rate = boost::make_shared<CRate>(kRate);
  RatePtr carry = boost::make_shared<CRate>(kCarry);
};

// Times price(deal, spot, figures, error), one export call, the spot alternating.
template <class Price>
void TimeModule(benchmark::State& state, Price price) {
  const TModuleDeal deal;
  double figures[7];
  char error[qvmod::kModuleErrorTextSize];
  int i = 0;
  for (auto _ : state) {
    if (!price(deal, deal.spots[i++ & 1], figures, error)) {
      state.SkipWithError(error);
      break;
    }
    benchmark::DoNotOptimize(figures);
  }
}

// Times QuantLib's figures(option) with the engine made by engine(process), the spot
// alternating.
template <class Engine, class Figures>
void TimeQuantLib(benchmark::State& state, bool call, bool american, Engine engine, Figures figures) {
  TProcess process;
  TQuantLibDeal d = QuantLibDeal(call, american, &process);
  d.option->setPricingEngine(engine(process));
  int i = 0;
  for (auto _ : state) {
    d.spot->setValue(kSpots[i++ & 1]);
    figures(*d.option);
  }
}

// ---- Black-Scholes with all its figures ----

void Module_BlackScholesAllFigures(benchmark::State& state) {
  TimeModule(state, [](const TModuleDeal& deal, const RatePtr& spot, double* figures, char* error) {
    return BS(true, kValueDate, kMaturity, spot, kStrike, kVol, deal.rate, deal.rate, 1, 0, figures, error);
  });
}
BENCHMARK(Module_BlackScholesAllFigures);

void Module_BlackScholesAllFiguresWithObjectsBuilt(benchmark::State& state) {
  double figures[6];
  char error[qvmod::kModuleErrorTextSize];
  int i = 0;
  for (auto _ : state) {
    const RatePtr spot = boost::make_shared<CRate>(kSpots[i++ & 1]);
    const RatePtr rate = boost::make_shared<CRate>(kRate);
    const RatePtr carry = boost::make_shared<CRate>(kRate);
    if (!BS(true, kValueDate, kMaturity, spot, kStrike, kVol, rate, carry, 1, 0, figures, error)) {
      state.SkipWithError(error);
      break;
    }
    benchmark::DoNotOptimize(figures);
  }
}
BENCHMARK(Module_BlackScholesAllFiguresWithObjectsBuilt);

void QuantLib_AnalyticEuropeanAllFigures(benchmark::State& state) {
  TimeQuantLib(
      state, true, false, [](const TProcess& p) { return QuantLib::ext::make_shared<ql::AnalyticEuropeanEngine>(p); },
      [](ql::VanillaOption& o) {
        double f[6] = {o.NPV(), o.delta(), o.gamma(), o.theta(), o.vega(), o.rho()};
        benchmark::DoNotOptimize(f);
      });
}
BENCHMARK(QuantLib_AnalyticEuropeanAllFigures);

// ---- Barone-Adesi and Whaley, value ----

void Module_BaroneAdesiWhaleyValue(benchmark::State& state) {
  TimeModule(state, [](const TModuleDeal& deal, const RatePtr& spot, double* figures, char* error) {
    return BAW(false, kValueDate, kMaturity, spot, kStrike, kVol, deal.rate, deal.carry, 1, 1, figures, error);
  });
}
BENCHMARK(Module_BaroneAdesiWhaleyValue);

void QuantLib_BaroneAdesiWhaleyValue(benchmark::State& state) {
  TimeQuantLib(
      state, false, true,
      [](const TProcess& p) { return QuantLib::ext::make_shared<ql::BaroneAdesiWhaleyApproximationEngine>(p); },
      [](ql::VanillaOption& o) { benchmark::DoNotOptimize(o.NPV()); });
}
BENCHMARK(QuantLib_BaroneAdesiWhaleyValue);

// BAW with all seven figures (theta, vega, rho and phi are central differences): no peer.
void Module_BaroneAdesiWhaleyAllFigures(benchmark::State& state) {
  TimeModule(state, [](const TModuleDeal& deal, const RatePtr& spot, double* figures, char* error) {
    return BAW(false, kValueDate, kMaturity, spot, kStrike, kVol, deal.rate, deal.carry, 1, 0, figures, error);
  });
}
BENCHMARK(Module_BaroneAdesiWhaleyAllFigures);

// ---- American CRR, 1,000 steps: value, delta, gamma and theta from one lattice ----

constexpr int kSteps = 1000;

void Module_AmericanCrr1000(benchmark::State& state) {
  // Flag 2 (delta) builds the one lattice that gives value, delta, gamma and theta.
  TimeModule(state, [](const TModuleDeal& deal, const RatePtr& spot, double* figures, char* error) {
    return BIN(false, 2, kValueDate, kMaturity, spot, kStrike, kVol, deal.rate, deal.carry, kSteps, 1, 2, figures,
               error);
  });
}
BENCHMARK(Module_AmericanCrr1000)->Unit(benchmark::kMicrosecond);

void QuantLib_BinomialCrr1000(benchmark::State& state) {
  TimeQuantLib(
      state, false, true,
      [](const TProcess& p) {
        return QuantLib::ext::make_shared<ql::BinomialVanillaEngine<ql::CoxRossRubinstein>>(p, kSteps);
      },
      [](ql::VanillaOption& o) {
        double f[4] = {o.NPV(), o.delta(), o.gamma(), o.theta()};
        benchmark::DoNotOptimize(f);
      });
}
BENCHMARK(QuantLib_BinomialCrr1000)->Unit(benchmark::kMicrosecond);

// All six figures: vega and rho take two more lattices each. No peer.
void Module_AmericanCrr1000AllFigures(benchmark::State& state) {
  TimeModule(state, [](const TModuleDeal& deal, const RatePtr& spot, double* figures, char* error) {
    return BIN(false, 2, kValueDate, kMaturity, spot, kStrike, kVol, deal.rate, deal.carry, kSteps, 1, 0, figures,
               error);
  });
}
BENCHMARK(Module_AmericanCrr1000AllFigures)->Unit(benchmark::kMicrosecond);

// The ratios to QuantLib of the benchmarks that ran.
void PrintRatios(const qvbench::CTimeReporter& reporter) {
  const std::pair<const char*, const char*> pairs[] = {
      {"Module_BlackScholesAllFigures", "QuantLib_AnalyticEuropeanAllFigures"},
      {"Module_BlackScholesAllFiguresWithObjectsBuilt", "QuantLib_AnalyticEuropeanAllFigures"},
      {"Module_BaroneAdesiWhaleyValue", "QuantLib_BaroneAdesiWhaleyValue"},
      {"Module_AmericanCrr1000", "QuantLib_BinomialCrr1000"},
  };
  std::printf("\nQuantLib time / module time (above 1: the module is faster)\n");
  for (const auto& p : pairs) {
    const double a = reporter.Seconds(p.first), b = reporter.Seconds(p.second);
    if (a <= 0.0 || b <= 0.0) continue;
    std::printf("  %-46s %8.2f   (%.3g us vs %.3g us)\n", p.first, b / a, a * 1e6, b * 1e6);
  }
}

}  // namespace

int main(int argc, char** argv) { return qvbench::RunBenchmarks(argc, argv, PrintRatios); }
