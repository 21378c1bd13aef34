// What `quorvane calc` holds per formula cell: workbooks of 10,000 and 100,000 cells of
// one pricing formula each (oBondUS_Price with literal arguments; oIRcap1_Price on a
// curve and a holiday range of the workbook), each calculated and printed by the host in
// a process of its own. The peak resident size of each run is reported, and after the
// runs the memory per cell: the growth of the peak from 10,000 to 100,000 cells over the
// 90,000 cells between.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace {

enum Kind { kBond = 0, kCap = 1 };
const char* const kKindNames[] = {"oBondUS_Price", "oIRcap1_Price"};

// A book of `cells` formula cells in column A of one sheet, each a little different.
std::string Book(Kind kind, int cells) {
  std::string text;
  if (kind == kCap) {
    const int dates[] = {45366, 45550, 45731, 46096, 46461, 47191, 47922};
    const double rates[] = {0.032, 0.0325, 0.033, 0.034, 0.035, 0.0365, 0.0375};
    text += "[Curve]\n";
    for (int k = 0; k < 7; ++k)
      text += "A" + std::to_string(k + 2) + ": " + std::to_string(dates[k]) + "\nB" + std::to_string(k + 2) + ": " +
              std::to_string(rates[k]) + "\n";
    text += "[Holidays]\nA1: 45651\nA2: 45658\nA3: 46381\n";
  }
  text += "[S]\n";
  char line[256];
  for (int i = 0; i < cells; ++i) {
    if (kind == kBond)
      std::snprintf(line, sizeof line, "A%d: =oBondUS_Price(%.7f,45826,45366,0,49018,100,0.045,1)\n", i + 1,
                    0.05 + i * 1e-7);
    else
      std::snprintf(line, sizeof line,
                    "A%d: =oIRcap1_Price(1,45366,45399,47225,10000000,%.8f,3,3,3,1,0.22,2,2,0.0315,Curve!A2:B8,"
                    "Curve!A2:B8,Holidays!A1:A3,1)\n",
                    i + 1, 0.036 + i * 1e-8);
    text += line;
  }
  return text;
}

// The peak resident size in KiB of `quorvane calc book`, its output discarded; -1 when it
// failed.
long PeakKiB(const std::string& book) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
    execl(QV_QUORVANE_EXE, QV_QUORVANE_EXE, "calc", book.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

std::map<std::pair<int, int>, long> g_peaks;  // (kind, cells) -> KiB

void HostCellMemory(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const int cells = static_cast<int>(state.range(1));
  const std::string path = "/tmp/qv_bench_cells_" + std::to_string(getpid()) + ".qvb";
  std::ofstream(path) << Book(kind, cells);
  long peak = 0;
  for (auto _ : state) {
    peak = PeakKiB(path);
    if (peak < 0) {
      state.SkipWithError("quorvane calc failed");
      break;
    }
  }
  std::remove(path.c_str());
  g_peaks[{kind, cells}] = peak;
  state.SetLabel(kKindNames[kind]);
  state.counters["peak_MiB"] = peak / 1024.0;
}
BENCHMARK(HostCellMemory)
    ->ArgsProduct({{kBond, kCap}, {10000, 100000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The build's modules and the shipped holiday lists, whatever settings the user has.
  const std::string settings = "/tmp/qv_bench_cells_" + std::to_string(getpid()) + ".ini";
  std::ofstream(settings) << "[Software\\Quorvane]\nModule Path=" << QV_BIN_DIR
                          << "\nApplication Data Path=" << QV_DATA_DIR << "/\n";
  setenv("QUORVANE_SETTINGS", settings.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(settings.c_str());
  for (int kind : {kBond, kCap}) {
    const long small = g_peaks[{kind, 10000}], large = g_peaks[{kind, 100000}];
    if (small > 0 && large > 0)
      std::printf("%s: %.2f KiB a cell between 10,000 and 100,000 cells (peak %.0f MiB at 100,000)\n",
                  kKindNames[kind], (large - small) / 90000.0, large / 1024.0);
  }
  return 0;
}
