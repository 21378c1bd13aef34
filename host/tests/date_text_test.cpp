#include <gtest/gtest.h>

#include "qv/host/DateText.h"

using qvhost::ParseDateText;
using qvhost::SerialFromYmd;
using qvhost::YmdFromSerial;

namespace {

// Serials checked by hand: 1 = 1900-01-01; 45322 = 2024-01-31 (days since 1899-12-30).
struct Accepted {
  const char* text;
  int32_t serial;
};

TEST(DateText, AcceptedFormsGiveTheirSerials) {
  const Accepted cases[] = {
      {"2024-01-31", 45322},       {"2024/01/31", 45322},      {"2024-1-31", 45322},
      {"31-Jan-2024", 45322},      {"31/jan/2024", 45322},     {"31 Jan 2024", 45322},
      {"31 January 2024", 45322},  {"31-JANUARY-2024", 45322}, {"January 31, 2024", 45322},
      {"Jan 31 2024", 45322},      {"  2024-01-31  ", 45322},  {"2013/11/05", 41583},
      {"5 Sept 2013", 41522},      {"1900-01-01", 1},          {"1900-02-28", 59},
      {"1900-03-01", 61},          {"9999-12-31", 2958465},    {"2024-02-29", 45351},
      {"2000-02-29", 36585},
  };
  for (const auto& c : cases) {
    auto ymd = ParseDateText(c.text);
    ASSERT_TRUE(ymd.has_value()) << c.text;
    auto serial = SerialFromYmd(*ymd);
    ASSERT_TRUE(serial.has_value()) << c.text;
    EXPECT_EQ(*serial, c.serial) << c.text;
  }
}

TEST(DateText, FictitiousLeapDayOf1900IsSerial60) {
  auto ymd = ParseDateText("1900-02-29");
  ASSERT_TRUE(ymd.has_value());
  EXPECT_EQ(*SerialFromYmd(*ymd), 60);
  auto back = YmdFromSerial(60);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->month, 2);
  EXPECT_EQ(back->day, 29);
  // Either side of it the scale is continuous.
  EXPECT_EQ(YmdFromSerial(59)->day, 28);
  EXPECT_EQ(YmdFromSerial(61)->month, 3);
  EXPECT_EQ(YmdFromSerial(61)->day, 1);
}

TEST(DateText, RejectsEverythingElse) {
  const char* cases[] = {"",           "abc",         "2024-02-30", "2023-02-29", "1900-02-30",  "1899-12-31",
                         "10000-01-01", "24-01-31",   "01/02/2024", "2024-13-01", "2024-00-10",  "2024-01-00",
                         "31-Foo-2024", "2024-01/31", "31 Jan, 2024x", "2024-01-31 10:00", "-2024-01-31",
                         "31--Jan-2024", "2024-01-31-", "Jan 2024"};
  for (const char* text : cases) EXPECT_FALSE(ParseDateText(text).has_value()) << text;
}

TEST(DateText, SerialRoundTripAcrossLeapYears) {
  for (int32_t s = 1; s <= 2958465; s += 97) {
    if (s == 60) continue;
    auto ymd = YmdFromSerial(s + 0.75);  // the fraction is a time of day and is dropped
    ASSERT_TRUE(ymd.has_value()) << s;
    EXPECT_EQ(*SerialFromYmd(*ymd), s) << s;
  }
  EXPECT_FALSE(YmdFromSerial(-1).has_value());
  EXPECT_FALSE(YmdFromSerial(2958466).has_value());
  EXPECT_EQ(YmdFromSerial(0)->day, 0);  // "1900-01-00"
}

TEST(DateText, DateFunctionRollsOver) {
  EXPECT_EQ(*qvhost::DateFunction(2024, 1, 31), 45322);
  EXPECT_EQ(*qvhost::DateFunction(2023, 13, 31), 45322);   // month 13 is next January
  EXPECT_EQ(*qvhost::DateFunction(2024, 2, 0), 45322);     // day 0 is the last of the month before
  EXPECT_EQ(*qvhost::DateFunction(124, 1, 31), 45322);     // years below 1900 count from 1900
  EXPECT_EQ(*qvhost::DateFunction(1900, 2, 29), 60);
  EXPECT_FALSE(qvhost::DateFunction(10000, 1, 1).has_value());
}

}  // namespace
