#include "HolidayCalculator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "tovic/MessageText.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {
constexpr char kCalculatorSource[] = "HolidayCalculator";
constexpr char kListSource[] = "HolidayCalculatorList";
}  // namespace

// ---- one list -----------------------------------------------------------------------------

CHolidayCalculator::CHolidayCalculator(const std::string& name) : m_Name(name) {}

void CHolidayCalculator::AddDate(const CTamberDate& date) {
  m_Dates.push_back(date.GetWholeSerial());
}

void CHolidayCalculator::AddRule(const std::string& name, const HolidayRulePtr& rule) {
  if (!rule) throw CInvalidParameterError(STR_NullPointer, kCalculatorSource);
  m_Rules[name] = rule;
}

HolidayRulePtr CHolidayCalculator::GetRule(const std::string& name) const {
  const auto it = m_Rules.find(name);
  if (it == m_Rules.end()) throw CNotInCollectionError(STR_NotInCollection, kCalculatorSource);
  return it->second;
}

std::vector<int32_t> CHolidayCalculator::GetHolidays(const CTamberDate& date1,
                                                     const CTamberDate& date2) const {
  // The whole-serial conversion refuses NaN and serials beyond the calendar.
  const int32_t a = date1.GetWholeSerial();
  const int32_t b = date2.GetWholeSerial();
  const int32_t lo = std::min(a, b);
  const int32_t hi = std::max(a, b);
  if (lo < 1) throw CInvalidParameterError(STR_InvalidDate, STR_Unknown);
  CHolidaysSoFar collection;
  Collect(lo, hi, collection);
  std::vector<int32_t> days = collection.TakeDays();
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return days;
}

void CHolidayCalculator::Collect(int32_t lo, int32_t hi, CHolidaysSoFar& collection) const {
  if (m_Parent) {
    for (int32_t d : m_Parent->GetHolidays(CTamberDate(double(lo)), CTamberDate(double(hi))))
      collection.Add(d);
  }
  for (int32_t d : m_Dates)
    if (lo <= d && d <= hi) collection.Add(d);
  const int32_t firstYear = CTamberDate(double(lo)).GetYear();
  const int32_t lastYear = CTamberDate(double(hi)).GetYear();
  for (int32_t year = firstYear; year <= lastYear; ++year) {
    // Name order: when two holidays compete for a day, the rule that sorts first keeps it.
    for (const auto& entry : m_Rules) {
      const CHolidayRule& rule = *entry.second;
      if (!rule.IsActiveIn(year)) continue;
      CTamberDate d;
      rule.DateIn(d, year, collection);
      const double serial = d.GetSerial();
      if (lo <= serial && serial <= hi) collection.Add(static_cast<int32_t>(std::trunc(serial)));
    }
  }
}

// ---- the set ------------------------------------------------------------------------------

HolidayCalculatorPtr CHolidayCalculatorList::GetCalculator(const std::string& name) const {
  const auto it = m_Lists.find(name);
  if (it == m_Lists.end()) throw CNotInCollectionError(kHolidayListNotFound, kListSource);
  return it->second;
}

std::vector<std::string> CHolidayCalculatorList::GetNames() const {
  std::vector<std::string> names;
  names.reserve(m_Lists.size());
  for (const auto& entry : m_Lists) names.push_back(entry.first);
  return names;
}

CHolidayCalculatorList& ApplicationHolidayLists() {
  static CHolidayCalculatorList lists;
  return lists;
}

// ---- attribute texts ----------------------------------------------------------------------

