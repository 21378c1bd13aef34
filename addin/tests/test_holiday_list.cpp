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

// Gives a whole day number, which callers widen to double because CTamberDate is built from a
// serial whose fraction is a time of day.
int32_t Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate::SerialFromYMD(y, m, d); }

// Turns serials into yyyy/mm/dd text, so that expected lists can be written as dates and a failed
// comparison shows days rather than numbers. The order and any duplicates are kept, so the
// comparisons test those as well.
std::vector<std::string> Texts(const std::vector<int32_t>& days) {
  std::vector<std::string> out;
  for (int32_t d : days) out.push_back(CTamberDate(double(d)).ToText());
  return out;
}

// Fixes the default working week while it lives. That week is shared state which the moved
// holidays depend on, so a test whose expected days include moved ones holds a guard while it asks
// for holidays. The destructor restores the earlier week even when an ASSERT leaves the test
// early.
struct WeekDaysGuard {
  // This initialiser runs before the constructor's body, so it captures the week as it was before
  // the body replaces it.
  CWeekDays saved = GetDefaultWeekDays();
  // The flags run from Monday to Sunday: five working days, then Saturday and Sunday off. The
  // tests rely on it, for instance when Sunday 26 December 2021 moves to Monday 27.
  WeekDaysGuard() { SetDefaultWeekDays(CWeekDays(true, true, true, true, true, false, false)); }
  ~WeekDaysGuard() { SetDefaultWeekDays(saved); }
};

// Adds the root element the reader insists on. Cases that test the root itself, or what may stand
// outside it, write their text around this or without it.
std::string Doc(const std::string& body) { return "<HolidayLists>" + body + "</HolidayLists>"; }

// Two neighbouring days which both move forward to a weekday, so that in a year when the 25th
// falls on a weekend they compete for the same days. The text has no list element around it, so
// tests can place it in a list of their choice.
const char kChristmas[] =
    "<HolidayRule name='Boxing Day' firstObserved='1900' lastObserved='9999'>"
    "<HolidayOccurrence type='DayOfMonth' day='26' month='12'/>"
    "<HolidayObservance type='WeekdayAfter'/></HolidayRule>"
    "<HolidayRule name='Christmas Day' firstObserved='1900' lastObserved='9999'>"
    "<HolidayOccurrence type='DayOfMonth' day='25' month='12'/>"
    "<HolidayObservance type='WeekdayAfter'/></HolidayRule>";

// The load's error as (code, message); code -1 when it loaded.
std::pair<int32_t, std::string> LoadError(const std::string& xml, CHolidayCalculatorList* keep = nullptr) {
  // Used when the caller passes no list and wants just the error. A caller that passes one can
  // inspect what the load left in it, after a failure as well as a success.
  CHolidayCalculatorList local;
  CHolidayCalculatorList& lists = keep ? *keep : local;
  try {
    // The second argument clears the lists first, so whatever the caller's list held before is
    // gone even when this load fails.
    lists.LoadFromText(xml, true);
  } catch (const CTamberError& e) {
    // The pair holds its own string, so the message outlives the exception. An exception that is
    // not a CTamberError passes through and fails the test.
    return {e.GetCode(), e.GetMessage()};
  }
  // No load error expected in these tests has the code -1; they use 1 and 7.
  return {-1, ""};
}

