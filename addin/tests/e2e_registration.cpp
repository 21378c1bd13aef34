// What the host shows of every registered function and command, byte for byte against the
// texts kept in registration/: `quorvane functions` and `quorvane describe NAME` of every
// row, with the two switches off and on, one text for each setting. Each set of modules
// (the test modules of every title; the real ones) must show the same text: the test
// modules stand in for the real ones in the other tests. A change to a type letter, an
// argument's name or help, a category, a topic or a module need shows up here as a
// changed line.
//
// After a deliberate change (a new function, a mended text), rewrite the texts with
//   QV_REWRITE_REGISTRATION=1 build/bin/quorvane_addin_tests --gtest_filter='*Registration*'
// and read the diff before committing it: the real modules write them, the test modules
// are compared with what was written. In CI (the environment variable CI set, as
// scripts/setup test sets it) the variable fails the test instead: a run that rewrote
// its own reference would pass whatever it showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "FunctionRows.h"
#include "HostSession.h"

namespace {

struct TScenario {
  const char* name;
  const char* file;     // under registration/
  const char* modules;  // "all": the test modules; "": the real modules of the build
  bool switches;        // "Quorvane Functions=debug" and "QDRX Functions=enabled"
};

void PrintTo(const TScenario& s, std::ostream* os) { *os << s.name; }

// The real modules first: they write a text when asked to, the test modules are then
// compared with it.
const TScenario kScenarios[] = {
    {"real_modules", "switches_off.txt", "", false},
    {"test_modules", "switches_off.txt", "all", false},
    {"real_modules_switches", "switches_on.txt", "", true},
    {"test_modules_switches", "switches_on.txt", "all", true},
};

bool InCI() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Every row's worksheet name, sorted, so the texts do not depend on the link order.
std::vector<std::string> RowNames() {
  std::vector<std::string> names;
  for (const quorvane::TFunctionRow* row : quorvane::RegisteredRows()) names.emplace_back(row->record.worksheetName);
  std::sort(names.begin(), names.end());
  return names;
}

class Registration : public qvtest::HostSession, public ::testing::WithParamInterface<TScenario> {
 protected:
  void Configure(const TScenario& s) {
    std::string extra = "Application Data Path=" QV_DATA_DIR "/\n";
    if (s.switches) extra += "Quorvane Functions=debug\nQDRX Functions=enabled\n";
    if (*s.modules)
      WriteSettings(s.modules, extra);
    else
      WriteSettings("", "Module Path=" QV_BIN_DIR "\n" + extra);
  }

  // One command's output (standard error merged) and exit status, the test's own folder
  // (where its copy of the add-in lies) written as @ADDIN@.
  std::string Transcript(const std::string& arguments) {
    const qvtest::THostRun run = RunHost(arguments, qvtest::TErrors::Merge);
    std::string out = run.out;
    const std::string folder = dir_.string();
    for (std::size_t at; (at = out.find(folder)) != std::string::npos;) out.replace(at, folder.size(), "@ADDIN@");
    return "$ quorvane " + arguments + "\n" + out + "[exit " + std::to_string(run.status) + "]\n";
  }
};

TEST_P(Registration, FunctionsAndDescriptionsAreAsKept) {
  // This test's names hold '/': its folder must still be one, so that none is left behind.
  ASSERT_EQ(std::filesystem::temp_directory_path(), dir_.parent_path());
  const TScenario& s = GetParam();
  const char* rewrite = std::getenv("QV_REWRITE_REGISTRATION");
  if (rewrite && *rewrite && InCI())
    FAIL() << "QV_REWRITE_REGISTRATION is set in CI: the kept texts are compared, never rewritten there";
  Configure(s);
  std::string text = Transcript("functions");
  for (const std::string& name : RowNames()) text += Transcript("describe " + name);

  const std::string path = std::string(QV_REGISTRATION_DIR) + "/" + s.file;
  if (rewrite && *rewrite == '1' && !*s.modules) {
    std::ofstream(path, std::ios::binary) << text;
    GTEST_SKIP() << "rewrote " << path;
  }
  const std::string kept = ReadFile(path);
  ASSERT_FALSE(kept.empty()) << "no kept text at " << path;
  if (text == kept) return;
  // Name the first line that differs; the whole texts would drown it.
  std::istringstream a(kept), b(text);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) break;
    if (!ha || !hb || la != lb) {
      ADD_FAILURE() << s.file << " (" << s.name << ") line " << line << "\n  kept: " << (ha ? la : "<end>")
                    << "\n  now:  " << (hb ? lb : "<end>");
      return;
    }
  }
  ADD_FAILURE() << s.file << " (" << s.name << ") differs (line ends)";
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, Registration, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<TScenario>& info) { return std::string(info.param.name); });

}  // namespace
