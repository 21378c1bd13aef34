// A shared base for the tests that drive the real add-in through the command-line host.
// Each test gets its own temporary folder holding a settings file and a private copy of
// the add-in, so the add-in's own folder holds no module: only "Module Path" decides
// which modules bind, whatever the build folder happens to hold beside Quorvane.xll.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qvtest/Terminal.h"

namespace qvtest {

// Single-quoted for the shell.
inline std::string Quote(const std::string& s)
{
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// One CSV line: cells split at commas outside quotes, quotes doubled inside.
inline std::vector<std::string> SplitCsv(const std::string& line)
{
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// Every line, the empty ones at the end included.
inline std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

// The whole text as a number; anything else fails the test.
inline double Number(const std::string& text)
{
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  EXPECT_TRUE(!text.empty() && end && *end == '\0') << "not a number: " << text;
  return v;
}

// A calculated sheet's rows of cells, as CSV gives them.
using Rows = std::vector<std::vector<std::string>>;

// Cell (row, column) of a calculated sheet, both from 0; "" beyond what was printed.
inline std::string Cell(const Rows& rows, size_t r, size_t c)
{
  return r < rows.size() && c < rows[r].size() ? rows[r][c] : "";
}
// The same cell as a number; anything else fails the test.
inline double At(const Rows& rows, size_t r, size_t c) { return Number(Cell(rows, r, c)); }

// What became of standard error in a run.
enum class TErrors { Drop, Merge, Capture };

struct THostRun {
  std::string out;  // standard output (with standard error when merged)
  std::string err;  // standard error, when captured
  int status = -1;  // the exit status; -1 when the host did not exit normally
};

class HostSession : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // A missing host is a failure, never a reason to skip: these tests are the add-in's
    // end-to-end proof.
    host_ = QV_HOST_FILE;
    ASSERT_TRUE(std::filesystem::exists(host_)) << "the host is not built: " << host_;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder directly in the temporary folder: a parameterised test's names hold '/',
    // which would make folders above it that removing this one leaves behind.
    std::string name = "qv-host-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    settings_ = (dir_ / "settings.ini").string();
    addin_ = (dir_ / "Quorvane.xll").string();
    std::error_code ec;
    std::filesystem::copy_file(QV_ADDIN_FILE, addin_, std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << "cannot copy " << QV_ADDIN_FILE << ": " << ec.message();
    WriteSettings("");
  }
  void TearDown() override
  {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // The settings file: "Module Path" names the test modules' folder `scenario` (none when
  // empty); `extra` is added to the same section as written.
  void WriteSettings(const std::string& scenario, const std::string& extra = "")
  {
    std::ofstream out(settings_);
    out << "[Software\\Quorvane]\n";
    if (!scenario.empty()) out << "Module Path=" << QV_TEST_MODULES_DIR << "/" << scenario << "\n";
    out << extra;
  }

#ifdef QV_BIN_DIR
  // The settings that bind the real modules of the build, `extra` added to the section; the
  // module file `module` (named `title` in the message) must be built, else the test fails.
  void UseBuiltModules(const std::string& module, const std::string& title, const std::string& extra = "")
  {
    const std::string file = std::string(QV_BIN_DIR) + "/" + module;
    ASSERT_TRUE(std::filesystem::exists(file)) << "the " << title << " module is not built: " << file;
    std::ofstream(settings_) << "[Software\\Quorvane]\nModule Path=" << QV_BIN_DIR << "\n" << extra;
  }
#endif

#ifdef QV_BELMUND_FILE
  // The settings that bind the real Belmund of the build (a missing one fails the test),
  // with the QDRX switch on when asked.
  void UseBelmund(bool qdrxSwitch)
  {
    ASSERT_TRUE(std::filesystem::exists(QV_BELMUND_FILE)) << "Belmund is not built: " << QV_BELMUND_FILE;
    std::ofstream out(settings_);
    out << "[Software\\Quorvane]\nModule Path=" << std::filesystem::path(QV_BELMUND_FILE).parent_path().string()
        << "\n";
    if (qdrxSwitch) out << "QDRX Functions=enabled\n";
  }
#endif

  // Runs later hosts on another add-in file instead of the private copy.
  void UseAddin(const std::string& file) { addin_ = file; }

  THostRun RunHost(const std::string& arguments, TErrors errors = TErrors::Drop)
  {
    const std::string errFile = (dir_ / "stderr.txt").string();
    std::string command = "QUORVANE_SETTINGS=" + Quote(settings_) + " " + Quote(host_) + " --addin " +
                          Quote(addin_) + " " + arguments;
    switch (errors) {
      case TErrors::Drop: command += " 2>/dev/null"; break;
      case TErrors::Merge: command += " 2>&1"; break;
      case TErrors::Capture: command += " 2>" + Quote(errFile); break;
    }
    THostRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
      ADD_FAILURE() << "cannot run " << command;
      return run;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int rc = ::pclose(pipe);
    run.status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    if (errors == TErrors::Capture) {
      std::ifstream in(errFile);
      std::stringstream all;
      all << in.rdbuf();
      run.err = all.str();
    }
    return run;
  }

  // The host on a terminal of its own, a user at it: `typed` is typed once the host asks
  // ("[y/n] " shows).
  TTerminalRun RunHostOnTerminal(const std::vector<std::string>& arguments, const std::string& typed)
  {
    std::vector<std::string> argv = {host_, "--addin", addin_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunOnTerminal(argv, "[y/n] ", typed, false, {"QUORVANE_SETTINGS=" + settings_});
  }

  // Standard output exactly as written; standard error is dropped.
  std::string Run(const std::string& arguments, int* status = nullptr)
  {
    THostRun run = RunHost(arguments);
    if (status) *status = run.status;
    return run.out;
  }

  // Standard output (with standard error when asked) less its final line end only: the
  // empty cells at the foot of a column are lines too.
  std::string Output(const std::string& arguments, bool withErrors = false)
  {
    std::string out = RunHost(arguments, withErrors ? TErrors::Merge : TErrors::Drop).out;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  std::string Eval(const std::string& formula, const std::string& options = "")
  {
    return Output("eval " + Quote(formula) + " " + options);
  }

  // A formula's value as a number; anything else fails the test.
  double EvalNumber(const std::string& formula, const std::string& options = "")
  {
    SCOPED_TRACE(formula);
    return Number(Eval(formula, options));
  }

  // The figures of a column result, one a line.
  std::vector<double> EvalColumn(const std::string& formula, const std::string& options = "")
  {
    SCOPED_TRACE(formula);
    std::vector<double> figures;
    std::istringstream lines(Eval(formula, options + " --csv"));
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty()) figures.push_back(Number(SplitCsv(line)[0]));
    return figures;
  }

  // Calculates a workbook and returns its first sheet as CSV rows.
  Rows CalcCsv(const std::string& book)
  {
    const std::string path = (dir_ / "book.txt").string();
    std::ofstream(path) << book;
    std::istringstream lines(Output("calc " + Quote(path) + " --csv"));
    Rows rows;
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty() || line[0] == '#') continue;
      rows.push_back(SplitCsv(line));
    }
    return rows;
  }

  // Calculates a workbook (kept as `file` in the test's folder, which names the book in
  // reference texts) and returns every sheet as CSV rows, by sheet name.
  std::map<std::string, Rows> CalcSheets(const std::string& book, const std::string& file = "book.qvb")
  {
    const std::string path = (dir_ / file).string();
    std::ofstream(path) << book;
    std::istringstream lines(Output("calc " + Quote(path) + " --csv"));
    std::map<std::string, Rows> sheets;
    Rows* sheet = nullptr;
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("# ", 0) == 0)
        sheet = &sheets[line.substr(2)];
      else if (sheet)
        sheet->push_back(SplitCsv(line));
    }
    return sheets;
  }

  std::filesystem::path dir_;  // this test's own folder
  std::string settings_;       // the settings file in it

 private:
  std::string host_;
  std::string addin_;
};

}  // namespace qvtest
