// oSWPir1_Price of a 10-year semi-annual swap on a 40-point zero curve, called as a
// spreadsheet calls it: the host recalculates a workbook whose one formula reads its
// dates and curve from cells, so each call converts its arguments, builds its curve and
// rate objects and prices through Belmund. Output 1 prices the swap once (two legs);
// output 0 three times (base, one basis point up and down). Reported as calls a second.
//
// QuantLib's discounting swap engine prices the same swap (same curve, conventions and
// schedule rules) in the same run, building curve, index, schedules and swap on every
// call as the add-in does, and repricing on curves moved one basis point for output 0;
// the ratio of the two is printed at the end. (QuantLib discounts to the value date, the
// add-in to the settlement date two days later: the values differ by those two days.)
//
// A 30-year swap of the custom leg functions with its risk figures, likewise: the floating
// leg (oSWPir3_Price_FL, its reset frequency and offset, day counts per use) and the fixed
// leg (oSWPir3_Price_FX), each with output 0, so Belmund prices each leg on the curve and
// one basis point up and down; beside it QuantLib's VanillaSwap on the same terms with its
// DiscountingSwapEngine, valued and revalued on the curve bumped each way.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "TimeReporter.h"
#include "qv/host/Host.h"

#if defined(QV_HAVE_QUANTLIB)
#include <ql/currencies/europe.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/instruments/vanillaswap.hpp>
#include <ql/pricingengines/swap/discountingswapengine.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/zerocurve.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/schedule.hpp>
#endif

