// The information and clipboard functions through the command-line host and the real
// add-in, with and without bound test modules (each answers "0.0.0.1" and "test module").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostSession.h"

namespace {

class InfoThroughHost : public qvtest::HostSession {};

TEST_F(InfoThroughHost, NoModuleBound)
{
  WriteSettings("");
  EXPECT_EQ("None", Eval("oGetQuorvaneInfo(2)"));
  EXPECT_EQ("", Eval("oGetQuorvaneInfo(11)"));
  EXPECT_EQ("", Eval("oGetQuorvaneInfo(12)"));
  EXPECT_EQ("3.0.0.0", Eval("oGetQuorvaneInfo(3)"));
  EXPECT_EQ("TRUE", Eval("oCopyToClipboard(\"abc\")"));
}

TEST_F(InfoThroughHost, SwapAndIROBound)
{
  WriteSettings("swapiro");
  EXPECT_EQ("Swap Pricing, IRO Pricing", Eval("oGetQuorvaneInfo(2)"));
  // The module map lists IRO Pricing first.
  EXPECT_EQ("IRO Pricing: 0.0.0.1, Swap Pricing: 0.0.0.1", Eval("oGetQuorvaneInfo(11)"));
  EXPECT_EQ("IRO Pricing: test module, Swap Pricing: test module", Eval("oGetQuorvaneInfo(12)"));
  EXPECT_EQ("30 September 2013", Eval("oGetQuorvaneInfo(4)"));
  EXPECT_EQ("Yet another fine Mirewood product", Eval("oGetQuorvaneInfo(28563072)"));
  for (const char* output : {"0", "13", "-1"})
    EXPECT_EQ("Invalid OutputFlag value.  See the help file for a list of valid values",
              Eval(std::string("oGetQuorvaneInfo(") + output + ")"))
        << output;
  // The dialog makes no difference.
  EXPECT_EQ("Invalid OutputFlag value.  See the help file for a list of valid values",
            Eval("oGetQuorvaneInfo(0)", "--wizard"));
  EXPECT_EQ("IRO Pricing: 0.0.0.1, Swap Pricing: 0.0.0.1", Eval("oGetQuorvaneInfo(11)", "--wizard"));
  EXPECT_EQ("TRUE", Eval("oCopyToClipboard(\"\")"));
}

// The reason every other test runs a private copy of the add-in: the build folder holds
// the real Swap Pricing module beside Quorvane.xll, and the add-in binds it from there
// when no "Module Path" is set.
TEST_F(InfoThroughHost, RealModuleBesideTheBuiltAddinBinds)
{
  const std::filesystem::path built = QV_ADDIN_FILE;
  const std::filesystem::path belmund = QV_BELMUND_FILE;
  ASSERT_EQ(built.parent_path(), belmund.parent_path()) << "Belmund is not built beside the add-in";
  ASSERT_TRUE(std::filesystem::exists(belmund)) << belmund;
  WriteSettings("");
  EXPECT_EQ("None", Eval("oGetQuorvaneInfo(2)"));  // the private copy: nothing beside it
  UseAddin(built.string());
  const std::string bound = Eval("oGetQuorvaneInfo(2)");
  EXPECT_NE(std::string::npos, bound.find("Swap Pricing")) << bound;
  // The utility functions are offered once any real module is bound.
  EXPECT_NEAR(0.5, qvtest::Number(Eval("oCumNorm(0)")), 1e-12);
}

}  // namespace

namespace {

// A file named as a module in Module Path that does not bind is named, with the loader's
// error or the first export it lacks, at open and by oGetQuorvaneInfo(14); a module that
// is simply absent says nothing. Either way its functions are withdrawn.
class BrokenModuleFiles : public qvtest::HostSession {
 protected:
  void UseModuleFolder(const std::filesystem::path& folder)
  {
    std::ofstream(settings_) << "[Software\\Quorvane]\nModule Path=" << folder.string() << "\n";
  }
};

TEST_F(BrokenModuleFiles, NamedWithTheirReasonAbsentOnesStayQuiet)
{
  namespace fs = std::filesystem;
  const fs::path testModules = QV_TEST_MODULES_DIR;
  struct TCase {
    const char* what;
    void (*make)(const fs::path& file, const fs::path& testModules);
    const char* reason;  // after "<file>", "" when nothing may be said
  };
  const TCase cases[] = {
      {"garbage", [](const fs::path& f, const fs::path&) { std::ofstream(f) << std::string(4096, 'x'); },
       ": invalid ELF header"},
      {"empty", [](const fs::path& f, const fs::path&) { std::ofstream{f}; }, ": file too short"},
      {"no swap exports",
       [](const fs::path& f, const fs::path& t) { fs::copy_file(t / "credit" / "libcreditpricing.so", f); },
       " lacks the export FloatingLegPrice"},
      {"absent", [](const fs::path&, const fs::path&) {}, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / ("modules" + std::to_string(n++));
    fs::create_directories(folder);
    const fs::path file = folder / "libbelmund.so";
    c.make(file, testModules);
    UseModuleFolder(folder);

    const qvtest::THostRun run = RunHost("eval 'oGetQuorvaneInfo(14)'", qvtest::TErrors::Capture);
    EXPECT_EQ(0, run.status);
    if (*c.reason) {
      const std::string said = "Swap Pricing: " + file.string() + c.reason;
      EXPECT_EQ(said + "\n", run.out);
      EXPECT_NE(std::string::npos, run.err.find("Pricing Module Not Loaded: " + said)) << run.err;
    } else {
      EXPECT_EQ("None\n", run.out);
      EXPECT_EQ(std::string::npos, run.err.find("Pricing Module Not Loaded")) << run.err;
    }
    EXPECT_EQ("None", Eval("oGetQuorvaneInfo(2)"));
    EXPECT_EQ("#NAME?", Eval("oCumNorm(0)"));  // withdrawn with the module
  }
}

TEST_F(BrokenModuleFiles, OneBrokenModuleLeavesTheOthersBound)
{
  namespace fs = std::filesystem;
  const fs::path folder = dir_ / "modules";
  fs::create_directories(folder);
  fs::copy_file(fs::path(QV_TEST_MODULES_DIR) / "swapiro" / "libbelmund.so", folder / "libbelmund.so");
  std::ofstream(folder / "libkorrint.so") << "garbage";
  UseModuleFolder(folder);
  EXPECT_EQ("Swap Pricing", Eval("oGetQuorvaneInfo(2)"));
  EXPECT_EQ("IRO Pricing: " + (folder / "libkorrint.so").string() + ": file too short",
            Eval("oGetQuorvaneInfo(14)"));
  EXPECT_NEAR(0.5, qvtest::Number(Eval("oCumNorm(0)")), 1e-12);
}

}  // namespace
