// The holiday calendars: one named list (parent, rules, explicit dates), the set of
// lists, and the reader of the holiday-list file "HolidayLists.xml".
//
// File format (names compared exactly):
//   <HolidayLists>                                   document element; other nodes ignored
//     <HolidayList name="UK" [parent="earlier list"]>
//       <Dates><Date value="2022-09-19"/>...</Dates>
//       <HolidayRule name="..." firstObserved="1900" lastObserved="9999">
//         <HolidayOccurrence type="DayOfMonth|Easter|WeekdayCount" .../>
//         <HolidayObservance type="NoAdjustment|WeekdayAfter|WeekdayBefore|
//                                  ClosestWeekday|NotObserved"/>
//       </HolidayRule>
//     </HolidayList>
//   </HolidayLists>
// Inside a HolidayList or Dates every node (comments and text included) must be one of
// the elements above; under HolidayLists comments may stand between the lists, but every
// element must be a HolidayList. Weekdays are 1 (Sunday) to 7 (Saturday); a weekday
// count is 1 to 4 within a month, 1 to 53 from an anchor; a rule's first year is not
// after its last; list names are unique in the set, rule names within their list.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "HolidayRules.h"
#include "tovic/TamberDate.h"

namespace quorvane {

inline constexpr char kHolidayNodeError[] =
    "Error - An invalid node type was found while processing the Holiday List XML file";
inline constexpr char kHolidayListNotFound[] =
    "Error - The requested holiday list could not be found";
inline constexpr char kHolidayFileNotOpened[] = "Error - Unable to open the Holiday List XML file";

class CHolidayCalculator {
 public:
  explicit CHolidayCalculator(const std::string& name);

  const std::string& GetName() const noexcept { return m_Name; }
  const boost::shared_ptr<CHolidayCalculator>& GetParent() const noexcept { return m_Parent; }
  void SetParent(const boost::shared_ptr<CHolidayCalculator>& parent) { m_Parent = parent; }

  // Appends the whole day (duplicates are removed when holidays are asked for).
  void AddDate(const CTamberDate& date);
  // Stores the rule under its name, replacing a rule of the same name.
  void AddRule(const std::string& name, const HolidayRulePtr& rule);
  // Throws CNotInCollectionError for an unknown name.
  HolidayRulePtr GetRule(const std::string& name) const;

  // The holidays from the earlier to the later date, both included: whole serials,
  // ascending, unique. An earlier date below serial 1 is refused.
  std::vector<int32_t> GetHolidays(const CTamberDate& date1, const CTamberDate& date2) const;

 private:
  void Collect(int32_t lo, int32_t hi, CHolidaysSoFar& collection) const;

  std::string m_Name;
  boost::shared_ptr<CHolidayCalculator> m_Parent;
  std::map<std::string, HolidayRulePtr> m_Rules;  // evaluated in byte order of the names
  std::vector<int32_t> m_Dates;
};
typedef boost::shared_ptr<CHolidayCalculator> HolidayCalculatorPtr;

class CHolidayCalculatorList {
 public:
  // Names match exactly; an unknown one throws "The requested holiday list could not be
  // found".
  HolidayCalculatorPtr GetCalculator(const std::string& name) const;
  std::vector<std::string> GetNames() const;
  bool IsEmpty() const noexcept { return m_Lists.empty(); }
  void Clear() noexcept { m_Lists.clear(); }

  // Reads the holiday-list file into the set; clear first removes every list. All or
  // nothing: a file with any fault (a value the rule model does not define, a list or
  // rule name used twice, an unknown element, a file missing, a folder or not XML) adds
  // no list, and throws a CTamberError naming the file, list, rule and attribute at fault.
  void Load(const std::wstring& path, bool clear);
  // The same reading from a document held in memory (tests and tools).
  void LoadFromText(const std::string& xml, bool clear);

 private:
  // The reading of a document's text; `file` names it in the messages.
  void LoadDocument(const std::string& text, const std::string& file);

  std::map<std::string, HolidayCalculatorPtr> m_Lists;
};

// The set of lists of the application object, read at start-up.
CHolidayCalculatorList& ApplicationHolidayLists();

// Fixed readings of the file's attribute texts (blanks around them are ignored):
// - a date: 2024-01-31, 2024/01/31 (year, month, day), 31-Jan-2024, 31/Jan/2024,
//   31 Jan 2024, 31 January 2024, January 31, 2024 or Jan 31 2024 (English month names
//   or their three-letter forms, any case; a four-digit year); gives the serial counted
//   from 30 December 1899;
// - a whole number: an optional sign and decimal digits within the 32-bit range.
// Both return false for any other text.
bool ParseHolidayDateText(const std::string& text, double& serial);
bool ParseHolidayWholeNumber(const std::string& text, int32_t& value);

}  // namespace quorvane
