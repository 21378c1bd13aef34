// The real add-in, loaded and opened by the command-line host, in a temporary settings
// environment: what is registered, how it is described, and one command run through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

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

TEST_F(HostEndToEnd, ResetInterpolateRatesWritesTheSetting) {
  WriteSettings("");
  struct TCase {
    const char* formula;
    const char* written;
  };
  const TCase cases[] = {{"ResetInterpolateRates(1)", "InterpolateRates=1"},
                         {"ResetInterpolateRates(2)", "InterpolateRates=0"},
                         {"ResetInterpolateRates(0)", "InterpolateRates=0"}};
  for (const auto& c : cases) {
    int status = -1;
    EXPECT_EQ("Interpolate Rates key set\n", Run(std::string("eval ") + Quote(c.formula), &status));
    EXPECT_EQ(0, status);
    std::ifstream in(settings_);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(std::string::npos, all.str().find(c.written)) << c.formula;
  }
}

}  // namespace
