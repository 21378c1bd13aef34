// Start-up reading the holiday-list file: the shipped file loads silently and keeps the
// two holiday functions; a missing or broken file shows the error box and withdraws them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HolidayCalculator.h"
#include "InProcessApp.h"
#include "QuorvaneApp.h"
#include "qv/platform/MessageBox.h"
#include "qv/xll/Xll.h"

namespace fs = std::filesystem;

namespace {

// The settings path, scratch folder, recorded message boxes and running add-in (settings_, dir_,
// boxes_, app_) are inherited from the base fixture; this class adds only the choice of data
// folder.
class HolidayStartUp : public qvtest::CInProcessApp {
 protected:
  HolidayStartUp() : CInProcessApp("qv-holiday-startup-") {}

  // Opens the add-in with every test module bound and the given data folder.
  quorvane::CQuorvaneApp& Open(const std::string& dataFolder) {
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the add-in starts. Opening it truncates the file, so each call replaces the previous folder.
    std::ofstream(settings_) << "[Software\\Quorvane]\nModule Path=" << QV_TEST_MODULES_DIR
                             << "/all\nApplication Data Path=" << dataFolder << "\n";
    // The qualified name is needed because the overload above hides the base class's Open.
    return CInProcessApp::Open();
  }
};

TEST_F(HolidayStartUp, ShippedFileLoadsWithoutABox) {
  // Three steps up from this source file lead from addin/tests to the folder that holds data. The
  // trailing slash matters because the file name is appended directly.
  const std::string data = (fs::path(__FILE__).parent_path().parent_path().parent_path() / "data").string() + "/";
  auto& app = Open(data);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
  EXPECT_NE(nullptr, app.FindFunction("oGetHolidays"));
  EXPECT_NE(nullptr, app.FindFunction("oGetHolidayLists"));
  // Names are compared in order, so adding a list to the shipped file means updating this line.
  // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<std::string>{"London", "TARGET", "UK", "USA"}),
            quorvane::ApplicationHolidayLists().GetNames());
}

TEST_F(HolidayStartUp, MissingOrBrokenFileShowsTheBoxAndWithdrawsTheFunctions) {
  fs::create_directories(dir_ / "broken");
  std::ofstream(dir_ / "broken" / "HolidayLists.xml")
      << "<HolidayLists><HolidayList name='X'><!-- not here --></HolidayList></HolidayLists>";
  // The first list is sound, the second is not: the file is refused whole.
  fs::create_directories(dir_ / "half");
  std::ofstream(dir_ / "half" / "HolidayLists.xml")
      << "<HolidayLists><HolidayList name='A'><Dates><Date value='2024-01-02'/></Dates></HolidayList>"
         "<HolidayList name='B'><HolidayRule name='R' firstObserved='1900' lastObserved='9999'>"
         "<HolidayOccurrence type='WeekdayCount' day='8' month='1' dayBefore='0' count='1'/>"
         "<HolidayObservance type='NoAdjustment'/></HolidayRule></HolidayList></HolidayLists>";
  // Creates a folder bearing the file's own name, so the path exists but cannot be read as a file.
  fs::create_directories(dir_ / "folder" / "HolidayLists.xml");
  const std::string notOpened = quorvane::kHolidayFileNotOpened;
  // Each row pairs a data folder with the complete box text, so the path, list, rule and attribute
  // named in the message are checked too.
  const struct { std::string folder; std::string text; } table[] = {
      {(dir_ / "missing").string() + "/", notOpened + " " + (dir_ / "missing" / "HolidayLists.xml").string() +
                                               ": there is no such file"},
      // No separator is added to the folder.
      {(dir_ / "broken").string(), notOpened + " " + (dir_ / "brokenHolidayLists.xml").string() + ": there is no such file"},
      {(dir_ / "broken").string() + "/", std::string(quorvane::kHolidayNodeError) +
                                             ": a comment where <HolidayRule> or <Dates> belongs (in " +
                                             (dir_ / "broken" / "HolidayLists.xml").string() + ", list \"X\")"},
      {(dir_ / "half").string() + "/", "Error - a weekday must be 1 (Sunday) to 7 (Saturday) (in " +
                                           (dir_ / "half" / "HolidayLists.xml").string() +
                                           ", list \"B\", rule \"R\", attribute day=\"8\" of <HolidayOccurrence>)"},
      {(dir_ / "folder").string() + "/", notOpened + " " + (dir_ / "folder" / "HolidayLists.xml").string() +
                                             ": it is a folder, not a file"},
  };
  for (const auto& row : table) {
    // Boxes from the previous row would otherwise break the count of exactly one below.
    boxes_.clear();
    // On the first pass no add-in is running yet, hence the test. Later passes close the old one
    // before destroying it, and both happen before the settings are rewritten.
    if (app_) app_->AutoClose();
    app_.reset();
    auto& app = Open(row.folder);
    // Fatal on purpose: the lines below index boxes_[0], which does not exist if no box was shown.
    ASSERT_EQ(1u, boxes_.size()) << row.folder;
    EXPECT_EQ("Error Loading Holiday List", boxes_[0].caption);
    EXPECT_EQ(row.text, boxes_[0].text) << row.folder;
    EXPECT_EQ(unsigned(qvplat::MbExclamation), boxes_[0].icon);
    // A null result means the function is no longer registered; the lookup of oGetCmbHolidays
    // below shows that the rest of the add-in still is.
    EXPECT_EQ(nullptr, app.FindFunction("oGetHolidays"));
    EXPECT_EQ(nullptr, app.FindFunction("oGetHolidayLists"));
    EXPECT_NE(nullptr, app.FindFunction("oGetCmbHolidays"));  // not one of the two
    // The add-in starts without lists: never half a file.
    EXPECT_TRUE(quorvane::ApplicationHolidayLists().IsEmpty()) << row.folder;
  }
}

}  // namespace
