// The calendars, the holiday-list reader with its faults, and the shipped holiday lists
// checked against the published bank-holiday and closing-day calendars.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HolidayCalculator.h"
#include "tovic/Calendar.h"
#include "tovic/TamberError.h"

namespace fs = std::filesystem;

namespace {

using namespace quorvane;

int32_t Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate::SerialFromYMD(y, m, d); }

std::vector<std::string> Texts(const std::vector<int32_t>& days) {
  std::vector<std::string> out;
  for (int32_t d : days) out.push_back(CTamberDate(double(d)).ToText());
  return out;
}

struct WeekDaysGuard {
  CWeekDays saved = GetDefaultWeekDays();
  WeekDaysGuard() { SetDefaultWeekDays(CWeekDays(true, true, true, true, true, false, false)); }
  ~WeekDaysGuard() { SetDefaultWeekDays(saved); }
};

std::string Doc(const std::string& body) { return "<HolidayLists>" + body + "</HolidayLists>"; }

const char kChristmas[] =
    "<HolidayRule name='Boxing Day' firstObserved='1900' lastObserved='9999'>"
    "<HolidayOccurrence type='DayOfMonth' day='26' month='12'/>"
    "<HolidayObservance type='WeekdayAfter'/></HolidayRule>"
    "<HolidayRule name='Christmas Day' firstObserved='1900' lastObserved='9999'>"
    "<HolidayOccurrence type='DayOfMonth' day='25' month='12'/>"
    "<HolidayObservance type='WeekdayAfter'/></HolidayRule>";

// The load's error as (code, message); code -1 when it loaded.
std::pair<int32_t, std::string> LoadError(const std::string& xml, CHolidayCalculatorList* keep = nullptr) {
  CHolidayCalculatorList local;
  CHolidayCalculatorList& lists = keep ? *keep : local;
  try {
    lists.LoadFromText(xml, true);
  } catch (const CTamberError& e) {
    return {e.GetCode(), e.GetMessage()};
  }
  return {-1, ""};
}

TEST(HolidayCalculator, CompetingRulesAreSettledInNameOrder) {
  WeekDaysGuard guard;
  CHolidayCalculatorList lists;
  lists.LoadFromText(Doc("<HolidayList name='X'>" + std::string(kChristmas) + "</HolidayList>"), true);
  const HolidayCalculatorPtr x = lists.GetCalculator("X");
  // 25 December 2021 is a Saturday: Boxing Day goes first, Sunday 26 to Monday 27, and
  // Christmas moves past it to Tuesday 28.
  EXPECT_EQ((std::vector<std::string>{"2021/12/27", "2021/12/28"}),
            Texts(x->GetHolidays(CTamberDate(double(Serial(2021, 12, 1))),
                                 CTamberDate(double(Serial(2021, 12, 31))))));
  // Reversed dates give the same list; the ends are inclusive.
  EXPECT_EQ((std::vector<std::string>{"2021/12/27", "2021/12/28"}),
            Texts(x->GetHolidays(CTamberDate(double(Serial(2021, 12, 28)) + 0.9),
                                 CTamberDate(double(Serial(2021, 12, 27))))));
  // A narrow range hides Boxing Day from Christmas, which then takes Monday: the range
  // decides what the observances see.
  EXPECT_EQ((std::vector<std::string>{"2021/12/27"}),
            Texts(x->GetHolidays(CTamberDate(double(Serial(2021, 12, 20))),
                                 CTamberDate(double(Serial(2021, 12, 27))))));
}

TEST(HolidayCalculator, ParentsDatesDuplicatesAndRefusals) {
  CHolidayCalculator parent("P");
  parent.AddDate(CTamberDate(45000.7));
  parent.AddDate(CTamberDate(45010.0));
  HolidayCalculatorPtr p(new CHolidayCalculator(parent));
  CHolidayCalculator child("C");
  child.SetParent(p);
  child.AddDate(CTamberDate(45010.0));  // the same day as the parent's
  child.AddDate(CTamberDate(45005.0));
  child.AddDate(CTamberDate(44000.0));  // outside the range asked
  EXPECT_EQ((std::vector<int32_t>{45000, 45005, 45010}),
            child.GetHolidays(CTamberDate(45000.0), CTamberDate(45020.0)));

  try {
    child.GetHolidays(CTamberDate(0.0), CTamberDate(45020.0));
    ADD_FAILURE() << "serial 0 was accepted";
  } catch (const CInvalidParameterError& e) {
    EXPECT_EQ(STR_InvalidDate, e.GetMessage());
  }
  try {
    child.GetRule("none");
    ADD_FAILURE();
  } catch (const CNotInCollectionError& e) {
    EXPECT_EQ(STR_NotInCollection, e.GetMessage());
    EXPECT_EQ("HolidayCalculator", e.GetSource());
  }
}

