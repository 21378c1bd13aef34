#include "HolidayCalculator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <regex>

#include <pugixml.hpp>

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

[[noreturn]] void NodeError() { throw CInvalidParameterError(kHolidayNodeError, kListSource); }

bool IsElement(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

std::string Required(const pugi::xml_node& node, const char* attribute) {
  const pugi::xml_attribute a = node.attribute(attribute);
  if (!a) NodeError();
  return a.value();
}

int32_t RequiredWholeNumber(const pugi::xml_node& node, const char* attribute) {
  const std::string text = Required(node, attribute);
  int32_t value = 0;
  if (!ParseHolidayWholeNumber(text, value))
    throw CInvalidParameterError(std::string("Error - The attribute ") + attribute + " of a " +
                                     node.name() + " element is not a whole number: \"" +
                                     text + "\"",
                                 kListSource);
  return value;
}

OccurrencePtr ReadOccurrence(const pugi::xml_node& node, const CHolidayCalculator& list) {
  const std::string type = Required(node, "type");
  if (type == "DayOfMonth") {
    const int32_t day = RequiredWholeNumber(node, "day");
    const int32_t month = RequiredWholeNumber(node, "month");
    return OccurrencePtr(new CDayOfMonthOccurrence(day, month));
  }
  if (type == "Easter") return OccurrencePtr(new CEasterOccurrence);
  if (type == "WeekdayCount") {
    const int32_t weekday = RequiredWholeNumber(node, "day");
    const bool dayBefore = RequiredWholeNumber(node, "dayBefore") != 0;
    const int32_t count = RequiredWholeNumber(node, "count");
    if (const pugi::xml_attribute anchor = node.attribute("anchor")) {
      const bool countIfDay = RequiredWholeNumber(node, "countIfDay") != 0;
      return OccurrencePtr(new CWeekdayCountOccurrence(weekday, list.GetRule(anchor.value()),
                                                       count, dayBefore, countIfDay));
    }
    const int32_t month = RequiredWholeNumber(node, "month");
    return OccurrencePtr(new CWeekdayCountOccurrence(weekday, month, count, dayBefore));
  }
  NodeError();
}

ObservancePtr ReadObservance(const pugi::xml_node& node) {
  const std::string type = Required(node, "type");
  if (type == "NoAdjustment") return ObservancePtr(new CNoAdjustmentObservance);
  if (type == "WeekdayAfter") return ObservancePtr(new CWeekdayAfterObservance);
  if (type == "WeekdayBefore") return ObservancePtr(new CWeekdayBeforeObservance);
  if (type == "ClosestWeekday") return ObservancePtr(new CClosestWeekdayObservance);
  if (type == "NotObserved") return ObservancePtr(new CNoObservance);
  NodeError();
}

void ReadRule(const pugi::xml_node& node, CHolidayCalculator& list) {
  const std::string name = Required(node, "name");
  const int32_t firstObserved = RequiredWholeNumber(node, "firstObserved");
  const int32_t lastObserved = RequiredWholeNumber(node, "lastObserved");
  const pugi::xml_node occurrence = node.first_child();
  if (!IsElement(occurrence, "HolidayOccurrence")) NodeError();
  const pugi::xml_node observance = occurrence.next_sibling();
  if (!IsElement(observance, "HolidayObservance")) NodeError();
  OccurrencePtr o = ReadOccurrence(occurrence, list);
  ObservancePtr b = ReadObservance(observance);
  list.AddRule(name, HolidayRulePtr(new CHolidayRule(firstObserved, lastObserved, o, b)));
}

void ReadDates(const pugi::xml_node& node, CHolidayCalculator& list) {
  for (pugi::xml_node date = node.first_child(); date; date = date.next_sibling()) {
    if (!IsElement(date, "Date")) NodeError();
    const std::string text = Required(date, "value");
    double serial = 0.0;
    if (!ParseHolidayDateText(text, serial))
      throw CInvalidParameterError(
          "Error - The value of a Date element is not a date (yyyy-mm-dd expected): \"" + text +
              "\"",
          kListSource);
    list.AddDate(CTamberDate(serial));
  }
}

void ReadDocument(const pugi::xml_document& document,
                  std::map<std::string, HolidayCalculatorPtr>& lists,
                  const CHolidayCalculatorList& set) {
  // A document type declaration is refused outright rather than skipped: nothing in a
  // holiday-list file needs one.
  for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_doctype) NodeError();
  const pugi::xml_node root = document.document_element();
  if (!root) throw CInvalidParameterError(kHolidayFileNotOpened, kListSource);
  if (!IsElement(root, "HolidayLists")) NodeError();
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (!IsElement(node, "HolidayList")) continue;
    HolidayCalculatorPtr list(new CHolidayCalculator(Required(node, "name")));
    if (const pugi::xml_attribute parent = node.attribute("parent"))
      list->SetParent(set.GetCalculator(parent.value()));
    // The first list of a name stays; a later one is still read, and its faults still
    // abort the load.
    lists.emplace(list->GetName(), list);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (IsElement(child, "HolidayRule"))
        ReadRule(child, *list);
      else if (IsElement(child, "Dates"))
        ReadDates(child, *list);
      else
        NodeError();
    }
  }
}

// Comments and processing instructions are nodes of their own (so they are refused where
// only elements may stand); whitespace between elements is not. The doctype is parsed
// only so it can be refused; pugixml never reads a DTD or expands external entities.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

}  // namespace

void CHolidayCalculatorList::Load(const std::wstring& path, bool clear) {
  if (clear) m_Lists.clear();
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str(), kParseOptions);
  if (!parsed) throw CInvalidParameterError(kHolidayFileNotOpened, kListSource);
  ReadDocument(document, m_Lists, *this);
}

void CHolidayCalculatorList::LoadFromText(const std::string& xml, bool clear) {
  if (clear) m_Lists.clear();
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(xml.data(), xml.size(), kParseOptions);
  if (!parsed) throw CInvalidParameterError(kHolidayFileNotOpened, kListSource);
  ReadDocument(document, m_Lists, *this);
}

}  // namespace quorvane