namespace {

// 13 March 2024; the swap runs from 15 March 2024 to 15 March 2034.
constexpr int kValueDate = 45364, kEffective = 45366, kMaturity = 49018;
constexpr int kCurvePoints = 40, kCurveStep = 96;  // days between points: to about 10.5 years

double CurveRate(int point) { return 0.030 + 0.0004 * point; }

std::string Book(int output)
{
  std::string book = "[S]\nA1: " + std::to_string(kValueDate) + "\nA2: " + std::to_string(kEffective) +
                     "\nA3: " + std::to_string(kEffective) + "\nA4: " + std::to_string(kMaturity) + "\n";
  for (int i = 0; i < kCurvePoints; ++i)
    book += "C" + std::to_string(i + 1) + ": " + std::to_string(kValueDate + i * kCurveStep) + "\nD" +
            std::to_string(i + 1) + ": " + std::to_string(CurveRate(i)) + "\n";
  // Pay 4% fixed semi-annual Act/365F, receive 6-month floating Act/360, modified
  // following, principal repaid, schedule forward from the effective date.
  const std::string formula = "oSWPir1_Price(1,A1:A4,0.04,2,3,4,0.03,0,2,3,3,1000000,2,1,1,C1:D40,," +
                              std::to_string(output) + ")";
  book += output == 0 ? "F1:F6: {=" + formula + "}\n" : "F1: =" + formula + "\n";
  return book;
}

// 30 years from 15 March 2024 to 15 March 2054, on a curve of 40 points 290 days apart (to
// about 31.8 years).
constexpr int kLongMaturity = 56323, kLongCurveStep = 290;

std::string CustomSwapBook()
{
  std::string book = "[S]\nA1: " + std::to_string(kValueDate) + "\nA2: " + std::to_string(kEffective) + "\nA3: " +
                     std::to_string(kEffective) + "\nA4: " + std::to_string(kLongMaturity) + "\n";
  for (int i = 0; i < kCurvePoints; ++i)
    book += "C" + std::to_string(i + 1) + ": " + std::to_string(kValueDate + i * kLongCurveStep) + "\nD" +
            std::to_string(i + 1) + ": " + std::to_string(CurveRate(i)) + "\n";
  // Receive 6-month floating Act/360 reset on each period's start (offset 0), pay 4% fixed
  // annual 30/360, modified following, principal repaid, forward from the effective date.
  book += "F1:F4: {=oSWPir3_Price_FL(A1,A2,A3:A4,0.03,0,1000000,2,2,2,3,3,0,1,1,C1:D40,,0)}\n";
  book += "G1:G7: {=oSWPir3_Price_FX(A1,A2,A3,,,A4,0.04,1000000,2,1,3,1,1,1,C1:D40,,0)}\n";
  return book;
}

// Points the add-in at the build's modules through a settings file of its own.
void UseBuildModules()
{
  static const std::string path = "/tmp/qv_bench_swap_" + std::to_string(getpid()) + ".ini";
  std::ofstream(path) << "[Software\\Quorvane]\nModule Path=" << QV_BIN_DIR << "\n";
  setenv("QUORVANE_SETTINGS", path.c_str(), 1);
}

// One host for the whole run: the add-in is loaded and opened once, as a spreadsheet
// keeps it, whatever number of times the benchmark library calls each benchmark.
qvhost::Host* OpenHost(std::string& error)
{
  static qvhost::Host* host = nullptr;
  static std::string failure;
  if (!host && failure.empty()) {
    UseBuildModules();
    host = new qvhost::Host;  // left to the process's end: closing it would unload the modules mid-run
    if (!host->LoadAddIn(QV_ADDIN_FILE, &failure)) {
      delete host;
      host = nullptr;
      if (failure.empty()) failure = "the add-in did not load";
    }
  }
  error = failure;
  return host;
}

void HostSwapPrice(benchmark::State& state)
{
  const int output = static_cast<int>(state.range(0));
  std::string error;
  qvhost::Host* host = OpenHost(error);
  if (!host) {
    state.SkipWithError(error.c_str());
    return;
  }
  qvhost::Workbook book = qvhost::ParseWorkbook(Book(output), "swap.qvb");
  host->Calculate(book);
  const std::string shown = host->SheetTable(book, 0).at(0).at(5);
  if (shown.empty() || shown.find("Error") != std::string::npos || shown[0] == '#') {
    state.SkipWithError(("oSWPir1_Price answered " + shown).c_str());
    return;
  }
  for (auto _ : state) {
    host->Calculate(book);
    benchmark::DoNotOptimize(book.formulas[0].result);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("swap value " + shown);
}
BENCHMARK(HostSwapPrice)->Arg(1)->Arg(0)->ArgName("output");

// Both legs with their risk figures: one recalculation is one swap with its figures.
void HostCustomSwapRisk(benchmark::State& state)
{
  std::string error;
  qvhost::Host* host = OpenHost(error);
  if (!host) {
    state.SkipWithError(error.c_str());
    return;
  }
  qvhost::Workbook book = qvhost::ParseWorkbook(CustomSwapBook(), "swap.qvb");
  host->Calculate(book);
  const auto table = host->SheetTable(book, 0);
  const std::string floating = table.at(0).at(5), fixed = table.at(0).at(6), change = table.at(3).at(5);
  for (const std::string& shown : {floating, fixed, change})
    if (shown.empty() || shown.find("Error") != std::string::npos || shown[0] == '#') {
      state.SkipWithError(("oSWPir3_Price_ answered " + shown).c_str());
      return;
    }
  for (auto _ : state) {
    host->Calculate(book);
    benchmark::DoNotOptimize(book.formulas[0].result);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("swap value " + std::to_string(std::stod(floating) - std::stod(fixed)));
}
BENCHMARK(HostCustomSwapRisk);

#if defined(QV_HAVE_QUANTLIB)
namespace ql = QuantLib;

ql::Date QlDate(int serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

ql::ext::shared_ptr<ql::YieldTermStructure> QlCurve(double shift, int step = kCurveStep)
{
  std::vector<ql::Date> dates;
  std::vector<ql::Rate> rates;
  for (int i = 0; i < kCurvePoints; ++i) {
    dates.push_back(QlDate(kValueDate + i * step));
    rates.push_back(CurveRate(i) + shift);
  }
  return ql::ext::make_shared<ql::InterpolatedZeroCurve<ql::Linear>>(dates, rates, ql::Actual365Fixed(),
                                                                      ql::Linear(), ql::Compounded, ql::Annual);
}

void QuantLibSwapPrice(benchmark::State& state)
{
  const bool risk = state.range(0) == 0;
  ql::Settings::instance().evaluationDate() = QlDate(kValueDate);
  const ql::Calendar calendar = ql::NullCalendar();  // no holidays, as the add-in's empty list
  double npv = 0.0;
  for (auto _ : state) {
    ql::RelinkableHandle<ql::YieldTermStructure> curve(QlCurve(0.0));
    const auto index = ql::ext::make_shared<ql::IborIndex>("6M", ql::Period(6, ql::Months), 0, ql::EURCurrency(),
                                                           calendar, ql::ModifiedFollowing, false, ql::Actual360(),
                                                           curve);
    const ql::Schedule schedule(QlDate(kEffective), QlDate(kMaturity), ql::Period(6, ql::Months), calendar,
                                ql::ModifiedFollowing, ql::ModifiedFollowing, ql::DateGeneration::Forward, false);
    ql::VanillaSwap swap(ql::VanillaSwap::Payer, 1000000.0, schedule, 0.04, ql::Actual365Fixed(), schedule, index,
                         0.0, ql::Actual360());
    swap.setPricingEngine(ql::ext::make_shared<ql::DiscountingSwapEngine>(curve));
    npv = swap.NPV();
    if (risk) {
      curve.linkTo(QlCurve(0.0001));
      benchmark::DoNotOptimize(swap.NPV());
      curve.linkTo(QlCurve(-0.0001));
      benchmark::DoNotOptimize(swap.NPV());
    }
    benchmark::DoNotOptimize(npv);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("swap value " + std::to_string(npv));
}
BENCHMARK(QuantLibSwapPrice)->Arg(1)->Arg(0)->ArgName("output");

// The 30-year swap: curve, index, both schedules and the swap built on every call, valued,
// then revalued on the curve one basis point up and down.
void QuantLibCustomSwapRisk(benchmark::State& state)
{
  ql::Settings::instance().evaluationDate() = QlDate(kValueDate);
  const ql::Calendar calendar = ql::NullCalendar();
  double npv = 0.0;
  for (auto _ : state) {
    ql::RelinkableHandle<ql::YieldTermStructure> curve(QlCurve(0.0, kLongCurveStep));
    const auto index = ql::ext::make_shared<ql::IborIndex>("6M", ql::Period(6, ql::Months), 0, ql::EURCurrency(),
                                                           calendar, ql::ModifiedFollowing, false, ql::Actual360(),
                                                           curve);
    const ql::Schedule fixedDates(QlDate(kEffective), QlDate(kLongMaturity), ql::Period(1, ql::Years), calendar,
                                  ql::ModifiedFollowing, ql::ModifiedFollowing, ql::DateGeneration::Forward, false);
    const ql::Schedule floatingDates(QlDate(kEffective), QlDate(kLongMaturity), ql::Period(6, ql::Months), calendar,
                                     ql::ModifiedFollowing, ql::ModifiedFollowing, ql::DateGeneration::Forward, false);
    ql::VanillaSwap swap(ql::VanillaSwap::Payer, 1000000.0, fixedDates, 0.04, ql::Thirty360(ql::Thirty360::USA),
                         floatingDates, index, 0.0, ql::Actual360());
    swap.setPricingEngine(ql::ext::make_shared<ql::DiscountingSwapEngine>(curve));
    npv = swap.NPV();
    curve.linkTo(QlCurve(0.0001, kLongCurveStep));
    benchmark::DoNotOptimize(swap.NPV());
    curve.linkTo(QlCurve(-0.0001, kLongCurveStep));
    benchmark::DoNotOptimize(swap.NPV());
    benchmark::DoNotOptimize(npv);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("swap value " + std::to_string(npv));
}
BENCHMARK(QuantLibCustomSwapRisk);
#endif

}  // namespace

int main(int argc, char** argv)
{
  return qvbench::RunBenchmarks(argc, argv, [](const qvbench::CTimeReporter& reporter) {
    const auto ratio = [&](const std::string& ours, const std::string& theirs, const std::string& what) {
      const double host = reporter.ItemsPerSecond(ours);
      const double peer = reporter.ItemsPerSecond(theirs);
      if (host > 0.0 && peer > 0.0)
        std::printf("%s through the host %.0f calls/s, QuantLib %.0f calls/s, ratio %.2f\n", what.c_str(), host, peer,
                    host / peer);
    };
    for (const char* output : {"1", "0"})
      ratio(std::string("HostSwapPrice/output:") + output, std::string("QuantLibSwapPrice/output:") + output,
            std::string("output ") + output + ": oSWPir1_Price");
    ratio("HostCustomSwapRisk", "QuantLibCustomSwapRisk", "30-year oSWPir3_Price_FL and _FX with risk figures");
  });
}
