// The real add-in, loaded and opened by the command-line host, in a temporary settings
// environment: what is registered, how it is described, and one command run through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "FunctionRows.h"
#include "HostSession.h"

namespace {

using qvtest::Quote;

class HostEndToEnd : public qvtest::HostSession {
 protected:
  std::set<std::string> ListedFunctions() {
    int status = -1;
    std::istringstream lines(Run("functions", &status));
    EXPECT_EQ(0, status);
    std::set<std::string> names;
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string first;
      if (words >> first) names.insert(first);
    }
    return names;
  }

  // What the add-in should offer with the given mask, from the rows themselves; the
  // holiday functions are withdrawn at start-up until the holiday lists can be read.
  static std::set<std::string> Expected(uint32_t mask) {
    std::set<std::string> names;
    for (const quorvane::TFunctionRow* row : quorvane::RegisteredRows()) {
      const std::string name = row->record.worksheetName;
      if (name == "oGetHolidays" || name == "oGetHolidayLists") continue;
      if (quorvane::RowNeedsMet(*row, mask)) names.insert(name);
    }
    return names;
  }
};

struct TScenario {
  const char* folder;
  const char* extra;
  uint32_t mask;
};

// The tests' build depends on the host and on Belmund by their targets: building the
// tests alone builds both, so no end-to-end case can run (or skip) without them.
TEST(EndToEndPrerequisites, HostAndBelmundAreBuiltWithTheTests) {
  EXPECT_TRUE(std::filesystem::exists(QV_HOST_FILE)) << QV_HOST_FILE;
  EXPECT_TRUE(std::filesystem::exists(QV_BELMUND_FILE)) << QV_BELMUND_FILE;
}

TEST_F(HostEndToEnd, RegisteredTableFollowsModulesAndSwitches) {
  const TScenario scenarios[] = {
      {"", "", 0x00},
      {"credit", "", 0x40},
      {"swapiro", "", 0x14},
      {"gaps", "", 0x30},
      {"", "Quorvane Functions=debug\n", 0x100},
      {"swapiro", "Quorvane Functions=debug\nQDRX Functions=enabled\n", 0x194},
      {"all", "Quorvane Functions=Debug\n", 0x7F},
  };
  for (const auto& s : scenarios) {
    SCOPED_TRACE(std::string(s.folder) + " / " + s.extra);
    WriteSettings(s.folder, s.extra);
    EXPECT_EQ(Expected(s.mask), ListedFunctions());
  }
}

TEST_F(HostEndToEnd, DescribeShowsRegisteredArgumentsAndHelps) {
  WriteSettings("credit");
  int status = -1;
  const std::string text = Run("describe ShowHelpTopic", &status);
  EXPECT_EQ(0, status);
  EXPECT_NE(std::string::npos, text.find("Quorvane - System"));
  EXPECT_NE(std::string::npos, text.find("TopicID"));
  EXPECT_NE(std::string::npos, text.find("The topic name"));
  EXPECT_NE(std::string::npos, text.find("!3499"));

  const quorvane::TFunctionRow* row = quorvane::FindRow("oCumBiNorm");
  ASSERT_NE(nullptr, row);
  const std::string biNorm = Run("describe oCumBiNorm", &status);
  EXPECT_EQ(0, status);
  std::string args = row->record.argumentNames;
  for (std::string::size_type start = 0, comma;; start = comma + 1) {
    comma = args.find(',', start);
    const std::string arg = args.substr(start, comma == std::string::npos ? comma : comma - start);
    EXPECT_NE(std::string::npos, biNorm.find(arg)) << arg;
    if (comma == std::string::npos) break;
  }
  EXPECT_NE(std::string::npos, biNorm.find(row->record.functionHelp));
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST_F(HostEndToEnd, ResetInterpolateRatesRunsAsACommandOnly) {
  WriteSettings("");
  const std::string before = Slurp(settings_);
  // From a cell the command is an unknown name and writes nothing.
  for (const char* formula : {"ResetInterpolateRates(2)", "ResetInterpolateRates(1)"}) {
    int status = -1;
    EXPECT_EQ("#NAME?\n", Run(std::string("eval ") + Quote(formula), &status)) << formula;
    EXPECT_EQ(0, status);
  }
  const std::string book = (dir_ / "book.qvb").string();
  std::ofstream(book) << "A1: =ResetInterpolateRates(2)\n";
  EXPECT_EQ("# Sheet1\n#NAME?\n", Run("calc --csv " + Quote(book)));
  EXPECT_EQ(before, Slurp(settings_));

  struct TCase {
    const char* args;
    const char* written;
  };
  const TCase cases[] = {{"1", "InterpolateRates=1"}, {"2", "InterpolateRates=0"}, {"0", "InterpolateRates=0"}};
  for (const auto& c : cases) {
    int status = -1;
    EXPECT_EQ("Interpolate Rates key set\n", Run(std::string("run ResetInterpolateRates ") + c.args, &status));
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, Slurp(settings_).find(c.written)) << c.args;
  }
}

