// The information function's texts, the clipboard function and its scope object, and the
// shell-execute command's handing of an expanded path to the opener as one argument.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "InfoFunctions.h"
#include "UtilityEntries.h"
#include "QuorvaneApp.h"
#include "qv/platform/Clipboard.h"
#include "qv/xll/XlValue.h"
#include "qv/xll/XllApp.h"
#include "tovic/PathReader.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"

extern "C" XLBOOL QuorvaneShellExecute(const char* fileName);

namespace fs = std::filesystem;

namespace {

using quorvane::QuorvaneInfoText;

std::string InfoCell(int32_t output) { return qvxll::CXlValue(*oGetQuorvaneInfo(output)).AsText(); }

TEST(QuorvaneInfo, JoinsModuleTexts)
{
  EXPECT_EQ("", quorvane::JoinModuleTexts({}));
  EXPECT_EQ("IRO Pricing: 3.0.0.0", quorvane::JoinModuleTexts({{"IRO Pricing", "3.0.0.0"}}));
  EXPECT_EQ("IRO Pricing: 3.0.0.0, Swap Pricing: 30 September 2013",
            quorvane::JoinModuleTexts({{"IRO Pricing", "3.0.0.0"}, {"Swap Pricing", "30 September 2013"}}));
  // A module that says nothing of its version still shows its name.
  EXPECT_EQ("Credit Pricing: ", quorvane::JoinModuleTexts({{"Credit Pricing", ""}}));
}

TEST(QuorvaneInfo, FixedOutputs)
{
  std::string& titles = quorvane::RegisteredModuleTitles();
  const std::string saved = titles;
  titles.clear();
  EXPECT_EQ("None", InfoCell(2));
  titles = "Swap Pricing, IRO Pricing";
  EXPECT_EQ("Swap Pricing, IRO Pricing", InfoCell(2));
  titles = saved;

  EXPECT_EQ("3.0.0.0", InfoCell(3));
  EXPECT_EQ("30 September 2013", InfoCell(4));
  EXPECT_EQ("Yet another fine Mirewood product", InfoCell(28563072));
  for (int32_t output : {0, 1, 5, 10, 13, -1, 28563071})
    EXPECT_EQ("Invalid OutputFlag value.  See the help file for a list of valid values", InfoCell(output))
        << output;
}

TEST(QuorvaneInfo, ModuleOutputsWithoutTheApplicationObject)
{
  if (qvxll::CXllApp::GetApp() != nullptr) GTEST_SKIP() << "an application object is alive";
  // The error's message, not a crash or an empty text.
  EXPECT_EQ(STR_PointerConversionFailure, InfoCell(11));
  EXPECT_EQ(STR_PointerConversionFailure, InfoCell(12));
}

// ---- clipboard ------------------------------------------------------------------------------

class ClipboardFunction : public ::testing::Test {
 protected:
  void TearDown() override { qvplat::SetClipboardAvailable(true); }
  static std::string Clipboard()
  {
    std::string text = "<no text>";
    qvplat::GetClipboardText(text);
    return text;
  }
};

TEST_F(ClipboardFunction, CopiesTextsAndClosesTheClipboard)
{
  for (const char* text : {"hello", "", "a longer text, with \"quotes\" and\ttabs"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(1, oCopyToClipboard(text));
    EXPECT_EQ(text, Clipboard());
    // Closed again: another user can open it.
    ASSERT_TRUE(qvplat::OpenClipboard());
    qvplat::CloseClipboard();
  }
  // The whole text, however long (the clipboard is not a cell).
  const std::string big(100000, 'x');
  EXPECT_EQ(1, oCopyToClipboard(big.c_str()));
  EXPECT_EQ(big, Clipboard());
}

TEST_F(ClipboardFunction, FailuresAreFalseAndLeaveTheClipboardAlone)
{
  ASSERT_EQ(1, oCopyToClipboard("kept"));
  qvplat::SetClipboardAvailable(false);
  EXPECT_EQ(0, oCopyToClipboard("lost"));
  EXPECT_EQ("kept", Clipboard());
  qvplat::SetClipboardAvailable(true);
  {
    // Held open by someone else.
    quorvane::CClipboard other(0);
    EXPECT_EQ(0, oCopyToClipboard("lost"));
  }
  EXPECT_EQ("kept", Clipboard());
  EXPECT_EQ(0, oCopyToClipboard(nullptr));
  EXPECT_EQ("kept", Clipboard());
}

TEST_F(ClipboardFunction, ScopeObjectReportsAFailedOpen)
{
  qvplat::SetClipboardAvailable(false);
  try {
    quorvane::CClipboard clipboard(0);
    FAIL() << "opened";
  } catch (const CTamberError& e) {
    EXPECT_EQ("Error - Unable to open the clipboard", e.GetMessage());
    EXPECT_EQ(0, e.GetCode());
    EXPECT_EQ("Clipboard", e.GetSource());
  }
  qvplat::SetClipboardAvailable(true);
  // A scope that never opened closes nothing; one that did, closes.
  {
    quorvane::CClipboard clipboard(0);
    EXPECT_FALSE(qvplat::OpenClipboard());
  }
  EXPECT_TRUE(qvplat::OpenClipboard());
  qvplat::CloseClipboard();
}

// ---- shell execute --------------------------------------------------------------------------

class ShellExecuteArguments : public ::testing::Test {
 protected:
  void SetUp() override
  {
    dir_ = fs::temp_directory_path() /
           ("qv-infofn-shell-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    out_ = dir_ / "argv.txt";
    // Writes its argument count and each argument on a line, then publishes the file.
    const fs::path opener = dir_ / "opener.sh";
    std::ofstream(opener) << "#!/bin/sh\n"
                             "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$0.tmp\"\n"
                             "mv \"$0.tmp\" \"" << out_.string() << "\"\n";
    ::chmod(opener.c_str(), 0755);
    const char* previous = std::getenv("QUORVANE_OPENER");
    hadOpener_ = previous != nullptr;
    if (previous) previousOpener_ = previous;
    ::setenv("QUORVANE_OPENER", opener.c_str(), 1);
  }
  void TearDown() override
  {
    if (hadOpener_)
      ::setenv("QUORVANE_OPENER", previousOpener_.c_str(), 1);
    else
      ::unsetenv("QUORVANE_OPENER");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The opener runs detached: wait for the file it publishes (no timing is asserted).
  std::vector<std::string> OpenerArguments()
  {
    for (int i = 0; i < 3000 && !fs::exists(out_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out_);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

  fs::path dir_, out_;
  bool hadOpener_ = false;
  std::string previousOpener_;
};

TEST_F(ShellExecuteArguments, ExpandedPathReachesTheOpenerAsOneArgument)
{
  const fs::path marker = dir_ / "injected";
  // Shell syntax around the tokens stays text: nothing of it is run.
  const std::string text = "$HELP_FILE; touch " + marker.string() + " && echo $HELP_FILE $(id)";
  ASSERT_EQ(1, QuorvaneShellExecute(text.c_str()));
  const std::string help = CQuorvanePathReader::GetHelpFilename();
  const std::vector<std::string> expected = {
      "1", help + "; touch " + marker.string() + " && echo " + help + " $(id)"};
  EXPECT_EQ(expected, OpenerArguments());
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
