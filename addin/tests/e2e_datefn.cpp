// The date and calendar worksheet functions through the command-line host and the real
// add-in, reading the shipped holiday lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostSession.h"
#include "tovic/TamberDate.h"

namespace fs = std::filesystem;

namespace {

using qvtest::Lines;
using qvtest::Quote;

std::string Serial(int32_t y, int32_t m, int32_t d) {
  return std::to_string(CTamberDate::SerialFromYMD(y, m, d));
}

class DateFunctionsThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WriteSettings((fs::path(__FILE__).parent_path().parent_path().parent_path() / "data").string() + "/");
  }
  // The utility functions need any one pricing module; the data folder holds the lists.
  void WriteSettings(const std::string& dataFolder) {
    HostSession::WriteSettings("all", "Application Data Path=" + dataFolder + "\n");
  }
  std::string Run(const std::string& arguments, bool withErrors = false) { return Output(arguments, withErrors); }
};

TEST_F(DateFunctionsThroughHost, ForwardDatesAndAdjustment) {
  EXPECT_EQ("40010", Eval("oGetFwdDate(40000.7, 10, 1, 1, )"));
  // Friday 5 January 2024 plus one business day, with Monday a holiday.
  EXPECT_EQ(Serial(2024, 1, 9), Eval("oGetFwdDate(\"2024-01-05\", 1, 2, 1, DATE(2024,1,8))"));
  EXPECT_EQ(Serial(2024, 2, 29), Eval("oGetFwdDate(DATE(2024,3,31), -1, 4, 1, )"));
  // One case of each OffsetType of the README's table, unadjusted (code 1).
  const struct { const char* formula; std::string date; } offsets[] = {
      {"oGetFwdDate(DATE(2024,1,5), 1, 3, 1, )", Serial(2024, 1, 12)},   // weeks
      {"oGetFwdDate(DATE(2024,1,5), -1, 2, 1, )", Serial(2024, 1, 4)},   // business days back
      {"oGetFwdDate(DATE(2024,1,5), 0, 2, 1, DATE(2024,1,5))", Serial(2024, 1, 5)},  // 0 on a holiday
      {"oGetFwdDate(DATE(2024,1,31), 1, 4, 1, )", Serial(2024, 2, 29)},  // months, cut to the month's end
      {"oGetFwdDate(DATE(2024,2,29), 1, 5, 1, )", Serial(2025, 2, 28)},  // years
  };
  for (const auto& c : offsets) EXPECT_EQ(c.date, Eval(c.formula)) << c.formula;
  EXPECT_EQ("Error - an invalid value was supplied for the Offset Type", Eval("oGetFwdDate(40000, 10, 6, 1, )"));
  EXPECT_EQ("#VALUE!", Eval("oGetFwdDate(40000, 10, 6, 1, )", "--wizard"));
  EXPECT_EQ(Serial(2024, 9, 2), Eval("oBusDayAdjust(DATE(2024,8,31), 2, )"));
  EXPECT_EQ(Serial(2024, 8, 30), Eval("oBusDayAdjust(DATE(2024,8,31), 3, )"));
}

TEST_F(DateFunctionsThroughHost, DayCounts) {
  EXPECT_EQ("33", Eval("oGetDIP(DATE(2024,2,28), DATE(2024,3,31), 1)"));
  EXPECT_EQ("366", Eval("oGetDIY(DATE(2024,2,28), DATE(2024,3,31), 5)"));
  EXPECT_EQ("2.5", Eval("oGetAI(DATE(2024,4,1), DATE(2024,1,1), DATE(2024,7,1), 5, 2, 5)"));
  EXPECT_EQ("0", Eval("oGetAI(DATE(2023,12,31), DATE(2024,1,1), DATE(2024,7,1), 5, 2, 5)"));
  EXPECT_EQ("5", Eval("oGetAI(DATE(2024,7,1), DATE(2024,1,1), DATE(2024,7,1), 5, 2, 5)"));
}

