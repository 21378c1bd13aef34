// QuantLib as an independent oracle: the common library's day counts over thousands of
// date pairs, and the shipped holiday lists against QuantLib's calendars of the markets
// they follow. The only file that includes QuantLib's headers (they compile slowly).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <ql/time/calendars/target.hpp>
#include <ql/time/calendars/unitedkingdom.hpp>
#include <ql/time/calendars/unitedstates.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual364.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/actualactual.hpp>
#include <ql/time/daycounters/thirty360.hpp>

#include "HolidayCalculator.h"
#include "tovic/Calendar.h"
#include "tovic/DaysBasis.h"

namespace fs = std::filesystem;
namespace ql = QuantLib;

namespace {

// QuantLib counts serials from the same 30 December 1899 for dates from 1901 on.
ql::Date QlDate(int32_t serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }
CTamberDate Date(int32_t serial) { return CTamberDate(static_cast<double>(serial)); }

// Pairs of dates over month ends, 29 Februaries and long periods: every 13th day from
// 1996 to 2030 as a start, each with ends from a day to ten years later (about 13,000).
std::vector<std::pair<int32_t, int32_t>> DatePairs() {
  const int32_t lengths[] = {1, 28, 29, 31, 59, 60, 90, 181, 182, 184, 365, 366, 400, 547, 730, 731, 1000, 1461, 3653};
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t s = CTamberDate::SerialFromYMD(1996, 1, 1); s < CTamberDate::SerialFromYMD(2030, 1, 1); s += 13)
    for (int32_t n : lengths) pairs.emplace_back(s, s + n);
  // Month ends and the last days of February as starts and ends.
  for (int32_t y = 1999; y <= 2026; ++y)
    for (int32_t m = 1; m <= 12; ++m) {
      const int32_t end = CTamberDate::SerialFromYMD(y, m, LastDayOfMonth(m, y));
      for (int32_t k : {1, 2, 3, 6, 12, 13, 24, 48}) {
        const int32_t m2 = (m - 1 + k) % 12 + 1, y2 = y + (m - 1 + k) / 12;
        pairs.emplace_back(end, CTamberDate::SerialFromYMD(y2, m2, LastDayOfMonth(m2, y2)));
        pairs.emplace_back(end, CTamberDate::SerialFromYMD(y2, m2, 15));
      }
    }
  return pairs;
}

TEST(QuantLibOracle, DayCountFractionsAgree) {
  // 30/360 US and Act/Act AFB are left out: QuantLib applies the 31st rule of 30/360 US
  // before the February rule (28 February to 31 March: 31 days, where the securities
  // industry's order gives 30), and counts AFB's 29 February in [start, end) where this
  // library counts it in (start, end]; the hand tables of the common library cover both.
  const struct {
    int32_t code;
    ql::DayCounter counter;
  } bases[] = {
      {2, ql::Thirty360(ql::Thirty360::European)},
      {3, ql::Actual360()},
      {4, ql::Actual365Fixed()},
      {5, ql::ActualActual(ql::ActualActual::ISDA)},
      {8, ql::Thirty360(ql::Thirty360::ISDA)},  // no termination date: February ends move too
      {9, ql::Actual364()},
      {10, ql::Actual365Fixed(ql::Actual365Fixed::NoLeap)},
  };
  const auto pairs = DatePairs();
  ASSERT_GT(pairs.size(), 12000u);
  for (const auto& b : bases) {
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(b.code - 1, 4);
    int32_t failures = 0;
    for (const auto& [s, e] : pairs) {
      const double expected = b.counter.yearFraction(QlDate(s), QlDate(e));
      const double got = basis->DayCountFraction(Date(s), Date(e));
      if (std::abs(expected - got) > 1e-14 && ++failures <= 5)
        ADD_FAILURE() << "code " << b.code << " " << Date(s).ToText() << " - " << Date(e).ToText()
                      << ": QuantLib " << expected << ", here " << got;
      // oGetDIY's year: days over it give the same fraction.
      if (b.code == 5) {
        const double year = basis->BasisDaysInYear(Date(s), Date(e));
        if (std::abs(basis->DaysBetween(Date(s), Date(e)) / year - expected) > 1e-13 && ++failures <= 5)
          ADD_FAILURE() << "code " << b.code << " basis year " << year;
      }
    }
    EXPECT_EQ(0, failures) << "code " << b.code;
  }
}

