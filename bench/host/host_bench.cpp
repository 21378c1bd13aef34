// The host's cost per call and per workbook, against the toy add-in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "qv/host/Host.h"

namespace {

// 100 x 100 scalar formulas: the first row and column count up, every other cell adds its
// left and upper neighbours, so the order of calculation matters.
std::string GeneratedBook() {
  std::string text = "[Grid]\n";
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 100; ++c) {
      std::string cell = qvhost::CellName(r, c);
      if (r == 0 && c == 0) text += cell + ": =toyAdd(1, 0)\n";
      else if (r == 0) text += cell + ": =toyAdd(" + qvhost::CellName(0, c - 1) + ", 1)\n";
      else if (c == 0) text += cell + ": =toyAdd(" + qvhost::CellName(r - 1, 0) + ", 1)\n";
      else text += cell + ": =toyAdd(" + qvhost::CellName(r, c - 1) + ", " + qvhost::CellName(r - 1, c) + ")\n";
    }
  return text;
}

// The toy add-in loaded into the host; false (the benchmark skipped) when it does not load.
bool LoadToy(qvhost::Host& host, benchmark::State& state) {
  std::string error;
  if (host.LoadAddIn(QV_TOY_ADDIN, &error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

void BM_ScalarCall(benchmark::State& state) {
  qvhost::Host host;
  if (!LoadToy(host, state)) return;
  qvhost::Formula f = qvhost::ParseFormula("toyAdd(1.5, 2)");
  for (auto _ : state) benchmark::DoNotOptimize(host.Evaluate(f));
}
BENCHMARK(BM_ScalarCall);

void BM_CalcGeneratedBookInProcess(benchmark::State& state) {
  qvhost::Host host;
  if (!LoadToy(host, state)) return;
  const std::string text = GeneratedBook();
  for (auto _ : state) {
    qvhost::Workbook book = qvhost::ParseWorkbook(text, "grid.qvb");
    host.Calculate(book);
    benchmark::DoNotOptimize(qvhost::FormatTable(host.SheetTable(book, 0), true));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CalcGeneratedBookInProcess)->Unit(benchmark::kMillisecond);

// 200 formulas each reading a whole column (1,048,576 cells, two of them filled) as the
// add-in's coercion of a range: the host lays out the column's values and the add-in
// copies them, 32 MB each way, every formula.
void BM_WholeColumnReads(benchmark::State& state) {
  qvhost::Host host;
  if (!LoadToy(host, state)) return;
  std::string text = "[D]\nB1: 1\nB2: 2\n[Out]\n";
  for (int i = 0; i < 200; ++i) text += "A" + std::to_string(i + 1) + ": =toySum(D!B1:B1048576)\n";
  for (auto _ : state) {
    qvhost::Workbook book = qvhost::ParseWorkbook(text, "columns.qvb");
    host.Calculate(book);
    benchmark::DoNotOptimize(book.formulas.back().result.num);
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_WholeColumnReads)->Unit(benchmark::kMillisecond);

void BM_QuorvaneCalcProcess(benchmark::State& state) {
  std::string path = "/tmp/qv_bench_grid_" + std::to_string(getpid()) + ".qvb";
  std::ofstream(path) << GeneratedBook();
  std::string cmd = std::string("'") + QV_QUORVANE_EXE + "' --addin '" + QV_TOY_ADDIN + "' calc '" + path + "' >/dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("quorvane calc failed");
      break;
    }
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_QuorvaneCalcProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
