// The information and clipboard functions through the command-line host and the real
// add-in, with and without bound test modules (each answers "0.0.0.1" and "test module").
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s)
{
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class InfoThroughHost : public ::testing::Test {
 protected:
  void SetUp() override
  {
    host_ = std::string(QV_BIN_DIR) + "/quorvane";
    if (!fs::exists(host_)) GTEST_SKIP() << "the host is not built: " << host_;
    dir_ = fs::temp_directory_path() /
           ("qv-infofn-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    settings_ = (dir_ / "settings.ini").string();
  }
  void TearDown() override
  {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  void WriteSettings(const std::string& scenario)
  {
    std::ofstream out(settings_);
    out << "[Software\\Quorvane]\n";
    if (!scenario.empty()) out << "Module Path=" << QV_TEST_MODULES_DIR << "/" << scenario << "\n";
  }
  std::string Eval(const std::string& formula, const std::string& options = "")
  {
    const std::string command = "QUORVANE_SETTINGS=" + Quote(settings_) + " " + Quote(host_) +
                                " --addin " + Quote(QV_ADDIN_FILE) + " eval " + Quote(formula) + " " +
                                options + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  std::string host_;
  fs::path dir_;
  std::string settings_;
};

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

}  // namespace