// Asks one list for three ranges, to show that observed days are worked out per request: the same
// two rules give two days for the whole of December and a single day for a range that ends on the
// 27th.
TEST(HolidayCalculator, CompetingRulesAreSettledInNameOrder) {
  WeekDaysGuard guard;
  CHolidayCalculatorList lists;
  // The explicit std::string is needed because two string literals cannot be joined with +, and
  // kChristmas is a character array.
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

// The child's answer merges its own dates with its parent's, sorted and without duplicates. The
// parent gives 45000 (the .7 is dropped) and 45010; the child adds 45005 and the same 45010 again,
// while its 44000 lies before the range. The result is 45000, 45005, 45010.
TEST(HolidayCalculator, ParentsDatesDuplicatesAndRefusals) {
  CHolidayCalculator parent("P");
  parent.AddDate(CTamberDate(45000.7));
  parent.AddDate(CTamberDate(45010.0));
  // The child takes its parent through a shared pointer, so the parent is copied to the heap. The
  // copy is a separate object and is therefore made after both dates were added.
  HolidayCalculatorPtr p(new CHolidayCalculator(parent));
  CHolidayCalculator child("C");
  child.SetParent(p);
  child.AddDate(CTamberDate(45010.0));  // the same day as the parent's
  child.AddDate(CTamberDate(45005.0));
  child.AddDate(CTamberDate(44000.0));  // outside the range asked
  EXPECT_EQ((std::vector<int32_t>{45000, 45005, 45010}),
            child.GetHolidays(CTamberDate(45000.0), CTamberDate(45020.0)));

  // A try block is used instead of EXPECT_THROW because the message is checked too. ADD_FAILURE is
  // reached just when nothing was thrown. Serial 0 lies below the calendar; another test here uses
  // 1 as the start of its range.
  try {
    child.GetHolidays(CTamberDate(0.0), CTamberDate(45020.0));
    ADD_FAILURE() << "serial 0 was accepted";
  } catch (const CInvalidParameterError& e) {
    EXPECT_EQ(STR_InvalidDate, e.GetMessage());
  }
  // Asking for a rule the calculator does not have throws rather than returning an empty result,
  // and the error carries the class that raised it.
  try {
    child.GetRule("none");
    ADD_FAILURE();
  } catch (const CNotInCollectionError& e) {
    EXPECT_EQ(STR_NotInCollection, e.GetMessage());
    EXPECT_EQ("HolidayCalculator", e.GetSource());
  }
}

// Covers the freedom the format leaves: a prolog, comments and processing instructions around and
// between lists, empty lists, spaces around a value, and several ways of writing a date. Inside a
// list the reader is stricter, as the table of faults further down shows.
TEST(HolidayCalculatorList, ReaderAcceptsWhatTheFormatAllows) {
  CHolidayCalculatorList lists;
  lists.LoadFromText(
      "<?xml version='1.0'?>\n<!-- lists -->\n" +
          Doc("<!-- between lists -->\n  <?pi between lists?>\n"
              "<HolidayList name='b'><Dates><Date value=' 2024-01-31 '/><Date value='2024/02/01'/>"
              "<Date value='3-Feb-2024'/><Date value='4 february 2024'/><Date value='March 5, 2024'/>"
              "</Dates></HolidayList>"
              "<HolidayList name='USA'/><HolidayList name='Australia'/><HolidayList name='UK'/>"),
      true);
  // Byte order of the names: upper case before lower case.
  EXPECT_EQ((std::vector<std::string>{"Australia", "UK", "USA", "b"}), lists.GetNames());
  // The range runs from serial 1 to 2958465, which is 9999-12-31, so a date read wrongly would
  // still show up in the answer instead of falling outside it.
  EXPECT_EQ((std::vector<std::string>{"2024/01/31", "2024/02/01", "2024/02/03", "2024/02/04",
                                      "2024/03/05"}),
            Texts(lists.GetCalculator("b")->GetHolidays(CTamberDate(1.0), CTamberDate(2958465.0))));
  // The list "UK" exists, so this lookup fails on case alone.
  try {
    lists.GetCalculator("uk");  // names match exactly
    ADD_FAILURE();
  } catch (const CNotInCollectionError& e) {
    EXPECT_EQ(kHolidayListNotFound, e.GetMessage());
    // Code 7 marks a name that was not found; faults in the text of a file carry code 1.
    EXPECT_EQ(7, e.GetCode());
  }
  // Without clear the earlier lists stay and can be parents.
  lists.LoadFromText(Doc("<HolidayList name='C' parent='UK'/>"), false);
  // The four lists read before plus C. That C was accepted at all shows that its parent UK was
  // still there.
  EXPECT_EQ(5u, lists.GetNames().size());
  // A document without lists is valid, and loading it with clear is a way to empty the set.
  lists.LoadFromText(Doc(""), true);
  EXPECT_TRUE(lists.IsEmpty());
}

// A reference to a parent list or an anchor rule is resolved while reading, against what came
// before it. The same two lists therefore fail in one order and load in the other, and a file's
// order is part of its meaning.
TEST(HolidayCalculatorList, ParentsAndAnchorsMustComeEarlier) {
  const std::string parent = "<HolidayList name='P'>" + std::string(kChristmas) + "</HolidayList>";
  const std::string child = "<HolidayList name='C' parent='P'><Dates><Date value='2021-07-01'/></Dates></HolidayList>";
  // The text loaded from memory has no path, so the message says <text> where a file's path would
  // stand.
  EXPECT_EQ(std::make_pair(7, std::string(kHolidayListNotFound) +
                                  ": a parent must be a list read before (in <text>, list \"C\", attribute "
                                  "parent=\"P\" of <HolidayList>)"),
            LoadError(Doc(child + parent)));
  CHolidayCalculatorList lists;
  // ASSERT rather than EXPECT: if the load failed there would be no list C, and the lookup below
  // would throw instead of giving a clear failure.
  ASSERT_EQ(-1, LoadError(Doc(parent + child), &lists).first);
  WeekDaysGuard guard;
  // The child has one date and no rules of its own, so the two December days show that a parent
  // hands down the results of its rules as well as its fixed dates.
  EXPECT_EQ((std::vector<std::string>{"2021/07/01", "2021/12/27", "2021/12/28"}),
            Texts(lists.GetCalculator("C")->GetHolidays(CTamberDate(double(Serial(2021, 1, 1))),
                                                        CTamberDate(double(Serial(2021, 12, 31))))));

  // The rule is complete and its anchor is present in the same list, but one rule too late, so the
  // order is the one thing wrong. Day 6 is Friday, as weekdays run from 1 for Sunday to 7 for
  // Saturday.
  const std::string anchorLater =
      "<HolidayList name='A'>"
      "<HolidayRule name='Good Friday' firstObserved='1900' lastObserved='9999'>"
      "<HolidayOccurrence type='WeekdayCount' day='6' dayBefore='1' count='1' anchor='Easter' countIfDay='0'/>"
      "<HolidayObservance type='NoAdjustment'/></HolidayRule>"
      "<HolidayRule name='Easter' firstObserved='1900' lastObserved='9999'>"
      "<HolidayOccurrence type='Easter'/><HolidayObservance type='NotObserved'/></HolidayRule>"
      "</HolidayList>";
  EXPECT_EQ(std::make_pair(7, std::string(STR_NotInCollection) +
                                  ": no earlier rule of the list has that name (in <text>, list \"A\", rule \"Good "
                                  "Friday\", attribute anchor=\"Easter\" of <HolidayOccurrence>)"),
            LoadError(Doc(anchorLater)));
}

// Every fault refuses the whole document with the file's own text for its kind of fault,
// followed by what was found and where: file, list, rule and attribute.
TEST(HolidayCalculatorList, EveryFaultOfTheFileIsReported) {
  // The kinds of fault have their own opening words: this one for a document whose structure is
  // wrong, the next for text that could not be read as XML at all. Faults in a value have wordings
  // of their own, written out in the rows.
  const std::string node = std::string(kHolidayNodeError) + ": ";
  const std::string opened = std::string(kHolidayFileNotOpened) + " <text>: ";
  // The element is left open on purpose, so each case can put its own children in it and must add
  // the closing tag. The occurrence and observance below are valid, which leaves the part under
  // test as the single fault.
  const std::string rule = "<HolidayRule name='R' firstObserved='1900' lastObserved='9999'>";
  const std::string occ = "<HolidayOccurrence type='DayOfMonth' day='1' month='1'/>";
  const std::string obs = "<HolidayObservance type='NoAdjustment'/>";
  auto list = [](const std::string& body) { return Doc("<HolidayList name='L'>" + body + "</HolidayList>"); };
  // Builds a weekday-count rule from the given attributes. Without an anchor the occurrence needs
  // a month; with one it needs countIfDay. The case with anchor='R' omits countIfDay, and that is
  // reported even though no earlier rule R exists.
  auto weekdayCount = [&](const std::string& attributes) {
    return list(rule + "<HolidayOccurrence type='WeekdayCount' " + attributes + "/>" + obs + "</HolidayRule>");
  };
  // This ending is closed, whereas the next one has no closing bracket: a rule's message may go on
  // to name an attribute, so the rows append either the bracket alone or the attribute and then
  // the bracket.
  const std::string inList = " (in <text>, list \"L\")";
  const std::string inRule = " (in <text>, list \"L\", rule \"R\"";
  struct TCase {
    std::string xml;
    int32_t code;
    std::string message;
  };
  // The last argument is the attribute the message must blame, with its value. For the years 0 and
  // 0 both are out of range and firstObserved is named, so it is checked first; for 1900 and 10000
  // the fault is in lastObserved.
  auto yearsOutside = [&](const std::string& first, const std::string& last, const std::string& attribute) {
    return TCase{list("<HolidayRule name='R' firstObserved='" + first + "' lastObserved='" + last + "'>" + occ + obs +
                      "</HolidayRule>"),
                 1, "Error - a rule's years must be between 1 and 9999, inclusive" + inRule + ", attribute " +
                        attribute + " of <HolidayRule>)"};
  };
  // Each row pairs a document with the code and the complete message it must give. Where a
  // document could be faulted in more than one way, the row also fixes which check comes first, so
  // reordering checks in the reader can change the expected text.
  const TCase table[] = {
      {"", 1, opened + "it is not well-formed XML (No document element found, line 1)"},
      {"<HolidayLists>\n<HolidayList name='X'>", 1, opened + "it is not well-formed XML (Start-end tags mismatch, line 2)"},
      {"<HolidayList/>", 1, node + "<HolidayList> where <HolidayLists> belongs (in <text>)"},  // misspelt root
      {Doc("") + "<HolidayLists/>", 1, node + "<HolidayLists> after the document element (in <text>)"},
      {Doc("<Holidaylist name='X'/>"), 1, node + "<Holidaylist> where <HolidayList> belongs (in <text>)"},
      {"<!DOCTYPE HolidayLists [<!ENTITY e 'x'>]>" + Doc(""), 1, node + "a document type declaration (in <text>)"},
      {Doc("<HolidayList/>"), 1, node + "<HolidayList> has no attribute name (in <text>)"},
      {Doc("<HolidayList name='X'/><HolidayList name='X'/>"), 1,
       "Error - two holiday lists have this name (in <text>, list \"X\")"},
      {list("<!-- no comments here -->"), 1, node + "a comment where <HolidayRule> or <Dates> belongs" + inList},
      {list("text"), 1, node + "text where <HolidayRule> or <Dates> belongs" + inList},
      {list("<?pi here?>"), 1, node + "a processing instruction where <HolidayRule> or <Dates> belongs" + inList},
      {list("<Unknown/>"), 1, node + "<Unknown> where <HolidayRule> or <Dates> belongs" + inList},
      {list("<Dates><Date value='2024-01-01'/><!-- c --></Dates>"), 1, node + "a comment where <Date> belongs" + inList},
      {list("<Dates><Other/></Dates>"), 1, node + "<Other> where <Date> belongs" + inList},
      {list("<Dates><Date/></Dates>"), 1, node + "<Date> has no attribute value" + inList},
      {list("<Dates><Date value='01/02/2024'/></Dates>"), 1,
       "Error - a Date value must be a date such as 2024-12-25 (in <text>, list \"L\", attribute "
       "value=\"01/02/2024\" of <Date>)"},
      {list("<Dates><Date value='2023-02-29'/></Dates>"), 1,
       "Error - a Date value must be a date such as 2024-12-25 (in <text>, list \"L\", attribute "
       "value=\"2023-02-29\" of <Date>)"},
      {list(rule + obs + "</HolidayRule>"), 1, node + "<HolidayObservance> where <HolidayOccurrence> belongs" + inRule + ")"},
      {list(rule + obs + occ + "</HolidayRule>"), 1, node + "<HolidayObservance> where <HolidayOccurrence> belongs" + inRule + ")"},
      {list(rule + occ + "</HolidayRule>"), 1, node + "nothing where <HolidayObservance> belongs" + inRule + ")"},
      {list(rule + "<!-- c -->" + occ + obs + "</HolidayRule>"), 1, node + "a comment where <HolidayOccurrence> belongs" + inRule + ")"},
      {list("<HolidayRule name='R' firstObserved='1900'>" + occ + obs + "</HolidayRule>"), 1,
       node + "<HolidayRule> has no attribute lastObserved" + inRule + ")"},
      {list(rule + occ + obs + "</HolidayRule>" + rule + occ + obs + "</HolidayRule>"), 1,
       "Error - two rules of the list have this name" + inRule + ")"},
      {list("<HolidayRule name='R' firstObserved='19x0' lastObserved='9999'>" + occ + obs + "</HolidayRule>"), 1,
       "Error - a whole number within the 32-bit range is expected" + inRule + ", attribute firstObserved=\"19x0\" of <HolidayRule>)"},
      {list("<HolidayRule name='R' firstObserved='2000' lastObserved='1999'>" + occ + obs + "</HolidayRule>"), 1,
       "Error - the rule's first year is after its last, so it would never apply" + inRule +
           ", attribute firstObserved=\"2000\" of <HolidayRule> after attribute lastObserved=\"1999\" of <HolidayRule>)"},
      // Years outside the calendar's: such a rule could never apply.
      yearsOutside("0", "0", "firstObserved=\"0\""),
      yearsOutside("-5", "2000", "firstObserved=\"-5\""),
      yearsOutside("1900", "10000", "lastObserved=\"10000\""),
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='1' month='99999999999'/>" + obs + "</HolidayRule>"), 1,
       "Error - a whole number within the 32-bit range is expected" + inRule + ", attribute month=\"99999999999\" of <HolidayOccurrence>)"},
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='1.5' month='1'/>" + obs + "</HolidayRule>"), 1,
       "Error - a whole number within the 32-bit range is expected" + inRule + ", attribute day=\"1.5\" of <HolidayOccurrence>)"},
      {list(rule + "<HolidayOccurrence type='dayofmonth' day='1' month='1'/>" + obs + "</HolidayRule>"), 1,
       node + "an occurrence type other than DayOfMonth, Easter or WeekdayCount" + inRule +
           ", attribute type=\"dayofmonth\" of <HolidayOccurrence>)"},
      {list(rule + "<HolidayOccurrence day='1' month='1'/>" + obs + "</HolidayRule>"), 1,
       node + "<HolidayOccurrence> has no attribute type" + inRule + ")"},
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='1'/>" + obs + "</HolidayRule>"), 1,
       node + "<HolidayOccurrence> has no attribute month" + inRule + ")"},
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='31' month='4'/>" + obs + "</HolidayRule>"), 1,
       "Error - The specified day is after the end of the month" + inRule + ", attribute day=\"31\" of <HolidayOccurrence>)"},
      {list(rule + "<HolidayOccurrence type='DayOfMonth' day='1' month='13'/>" + obs + "</HolidayRule>"), 1,
       "Error - The month must be between 1 and 12, inclusive" + inRule + ", attribute month=\"13\" of <HolidayOccurrence>)"},
      {weekdayCount("day='2' dayBefore='0' count='1'"), 1, node + "<HolidayOccurrence> has no attribute month" + inRule + ")"},
      {weekdayCount("day='2' dayBefore='0' count='1' anchor='R'"), 1,
       node + "<HolidayOccurrence> has no attribute countIfDay" + inRule + ")"},
      // Values outside what the rule model defines.
      {weekdayCount("day='8' month='5' dayBefore='0' count='1'"), 1,
       "Error - a weekday must be 1 (Sunday) to 7 (Saturday)" + inRule + ", attribute day=\"8\" of <HolidayOccurrence>)"},
      {weekdayCount("day='0' month='5' dayBefore='0' count='1'"), 1,
       "Error - a weekday must be 1 (Sunday) to 7 (Saturday)" + inRule + ", attribute day=\"0\" of <HolidayOccurrence>)"},
      {weekdayCount("day='2' month='5' dayBefore='0' count='5'"), 1,
       "Error - a weekday count within a month must be 1 to 4: a fifth weekday is not in every month" + inRule +
           ", attribute count=\"5\" of <HolidayOccurrence>)"},
      {weekdayCount("day='2' month='5' dayBefore='0' count='0'"), 1,
       "Error - a weekday count within a month must be 1 to 4: a fifth weekday is not in every month" + inRule +
           ", attribute count=\"0\" of <HolidayOccurrence>)"},
      {weekdayCount("day='2' month='13' dayBefore='0' count='1'"), 1,
       "Error - The month must be between 1 and 12, inclusive" + inRule + ", attribute month=\"13\" of <HolidayOccurrence>)"},
      {list(rule + occ + obs + "</HolidayRule>" +
            "<HolidayRule name='S' firstObserved='1900' lastObserved='9999'>"
            "<HolidayOccurrence type='WeekdayCount' day='2' dayBefore='0' count='54' anchor='R' countIfDay='0'/>" +
            obs + "</HolidayRule>"),
       1,
       "Error - a weekday count from an anchor must be 1 to 53 (a year of weeks) (in <text>, list \"L\", rule \"S\", "
       "attribute count=\"54\" of <HolidayOccurrence>)"},
      {list(rule + occ + "<HolidayObservance type='Closest'/></HolidayRule>"), 1,
       node + "an observance type other than NoAdjustment, WeekdayAfter, WeekdayBefore, ClosestWeekday or NotObserved" +
           inRule + ", attribute type=\"Closest\" of <HolidayObservance>)"},
      {list(rule + occ + "<HolidayObservance/></HolidayRule>"), 1, node + "<HolidayObservance> has no attribute type" + inRule + ")"},
  };
  // Code and message are compared whole, so any rewording in the reader has to be made in the
  // table too. EXPECT lets the loop go on, and the document is printed to identify a failing row.
  for (const auto& row : table) EXPECT_EQ(std::make_pair(row.code, row.message), LoadError(row.xml)) << row.xml;

  // Long names and values are cut in the message; they never push it out of sight.
  const std::string longName(500, 'n'), longValue(500, '9');
  // The overlong year is no 32-bit number, so the load fails while both long names are known and
  // due to appear in the message. Uncut, the two names and the value alone would take 1500
  // characters.
  const std::string m = LoadError(Doc("<HolidayList name='" + longName + "'><HolidayRule name='" + longName +
                                      "' firstObserved='" + longValue + "' lastObserved='1'>" + occ + obs +
                                      "</HolidayRule></HolidayList>"))
                            .second;
  EXPECT_LT(m.size(), 255u) << m;
  // The length alone would also pass if the end were cut off. This checks that the attribute is
  // still named, with its value shortened to its first digits and three dots.
  EXPECT_NE(std::string::npos, m.find("attribute firstObserved=\"99999999999999999999...\"")) << m;
}

