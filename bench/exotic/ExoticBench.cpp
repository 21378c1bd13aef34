// Options per second for the closed-form barrier (value alone, and value with its six
// sensitivities) against QuantLib's analytic barrier engine (value alone, and the same
// sensitivities by bumping its quotes: the engine gives none), and paths per second
// for the Monte Carlo average-rate Asian against QuantLib's, both with a control
// variate; and look-barriers per second by the path they take. After the run the ratios
// of ours to QuantLib's speed are printed.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <ql/exercise.hpp>
#include <ql/instruments/asianoption.hpp>
#include <ql/instruments/barrieroption.hpp>
#include <ql/pricingengines/asian/mc_discr_arith_av_price.hpp>
#include <ql/pricingengines/barrier/analyticbarrierengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "TimeReporter.h"
#include "qvmod/ExoticOptionsExports.h"

namespace ql = QuantLib;

namespace {

// The deal: a down-and-out call with a rebate, half a year, and a year's Asian with 12
// monthly fixings.
constexpr double kSpot = 100, kStrike = 100, kBarrier = 92, kRebate = 2, kRate = 0.05,
                 kCarry = 0.02, kVol = 0.25;
constexpr int kDays = 182;
constexpr int kPaths = 100000;

struct TMarket {
  ql::Date today{15, ql::May, 2025};
  ql::ext::shared_ptr<ql::SimpleQuote> spot = ql::ext::make_shared<ql::SimpleQuote>(kSpot);
  ql::ext::shared_ptr<ql::SimpleQuote> rate = ql::ext::make_shared<ql::SimpleQuote>(kRate);
  ql::ext::shared_ptr<ql::SimpleQuote> dividend =
      ql::ext::make_shared<ql::SimpleQuote>(kRate - kCarry);
  ql::ext::shared_ptr<ql::SimpleQuote> vol = ql::ext::make_shared<ql::SimpleQuote>(kVol);
  ql::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> process;
  TMarket() {
    ql::Settings::instance().evaluationDate() = today;
    const ql::DayCounter dc = ql::Actual365Fixed();
    auto curve = [&](const ql::ext::shared_ptr<ql::SimpleQuote>& q) {
      return ql::Handle<ql::YieldTermStructure>(ql::ext::make_shared<ql::FlatForward>(
          today, ql::Handle<ql::Quote>(q), dc));
    };
    process = ql::ext::make_shared<ql::BlackScholesMertonProcess>(
        ql::Handle<ql::Quote>(spot), curve(dividend), curve(rate),
        ql::Handle<ql::BlackVolTermStructure>(ql::ext::make_shared<ql::BlackConstantVol>(
            today, ql::NullCalendar(), ql::Handle<ql::Quote>(vol), dc)));
  }
};

TMarket& Market() {
  static TMarket market;
  return market;
}

// The standard barrier by the module's export: output flag 1 the value alone, 0 the value
// with its sensitivities.
void BM_Barrier(benchmark::State& state, int32_t outputFlag) {
  std::vector<double> figures;
  char error[qvmod::kModuleErrorTextSize];
  double spot = kSpot;
  for (auto _ : state) {
    spot = spot == kSpot ? kSpot + 1e-9 : kSpot;  // a new deal each time
    StandardBarrierOption(true, true, false, true, spot, kStrike, kBarrier, kRebate, kRate, kCarry,
                          kVol, kDays / 365.0, &figures, error, outputFlag);
    benchmark::DoNotOptimize(figures.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Barrier, value, 1)->Name("BM_Barrier_Value");
BENCHMARK_CAPTURE(BM_Barrier, greeks, 0)->Name("BM_Barrier_ValueAndGreeks");

// The look-barrier with its sensitivities (an up-and-out call watched for 90 of 330 days),
// by the path it takes: the closed form (volatility 0.25), the integral at zero carry, and
// the closed form across zero carry where the lookback reaches far (volatility 100). QuantLib
// has no look-barrier engine to time beside it.
void BM_LookBarrier_ValueAndGreeks(benchmark::State& state) {
  static constexpr std::pair<double, double> kCases[] = {{0.25, 0.03}, {0.25, 0.0}, {100.0, 0.03}};
  const auto [vol, carry] = kCases[state.range(0)];
  std::vector<double> figures;
  char error[qvmod::kModuleErrorTextSize];
  double spot = 101;
  for (auto _ : state) {
    spot = spot == 101 ? 101 + 1e-9 : 101;
    LookBarrierOption(false, false, spot, 102, 120, 0.05, carry, vol, 90 / 365.0, 330 / 365.0, &figures, error, 0);
    benchmark::DoNotOptimize(figures.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookBarrier_ValueAndGreeks)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

ql::BarrierOption& QuantLibBarrier() {
  static ql::BarrierOption option = [] {
    TMarket& m = Market();
    ql::BarrierOption o(ql::Barrier::DownOut, kBarrier, kRebate,
                        ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Call, kStrike),
                        ql::ext::make_shared<ql::EuropeanExercise>(m.today + kDays));
    o.setPricingEngine(ql::ext::make_shared<ql::AnalyticBarrierEngine>(m.process));
    return o;
  }();
  return option;
}

void BM_QuantLibBarrier_Value(benchmark::State& state) {
  ql::BarrierOption& option = QuantLibBarrier();
  TMarket& m = Market();
  for (auto _ : state) {
    m.spot->setValue(m.spot->value() == kSpot ? kSpot + 1e-9 : kSpot);  // forces a recalculation
    benchmark::DoNotOptimize(option.NPV());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuantLibBarrier_Value);

// The same six sensitivities by central bumps of QuantLib's quotes (theta by moving the
// evaluation date a day forward), as a user of its barrier engine would take them.
void BM_QuantLibBarrier_ValueAndGreeks(benchmark::State& state) {
  ql::BarrierOption& option = QuantLibBarrier();
  TMarket& m = Market();
  auto bumped = [&](const ql::ext::shared_ptr<ql::SimpleQuote>& q, double h) {
    const double x = q->value();
    q->setValue(x + h);
    const double up = option.NPV();
    q->setValue(x - h);
    const double down = option.NPV();
    q->setValue(x);
    return (up - down) / (2 * h);
  };
  for (auto _ : state) {
    m.spot->setValue(m.spot->value() == kSpot ? kSpot + 1e-9 : kSpot);
    double figures[7];
    figures[0] = option.NPV();
    const double h = 1e-4 * kSpot;
    m.spot->setValue(kSpot + h);
    const double up = option.NPV();
    m.spot->setValue(kSpot - h);
    const double down = option.NPV();
    m.spot->setValue(kSpot);
    figures[1] = (up - down) / (2 * h);
    figures[2] = (up - 2 * figures[0] + down) / (h * h);
    ql::Settings::instance().evaluationDate() = m.today + 1;
    const double later = option.NPV();
    ql::Settings::instance().evaluationDate() = m.today;
    figures[3] = (later - figures[0]) * 365.0;
    figures[4] = bumped(m.vol, 1e-4);
    figures[5] = bumped(m.rate, 1e-4);
    figures[6] = -bumped(m.dividend, 1e-4);
    benchmark::DoNotOptimize(figures);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuantLibBarrier_ValueAndGreeks);

std::vector<double> AsianFixings() {
  std::vector<double> dates;
  for (int i = 1; i <= 12; ++i) dates.push_back(45800.0 + 30.0 * i);
  return dates;
}

void BM_MonteCarloAsian_100kPaths(benchmark::State& state) {
  const std::vector<double> fixings = AsianFixings();
  std::vector<double> figures;
  char error[qvmod::kModuleErrorTextSize];
  for (auto _ : state) {
    ArithmeticAverageRateMC(true, 45800.0, 45800.0, 45800.0 + 360, kSpot, 0.0, kStrike, kRate, kCarry,
                            kVol, kPaths, &fixings, &figures, error, 0);
    benchmark::DoNotOptimize(figures.data());
  }
  state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_MonteCarloAsian_100kPaths)->Unit(benchmark::kMillisecond);

void BM_QuantLibMonteCarloAsian_100kPaths(benchmark::State& state) {
  TMarket& m = Market();
  std::vector<ql::Date> fixings;
  for (int i = 1; i <= 12; ++i) fixings.push_back(m.today + 30 * i);
  ql::DiscreteAveragingAsianOption option(
      ql::Average::Arithmetic, 0.0, 0, fixings,
      ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Call, kStrike),
      ql::ext::make_shared<ql::EuropeanExercise>(m.today + 360));
  option.setPricingEngine(ql::MakeMCDiscreteArithmeticAPEngine<ql::PseudoRandom>(m.process)
                              .withSamples(kPaths)
                              .withControlVariate(true)
                              .withSeed(42));
  for (auto _ : state) {
    m.spot->setValue(m.spot->value() == kSpot ? kSpot + 1e-9 : kSpot);
    benchmark::DoNotOptimize(option.NPV());
  }
  state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_QuantLibMonteCarloAsian_100kPaths)->Unit(benchmark::kMillisecond);

// The ratios to QuantLib of the benchmarks that ran.
void PrintRatios(const qvbench::CTimeReporter& reporter) {
  const std::pair<const char*, const char*> pairs[] = {
      {"BM_Barrier_Value", "BM_QuantLibBarrier_Value"},
      {"BM_Barrier_ValueAndGreeks", "BM_QuantLibBarrier_ValueAndGreeks"},
      {"BM_MonteCarloAsian_100kPaths", "BM_QuantLibMonteCarloAsian_100kPaths"},
  };
  for (const auto& [ours, theirs] : pairs) {
    const double a = reporter.ItemsPerSecond(ours), b = reporter.ItemsPerSecond(theirs);
    if (a > 0.0 && b > 0.0)
      std::printf("%s / %s: %.2f times QuantLib's speed (%.4g vs %.4g a second)\n", ours, theirs, a / b, a, b);
  }
}

}  // namespace

int main(int argc, char** argv) { return qvbench::RunBenchmarks(argc, argv, PrintRatios); }