namespace {

std::string Trim(const std::string& text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

int32_t MonthFromName(const std::string& name) {
  static const char* const kMonths[12] = {"january", "february", "march",     "april",
                                          "may",     "june",     "july",      "august",
                                          "september", "october", "november", "december"};
  std::string lower;
  for (unsigned char c : name) lower += static_cast<char>(std::tolower(c));
  if (lower == "sept") return 9;
  for (int32_t m = 0; m < 12; ++m) {
    const std::string full = kMonths[m];
    if (lower == full || lower == full.substr(0, 3)) return m + 1;
  }
  return 0;
}

bool SerialOf(int32_t year, int32_t month, int32_t day, double& serial) {
  if (year < CTamberDate::MinYear || year > CTamberDate::MaxYear) return false;
  if (month < 1 || month > 12) return false;
  if (day < 1 || day > LastDayOfMonth(month, year)) return false;
  serial = static_cast<double>(CTamberDate::SerialFromYMD(year, month, day));
  return true;
}

}  // namespace

bool ParseHolidayDateText(const std::string& text, double& serial) {
  static const std::regex kYmd(R"(^(\d{4})([-/])(\d{1,2})\2(\d{1,2})$)");
  static const std::regex kDayMonthYear(R"(^(\d{1,2})([-/ ])([A-Za-z]+)\2(\d{4})$)");
  static const std::regex kMonthDayYear(R"(^([A-Za-z]+) (\d{1,2}),? (\d{4})$)");
  const std::string t = Trim(text);
  std::smatch m;
  if (std::regex_match(t, m, kYmd))
    return SerialOf(std::stoi(m[1]), std::stoi(m[3]), std::stoi(m[4]), serial);
  if (std::regex_match(t, m, kDayMonthYear))
    return SerialOf(std::stoi(m[4]), MonthFromName(m[3]), std::stoi(m[1]), serial);
  if (std::regex_match(t, m, kMonthDayYear))
    return SerialOf(std::stoi(m[3]), MonthFromName(m[1]), std::stoi(m[2]), serial);
  return false;
}

bool ParseHolidayWholeNumber(const std::string& text, int32_t& value) {
  const std::string t = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    if (v > int64_t(INT32_MAX) + 1) return false;  // stops before the 64-bit sum could overflow
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// ---- the reader ---------------------------------------------------------------------------

namespace {

// Where the reader stands, for its messages: the file, the list and the rule being read,
// and the attributes at fault.
struct TWhere {
  std::string file;
  std::string list;
  std::string rule;
  std::string attributes;

  std::string Text() const {
    std::string text = " (in " + file;
    if (!list.empty()) text += ", list " + MessageQuote(list);
    if (!rule.empty()) text += ", rule " + MessageQuote(rule);
    if (!attributes.empty()) text += ", " + attributes;
    return text + ")";
  }
};

std::string Attribute(const pugi::xml_node& node, const char* name) {
  return std::string("attribute ") + name + "=" + MessageQuote(node.attribute(name).value(), 20) + " of <" +
         node.name() + ">";
}

// What a node is, as a message names it.
std::string NodeText(const pugi::xml_node& node) {
  switch (node.type()) {
    case pugi::node_null: return "nothing";
    case pugi::node_element: return "<" + std::string(node.name()).substr(0, 40) + ">";
    case pugi::node_comment: return "a comment";
    case pugi::node_pi:
    case pugi::node_declaration: return "a processing instruction";
    case pugi::node_doctype: return "a document type declaration";
    default: return "text";
  }
}

// The file's own text for a node it cannot use, then what was found and where.
[[noreturn]] void NodeError(const TWhere& where, const std::string& found) {
  throw CInvalidParameterError(std::string(kHolidayNodeError) + ": " + found + where.Text(), kListSource);
}

[[noreturn]] void Refuse(const TWhere& where, const std::string& message) {
  throw CInvalidParameterError(message + where.Text(), kListSource);
}

bool IsElement(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

void Expect(const pugi::xml_node& node, const char* name, const TWhere& where) {
  if (!IsElement(node, name)) NodeError(where, NodeText(node) + " where <" + name + "> belongs");
}

std::string Required(const pugi::xml_node& node, const char* attribute, const TWhere& where) {
  const pugi::xml_attribute a = node.attribute(attribute);
  if (!a) NodeError(where, "<" + std::string(node.name()) + "> has no attribute " + attribute);
  return a.value();
}

int32_t RequiredWholeNumber(const pugi::xml_node& node, const char* attribute, TWhere where) {
  const std::string text = Required(node, attribute, where);
  int32_t value = 0;
  if (!ParseHolidayWholeNumber(text, value)) {
    where.attributes = Attribute(node, attribute);
    Refuse(where, "Error - a whole number within the 32-bit range is expected");
  }
  return value;
}

// A whole number of a rule attribute that must lie in [low, high]; message says why.
int32_t RequiredInRange(const pugi::xml_node& node, const char* attribute, int32_t low, int32_t high,
                        const std::string& message, TWhere where) {
  const int32_t value = RequiredWholeNumber(node, attribute, where);
  if (value < low || value > high) {
    where.attributes = Attribute(node, attribute);
    Refuse(where, message);
  }
  return value;
}

// The weekday counts the rule model defines: within a month, at most the fourth weekday
// (a fifth is not in every month, and would spill into the next); from an anchor, at
// most a year of weeks.
constexpr int32_t kMaxCountInMonth = 4;
constexpr int32_t kMaxCountFromAnchor = 53;

OccurrencePtr ReadOccurrence(const pugi::xml_node& node, const CHolidayCalculator& list, TWhere where) {
  const std::string type = Required(node, "type", where);
  if (type == "DayOfMonth") {
    const int32_t month = RequiredInRange(node, "month", 1, 12, "Error - The month must be between 1 and 12, inclusive", where);
    // 29 February is a day of the month: it falls on the 28th in common years.
    const int32_t day = RequiredInRange(node, "day", 1, LastDayOfMonth(month, 2000),
                                        "Error - The specified day is after the end of the month", where);
    return OccurrencePtr(new CDayOfMonthOccurrence(day, month));
  }
  if (type == "Easter") return OccurrencePtr(new CEasterOccurrence);
  if (type == "WeekdayCount") {
    const int32_t weekday =
        RequiredInRange(node, "day", 1, 7, "Error - a weekday must be 1 (Sunday) to 7 (Saturday)", where);
    const bool dayBefore = RequiredWholeNumber(node, "dayBefore", where) != 0;
    if (const pugi::xml_attribute anchor = node.attribute("anchor")) {
      const int32_t count = RequiredInRange(node, "count", 1, kMaxCountFromAnchor,
                                            "Error - a weekday count from an anchor must be 1 to 53 (a year of weeks)",
                                            where);
      const bool countIfDay = RequiredWholeNumber(node, "countIfDay", where) != 0;
      HolidayRulePtr rule;
      try {
        rule = list.GetRule(anchor.value());
      } catch (const CNotInCollectionError& e) {
        where.attributes = Attribute(node, "anchor");
        throw CNotInCollectionError(e.GetMessage() + ": no earlier rule of the list has that name" + where.Text(),
                                    kListSource);
      }
      return OccurrencePtr(new CWeekdayCountOccurrence(weekday, rule, count, dayBefore, countIfDay));
    }
    const int32_t count = RequiredInRange(
        node, "count", 1, kMaxCountInMonth,
        "Error - a weekday count within a month must be 1 to 4: a fifth weekday is not in every month", where);
    const int32_t month = RequiredInRange(node, "month", 1, 12, "Error - The month must be between 1 and 12, inclusive", where);
    return OccurrencePtr(new CWeekdayCountOccurrence(weekday, month, count, dayBefore));
  }
  where.attributes = Attribute(node, "type");
  NodeError(where, "an occurrence type other than DayOfMonth, Easter or WeekdayCount");
}

ObservancePtr ReadObservance(const pugi::xml_node& node, TWhere where) {
  const std::string type = Required(node, "type", where);
  if (type == "NoAdjustment") return ObservancePtr(new CNoAdjustmentObservance);
  if (type == "WeekdayAfter") return ObservancePtr(new CWeekdayAfterObservance);
  if (type == "WeekdayBefore") return ObservancePtr(new CWeekdayBeforeObservance);
  if (type == "ClosestWeekday") return ObservancePtr(new CClosestWeekdayObservance);
  if (type == "NotObserved") return ObservancePtr(new CNoObservance);
  where.attributes = Attribute(node, "type");
  NodeError(where, "an observance type other than NoAdjustment, WeekdayAfter, WeekdayBefore, ClosestWeekday or "
                   "NotObserved");
}

void ReadRule(const pugi::xml_node& node, CHolidayCalculator& list, std::set<std::string>& ruleNames, TWhere where) {
  const std::string name = Required(node, "name", where);
  where.rule = name;
  if (!ruleNames.insert(name).second) Refuse(where, "Error - two rules of the list have this name");
  // The years of the calendar: a rule outside them could never apply.
  const char kYears[] = "Error - a rule's years must be between 1 and 9999, inclusive";
  const int32_t firstObserved = RequiredInRange(node, "firstObserved", 1, 9999, kYears, where);
  const int32_t lastObserved = RequiredInRange(node, "lastObserved", 1, 9999, kYears, where);
  if (firstObserved > lastObserved) {
    where.attributes = Attribute(node, "firstObserved") + " after " + Attribute(node, "lastObserved");
    Refuse(where, "Error - the rule's first year is after its last, so it would never apply");
  }
  const pugi::xml_node occurrence = node.first_child();
  Expect(occurrence, "HolidayOccurrence", where);
  const pugi::xml_node observance = occurrence.next_sibling();
  Expect(observance, "HolidayObservance", where);
  OccurrencePtr o = ReadOccurrence(occurrence, list, where);
  ObservancePtr b = ReadObservance(observance, where);
  list.AddRule(name, HolidayRulePtr(new CHolidayRule(firstObserved, lastObserved, o, b)));
}

void ReadDates(const pugi::xml_node& node, CHolidayCalculator& list, TWhere where) {
  for (pugi::xml_node date = node.first_child(); date; date = date.next_sibling()) {
    Expect(date, "Date", where);
    const std::string text = Required(date, "value", where);
    double serial = 0.0;
    if (!ParseHolidayDateText(text, serial)) {
      where.attributes = Attribute(date, "value");
      Refuse(where, "Error - a Date value must be a date such as 2024-12-25");
    }
    list.AddDate(CTamberDate(serial));
  }
}

// Reads every list of the document into `lists`; a parent may be one read earlier in the
// document or one of `earlier` (lists kept from a load without clear).
void ReadDocument(const pugi::xml_document& document, std::map<std::string, HolidayCalculatorPtr>& lists,
                  const std::map<std::string, HolidayCalculatorPtr>& earlier, TWhere where) {
  // A document type declaration is refused outright rather than skipped: nothing in a
  // holiday-list file needs one. One document element only: a second would go unread.
  int32_t elements = 0;
  for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_doctype) NodeError(where, NodeText(child));
    if (child.type() == pugi::node_element && ++elements == 2)
      NodeError(where, NodeText(child) + " after the document element");
  }
  const pugi::xml_node root = document.document_element();
  if (!root) throw CInvalidParameterError(std::string(kHolidayFileNotOpened) + where.Text() + ": it holds no element",
                                          kListSource);
  Expect(root, "HolidayLists", where);
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    // Comments and processing instructions between the lists are read past; an element
    // of another name is a list misspelt, never skipped.
    if (node.type() != pugi::node_element) continue;
    Expect(node, "HolidayList", where);
    TWhere at = where;
    at.list = Required(node, "name", where);
    if (lists.count(at.list) || earlier.count(at.list)) Refuse(at, "Error - two holiday lists have this name");
    HolidayCalculatorPtr list(new CHolidayCalculator(at.list));
    if (const pugi::xml_attribute parent = node.attribute("parent")) {
      HolidayCalculatorPtr found;
      if (const auto it = lists.find(parent.value()); it != lists.end())
        found = it->second;
      else if (const auto kept = earlier.find(parent.value()); kept != earlier.end())
        found = kept->second;
      if (!found) {
        at.attributes = Attribute(node, "parent");
        throw CNotInCollectionError(
            std::string(kHolidayListNotFound) + ": a parent must be a list read before" + at.Text(), kListSource);
      }
      list->SetParent(found);
    }
    lists.emplace(at.list, list);
    std::set<std::string> ruleNames;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (IsElement(child, "HolidayRule"))
        ReadRule(child, *list, ruleNames, at);
      else if (IsElement(child, "Dates"))
        ReadDates(child, *list, at);
      else
        NodeError(at, NodeText(child) + " where <HolidayRule> or <Dates> belongs");
    }
  }
}