// A file is taken whole or not at all: a fault in a later list leaves no list of the
// file behind (with clear, the set is then empty); without clear the lists kept from
// before stay as they were.
TEST(HolidayCalculatorList, AFaultyFileAddsNoList) {
  // The good list comes first, so it has been read completely by the time the second one fails.
  // The second holds a valid date before its unknown element, so there is a half-read list to
  // discard as well.
  const std::string good = "<HolidayList name='A'><Dates><Date value='2024-01-02'/></Dates></HolidayList>";
  const std::string bad = "<HolidayList name='B'><Dates><Date value='2024-01-03'/></Dates><Bad/></HolidayList>";
  CHolidayCalculatorList lists;
  lists.LoadFromText(Doc("<HolidayList name='Kept'/>"), true);
  EXPECT_EQ(1, LoadError(Doc(good + bad), &lists).first);
  // LoadError clears: nothing of the file, nothing from before.
  EXPECT_TRUE(lists.IsEmpty());
  lists.LoadFromText(Doc("<HolidayList name='Kept'/>"), true);
  // The same faulty document without clear: now the earlier list must survive, and neither A nor
  // the part of B already read may be added.
  EXPECT_THROW(lists.LoadFromText(Doc(good + bad), false), CInvalidParameterError);
  EXPECT_EQ((std::vector<std::string>{"Kept"}), lists.GetNames());
  // A list of the same name as one kept is refused too, rather than hidden behind it.
  EXPECT_THROW(lists.LoadFromText(Doc("<HolidayList name='Kept'/>"), false), CInvalidParameterError);
  // This also proves that the failed loads left nothing behind: had A stayed from one of them, its
  // name would now be refused as a duplicate.
  lists.LoadFromText(Doc(good), false);
  EXPECT_EQ((std::vector<std::string>{"A", "Kept"}), lists.GetNames());
}

