#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "qv/platform/Clipboard.h"
#include "qv/platform/Help.h"
#include "qv/platform/MessageBox.h"
#include "qv/platform/Module.h"
#include "qv/platform/Shell.h"

namespace {

TEST(Module, RefusesEmptyAndRelativePaths) {
  std::string why;
  EXPECT_EQ(qvplat::LoadModule("", &why), nullptr);
  EXPECT_NE(why.find("empty"), std::string::npos);
  EXPECT_EQ(qvplat::LoadModule("libqv_platform.so", &why), nullptr);  // would be found on the search path
  EXPECT_NE(why.find("relative"), std::string::npos);
  EXPECT_EQ(qvplat::LoadModule("./libm.so.6", &why), nullptr);
  EXPECT_EQ(qvplat::LoadModule("/nonexistent/lib.so", &why), nullptr);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(qvplat::GetModuleSymbol(nullptr, "x"), nullptr);
  EXPECT_FALSE(qvplat::FreeModule(nullptr));
}

TEST(Module, ResolvesOnItsOwnHandle) {
  qvplat::ModuleHandle h = qvplat::LoadModule("/lib/x86_64-linux-gnu/libm.so.6");
  if (!h) GTEST_SKIP() << "no libm at the Debian path";
  EXPECT_NE(qvplat::GetModuleSymbol(h, "cos"), nullptr);
  EXPECT_EQ(qvplat::GetModuleSymbol(h, "Excel4"), nullptr);  // not the process's symbols
  EXPECT_TRUE(qvplat::FreeModule(h));
}

TEST(Shell, ArgumentsReachTheProgramUnchanged) {
  char tmpl[] = "/tmp/qv_spawn_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string out = std::string(tmpl) + "/out";
  std::string tricky = "a b; touch " + std::string(tmpl) + "/pwned $(id) 'q'";
  int status = -1;
  ASSERT_TRUE(qvplat::SpawnProcess({"/bin/sh", "-c", "printf '%s|%s' \"$#\" \"$1\" > \"$2\"", "sh", tricky, out},
                                   true, &status));
  EXPECT_EQ(status, 0);
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "2|" + tricky);
  EXPECT_FALSE(std::ifstream(std::string(tmpl) + "/pwned").good());
  ASSERT_TRUE(qvplat::SpawnProcess({"false"}, true, &status));  // found on PATH
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(qvplat::SpawnProcess({}, true, &status));
  EXPECT_FALSE(qvplat::SpawnProcess({"/nonexistent/program"}, true, &status));
  std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}

TEST(Desktop, MessageBoxesReachTheHook) {
  std::vector<qvplat::MessageBoxRecord> seen;
  qvplat::SetMessageBoxHook([&](const qvplat::MessageBoxRecord& r) { seen.push_back(r); });
  EXPECT_EQ(qvplat::ShowMessageBox("text", "Caption", qvplat::MbExclamation), 1);
  qvplat::SetMessageBoxHook(nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Caption");
  EXPECT_EQ(seen[0].text, "text");
  EXPECT_EQ(seen[0].icon, qvplat::MbExclamation);
}

// A question is answered by whoever stands for the user; with nobody there the answer is
// No, never a silent Yes. OK boxes are not put to the answerer.
TEST(Desktop, YesNoBoxesAreAnsweredByTheAnswerer) {
  std::vector<qvplat::MessageBoxRecord> asked, seen;
  qvplat::SetMessageBoxHook([&](const qvplat::MessageBoxRecord& r) { seen.push_back(r); });
  EXPECT_EQ(qvplat::ShowMessageBox("Go on?", "Please Confirm", qvplat::MbNoIcon, qvplat::MbYesNo), qvplat::IdNo);
  struct Case {
    bool answer;
    int result;
  } cases[] = {{true, qvplat::IdYes}, {false, qvplat::IdNo}};
  for (const Case& c : cases) {
    qvplat::SetMessageBoxAnswerer([&](const qvplat::MessageBoxRecord& r) {
      asked.push_back(r);
      return c.answer;
    });
    EXPECT_EQ(qvplat::ShowMessageBox("Go on?", "Please Confirm", qvplat::MbNoIcon, qvplat::MbYesNo), c.result);
    EXPECT_EQ(qvplat::ShowMessageBox("Done", "Note"), qvplat::IdOk);
  }
  qvplat::SetMessageBoxAnswerer(nullptr);
  EXPECT_EQ(qvplat::ShowMessageBox("Go on?", "Please Confirm", qvplat::MbNoIcon, qvplat::MbYesNo), qvplat::IdNo);
  qvplat::SetMessageBoxHook(nullptr);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, "Go on?");
  EXPECT_EQ(asked[0].buttons, qvplat::MbYesNo);
  EXPECT_EQ(seen.size(), 6u);  // the hook sees every box, asked or not
}

TEST(Desktop, ClipboardNeedsToBeOpen) {
  std::string text;
  EXPECT_FALSE(qvplat::SetClipboardText("x"));
  ASSERT_TRUE(qvplat::OpenClipboard());
  EXPECT_FALSE(qvplat::OpenClipboard());
  EXPECT_TRUE(qvplat::EmptyClipboard());
  EXPECT_FALSE(qvplat::GetClipboardText(text));
  EXPECT_TRUE(qvplat::SetClipboardText(""));
  EXPECT_TRUE(qvplat::CloseClipboard());
  ASSERT_TRUE(qvplat::GetClipboardText(text));
  EXPECT_EQ(text, "");
  qvplat::SetClipboardAvailable(false);
  EXPECT_FALSE(qvplat::OpenClipboard());
  qvplat::SetClipboardAvailable(true);
}

TEST(Desktop, HelpRequestsAreRecorded) {
  qvplat::ClearHelpRequests();
  EXPECT_FALSE(qvplat::ShowHelpTopic("", 3));
  EXPECT_TRUE(qvplat::ShowHelpTopic("/opt/q/help.chm", 3499));
  auto requests = qvplat::HelpRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].file, "/opt/q/help.chm");
  EXPECT_EQ(requests[0].topic, 3499);
}

}  // namespace