// Comments and processing instructions are nodes of their own (so they are refused where
// only elements may stand); whitespace between elements is not. The doctype is parsed
// only so it can be refused; pugixml never reads a DTD or expands external entities.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

// The line of a byte offset, for a parser's message.
int64_t LineOf(const std::string& text, ptrdiff_t offset) {
  const size_t end = offset < 0 ? 0 : std::min(text.size(), static_cast<size_t>(offset));
  return 1 + std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n');
}

[[noreturn]] void NotOpened(const std::string& file, const std::string& cause) {
  throw CInvalidParameterError(std::string(kHolidayFileNotOpened) + " " + file + ": " + cause, kListSource);
}

}  // namespace

void CHolidayCalculatorList::LoadDocument(const std::string& text, const std::string& file) {
  // All or nothing: the lists are read aside and join the set only when the whole file
  // has been read; a refused file leaves no list of its own behind.
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), kParseOptions);
  if (!parsed)
    NotOpened(file, std::string("it is not well-formed XML (") + parsed.description() + ", line " +
                        std::to_string(LineOf(text, parsed.offset)) + ")");
  std::map<std::string, HolidayCalculatorPtr> lists;
  TWhere where;
  where.file = file;
  ReadDocument(document, lists, m_Lists, where);
  m_Lists.insert(lists.begin(), lists.end());
}

void CHolidayCalculatorList::Load(const std::wstring& path, bool clear) {
  if (clear) m_Lists.clear();
  const std::string file = pugi::as_utf8(path);
  // Why a file cannot be read, in the user's terms, before any parser sees it: a folder
  // in its place would otherwise be read as a file of impossible size.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(std::filesystem::path(path), error);
  if (status.type() == std::filesystem::file_type::not_found) NotOpened(file, "there is no such file");
  if (status.type() == std::filesystem::file_type::directory) NotOpened(file, "it is a folder, not a file");
  if (error) NotOpened(file, error.message());
  if (status.type() != std::filesystem::file_type::regular) NotOpened(file, "it is not a regular file");
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) NotOpened(file, std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) NotOpened(file, "it could not be read");
  LoadDocument(text.str(), file);
}

void CHolidayCalculatorList::LoadFromText(const std::string& xml, bool clear) {
  if (clear) m_Lists.clear();
  LoadDocument(xml, "<text>");
}

}  // namespace quorvane