TEST(HolidayCalculatorList, ReaderAcceptsWhatTheFormatAllows) {
  CHolidayCalculatorList lists;
  lists.LoadFromText(
      "<?xml version='1.0'?>\n<!-- lists -->\n" +
          Doc("<!-- between lists -->\n  <Other/>\n"
              "<HolidayList name='b'><Dates><Date value=' 2024-01-31 '/><Date value='2024/02/01'/>"
              "<Date value='3-Feb-2024'/><Date value='4 february 2024'/><Date value='March 5, 2024'/>"
              "</Dates></HolidayList>"
              "<HolidayList name='USA'/><HolidayList name='Australia'/><HolidayList name='UK'/>"
              "<HolidayList name='b'><Dates><Date value='2030-01-01'/></Dates></HolidayList>"),
      true);
  // Byte order of the names: upper case before lower case.
  EXPECT_EQ((std::vector<std::string>{"Australia", "UK", "USA", "b"}), lists.GetNames());
  // The first list named b is the one kept.
  EXPECT_EQ((std::vector<std::string>{"2024/01/31", "2024/02/01", "2024/02/03", "2024/02/04",
                                      "2024/03/05"}),
            Texts(lists.GetCalculator("b")->GetHolidays(CTamberDate(1.0), CTamberDate(2958465.0))));
  try {
    lists.GetCalculator("uk");  // names match exactly
    ADD_FAILURE();
  } catch (const CNotInCollectionError& e) {
    EXPECT_EQ(kHolidayListNotFound, e.GetMessage());
    EXPECT_EQ(7, e.GetCode());
  }
  // Without clear the earlier lists stay and can be parents.
  lists.LoadFromText(Doc("<HolidayList name='C' parent='UK'/>"), false);
  EXPECT_EQ(5u, lists.GetNames().size());
  lists.LoadFromText(Doc(""), true);
  EXPECT_TRUE(lists.IsEmpty());
}

TEST(HolidayCalculatorList, ParentsAndAnchorsMustComeEarlier) {
  const std::string parent = "<HolidayList name='P'>" + std::string(kChristmas) + "</HolidayList>";
  const std::string child = "<HolidayList name='C' parent='P'><Dates><Date value='2021-07-01'/></Dates></HolidayList>";
  EXPECT_EQ(std::make_pair(7, std::string(kHolidayListNotFound)), LoadError(Doc(child + parent)));
  CHolidayCalculatorList lists;
  ASSERT_EQ(-1, LoadError(Doc(parent + child), &lists).first);
  WeekDaysGuard guard;
  EXPECT_EQ((std::vector<std::string>{"2021/07/01", "2021/12/27", "2021/12/28"}),
            Texts(lists.GetCalculator("C")->GetHolidays(CTamberDate(double(Serial(2021, 1, 1))),
                                                        CTamberDate(double(Serial(2021, 12, 31))))));

  const std::string anchorLater =
      "<HolidayList name='A'>"
      "<HolidayRule name='Good Friday' firstObserved='1900' lastObserved='9999'>"
      "<HolidayOccurrence type='WeekdayCount' day='6' dayBefore='1' count='1' anchor='Easter' countIfDay='0'/>"
      "<HolidayObservance type='NoAdjustment'/></HolidayRule>"
      "<HolidayRule name='Easter' firstObserved='1900' lastObserved='9999'>"
      "<HolidayOccurrence type='Easter'/><HolidayObservance type='NotObserved'/></HolidayRule>"
      "</HolidayList>";
  EXPECT_EQ(std::make_pair(7, std::string(STR_NotInCollection)), LoadError(Doc(anchorLater)));
}

