// Date texts and serial numbers, the way the host's DATEVALUE, DAY, MONTH, YEAR and DATE
// read them. Serial 1 is 1900-01-01; serial 60 is the fictitious 1900-02-29, so from
// 1900-03-01 (serial 61) on, serial = days since 1899-12-30. Valid dates run from
// 1900-01-01 to 9999-12-31 (serial 2958465).
//
// Accepted date texts (blanks around the text are ignored, month names are English and
// case-insensitive, three-letter abbreviations or full names, "Sept" too):
//   2024-01-31   2024/01/31       (year, month, day; month and day of one or two digits)
//   31-Jan-2024  31/Jan/2024  31 Jan 2024  31 January 2024  31-January-2024
//   January 31, 2024   Jan 31 2024
// Nothing else: numeric day/month orders (01/02/2024) are ambiguous and refused, as are
// two-digit years and trailing times.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qvhost {

struct Ymd {
  int32_t year = 0, month = 0, day = 0;
};

// The date a text names, or nothing when the text is not one of the forms above or names
// no real day (1900-02-29 is accepted, as the serial scale holds it).
std::optional<Ymd> ParseDateText(std::string_view text);
// The serial of a valid date (1900-02-29 gives 60); nothing when out of range or invalid.
std::optional<int32_t> SerialFromYmd(const Ymd& date);
// The date of a serial's whole part, 0 to 2958465 (0 is "1900-01-00": day 0, month 1);
// nothing when out of range.
std::optional<Ymd> YmdFromSerial(double serial);
// The spreadsheet's DATE(year, month, day): years below 1900 are taken as 1900 + year,
// months and days beyond their range roll over; nothing when the result is out of range.
std::optional<int32_t> DateFunction(double year, double month, double day);

}  // namespace qvhost