TEST_F(DateFunctionsThroughHost, HolidaysOfOneList) {
  const std::vector<std::string> uk2021 = {Serial(2021, 1, 1),  Serial(2021, 4, 2),   Serial(2021, 4, 5),
                                           Serial(2021, 5, 3),  Serial(2021, 5, 31),  Serial(2021, 8, 30),
                                           Serial(2021, 12, 27), Serial(2021, 12, 28), "",
                                           ""};
  EXPECT_EQ(uk2021, Lines(Eval("oGetHolidays(\"UK\", DATE(2021,1,1), DATE(2021,12,31))", "--caller 10x1")));
  // Reversed dates; a range of two rows shows the first two only.
  EXPECT_EQ(std::vector<std::string>(uk2021.begin(), uk2021.begin() + 2),
            Lines(Eval("oGetHolidays(\"UK\", DATE(2021,12,31), DATE(2021,1,1))", "--caller 2x1")));
  EXPECT_EQ("Error - The requested holiday list could not be found", Eval("oGetHolidays(\"uk\", 40000, 40100)"));
  EXPECT_EQ(STR_InvalidDate, Eval("oGetHolidays(\"UK\", 0, 40100)"));
  EXPECT_EQ("Error - unable to get a reference to the Excel workbook range this function was called from",
            Eval("oGetHolidays(\"UK\", 40000, 40100)", "--caller none"));
  EXPECT_EQ((std::vector<std::string>{"London", "TARGET", "UK", "USA", "", ""}),
            Lines(Eval("oGetHolidayLists()", "--caller 6x1")));
}

TEST_F(DateFunctionsThroughHost, CombinedHolidays) {
  // UK observes 27 and 28 December 2021; TARGET closes on 24 (no), 25 and 26 December.
  EXPECT_EQ((std::vector<std::string>{Serial(2021, 12, 25), Serial(2021, 12, 26), Serial(2021, 12, 27),
                                      Serial(2021, 12, 28), ""}),
            Lines(Eval("oGetCmbHolidays(DATE(2021,12,20), DATE(2021,12,31), {\"UK\",\"TARGET\";\"UK\",\"\"})",
                       "--caller 5x1")));
  // This function shows its messages in the Function Arguments dialog too.
  EXPECT_EQ("Error - The requested holiday list could not be found",
            Eval("oGetCmbHolidays(40000, 40100, \"Nowhere\")", "--wizard"));
  // An empty text or array of them typed as the names names no list: said, not blank.
  for (const char* names : {"\"\"", "{\"\",\"\"}"})
    EXPECT_EQ("Error - the ListNames must name at least one holiday list (an empty text names none)",
              Eval(std::string("oGetCmbHolidays(40000, 40100, ") + names + ")", "--caller 2x1"))
        << names;
}

TEST_F(DateFunctionsThroughHost, WeekDaysAndEmptyNameRangesInAWorkbook) {
  const std::string book = (dir_ / "book.txt").string();
  std::ofstream(book) << "[S]\n"
                         "A1: =oSetWeekDays(TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,FALSE)\n"
                         "B1: =oGetFwdDate(DATE(2024,1,5)+(A1=\"Weekdays updated\")*0,1,2,1,)\n"
                         "A2:\nA3:\n"
                         "C1:C3: {=oGetCmbHolidays(DATE(2021,1,1),DATE(2021,12,31),A2:A3)}\n";
  // With Saturday a week day, one business day after Friday is Saturday; empty names
  // give a column of empty texts.
  EXPECT_EQ((std::vector<std::string>{"# S", "Weekdays updated," + Serial(2024, 1, 6) + ",", ",,", ",,"}),
            Lines(Run("calc " + Quote(book) + " --csv")));
}

TEST_F(DateFunctionsThroughHost, StartUpWithAndWithoutTheHolidayFile) {
  const std::string list = Run("functions", true);
  EXPECT_EQ(std::string::npos, list.find("Error Loading Holiday List")) << list;
  for (const char* name : {"oGetFwdDate", "oBusDayAdjust", "oSetWeekDays", "oGetHolidays", "oGetHolidayLists",
                           "oGetCmbHolidays", "oGetDIP", "oGetDIY", "oGetAI"})
    EXPECT_NE(std::string::npos, list.find(std::string("\n") + name + " ")) << name;

  WriteSettings((dir_ / "nowhere").string() + "/");
  const std::string withdrawn = Run("functions", true);
  EXPECT_NE(std::string::npos,
            withdrawn.find("Error Loading Holiday List: Error - Unable to open the Holiday List XML file"));
  EXPECT_EQ(std::string::npos, withdrawn.find("\noGetHolidays "));
  EXPECT_EQ(std::string::npos, withdrawn.find("\noGetHolidayLists "));
  EXPECT_NE(std::string::npos, withdrawn.find("\noGetCmbHolidays "));
}

}  // namespace