// The cause of a file that cannot be read, with its path: missing, a folder, not XML.
TEST(HolidayCalculatorList, AFileThatCannotBeReadIsNamedWithItsCause) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("qv-holiday-files-" + std::to_string(::getpid()));
  // Creates a folder that bears the name of a file, for the second case, and with it the parent
  // folder that the next line writes into.
  fs::create_directories(dir / "folder" / "HolidayLists.xml");
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before it is loaded.
  std::ofstream(dir / "notxml.xml") << "HolidayLists, but not XML";
  // The "missing" folder is not created, so the first path fails for want of a file. The other two
  // exist but cannot be used, and each cause has its own wording.
  const struct { fs::path path; std::string cause; } table[] = {
      {dir / "missing" / "HolidayLists.xml", "there is no such file"},
      {dir / "folder" / "HolidayLists.xml", "it is a folder, not a file"},
      {dir / "notxml.xml", "it is not well-formed XML (No document element found, line 1)"},
  };
  for (const auto& row : table) {
    CHolidayCalculatorList lists;
    try {
      lists.Load(row.path.wstring(), true);
      ADD_FAILURE() << row.path;
    } catch (const CInvalidParameterError& e) {
      // The path is passed in as a wide string and must come back in the message as ordinary text,
      // in full.
      EXPECT_EQ(std::string(kHolidayFileNotOpened) + " " + row.path.string() + ": " + row.cause, e.GetMessage());
      EXPECT_EQ("HolidayCalculatorList", e.GetSource());
    }
  }
  // Reached after failed checks too, since neither EXPECT nor ADD_FAILURE leaves the test.
  fs::remove_all(dir);
}

