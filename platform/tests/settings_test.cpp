#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "qv/platform/Settings.h"

namespace {

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv_settings_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/sub/settings.ini";
    setenv("QUORVANE_SETTINGS", path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QUORVANE_SETTINGS");
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  void Write(const std::string& text) {
    mkdir((dir_ + "/sub").c_str(), 0700);
    std::ofstream(path_) << text;
  }
  std::string Contents() {
    std::ifstream in(path_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_, path_;
};

TEST_F(SettingsFile, PathFollowsTheEnvironment) {
  EXPECT_EQ(qvplat::SettingsFilePath(), path_);
  unsetenv("QUORVANE_SETTINGS");
  setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
  EXPECT_EQ(qvplat::SettingsFilePath(), "/x/cfg/quorvane/settings.ini");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(qvplat::SettingsFilePath(), "/home/u/.config/quorvane/settings.ini");
}

TEST_F(SettingsFile, MissingFileKeyOrValueReadsAsMissing) {
  std::string v = "untouched";
  EXPECT_FALSE(qvplat::ReadSetting("Software\\Quorvane", "Application Data Path", v));
  Write("[Software\\Quorvane]\n# a comment\nApplication Data Path=/data/\nEmpty=\n");
  EXPECT_FALSE(qvplat::ReadSetting("Software\\Other", "Application Data Path", v));
  EXPECT_FALSE(qvplat::ReadSetting("Software\\Quorvane", "Missing", v));
  EXPECT_EQ(v, "untouched");
  ASSERT_TRUE(qvplat::ReadSetting("software\\QUORVANE", "Application Data Path", v));  // keys ignore case
  EXPECT_EQ(v, "/data/");
  ASSERT_TRUE(qvplat::ReadSetting("Software\\Quorvane", "Empty", v));  // empty is not missing
  EXPECT_EQ(v, "");
}

TEST_F(SettingsFile, RoundTripCreatesTheFile) {
  ASSERT_TRUE(qvplat::WriteSetting("Software\\Quorvane", "Quorvane Functions", "debug"));
  ASSERT_TRUE(qvplat::WriteSetting("Software\\Quorvane\\Settings", "Interpolate Rates", "1"));
  ASSERT_TRUE(qvplat::WriteSetting("Software\\Quorvane", "Trailing", "ends with blank "));
  std::string v;
  ASSERT_TRUE(qvplat::ReadSetting("Software\\Quorvane", "Quorvane Functions", v));
  EXPECT_EQ(v, "debug");
  ASSERT_TRUE(qvplat::ReadSetting("Software\\Quorvane\\Settings", "Interpolate Rates", v));
  EXPECT_EQ(v, "1");
  ASSERT_TRUE(qvplat::ReadSetting("Software\\Quorvane", "Trailing", v));
  EXPECT_EQ(v, "ends with blank ");
}

TEST_F(SettingsFile, RewriteKeepsEverythingElse) {
  Write("; header comment\n[A]\nx=1\ny=2\n\n[B]\nx=3\n");
  ASSERT_TRUE(qvplat::WriteSetting("A", "y", "20"));
  ASSERT_TRUE(qvplat::WriteSetting("A", "z", "30"));
  ASSERT_TRUE(qvplat::WriteSetting("B", "x", "33"));
  EXPECT_EQ(Contents(), "; header comment\n[A]\nx=1\ny=20\nz=30\n\n[B]\nx=33\n");
  // No temporary file is left beside it.
  std::string listing = dir_ + "/sub";
  int count = 0;
  std::system(("ls '" + listing + "' > '" + dir_ + "/ls'").c_str());
  std::ifstream ls(dir_ + "/ls");
  for (std::string line; std::getline(ls, line);) ++count;
  EXPECT_EQ(count, 1);
}

TEST_F(SettingsFile, RefusesWhatWouldCorruptTheFile) {
  Write("[A]\nx=1\n");
  EXPECT_FALSE(qvplat::WriteSetting("A", "x", "two\nlines"));
  EXPECT_FALSE(qvplat::WriteSetting("A", "a=b", "1"));
  EXPECT_FALSE(qvplat::WriteSetting("A]", "x", "1"));
  EXPECT_FALSE(qvplat::WriteSetting("", "x", "1"));
  EXPECT_EQ(Contents(), "[A]\nx=1\n");
  setenv("QUORVANE_SETTINGS", "/proc/no/such/settings.ini", 1);
  EXPECT_FALSE(qvplat::WriteSetting("A", "x", "1"));
}

}  // namespace

namespace {

// The settings path comes from the environment: folders are made from the top down in
// one buffer, so any depth is a refusal or a success, never an exhausted stack.
TEST_F(SettingsFile, FoldersOfAnyDepth) {
  struct Case {
    int depth;
    bool written;
  } cases[] = {{3, true}, {40, true}, {100000, false}};  // the last passes the system's path limit
  for (const auto& c : cases) {
    std::string path = dir_;
    for (int i = 0; i < c.depth; ++i) path += "/d";
    path += "/settings.ini";
    setenv("QUORVANE_SETTINGS", path.c_str(), 1);
    EXPECT_EQ(qvplat::WriteSetting("Software\\Quorvane", "Name", "v"), c.written) << c.depth;
    std::string value;
    EXPECT_EQ(qvplat::ReadSetting("Software\\Quorvane", "Name", value), c.written) << c.depth;
  }
  struct stat st;
  EXPECT_EQ(stat((dir_ + "/d/d/d/d").c_str(), &st), 0);                   // made for depth 40
  EXPECT_NE(stat((dir_ + "/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d").c_str(), &st), 0);
  // A file where a folder should be is refused as before.
  Write("x");
  setenv("QUORVANE_SETTINGS", (path_ + "/below/settings.ini").c_str(), 1);
  EXPECT_FALSE(qvplat::WriteSetting("Software\\Quorvane", "Name", "v"));
}

}  // namespace

namespace {

// A user with no settings file of their own reads, and writes, the settings shipped
// beside the add-in; their own file, once there, is the one. A message about a missing
// setting names the file read, or every file looked for.
TEST_F(SettingsFile, ShippedSettingsServeAUserWithoutAFileOfTheirOwn) {
  const std::string user = dir_ + "/cfg/quorvane/settings.ini", shipped = dir_ + "/shipped.ini";
  const char* home = std::getenv("HOME");
  const std::string oldHome = home ? home : "";
  unsetenv("QUORVANE_SETTINGS");
  setenv("XDG_CONFIG_HOME", (dir_ + "/cfg").c_str(), 1);
  qvplat::SetShippedSettingsFile(shipped);
  struct Restore {
    std::string home;
    bool hadHome;
    ~Restore() {
      qvplat::SetShippedSettingsFile("");
      unsetenv("XDG_CONFIG_HOME");
      if (hadHome) setenv("HOME", home.c_str(), 1);
    }
  } restore{oldHome, home != nullptr};

  // Nothing anywhere: a write would create the user's file.
  EXPECT_EQ(qvplat::SettingsFilePath(), user);
  EXPECT_EQ(qvplat::SettingsFileText(), ": there is no settings file (QUORVANE_SETTINGS is not set, and neither " +
                                            user + " nor " + shipped + " exists)");

  std::ofstream(shipped) << "[Software\\Quorvane]\nApplication Data Path=/shipped/data/\n";
  EXPECT_EQ(qvplat::SettingsFilePath(), shipped);
  EXPECT_EQ(qvplat::SettingsFileText(), " in " + shipped);
  std::string v;
  ASSERT_TRUE(qvplat::ReadSetting("Software\\Quorvane", "Application Data Path", v));
  EXPECT_EQ(v, "/shipped/data/");
  ASSERT_TRUE(qvplat::WriteSetting("Software\\Quorvane\\Settings", "InterpolateRates", "1"));
  struct stat st;
  EXPECT_NE(stat(user.c_str(), &st), 0) << "nothing is written into the user's folder";
  ASSERT_TRUE(qvplat::ReadSetting("Software\\Quorvane\\Settings", "InterpolateRates", v));
  EXPECT_EQ(v, "1");

  // The user's own file, once it exists, is read alone.
  mkdir((dir_ + "/cfg").c_str(), 0700);
  mkdir((dir_ + "/cfg/quorvane").c_str(), 0700);
  std::ofstream(user) << "[Software\\Quorvane]\n";
  EXPECT_EQ(qvplat::SettingsFilePath(), user);
  EXPECT_FALSE(qvplat::ReadSetting("Software\\Quorvane", "Application Data Path", v));

  // A file named by the variable is the one, there or not.
  setenv("QUORVANE_SETTINGS", path_.c_str(), 1);
  EXPECT_EQ(qvplat::SettingsFilePath(), path_);
  EXPECT_EQ(qvplat::SettingsFileText(), ": " + path_ + " (QUORVANE_SETTINGS) does not exist");

  // Without a shipped file named and without a home, nothing is named but the variable.
  unsetenv("QUORVANE_SETTINGS");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  qvplat::SetShippedSettingsFile("");
  EXPECT_EQ(qvplat::SettingsFileText(), ": there is no settings file (QUORVANE_SETTINGS is not set)");
}

}  // namespace
