#include "qv/host/DateText.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace qvhost {
namespace {

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t DaysInMonth(int32_t y, int32_t m) {
  static const int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
}

const int64_t kEpoch = DaysFromCivil(1899, 12, 30);
const int32_t kMaxSerial = 2958465;  // 9999-12-31

// Serial of (y, m, d) on the spreadsheet's scale, without range checks.
int64_t RawSerial(int64_t y, int64_t m, int64_t d) {
  int64_t s = DaysFromCivil(y, m, d) - kEpoch;
  return s < 61 ? s - 1 : s;  // before 1900-03-01 the scale is one day behind
}

struct Token {
  std::string text;
  bool digits;
};

int32_t MonthFromName(const std::string& word) {
  static const char* names[] = {"january", "february", "march",     "april",   "may",      "june",
                                "july",    "august",   "september", "october", "november", "december"};
  std::string w;
  for (char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int32_t i = 0; i < 12; ++i) {
    std::string full = names[i];
    if (w == full || w == full.substr(0, 3)) return i + 1;
  }
  if (w == "sept") return 9;
  return 0;
}

bool ToInt(const Token& t, size_t minLen, size_t maxLen, int32_t& out) {
  if (!t.digits || t.text.size() < minLen || t.text.size() > maxLen) return false;
  out = std::stoi(t.text);
  return true;
}

std::optional<Ymd> Checked(int32_t y, int32_t m, int32_t d) {
  Ymd date{y, m, d};
  if (!SerialFromYmd(date)) return std::nullopt;
  return date;
}

}  // namespace

std::optional<int32_t> SerialFromYmd(const Ymd& date) {
  if (date.year < 1900 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1)
    return std::nullopt;
  if (date.year == 1900 && date.month == 2 && date.day == 29) return 60;
  if (date.day > DaysInMonth(date.year, date.month)) return std::nullopt;
  return static_cast<int32_t>(RawSerial(date.year, date.month, date.day));
}

std::optional<Ymd> YmdFromSerial(double serial) {
  if (!std::isfinite(serial) || serial < 0 || serial >= kMaxSerial + 1.0) return std::nullopt;
  int64_t s = static_cast<int64_t>(std::floor(serial));
  if (s == 0) return Ymd{1900, 1, 0};
  if (s == 60) return Ymd{1900, 2, 29};
  Ymd out;
  CivilFromDays(kEpoch + (s < 60 ? s + 1 : s), out.year, out.month, out.day);
  return out;
}

std::optional<int32_t> DateFunction(double year, double month, double day) {
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(day)) return std::nullopt;
  int64_t y = static_cast<int64_t>(std::trunc(year));
  int64_t m = static_cast<int64_t>(std::trunc(month));
  int64_t d = static_cast<int64_t>(std::trunc(day));
  if (y < 0 || y > 9999 || std::fabs(month) > 1e6 || std::fabs(day) > 1e8) return std::nullopt;
  if (y < 1900) y += 1900;
  int64_t months = y * 12 + (m - 1);
  int64_t yy = months >= 0 ? months / 12 : (months - 11) / 12;
  int64_t mm = months - yy * 12 + 1;
  int64_t s = RawSerial(yy, mm, 1);
  if (yy == 1900 && mm <= 2) s = (mm == 1 ? 1 : 32);  // the scale's own January and February
  s += d - 1;
  if (s < 0 || s > kMaxSerial) return std::nullopt;
  return static_cast<int32_t>(s);
}

std::optional<Ymd> ParseDateText(std::string_view text) {
  std::vector<Token> tokens;
  std::vector<char> seps;  // the separator before each token after the first
  size_t i = 0;
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < text.size() && isBlank(text[i])) ++i;
  size_t end = text.size();
  while (end > i && isBlank(text[end - 1])) --end;
  char pending = 0;
  while (i < end) {
    char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c)) || std::isalpha(static_cast<unsigned char>(c))) {
      bool digits = std::isdigit(static_cast<unsigned char>(c));
      size_t j = i;
      while (j < end && (digits ? std::isdigit(static_cast<unsigned char>(text[j]))
                                : std::isalpha(static_cast<unsigned char>(text[j]))))
        ++j;
      if (!tokens.empty()) seps.push_back(pending);
      else if (pending) return std::nullopt;  // a leading separator
      tokens.push_back({std::string(text.substr(i, j - i)), digits});
      pending = 0;
      i = j;
    } else if (c == '-' || c == '/' || c == ' ' || c == ',') {
      // Blanks may follow a comma or surround nothing else; one real separator per gap.
      if (c == ' ') {
        if (!pending) pending = ' ';
      } else if (pending == 0 || pending == ' ') {
        if (pending == ' ' && c != ',') return std::nullopt;
        pending = c;
      } else {
        return std::nullopt;
      }
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (pending || tokens.size() != 3) return std::nullopt;

  int32_t y = 0, m = 0, d = 0;
  if (tokens[0].digits && tokens[1].digits && tokens[2].digits) {
    // year, month, day with one separator, '-' or '/', used twice
    if (seps[0] != seps[1] || (seps[0] != '-' && seps[0] != '/')) return std::nullopt;
    if (!ToInt(tokens[0], 4, 4, y) || !ToInt(tokens[1], 1, 2, m) || !ToInt(tokens[2], 1, 2, d))
      return std::nullopt;
    return Checked(y, m, d);
  }
  if (tokens[0].digits && !tokens[1].digits && tokens[2].digits) {
    // day, month name, year: "31-Jan-2024", "31/Jan/2024", "31 Jan 2024"
    if (seps[0] != seps[1] || seps[0] == ',') return std::nullopt;
    m = MonthFromName(tokens[1].text);
    if (!m || !ToInt(tokens[0], 1, 2, d) || !ToInt(tokens[2], 4, 4, y)) return std::nullopt;
    return Checked(y, m, d);
  }
  if (!tokens[0].digits && tokens[1].digits && tokens[2].digits) {
    // month name, day, year: "January 31, 2024", "Jan 31 2024"
    if (seps[0] != ' ' || (seps[1] != ' ' && seps[1] != ',')) return std::nullopt;
    m = MonthFromName(tokens[0].text);
    if (!m || !ToInt(tokens[1], 1, 2, d) || !ToInt(tokens[2], 4, 4, y)) return std::nullopt;
    return Checked(y, m, d);
  }
  return std::nullopt;
}

}  // namespace qvhost