// Tests the two text parsers directly, without a document around them. Both return whether the
// text was accepted and write the value through their second argument.
TEST(HolidayTexts, DatesAndWholeNumbers) {
  // Serial 61 for 1 March 1900 follows the spreadsheet convention of counting a 29 February 1900
  // that did not exist: 31 days of January and 29 of February make 60. The last entry is the end
  // of the calendar.
  const struct { const char* text; double serial; } dates[] = {
      {"2024-01-31", 45322}, {"2024/1/31", 45322}, {"31-Jan-2024", 45322}, {"31/JAN/2024", 45322},
      {"31 January 2024", 45322}, {"January 31, 2024", 45322}, {"Jan 31 2024", 45322},
      {"1 Sept 2024", 45536}, {"1900-03-01", 61}, {"2000-02-29", 36585}, {"9999-12-31", 2958465}};
  for (const auto& row : dates) {
    // Starts at a value no row expects, so a parser that reports success without writing a result
    // is caught.
    double serial = -1;
    EXPECT_TRUE(ParseHolidayDateText(row.text, serial)) << row.text;
    EXPECT_EQ(row.serial, serial) << row.text;
  }
  // The refusals include days and months that do not exist, a two-digit year, trailing characters,
  // mixed separators, a bare serial number, and 01/02/2024, which could be read as January or
  // February.
  for (const char* bad : {"", "2024-13-01", "2024-02-30", "24-01-31", "01/02/2024", "2024-01-31x",
                          "31 Foo 2024", "2024-01/31", "0000-01-01", "45322"}) {
    double serial = 0;
    EXPECT_FALSE(ParseHolidayDateText(bad, serial)) << bad;
  }
  // A sign, surrounding spaces and leading zeros are allowed, and 0009 is 9 in decimal. Both ends
  // of the 32-bit range must be accepted exactly.
  const struct { const char* text; int32_t value; } whole[] = {
      {"0", 0}, {"+7", 7}, {"-12", -12}, {" 2021 ", 2021}, {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN}, {"0009", 9}};
  for (const auto& row : whole) {
    // None of the expected values is -99, so an untouched result cannot pass for a parsed one.
    int32_t v = -99;
    EXPECT_TRUE(ParseHolidayWholeNumber(row.text, v)) << row.text;
    EXPECT_EQ(row.value, v) << row.text;
  }
  // Two of these lie one step beyond the 32-bit limits, and the longest is too big even for a
  // signed 64-bit integer, so an overflow must be refused rather than wrapped.
  for (const char* bad : {"", "-", "+", "1.0", "1e3", "0x10", "2147483648", "-2147483649",
                          "99999999999999999999", "1 2", "TRUE"}) {
    int32_t v = 0;
    EXPECT_FALSE(ParseHolidayWholeNumber(bad, v)) << bad;
  }
}

