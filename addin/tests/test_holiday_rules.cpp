// Occurrences, observances and rules against published calendars and hand counts.
#include <gtest/gtest.h>

#include <string>

#include "HolidayRules.h"
#include "tovic/Calendar.h"
#include "tovic/TamberError.h"

namespace {

using namespace quorvane;

// A date serial counts days, so the tests below can compare dates as plain numbers and shift them
// by adding to them.
double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate::SerialFromYMD(y, m, d); }

std::string Ymd(const CTamberDate& date) { return date.ToText(); }

// Fixes the process-wide default working week for one test, so expected dates do not depend on
// what an earlier test left behind. The two false flags are Saturday and Sunday.
struct WeekDaysGuard {
  // This initializer runs before the constructor body, so it captures the default as it was before
  // the guard replaces it.
  CWeekDays saved = GetDefaultWeekDays();
  WeekDaysGuard() { SetDefaultWeekDays(CWeekDays(true, true, true, true, true, false, false)); }
  // Runs on every way out of the test, including a thrown exception, so later tests get the
  // earlier default back.
  ~WeekDaysGuard() { SetDefaultWeekDays(saved); }
};

// Builds an anchor that applies in years 0 to 9999 and falls on the given day itself, weekend or
// not. The day comes before the month: FixedRule(1, 6) is 1 June.
HolidayRulePtr FixedRule(int32_t day, int32_t month) {
  return HolidayRulePtr(new CHolidayRule(0, 9999, OccurrencePtr(new CDayOfMonthOccurrence(day, month)),
                                         ObservancePtr(new CNoAdjustmentObservance)));
}

TEST(EasterOccurrence, MatchesPublishedEasterSundays) {
  // The rows include both ends of the Gregorian range, 22 March (1818, 2285) and 25 April (1943,
  // 2038), and the century years 1900, not a leap year, and 2000, which is one.
  const struct { int32_t year, month, day; } table[] = {
      {2008, 3, 23}, {2011, 4, 24}, {2038, 4, 25}, {2285, 3, 22}, {2021, 4, 4},
      {2024, 3, 31}, {1900, 4, 15}, {2000, 4, 23}, {1818, 3, 22}, {1943, 4, 25}};
  CEasterOccurrence easter;
  for (const auto& row : table) {
    CTamberDate d;
    easter.DateIn(d, row.year);
    EXPECT_EQ(Serial(row.year, row.month, row.day), d.GetSerial()) << row.year;
  }
}

TEST(DayOfMonthOccurrence, LowersToMonthEndAndValidates) {
  // Construction has no year to check against, so 29 February is accepted and lowered only when
  // DateIn meets a common year.
  CDayOfMonthOccurrence leap(29, 2);
  CTamberDate d;
  leap.DateIn(d, 2013);
  EXPECT_EQ("2013/02/28", Ymd(d));
  leap.DateIn(d, 2012);
  EXPECT_EQ("2012/02/29", Ymd(d));

  // The limit is the longest the month can ever be: 30 February is refused where 29 February was
  // accepted. In the last row both values are wrong, and the month message shows which check wins.
  const struct { int32_t day, month; const char* message; } bad[] = {
      {31, 4, "Error - The specified day is after the end of the month"},
      {0, 1, "Error - The specified day is after the end of the month"},
      {30, 2, "Error - The specified day is after the end of the month"},
      {1, 13, "Error - The month must be between 1 and 12, inclusive"},
      {40, 0, "Error - The month must be between 1 and 12, inclusive"},  // month first
  };
  for (const auto& row : bad) {
    try {
      CDayOfMonthOccurrence o(row.day, row.month);
      // Reached only if the constructor did not throw. The failure is non-fatal, so the remaining
      // rows still run.
      ADD_FAILURE() << row.day << "/" << row.month << " was accepted";
    } catch (const CInvalidParameterError& e) {
      EXPECT_EQ(row.message, e.GetMessage());
      EXPECT_EQ("DayOfMonthOccurrence", e.GetSource());
      EXPECT_EQ(1, e.GetCode());
    }
  }
}

