// The information and clipboard functions through the command-line host and the real
// add-in, with and without bound test modules (each answers "0.0.0.1" and "test module").
#include <gtest/gtest.h>

#include <filesystem>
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