TEST(HolidayCalculatorList, EveryFaultOfTheFileIsReported) {
  const std::string node = kHolidayNodeError;
  const std::string rule = "<HolidayRule name='R' firstObserved='1900' lastObserved='9999'>";
  const std::string occ = "<HolidayOccurrence type='DayOfMonth' day='1' month='1'/>";
  const std::string obs = "<HolidayObservance type='NoAdjustment'/>";
  auto list = [](const std::string& body) { return Doc("<HolidayList name='L'>" + body + "</HolidayList>"); };
  const struct { std::string xml; int32_t code; std::string message; } table[] = {
      {"", 1, kHolidayFileNotOpened},
      {"<HolidayLists>", 1, kHolidayFileNotOpened},
      {"<HolidayList/>", 1, node},  // wrong document element
      {"<!DOCTYPE HolidayLists [<!ENTITY e 'x'>]>" + Doc(""), 1, node},
      {Doc("<HolidayList/>"), 1, node},  // no name
      {list("<!-- no comments here -->"), 1, node},
      {list("text"), 1, node},
      {list("<?pi here?>"), 1, node},
      {list("<Unknown/>"), 1, node},
      {list("<Dates><Date value='2024-01-01'/><!-- c --></Dates>"), 1, node},
      {list("<Dates><Other/></Dates>"), 1, node},
      {list("<Dates><Date/></Dates>"), 1, node},
      {list("<Dates><Date value='01/02/2024'/></Dates>"), 1,
       "Error - The value of a Date element is not a date (yyyy-mm-dd expected): \"01/02/2024\""},
      {list("<Dates><Date value='2023-02-29'/></Dates>"), 1,
       "Error - The value of a Date element is not a date (yyyy-mm-dd expected): \"2023-02-29\""},
      {list(rule + obs + "</HolidayRule>"), 1, node},         // observance only
      {list(rule + obs + occ + "</HolidayRule>"), 1, node},   // swapped
      {list(rule + occ + "</HolidayRule>"), 1, node},         // no observance
      {list(rule + "<!-- c -->" + occ + obs + "</HolidayRule>"), 1, node},
      {list("<HolidayRule name='R' firstObserved='1900'>" + occ + obs + "</HolidayRule>"), 1, node},
      {list("<HolidayRule name='R' firstObserved='19x0' lastObserved='9999'>" + occ + obs +
            "</HolidayRule>"),
       1, "Error - The attribute firstObserved of a HolidayRule element is not a whole number: \"19x0\""},
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='1' month='99999999999'/>" + obs +
            "</HolidayRule>"),
       1, "Error - The attribute month of a HolidayOccurrence element is not a whole number: \"99999999999\""},
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='1.5' month='1'/>" + obs + "</HolidayRule>"), 1,
       "Error - The attribute day of a HolidayOccurrence element is not a whole number: \"1.5\""},
      {list(rule + "<HolidayOccurrence type='dayofmonth' day='1' month='1'/>" + obs + "</HolidayRule>"), 1, node},
      {list(rule + "<HolidayOccurrence day='1' month='1'/>" + obs + "</HolidayRule>"), 1, node},
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='1'/>" + obs + "</HolidayRule>"), 1, node},
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='31' month='4'/>" + obs + "</HolidayRule>"), 1,
       "Error - The specified day is after the end of the month"},
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='1' month='13'/>" + obs + "</HolidayRule>"), 1,
       "Error - The month must be between 1 and 12, inclusive"},
      {list(rule + "<HolidayOccurrence type='WeekdayCount' day='2' dayBefore='0' count='1'/>" + obs +
            "</HolidayRule>"),
       1, node},  // neither anchor nor month
      {list(rule + "<HolidayOccurrence type='WeekdayCount' day='2' dayBefore='0' count='1' anchor='R'/>" +
            obs + "</HolidayRule>"),
       1, node},  // anchor without countIfDay
      {list(rule + occ + "<HolidayObservance type='Closest'/></HolidayRule>"), 1, node},
      {list(rule + occ + "<HolidayObservance/></HolidayRule>"), 1, node},
  };
  for (const auto& row : table) EXPECT_EQ(std::make_pair(row.code, row.message), LoadError(row.xml)) << row.xml;

  // A second list of the same name is still read: its faults abort the load, and the
  // lists read before the fault stay.
  CHolidayCalculatorList kept;
  EXPECT_EQ(std::make_pair(1, node),
            LoadError(Doc("<HolidayList name='X'/><HolidayList name='X'><Bad/></HolidayList>"), &kept));
  EXPECT_EQ((std::vector<std::string>{"X"}), kept.GetNames());
}

TEST(HolidayCalculatorList, MissingFileCannotBeOpened) {
  CHolidayCalculatorList lists;
  try {
    lists.Load(L"/nonexistent/qv-holidays/HolidayLists.xml", true);
    ADD_FAILURE();
  } catch (const CInvalidParameterError& e) {
    EXPECT_EQ(kHolidayFileNotOpened, e.GetMessage());
    EXPECT_EQ("HolidayCalculatorList", e.GetSource());
  }
}