TEST(WeekdayCountOccurrence, MonthAndAnchorForms) {
  CTamberDate d;
  // Weekdays count from 1 for Sunday, so 2 is Monday. 1 September 2013 is a Sunday, which makes
  // the first Monday the 2nd.
  CWeekdayCountOccurrence(2, 9, 1, false).DateIn(d, 2013);  // first Monday of September
  EXPECT_EQ("2013/09/02", Ymd(d));
  CWeekdayCountOccurrence(2, 9, 2, false).DateIn(d, 2013);
  EXPECT_EQ("2013/09/09", Ymd(d));
  CWeekdayCountOccurrence(5, 11, 4, false).DateIn(d, 2023);  // Thanksgiving 2023
  EXPECT_EQ("2023/11/23", Ymd(d));
  // The first of the month counts as a candidate; if the search began a day later, this would give
  // 8 September.
  CWeekdayCountOccurrence(2, 9, 1, false).DateIn(d, 2014);  // 1 September 2014 is a Monday
  EXPECT_EQ("2014/09/01", Ymd(d));

  const HolidayRulePtr june1 = FixedRule(1, 6);
  // With an anchor, the fourth argument true counts backwards and the fifth says whether the
  // anchor day itself may count. From Saturday 1 June 2013 the nearest earlier Monday is five days
  // back.
  CWeekdayCountOccurrence(2, june1, 1, true, false).DateIn(d, 2013);  // 1 June a Saturday
  EXPECT_EQ("2013/05/27", Ymd(d));
  CWeekdayCountOccurrence(2, june1, 1, true, false).DateIn(d, 2015);  // 1 June a Monday
  EXPECT_EQ("2015/05/25", Ymd(d));
  // Now the anchor, itself a Monday, is number one, so a count of 2 below lands on 25 May, the
  // same date as a count of 1 without it.
  CWeekdayCountOccurrence(2, june1, 1, true, true).DateIn(d, 2015);
  EXPECT_EQ("2015/06/01", Ymd(d));
  CWeekdayCountOccurrence(2, june1, 2, true, true).DateIn(d, 2015);
  EXPECT_EQ("2015/05/25", Ymd(d));

  // The anchor's observance is not used: an unobserved Easter still anchors Good Friday.
  const HolidayRulePtr easter(new CHolidayRule(0, 9999, OccurrencePtr(new CEasterOccurrence),
                                               ObservancePtr(new CNoObservance)));
  // Easter 2021 is 4 April, so the Friday before is the 2nd. CNoObservance yields serial 0, so an
  // anchor taken from the observed date would count back from 30 December 1899 instead.
  CWeekdayCountOccurrence(6, easter, 1, true, false).DateIn(d, 2021);
  EXPECT_EQ("2021/04/02", Ymd(d));
  EXPECT_THROW(CWeekdayCountOccurrence(6, HolidayRulePtr(), 1, true, false), CInvalidParameterError);

  // Before 30 December 1899 (negative serials) the week runs on unbroken: the dates of
  // the Gregorian calendar, worked out apart.
  const struct { int32_t weekday, month, count, year; const char* date; } before1900[] = {
      {2, 9, 1, 1899, "1899/09/04"}, {5, 11, 4, 1899, "1899/11/23"}, {2, 1, 3, 1850, "1850/01/21"}};
  // The C++ remainder of a negative number is zero or negative, so a weekday taken from a serial
  // needs care here. 1 September 1899 is a Friday, which puts the first Monday on the 4th.
  for (const auto& row : before1900) {
    CWeekdayCountOccurrence(row.weekday, row.month, row.count, false).DateIn(d, row.year);
    EXPECT_EQ(row.date, Ymd(d));
  }
  CWeekdayCountOccurrence(2, june1, 1, true, false).DateIn(d, 1899);
  EXPECT_EQ("1899/05/29", Ymd(d));
}