// Act/Act ICMA without a coupon frequency: annual reference periods back from the end,
// which QuantLib's ISMA counter computes when given the reference year ending on the end
// date (it then steps back a year at a time itself).
TEST(QuantLibOracle, IcmaWithAnnualReferencePeriodsBackFromTheEnd) {
  const ql::ActualActual icma(ql::ActualActual::ISMA);
  const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA);
  int32_t failures = 0, differFromAfb = 0;
  const IDaysBasisPtr afb = CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_AFB);
  for (const auto& [s, e] : DatePairs()) {
    const ql::Date end = QlDate(e);
    const double expected = icma.yearFraction(QlDate(s), end, end - ql::Period(1, ql::Years), end);
    const double got = basis->DayCountFraction(Date(s), Date(e));
    if (std::abs(expected - got) > 1e-14 && ++failures <= 5)
      ADD_FAILURE() << Date(s).ToText() << " - " << Date(e).ToText() << ": QuantLib " << expected << ", here " << got;
    // The year oGetDIY and oGetFwdRate divide by.
    const double year = basis->BasisDaysInYear(Date(s), Date(e));
    if (std::abs((e - s) / year - expected) > 1e-13 && ++failures <= 5)
      ADD_FAILURE() << Date(s).ToText() << " - " << Date(e).ToText() << ": basis year " << year;
    if (std::abs(afb->DayCountFraction(Date(s), Date(e)) - expected) > 1e-14) ++differFromAfb;
  }
  EXPECT_EQ(0, failures);
  // The two rules differ often enough that the pairs would catch one standing in for the other.
  EXPECT_GT(differFromAfb, 500);
}

// ---- calendars ----------------------------------------------------------------------------

std::string ShippedFile() {
  return (fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data" / "HolidayLists.xml")
      .string();
}

struct WeekDaysGuard {
  CWeekDays saved = GetDefaultWeekDays();
  WeekDaysGuard() { SetDefaultWeekDays(CWeekDays(true, true, true, true, true, false, false)); }
  ~WeekDaysGuard() { SetDefaultWeekDays(saved); }
};

// Every Monday to Friday from the first year to the last: a holiday of the list exactly
// when QuantLib's calendar has one.
TEST(QuantLibOracle, ShippedListsFollowTheirMarkets) {
  WeekDaysGuard guard;  // the observances read the default week days when built
  quorvane::CHolidayCalculatorList lists;
  lists.Load(fs::path(ShippedFile()).wstring(), true);
  // QuantLib keeps Martin Luther King Day from 1983, when the law was passed; it was
  // first observed, and markets first closed for it, in 1986.
  const std::set<int32_t> quantLibOnly = {CTamberDate::SerialFromYMD(1983, 1, 17),
                                          CTamberDate::SerialFromYMD(1984, 1, 16),
                                          CTamberDate::SerialFromYMD(1985, 1, 21)};
  const struct {
    const char* list;
    ql::Calendar calendar;
    int32_t firstYear, lastYear;
  } table[] = {
      {"USA", ql::UnitedStates(ql::UnitedStates::Settlement), 1950, 2150},
      {"UK", ql::UnitedKingdom(ql::UnitedKingdom::Settlement), 1978, 2150},
      {"London", ql::UnitedKingdom(ql::UnitedKingdom::Settlement), 1978, 2150},
      {"TARGET", ql::TARGET(), 1999, 2150},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.list);
    const int32_t first = CTamberDate::SerialFromYMD(row.firstYear, 1, 1);
    const int32_t last = CTamberDate::SerialFromYMD(row.lastYear, 12, 31);
    // A week-end holiday moved to the Friday before 1 January comes from the next year's
    // rule, so the lists are asked one year wider on each side.
    const std::vector<int32_t> days =
        lists.GetCalculator(row.list)->GetHolidays(Date(first - 366), Date(last + 366));
    const std::set<int32_t> holidays(days.begin(), days.end());
    int32_t failures = 0, count = 0;
    for (int32_t d = first; d <= last; ++d) {
      const int32_t w = WeekDayOfSerial(d);
      if (w == 1 || w == 7) continue;
      const bool expected = row.calendar.isHoliday(QlDate(d)) && !quantLibOnly.count(d);
      count += expected ? 1 : 0;
      if (expected != (holidays.count(d) != 0) && ++failures <= 10)
        ADD_FAILURE() << Date(d).ToText() << (expected ? " is a holiday there, not here" : " is a holiday here, not there");
    }
    EXPECT_EQ(0, failures);
    EXPECT_GT(count, 4 * (row.lastYear - row.firstYear));
  }
}

}  // namespace
