// The date and day-count worksheet functions called in-process against a stand-in host:
// hand-counted forward dates, week-day switching, accrued interest and day counts.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "DateFunctions.h"
#include "UtilityEntries.h"
#include "test_readers_sheet.h"
#include "tovic/Calendar.h"
#include "tovic/Strings.h"

namespace {

using readertest::CXlValue;
using readertest::FakeSheet;

double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate::SerialFromYMD(y, m, d); }

// The answer of an entry as a value the test owns.
CXlValue Answer(XLOPER* x) { return CXlValue(*x); }

class DateFunctions : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultWeekDays(CWeekDays(true, true, true, true, true, false, false)); }
  void TearDown() override { SetDefaultWeekDays(saved_); }

  CXlValue FwdDate(double start, int32_t n, int32_t type, int32_t bdc, const CXlValue& holidays = CXlValue()) {
    CXlValue s(start), h(holidays);
    return Answer(oGetFwdDate(s.Ptr(), n, type, bdc, h.Ptr()));
  }

  FakeSheet sheet_;
  CWeekDays saved_ = GetDefaultWeekDays();
};

TEST_F(DateFunctions, ForwardDatesByOffsetType) {
  const double fri = Serial(2024, 1, 5), sat = Serial(2024, 1, 6), sun = Serial(2024, 1, 7);
  const double mon = Serial(2024, 1, 8);
  const struct { double start; int32_t n, type, bdc; double expected; const char* what; } table[] = {
      {40000.7, 10, 1, 1, 40010, "calendar days drop the fraction"},
      {fri, 1, 1, 2, mon, "a Saturday then follows to Monday"},
      {fri, 1, 1, 4, fri, "or precedes to Friday"},
      {fri, 1, 2, 1, mon, "one business day from Friday"},
      {sat, 1, 2, 1, mon, "one business day from Saturday"},
      {mon, -1, 2, 1, fri, "one business day back"},
      {sun, 0, 2, 1, sun, "no business days leaves a Sunday as it is"},
      {Serial(2024, 1, 1), 2, 3, 1, Serial(2024, 1, 15), "weeks"},
      {Serial(2024, 3, 31), -1, 4, 1, Serial(2024, 2, 29), "a month back cuts to the month's end"},
      {Serial(2024, 1, 31), 1, 4, 1, Serial(2024, 2, 29), "a month forward too"},
      {Serial(2024, 2, 29), 1, 5, 1, Serial(2025, 2, 28), "years"},
      {Serial(2024, 8, 31), 1, 4, 3, Serial(2024, 9, 30), "30 September 2024 is a Monday"},
      {Serial(2024, 5, 31), -2, 4, 3, Serial(2024, 3, 29), "modified following keeps the month"},
  };
  for (const auto& row : table) {
    const CXlValue v = FwdDate(row.start, row.n, row.type, row.bdc);
    ASSERT_TRUE(v.IsNumber()) << row.what << ": " << v.AsText();
    EXPECT_EQ(row.expected, v.AsNumber()) << row.what;
  }
}

TEST_F(DateFunctions, ForwardDatesSkipHolidays) {
  const double fri = Serial(2024, 1, 5), mon = Serial(2024, 1, 8), wed = Serial(2024, 1, 10);
  sheet_.PutRows(0, 0, {{readertest::Num(mon)}, {readertest::Num(Serial(2024, 1, 9))}});
  EXPECT_EQ(Serial(2024, 1, 11), FwdDate(fri, 2, 2, 1, FakeSheet::Ref(0, 0, 1, 0)).AsNumber());
  EXPECT_EQ(wed, FwdDate(fri, 2, 2, 1, CXlValue(mon)).AsNumber());  // a single holiday
  // Business days 0 on a holiday keeps it; the final adjustment then moves it.
  EXPECT_EQ(mon, FwdDate(mon, 0, 2, 1, CXlValue(mon)).AsNumber());
  EXPECT_EQ(Serial(2024, 1, 9), FwdDate(mon, 0, 2, 2, CXlValue(mon)).AsNumber());
}

TEST_F(DateFunctions, ForwardDateRefusals) {
  EXPECT_EQ("Error - an invalid value was supplied for the Offset Type", FwdDate(40000, 1, 6, 1).AsText());
  EXPECT_EQ("Error - an invalid value was supplied for the Offset Type", FwdDate(40000, 1, 0, 1).AsText());
  EXPECT_FALSE(FwdDate(40000, 1, 1, 9).AsText().empty());  // the library refuses code 9
  // Far beyond the calendar: a message, never a wrapped or silent figure.
  for (int32_t type : {1, 2, 3, 4, 5}) {
    const CXlValue v = FwdDate(40000, INT32_MIN, type, 1);
    EXPECT_TRUE(v.IsText()) << type;
    EXPECT_EQ(0u, v.AsText().find("Error - ")) << type << ": " << v.AsText();
  }
  sheet_.SetWizard(true);
  EXPECT_EQ(xlerrValue, FwdDate(40000, 1, 6, 1).ErrorCode());
}

