// A newcomer's path: after a build, every command of the README's "Using the host" runs
// as written from a clone's top folder and prints what its note says, with no settings
// variable and no settings file in the user's home: the add-in reads the settings the
// build ships beside it. The clone is laid out afresh in a temporary folder (the host and
// the add-in copied, the modules linked, the shipped settings copied), so that a command
// that writes a setting writes there, never into the build.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostSession.h"

namespace {

namespace fs = std::filesystem;
using qvtest::Quote;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// One command line of the README's block and the note after its "  # ".
struct TReadmeCommand {
  std::string command, note;
};

// The command lines of the README's "Using the host" section.
std::vector<TReadmeCommand> ReadmeCommands() {
  const std::string readme = ReadFile(fs::path(QV_SOURCE_DIR) / "README.md");
  const size_t start = readme.find("\n## Using the host\n");
  const size_t end = readme.find("\n## ", start + 1);
  std::vector<TReadmeCommand> commands;
  if (start == std::string::npos) return commands;
  std::istringstream lines(readme.substr(start, end - start));
  const std::string prefix = "    build/bin/quorvane ";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    const size_t hash = line.find("  # ");
    std::string command = line.substr(4, hash == std::string::npos ? std::string::npos : hash - 4);
    while (!command.empty() && command.back() == ' ') command.pop_back();
    commands.push_back({command, hash == std::string::npos ? "" : line.substr(hash + 4)});
  }
  return commands;
}

class ReadmeHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = std::string("qv-readme-") + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = fs::temp_directory_path() / name;
    fs::remove_all(root_);
    bin_ = root_ / "build" / "bin";
    fs::create_directories(bin_);
    fs::create_directories(root_ / "home");
    fs::copy_file(QV_HOST_FILE, bin_ / "quorvane");
    fs::copy_file(QV_ADDIN_FILE, bin_ / "Quorvane.xll");
    fs::copy_file(fs::path(QV_BIN_DIR) / "settings.ini", bin_ / "settings.ini");
    for (const fs::directory_entry& e : fs::directory_iterator(QV_BIN_DIR))
      if (e.path().extension() == ".so") fs::create_symlink(e.path(), bin_ / e.path().filename());
    fs::create_directory_symlink(fs::path(QV_SOURCE_DIR) / "examples", root_ / "examples");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs a command line as a user at the clone's top folder would, with no settings of
  // their own.
  qvtest::THostRun Run(const std::string& line) {
    const std::string errFile = (root_ / "stderr.txt").string();
    const std::string command = "cd " + Quote(root_.string()) +
                                " && env -u QUORVANE_SETTINGS -u XDG_CONFIG_HOME HOME=" +
                                Quote((root_ / "home").string()) + " " + line + " 2>" + Quote(errFile);
    qvtest::THostRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
      ADD_FAILURE() << "cannot run " << command;
      return run;
    }
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int rc = ::pclose(pipe);
    run.status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    run.err = ReadFile(errFile);
    return run;
  }

  fs::path root_, bin_;
};

// What a note promises after its last ": ": "N rows" (lines of output) or the output
// itself (a parenthesis after it explains and is not printed); nothing without one.
void ExpectAsTheNoteSays(const TReadmeCommand& c, const qvtest::THostRun& run) {
  const size_t colon = c.note.rfind(": ");
  if (colon == std::string::npos) return;
  std::string promised = c.note.substr(colon + 2);
  if (const size_t paren = promised.find(" ("); paren != std::string::npos) promised.resize(paren);
  const size_t rows = promised.find(" rows");
  if (rows != std::string::npos && rows + 5 == promised.size()) {
    EXPECT_EQ(std::to_string(std::count(run.out.begin(), run.out.end(), '\n')), promised.substr(0, rows))
        << c.command;
  } else {
    EXPECT_EQ(promised + "\n", run.out) << c.command;
  }
}

TEST_F(ReadmeHost, EveryCommandRunsAsWrittenOnTheShippedSettings) {
  const std::vector<TReadmeCommand> commands = ReadmeCommands();
  ASSERT_GE(commands.size(), 9u) << "the README's Using the host section lost its commands";
  for (const TReadmeCommand& c : commands) {
    SCOPED_TRACE(c.command);
    const qvtest::THostRun run = Run(c.command);
    EXPECT_EQ(0, run.status) << run.err;
    // Nothing to say on standard error: no holiday list missing, no module unbound.
    EXPECT_EQ("", run.err);
    ExpectAsTheNoteSays(c, run);
    // The notes that promise no single output: what each shows first of all.
    const struct { const char* command; const char* shows; } shown[] = {
        {"build/bin/quorvane describe oGetFwdDate", "\n    OffsetType (J)  The type of unit"},
        {"build/bin/quorvane calc examples/sample.qvb", "\n1  "},
        {"build/bin/quorvane --help", "usage: quorvane"},
    };
    for (const auto& s : shown) {
      if (c.command == s.command) {
        EXPECT_NE(std::string::npos, run.out.find(s.shows)) << run.out;
      }
    }
  }
  // The command that writes a setting wrote into the shipped file, not the user's home.
  EXPECT_TRUE(fs::is_empty(root_ / "home"));
  EXPECT_NE(std::string::npos, ReadFile(bin_ / "settings.ini").find("[Software\\Quorvane\\Settings]\nInterpolateRates=1\n"));
}

TEST_F(ReadmeHost, WithNoSettingsAnywhereTheMessageNamesEveryFileLookedFor) {
  fs::remove(bin_ / "settings.ini");
  const qvtest::THostRun run = Run("build/bin/quorvane eval 'oCumNorm(1.5)'");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("0.933192798731142\n", run.out);
  EXPECT_EQ("Error Loading Holiday List: Error - the setting 'Application Data Path' under 'Software\\Quorvane' was "
            "not found: there is no settings file (QUORVANE_SETTINGS is not set, and neither " +
                (root_ / "home" / ".config" / "quorvane" / "settings.ini").string() + " nor " +
                (bin_ / "settings.ini").string() + " exists)\n",
            run.err);
}

}  // namespace
