#include "HolidayRules.h"

#include <cmath>

#include "tovic/Strings.h"
#include "tovic/TamberDate.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {
constexpr char kDayOfMonthSource[] = "DayOfMonthOccurrence";
constexpr char kRuleSource[] = "HolidayRule";
constexpr char kObservanceSource[] = "HolidayObservance";
}  // namespace

CHolidaysSoFar::CHolidaysSoFar(std::initializer_list<int32_t> days) {
  for (int32_t d : days) Add(d);
}

void CHolidaysSoFar::Add(int32_t day) {
  days_.push_back(day);
  members_.insert(day);
}

// ---- occurrences --------------------------------------------------------------------------

CDayOfMonthOccurrence::CDayOfMonthOccurrence(int32_t day, int32_t month)
    : m_Day(day), m_Month(month) {
  if (month < 1 || month > 12)
    throw CInvalidParameterError("Error - The month must be between 1 and 12, inclusive",
                                 kDayOfMonthSource);
  // 2000 is a leap year, so 29 February is a valid rule (observed as 28 February in
  // common years).
  if (day < 1 || day > LastDayOfMonth(month, 2000))
    throw CInvalidParameterError("Error - The specified day is after the end of the month",
                                 kDayOfMonthSource);
}

void CDayOfMonthOccurrence::DateIn(CTamberDate& out, int32_t year) const {
  // The date type lowers a day past the month's end to its last day.
  out = CTamberDate(year, m_Month, m_Day);
}

void CEasterOccurrence::DateIn(CTamberDate& out, int32_t year) const {
  // Oudin's Gregorian algorithm; every division truncates toward zero.
  const int32_t y = year;
  const int32_t c = y / 100;
  const int32_t n = y - 19 * (y / 19);
  const int32_t k = (c - 17) / 25;
  int32_t i = c - c / 4 - (c - k) / 3 + 19 * n + 15;
  i = i - 30 * (i / 30);
  i = i - (i / 28) * (1 - (i / 28) * (29 / (i + 1)) * ((21 - n) / 11));
  int32_t j = y + y / 4 + i + 2 - c + c / 4;
  j = j - 7 * (j / 7);
  const int32_t l = i - j;
  const int32_t m = 3 + (l + 40) / 44;
  const int32_t d = l + 28 - 31 * (m / 4);
  out = CTamberDate(y, m, d);
}

CWeekdayCountOccurrence::CWeekdayCountOccurrence(int32_t weekday, const HolidayRulePtr& anchor,
                                                 int32_t count, bool dayBefore, bool countIfDay)
    : m_DayBefore(dayBefore),
      m_CountIfDay(countIfDay),
      m_Count(count),
      m_Weekday(weekday),
      m_Anchor(anchor) {
  if (!m_Anchor)
    throw CInvalidParameterError(STR_NullPointer, "WeekdayCountOccurrence");
}

CWeekdayCountOccurrence::CWeekdayCountOccurrence(int32_t weekday, int32_t month, int32_t count,
                                                 bool dayBefore)
    : m_DayBefore(dayBefore),
      m_CountIfDay(true),
      m_Count(count),
      m_Weekday(weekday),
      m_Anchor(new CHolidayRule(0, 99999999, OccurrencePtr(new CDayOfMonthOccurrence(1, month)),
                                ObservancePtr(new CNoAdjustmentObservance))) {}

void CWeekdayCountOccurrence::DateIn(CTamberDate& out, int32_t year) const {
  CTamberDate anchor;
  m_Anchor->UnadjustedDateIn(anchor, year);
  const double a = std::trunc(anchor.GetSerial());
  const int64_t s = m_DayBefore ? -1 : 1;
  const int64_t w = WeekDayOfSerial(static_cast<int64_t>(a));
  const int64_t t = m_Weekday;
  double first;
  int64_t counted;
  if (w == t) {
    first = a;
    counted = m_CountIfDay ? 1 : 0;
  } else {
    int64_t delta = t - w;
    if (delta * s < 0) delta += 7 * s;
    first = a + static_cast<double>(delta);
    counted = 1;
  }
  // 64-bit steps: a count near the 32-bit limit must not overflow.
  const int64_t count = m_Count;
  out = count > counted ? CTamberDate(first + static_cast<double>(7 * s * (count - counted)))
                        : CTamberDate(first);
}

// ---- observances --------------------------------------------------------------------------

bool IObservance::IsObservable(int32_t day, const CHolidaysSoFar& holidays) const {
  return m_WeekDays.IsWeekDay(WeekDayOfSerial(day)) && !holidays.Contains(day);
}

int32_t IObservance::Search(int32_t day, int32_t step, const CHolidaysSoFar& holidays) const {
  // With at least one week day the search ends: the holidays so far are finite.
  if (!m_WeekDays.HasAnyWeekDay())
    throw CInvalidParameterError(STR_NoBusinessDays, kObservanceSource);
  while (!IsObservable(day, holidays)) day += step;
  return day;
}

void CNoAdjustmentObservance::Adjust(CTamberDate& out, const CTamberDate& date,
                                     const CHolidaysSoFar&) const {
  out = date;
}

void CNoObservance::Adjust(CTamberDate& out, const CTamberDate&, const CHolidaysSoFar&) const {
  out = CTamberDate(0.0);
}

void CWeekdayAfterObservance::Adjust(CTamberDate& out, const CTamberDate& date,
                                     const CHolidaysSoFar& h) const {
  out = CTamberDate(static_cast<double>(Search(WholeDay(date), 1, h)));
}

void CWeekdayBeforeObservance::Adjust(CTamberDate& out, const CTamberDate& date,
                                      const CHolidaysSoFar& h) const {
  out = CTamberDate(static_cast<double>(Search(WholeDay(date), -1, h)));
}

void CClosestWeekdayObservance::Adjust(CTamberDate& out, const CTamberDate& date,
                                       const CHolidaysSoFar& h) const {
  const int32_t d = WholeDay(date);
  const int32_t before = Search(d, -1, h);
  const int32_t after = Search(d, 1, h);
  out = CTamberDate(static_cast<double>((d - before) < (after - d) ? before : after));
}

// ---- the rule -----------------------------------------------------------------------------

CHolidayRule::CHolidayRule(int32_t firstObserved, int32_t lastObserved,
                           const OccurrencePtr& occurrence, const ObservancePtr& observance)
    : m_FirstObserved(firstObserved),
      m_LastObserved(lastObserved),
      m_Observance(observance),
      m_Occurrence(occurrence) {
  if (!m_Occurrence || !m_Observance) throw CInvalidParameterError(STR_NullPointer, kRuleSource);
}

void CHolidayRule::DateIn(CTamberDate& out, int32_t year, const CHolidaysSoFar& holidays) const {
  CTamberDate occurs;
  m_Occurrence->DateIn(occurs, year);
  m_Observance->Adjust(out, occurs, holidays);
}

void CHolidayRule::UnadjustedDateIn(CTamberDate& out, int32_t year) const {
  m_Occurrence->DateIn(out, year);
}

}  // namespace quorvane