TEST_F(DateFunctions, WeekDaysChangeLaterBusinessDayWalks) {
  const double fri = Serial(2024, 1, 5), sat = Serial(2024, 1, 6), mon = Serial(2024, 1, 8);
  EXPECT_EQ("Weekdays updated", Answer(oSetWeekDays(1, 1, 1, 1, 1, 0, 0)).AsText());
  EXPECT_EQ(mon, FwdDate(fri, 1, 2, 1).AsNumber());
  EXPECT_EQ("Weekdays updated", Answer(oSetWeekDays(1, 1, 1, 1, 1, 1, 0)).AsText());
  EXPECT_EQ(sat, FwdDate(fri, 1, 2, 1).AsNumber());
  // Only the value 1 counts as TRUE.
  Answer(oSetWeekDays(1, 1, 1, 1, 1, 2, -1));
  EXPECT_EQ(mon, FwdDate(fri, 1, 2, 1).AsNumber());
  // A week without business days is refused instead of walking to the calendar's end.
  Answer(oSetWeekDays(0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(STR_NoBusinessDays, FwdDate(fri, 1, 2, 1).AsText());
}

TEST_F(DateFunctions, BusinessDayAdjustment) {
  const double sat = Serial(2024, 8, 31), fri = Serial(2024, 8, 30), mon = Serial(2024, 9, 2);
  CXlValue s(sat), none, hol(mon);
  EXPECT_EQ(mon, Answer(oBusDayAdjust(s.Ptr(), 2, none.Ptr())).AsNumber());
  EXPECT_EQ(fri, Answer(oBusDayAdjust(s.Ptr(), 3, none.Ptr())).AsNumber());  // modified following
  EXPECT_EQ(Serial(2024, 9, 3), Answer(oBusDayAdjust(s.Ptr(), 2, hol.Ptr())).AsNumber());
  CXlValue text("2024/08/31");
  EXPECT_EQ(mon, Answer(oBusDayAdjust(text.Ptr(), 2, none.Ptr())).AsNumber());
}

TEST_F(DateFunctions, DayCountsAgainstHandCounts) {
  CXlValue a(Serial(2024, 2, 28)), b(Serial(2024, 3, 31));
  const struct { int32_t basis; double dip, diy; } table[] = {
      {1, 33, 360}, {2, 32, 360}, {3, 32, 360}, {4, 32, 365}, {5, 32, 366}};
  for (const auto& row : table) {
    EXPECT_EQ(row.dip, Answer(oGetDIP(a.Ptr(), b.Ptr(), row.basis)).AsNumber()) << row.basis;
    EXPECT_EQ(row.diy, Answer(oGetDIY(a.Ptr(), b.Ptr(), row.basis)).AsNumber()) << row.basis;
  }
  EXPECT_TRUE(Answer(oGetDIP(a.Ptr(), b.Ptr(), 99)).IsText());  // the factory refuses it
}

TEST_F(DateFunctions, AccruedInterest) {
  const double start = Serial(2024, 1, 1), end = Serial(2024, 7, 1), settle = Serial(2024, 4, 1);
  const struct { double settle, start, end; int32_t basis; double expected; const char* what; } table[] = {
      {start - 1, start, end, 4, 0.0, "before the period"},
      {end, start, end, 4, 5.0, "at the end: the whole coupon"},
      {end + 30, start, end, 4, 5.0, "after the end"},
      {start, start, end, 4, 0.0, "at the start"},
      {settle, start, end, 5, 2.5, "act/act ISDA: 91 of 182 days"},
      {settle, start, end, 4, 5.0 * 91 / 182.5, "act/365: 91 of 365/2 days"},
      {40000.9, 40000.1, 40100, 4, 0.0, "settle and start on the same day"},
  };
  for (const auto& row : table) {
    CXlValue s(row.settle), a(row.start), e(row.end);
    const CXlValue v = Answer(oGetAI(s.Ptr(), a.Ptr(), e.Ptr(), 5.0, 2, row.basis));
    ASSERT_TRUE(v.IsNumber()) << row.what << ": " << v.AsText();
    EXPECT_NEAR(row.expected, v.AsNumber(), 1e-12) << row.what;
  }
  EXPECT_NEAR(5.0 * 91 / 182.5, quorvane::AccruedInterest(settle, start, end, 5.0, 2, 4), 1e-12);
}

TEST_F(DateFunctions, HolidayFunctionsNeedTheCallingRange) {
  // The stand-in host names no caller.
  const std::string text =
      "Error - unable to get a reference to the Excel workbook range this function was called from";
  CXlValue a(45000.0), b(45100.0), names("UK");
  EXPECT_EQ(text, Answer(oGetHolidays("UK", a.Ptr(), b.Ptr())).AsText());
  EXPECT_EQ(text, Answer(oGetHolidayLists()).AsText());
  EXPECT_EQ(text, Answer(oGetCmbHolidays(a.Ptr(), b.Ptr(), names.Ptr())).AsText());
}

}  // namespace
