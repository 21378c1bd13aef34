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
