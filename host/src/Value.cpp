#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "qv/host/Value.h"

namespace qvhost {

const char* ErrorName(int32_t code) {
  switch (code) {
    case 0: return "#NULL!";
    case 7: return "#DIV/0!";
    case 15: return "#VALUE!";
    case 23: return "#REF!";
    case 29: return "#NAME?";
    case 36: return "#NUM!";
    case 42: return "#N/A";
    default: return "";
  }
}

std::string FormatNumber(double v) {
  if (std::isnan(v) || std::isinf(v)) return "#NUM!";
  if (v == 0.0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string FormatScalar(const Value& v) {
  switch (v.kind) {
    case Value::Number: return FormatNumber(v.num);
    case Value::Text: return v.text;
    case Value::Bool: return v.flag ? "TRUE" : "FALSE";
    case Value::Error: return ErrorName(v.err);
    case Value::Array: return v.cells.empty() ? "" : FormatScalar(v.cells[0]);
    case Value::Ref: return "#REF!";
    default: return "";
  }
}

std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

size_t Utf8CharLength(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) return 1;
  size_t n = 0;
  uint32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF) n = 2, min = 0x80;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, min = 0x800;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points past U+10FFFF are no characters.
  const uint32_t c = Utf8CodePoint(s, i, n);
  if (c < min || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return n;
}

uint32_t Utf8CodePoint(const std::string& s, size_t i, size_t length) {
  static const unsigned char kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  uint32_t c = static_cast<unsigned char>(s[i]) & kLeadMask[length];
  for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return c;
}

std::string Printable(const std::string& s, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < s.size();) {
    if (chars == maxChars) return out + "...";
    ++chars;
    const size_t n = Utf8CharLength(s, i);
    if (n > 0 && !IsControl(Utf8CodePoint(s, i, n))) {
      out.append(s, i, n);
      i += n;
      continue;
    }
    // One byte at a time: a control character's bytes, or one that is not UTF-8.
    for (size_t k = 0; k < std::max<size_t>(n, 1); ++k) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(s[i + k]));
      out += buf;
    }
    i += std::max<size_t>(n, 1);
  }
  return out;
}

size_t DisplayWidth(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string FormatTable(const std::vector<std::vector<std::string>>& rows, bool csv) {
  std::string out;
  if (csv) {
    for (const auto& row : rows) {
      for (size_t c = 0; c < row.size(); ++c) {
        if (c) out += ',';
        out += CsvField(row[c]);
      }
      out += '\n';
    }
    return out;
  }
  std::vector<size_t> width;
  for (const auto& row : rows) {
    if (row.size() > width.size()) width.resize(row.size(), 0);
    for (size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], DisplayWidth(row[c]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c) line += "  ";
      line += row[c];
      if (c + 1 < row.size()) line.append(width[c] - DisplayWidth(row[c]), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + '\n';
  }
  return out;
}

std::string FormatValue(const Value& v, bool csv) {
  if (v.kind != Value::Array) {
    std::string s = FormatScalar(v);
    return (csv ? CsvField(s) : s) + "\n";
  }
  std::vector<std::vector<std::string>> rows(static_cast<size_t>(v.rows));
  for (int32_t r = 0; r < v.rows; ++r)
    for (int32_t c = 0; c < v.cols; ++c) rows[static_cast<size_t>(r)].push_back(FormatScalar(v.At(r, c)));
  return FormatTable(rows, csv);
}

}  // namespace qvhost
