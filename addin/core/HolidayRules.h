// The holiday rule model: a rule is an occurrence (where the holiday falls in a year)
// followed by an observance (where it is observed once week-ends and the holidays found so
// far are taken into account), limited to a range of years.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "tovic/Calendar.h"
#include "tovic/TamberDate.h"

namespace quorvane {

// The whole serial days a calendar has collected before a rule is evaluated, in the order
// they were found. Observances only read it. Membership is hashed: a request over many
// years collects tens of thousands of days, and a linear scan per step would not do.
class CHolidaysSoFar {
 public:
  CHolidaysSoFar() = default;
  CHolidaysSoFar(std::initializer_list<int32_t> days);
  void Add(int32_t day);
  bool Contains(int32_t day) const { return members_.count(day) != 0; }
  const std::vector<int32_t>& Days() const noexcept { return days_; }
  std::vector<int32_t> TakeDays() { members_.clear(); return std::move(days_); }

 private:
  std::vector<int32_t> days_;
  std::unordered_set<int32_t> members_;
};

class CHolidayRule;
typedef boost::shared_ptr<CHolidayRule> HolidayRulePtr;

// ---- occurrences --------------------------------------------------------------------------

class IOccurrence {
 public:
  virtual ~IOccurrence() {}
  // The date on which the holiday falls in the year, before any observance.
  virtual void DateIn(CTamberDate& out, int32_t year) const = 0;
};
typedef boost::shared_ptr<IOccurrence> OccurrencePtr;

// A fixed day of a month; a day past the end of a short month (29 February in a common
// year) gives the month's last day.
class CDayOfMonthOccurrence : public IOccurrence {
 public:
  // Refuses a month outside 1..12 and a day outside the month of the leap year 2000.
  CDayOfMonthOccurrence(int32_t day, int32_t month);
  void DateIn(CTamberDate& out, int32_t year) const override;
  int32_t GetDay() const noexcept { return m_Day; }
  int32_t GetMonth() const noexcept { return m_Month; }

 private:
  int32_t m_Day;
  int32_t m_Month;
};

// Easter Sunday of the Gregorian calendar.
class CEasterOccurrence : public IOccurrence {
 public:
  void DateIn(CTamberDate& out, int32_t year) const override;
};

// The count-th given weekday after (or before) the unadjusted date of an anchor rule.
class CWeekdayCountOccurrence : public IOccurrence {
 public:
  // Anchored on another rule of the same list (shared with it).
  CWeekdayCountOccurrence(int32_t weekday, const HolidayRulePtr& anchor, int32_t count,
                          bool dayBefore, bool countIfDay);
  // Anchored on the first of the month, the anchor day counting.
  CWeekdayCountOccurrence(int32_t weekday, int32_t month, int32_t count, bool dayBefore);
  void DateIn(CTamberDate& out, int32_t year) const override;
  const HolidayRulePtr& GetAnchor() const noexcept { return m_Anchor; }

 private:
  bool m_DayBefore;
  bool m_CountIfDay;
  int32_t m_Count;
  int32_t m_Weekday;
  HolidayRulePtr m_Anchor;
};

// ---- observances --------------------------------------------------------------------------

class IObservance {
 public:
  IObservance() = default;  // the library's default week days at construction
  virtual ~IObservance() {}
  virtual void Adjust(CTamberDate& out, const CTamberDate& date,
                      const CHolidaysSoFar& holidays) const = 0;
  const CWeekDays& WeekDays() const noexcept { return m_WeekDays; }
  void SetWeekDays(const CWeekDays& weekDays) { m_WeekDays = weekDays; }

 protected:
  // A week day of this observance that is not already a holiday.
  bool IsObservable(int32_t day, const CHolidaysSoFar& holidays) const;
  // The first observable day from day on, stepping by step (+1 or -1). Refuses a week
  // without any week day, where the search could never end.
  int32_t Search(int32_t day, int32_t step, const CHolidaysSoFar& holidays) const;

 private:
  CWeekDays m_WeekDays;
};
typedef boost::shared_ptr<IObservance> ObservancePtr;

class CNoAdjustmentObservance : public IObservance {
 public:
  void Adjust(CTamberDate& out, const CTamberDate& date, const CHolidaysSoFar&) const override;
};

// Not observed at all: the empty date (serial 0), which no calendar range keeps.
class CNoObservance : public IObservance {
 public:
  void Adjust(CTamberDate& out, const CTamberDate& date, const CHolidaysSoFar&) const override;
};

class CWeekdayAfterObservance : public IObservance {
 public:
  void Adjust(CTamberDate& out, const CTamberDate& date, const CHolidaysSoFar& h) const override;
};

class CWeekdayBeforeObservance : public IObservance {
 public:
  void Adjust(CTamberDate& out, const CTamberDate& date, const CHolidaysSoFar& h) const override;
};

// The nearer of the observable days on or before and on or after the date; a tie takes
// the later one.
class CClosestWeekdayObservance : public IObservance {
 public:
  void Adjust(CTamberDate& out, const CTamberDate& date, const CHolidaysSoFar& h) const override;
};

// ---- the rule -----------------------------------------------------------------------------

class CHolidayRule {
 public:
  // Note the order: occurrence before observance. Neither may be null.
  CHolidayRule(int32_t firstObserved, int32_t lastObserved, const OccurrencePtr& occurrence,
               const ObservancePtr& observance);

  bool IsActiveIn(int32_t year) const noexcept {
    return m_FirstObserved <= year && year <= m_LastObserved;
  }
  // The observed date in the year.
  void DateIn(CTamberDate& out, int32_t year, const CHolidaysSoFar& holidays) const;
  // The occurrence alone: what a weekday count anchored on this rule starts from.
  void UnadjustedDateIn(CTamberDate& out, int32_t year) const;

  int32_t FirstObserved() const noexcept { return m_FirstObserved; }
  int32_t LastObserved() const noexcept { return m_LastObserved; }

 private:
  int32_t m_FirstObserved;
  int32_t m_LastObserved;
  ObservancePtr m_Observance;
  OccurrencePtr m_Occurrence;
};

}  // namespace quorvane