TEST(HolidayTexts, DatesAndWholeNumbers) {
  const struct { const char* text; double serial; } dates[] = {
      {"2024-01-31", 45322}, {"2024/1/31", 45322}, {"31-Jan-2024", 45322}, {"31/JAN/2024", 45322},
      {"31 January 2024", 45322}, {"January 31, 2024", 45322}, {"Jan 31 2024", 45322},
      {"1 Sept 2024", 45536}, {"1900-03-01", 61}, {"2000-02-29", 36585}, {"9999-12-31", 2958465}};
  for (const auto& row : dates) {
    double serial = -1;
    EXPECT_TRUE(ParseHolidayDateText(row.text, serial)) << row.text;
    EXPECT_EQ(row.serial, serial) << row.text;
  }
  for (const char* bad : {"", "2024-13-01", "2024-02-30", "24-01-31", "01/02/2024", "2024-01-31x",
                          "31 Foo 2024", "2024-01/31", "0000-01-01", "45322"}) {
    double serial = 0;
    EXPECT_FALSE(ParseHolidayDateText(bad, serial)) << bad;
  }
  const struct { const char* text; int32_t value; } whole[] = {
      {"0", 0}, {"+7", 7}, {"-12", -12}, {" 2021 ", 2021}, {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN}, {"0009", 9}};
  for (const auto& row : whole) {
    int32_t v = -99;
    EXPECT_TRUE(ParseHolidayWholeNumber(row.text, v)) << row.text;
    EXPECT_EQ(row.value, v) << row.text;
  }
  for (const char* bad : {"", "-", "+", "1.0", "1e3", "0x10", "2147483648", "-2147483649",
                          "99999999999999999999", "1 2", "TRUE"}) {
    int32_t v = 0;
    EXPECT_FALSE(ParseHolidayWholeNumber(bad, v)) << bad;
  }
}

// ---- the shipped file ---------------------------------------------------------------------

std::string ShippedFile() {
  return (fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "HolidayLists.xml").string();
}

class ShippedHolidayLists : public ::testing::Test {
 protected:
  void SetUp() override { lists_.Load(fs::path(ShippedFile()).wstring(), true); }
  std::vector<std::string> Year(const std::string& list, int32_t year) {
    return Texts(lists_.GetCalculator(list)->GetHolidays(CTamberDate(double(Serial(year, 1, 1))),
                                                          CTamberDate(double(Serial(year, 12, 31)))));
  }
  WeekDaysGuard guard_;
  CHolidayCalculatorList lists_;
};

TEST_F(ShippedHolidayLists, NamesAndParents) {
  EXPECT_EQ((std::vector<std::string>{"London", "TARGET", "UK", "USA"}), lists_.GetNames());
  EXPECT_EQ(Year("UK", 2022), Year("London", 2022));
}

TEST_F(ShippedHolidayLists, MatchPublishedCalendars) {
  // gov.uk bank holidays (England and Wales), the ECB's TARGET closing days and the US
  // settlement calendar (the federal holidays, with Juneteenth from 2022 only).
  const struct { const char* list; int32_t year; std::vector<std::string> days; } table[] = {
      {"UK", 2021, {"2021/01/01", "2021/04/02", "2021/04/05", "2021/05/03", "2021/05/31", "2021/08/30",
                    "2021/12/27", "2021/12/28"}},
      {"UK", 2022, {"2022/01/03", "2022/04/15", "2022/04/18", "2022/05/02", "2022/06/02", "2022/06/03",
                    "2022/08/29", "2022/09/19", "2022/12/26", "2022/12/27"}},
      {"UK", 2023, {"2023/01/02", "2023/04/07", "2023/04/10", "2023/05/01", "2023/05/08", "2023/05/29",
                    "2023/08/28", "2023/12/25", "2023/12/26"}},
      {"UK", 2020, {"2020/01/01", "2020/04/10", "2020/04/13", "2020/05/08", "2020/05/25", "2020/08/31",
                    "2020/12/25", "2020/12/28"}},
      {"TARGET", 2021, {"2021/01/01", "2021/04/02", "2021/04/05", "2021/05/01", "2021/12/25", "2021/12/26"}},
      {"TARGET", 2024, {"2024/01/01", "2024/03/29", "2024/04/01", "2024/05/01", "2024/12/25", "2024/12/26"}},
      {"TARGET", 2001, {"2001/01/01", "2001/04/13", "2001/04/16", "2001/05/01", "2001/12/25", "2001/12/26",
                        "2001/12/31"}},
      {"USA", 2023, {"2023/01/02", "2023/01/16", "2023/02/20", "2023/05/29", "2023/06/19", "2023/07/04",
                     "2023/09/04", "2023/10/09", "2023/11/10", "2023/11/23", "2023/12/25"}},
      {"USA", 2021, {"2021/01/01", "2021/01/18", "2021/02/15", "2021/05/31", "2021/07/05",
                     "2021/09/06", "2021/10/11", "2021/11/11", "2021/11/25", "2021/12/24"}},
      {"USA", 2022, {"2022/01/17", "2022/02/21", "2022/05/30", "2022/06/20", "2022/07/04", "2022/09/05",
                     "2022/10/10", "2022/11/11", "2022/11/24", "2022/12/26"}},
      {"TARGET", 1999, {"1999/01/01", "1999/12/25", "1999/12/31"}},
  };
  for (const auto& row : table) EXPECT_EQ(row.days, Year(row.list, row.year)) << row.list << " " << row.year;
}

}  // namespace