// ---- the shipped file ---------------------------------------------------------------------

std::string ShippedFile() {
  // Finds the file from this source's own path: the first parent is the tests folder, the second
  // addin, the third the root that holds data. Moving this source to another depth breaks the
  // lookup.
  return (fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "HolidayLists.xml").string();
}

// Reads the shipped file afresh for each test. Its tests check the data and the calculator
// together, so a failure may come from a rule in the file or from the code that applies it.
class ShippedHolidayLists : public ::testing::Test {
 protected:
  void SetUp() override { lists_.Load(fs::path(ShippedFile()).wstring(), true); }
  // Asks for a full calendar year, both ends included. A holiday moved out of its year is
  // therefore not credited to it: 1 January 2022 was a Saturday, and the USA rows show no day for
  // it in 2022 nor on 31 December 2021.
  std::vector<std::string> Year(const std::string& list, int32_t year) {
    return Texts(lists_.GetCalculator(list)->GetHolidays(CTamberDate(double(Serial(year, 1, 1))),
                                                          CTamberDate(double(Serial(year, 12, 31)))));
  }
  // As a member it is in place before SetUp runs and stays until the fixture is destroyed, so it
  // covers the load and all requests of a test.
  WeekDaysGuard guard_;
  CHolidayCalculatorList lists_;
};

// London is compared with UK for 2022, a year with one-off days such as 19 September, so equality
// covers more than the yearly rules.
TEST_F(ShippedHolidayLists, NamesAndParents) {
  EXPECT_EQ((std::vector<std::string>{"London", "TARGET", "UK", "USA"}), lists_.GetNames());
  EXPECT_EQ(Year("UK", 2022), Year("London", 2022));
}

// The years are chosen for how the lists differ at weekends. In 2021 Christmas fell on a Saturday:
// the UK moves to the 27th and 28th, the USA back to Friday 24, and TARGET keeps the 25th and
// 26th. The early TARGET years check days that apply to some years and not others, such as 31
// December in 1999 and 2001.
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
  // Whole lists are compared, so a missing day, an extra one or a wrong order fails the row, and
  // the label gives its list and year.
  for (const auto& row : table) EXPECT_EQ(row.days, Year(row.list, row.year)) << row.list << " " << row.year;
}

}  // namespace