TEST(Observances, SearchAroundWeekEndsAndEarlierHolidays) {
  // Must come before the observances are built and used, since their results depend on which days
  // are working days.
  WeekDaysGuard guard;
  const double sat = Serial(2021, 12, 25), sun = Serial(2021, 12, 26), fri = Serial(2021, 12, 24);
  const double mon = Serial(2021, 12, 27), tue = Serial(2021, 12, 28), thu = Serial(2021, 12, 23);
  const CHolidaysSoFar none;
  CTamberDate out;

  CClosestWeekdayObservance closest;
  // Friday is one day from Saturday and Monday is two, so the search goes back; from Sunday the
  // distances are reversed.
  closest.Adjust(out, CTamberDate(sat), none);
  EXPECT_EQ(fri, out.GetSerial());
  closest.Adjust(out, CTamberDate(sun), none);
  EXPECT_EQ(mon, out.GetSerial());
  closest.Adjust(out, CTamberDate(fri), none);
  EXPECT_EQ(fri, out.GetSerial());  // an observable date stays
  // Friday taken: Thursday and Monday are both two days away; the tie takes Monday.
  closest.Adjust(out, CTamberDate(sat), CHolidaysSoFar{static_cast<int32_t>(fri)});
  EXPECT_EQ(mon, out.GetSerial());

  CWeekdayAfterObservance after;
  after.Adjust(out, CTamberDate(sun), CHolidaysSoFar{static_cast<int32_t>(mon)});
  EXPECT_EQ(tue, out.GetSerial());
  after.Adjust(out, CTamberDate(sat + 0.75), none);  // a fraction is dropped
  EXPECT_EQ(mon, out.GetSerial());

  CWeekdayBeforeObservance before;
  // Going back from Sunday, Saturday is no working day and Friday is already a holiday, so the
  // search stops at Thursday.
  before.Adjust(out, CTamberDate(sun), CHolidaysSoFar{static_cast<int32_t>(fri)});
  EXPECT_EQ(thu, out.GetSerial());

  CNoAdjustmentObservance same;
  same.Adjust(out, CTamberDate(sun), none);
  EXPECT_EQ(sun, out.GetSerial());
  CNoObservance notObserved;
  // Even an ordinary free Monday gives serial 0, the value that stands for no observed date.
  notObserved.Adjust(out, CTamberDate(mon), none);
  EXPECT_EQ(0.0, out.GetSerial());
}

TEST(Observances, AWeekWithoutWeekDaysIsRefusedNotSearchedForever) {
  CWeekdayAfterObservance after;
  // Sets the week on this object alone, so the shared default is untouched and no guard is needed.
  after.SetWeekDays(CWeekDays(false, false, false, false, false, false, false));
  CTamberDate out;
  // The refusal comes from Adjust, not from SetWeekDays: with no working day, the search could
  // never find a date to stop at.
  EXPECT_THROW(after.Adjust(out, CTamberDate(Serial(2021, 12, 25)), CHolidaysSoFar()),
               CInvalidParameterError);
}

TEST(HolidayRule, ActiveYearsAndAdjustedDate) {
  WeekDaysGuard guard;
  // Both end years are inclusive, as the checks on either side of 1974 and 2000 show.
  CHolidayRule rule(1974, 2000, OccurrencePtr(new CDayOfMonthOccurrence(1, 1)),
                    ObservancePtr(new CWeekdayAfterObservance));
  EXPECT_FALSE(rule.IsActiveIn(1973));
  EXPECT_TRUE(rule.IsActiveIn(1974));
  EXPECT_TRUE(rule.IsActiveIn(2000));
  EXPECT_FALSE(rule.IsActiveIn(2001));
  CTamberDate d;
  rule.DateIn(d, 2000, CHolidaysSoFar());  // 1 January 2000 is a Saturday
  EXPECT_EQ("2000/01/03", Ymd(d));
  // The same rule without its observance, so the Saturday comes back unmoved.
  rule.UnadjustedDateIn(d, 2000);
  EXPECT_EQ("2000/01/01", Ymd(d));
  // A first year after the last is accepted at construction and simply leaves the rule inactive.
  EXPECT_FALSE(CHolidayRule(2001, 2000, OccurrencePtr(new CEasterOccurrence),
                            ObservancePtr(new CNoAdjustmentObservance))
                   .IsActiveIn(2000));
  EXPECT_THROW(CHolidayRule(0, 1, OccurrencePtr(), ObservancePtr(new CNoObservance)),
               CInvalidParameterError);
}

}  // namespace