// The shell's opener is a script that writes what it was asked to open.
class ShellCommands : public HostEndToEnd {
 protected:
  void SetUp() override {
    HostEndToEnd::SetUp();
    if (HasFatalFailure()) return;
    opened_ = (dir_ / "opened.txt").string();
    const std::string opener = (dir_ / "opener.sh").string();
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << Quote(opened_) << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ::setenv("QUORVANE_OPENER", opener.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QUORVANE_OPENER");
    HostEndToEnd::TearDown();
  }
  // What the opener was given, once it has written `lines` lines (it runs detached).
  std::string Opened(size_t lines) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text = Slurp(opened_);
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return text;
  }
  std::string opened_;
};

TEST_F(ShellCommands, NeverLaunchedFromACell) {
  WriteSettings("");
  for (const char* formula : {"QuorvaneShellExecute(\"/bin/true\")", "ShowHelp()", "ShowHelpTopic(3499)"})
    EXPECT_EQ("#NAME?\n", Run(std::string("eval ") + Quote(formula))) << formula;
  const std::string book = (dir_ / "book.qvb").string();
  std::ofstream(book) << "A1: =QuorvaneShellExecute(\"/etc/passwd\")\nA2: =ShowHelp()\n";
  EXPECT_EQ("# Sheet1\n#NAME?\n#NAME?\n", Run("calc --csv " + Quote(book)));
  // A command run afterwards is the first and only thing the opener sees.
  EXPECT_EQ("TRUE\n", Run("run QuorvaneShellExecute /tmp/first"));
  EXPECT_EQ("/tmp/first\n", Opened(1));
}

TEST_F(ShellCommands, RunOpensWithTheTokensExpanded) {
  WriteSettings("");
  const std::string help = (dir_ / "help" / "Quorvane.html").string();  // beside the add-in's copy
  EXPECT_EQ("TRUE\n", Run("run ShowHelp"));
  EXPECT_EQ(help + "\n", Opened(1));
  EXPECT_EQ("TRUE\n", Run("run QuorvaneShellExecute " + Quote("$HELP_FILE|$HELP_FILE")));
  EXPECT_EQ(help + "\n" + help + "|" + help + "\n", Opened(2));
  EXPECT_EQ("TRUE\n", Run("run QuorvaneShellExecute " + Quote("plain name")));
  EXPECT_EQ(help + "\n" + help + "|" + help + "\nplain name\n", Opened(3));

  ::setenv("QUORVANE_HELP_ECHO", "1", 1);
  const qvtest::THostRun topic = RunHost("run ShowHelpTopic 2013", qvtest::TErrors::Capture);
  ::unsetenv("QUORVANE_HELP_ECHO");
  EXPECT_EQ("TRUE\n", topic.out);
  EXPECT_NE(std::string::npos, topic.err.find("help: " + help + " topic 2013")) << topic.err;
}

}  // namespace
