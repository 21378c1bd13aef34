// The host's own cell value: what a cell holds, what a formula yields, what the add-in
// returned (copied out of its XLOPER).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvhost {

struct Rect {
  int32_t row0 = 0, row1 = 0, col0 = 0, col1 = 0;  // 0-based, inclusive
  int32_t Rows() const { return row1 - row0 + 1; }
  int32_t Cols() const { return col1 - col0 + 1; }
  bool operator==(const Rect& o) const {
    return row0 == o.row0 && row1 == o.row1 && col0 == o.col0 && col1 == o.col1;
  }
};

struct Value {
  enum Kind { Nil, Missing, Number, Text, Bool, Error, Array, Ref };
  Kind kind = Nil;
  double num = 0.0;      // Number
  bool flag = false;     // Bool
  int32_t err = 0;       // Error (an xlerr code)
  std::string text;      // Text
  int32_t rows = 0, cols = 0;
  std::vector<Value> cells;  // Array, row-major
  int32_t sheet = -1;    // Ref: sheet index in the workbook
  Rect rect;             // Ref

  static Value Num(double v) { Value x; x.kind = Number; x.num = v; return x; }
  static Value Str(std::string s) { Value x; x.kind = Text; x.text = std::move(s); return x; }
  static Value Boolean(bool b) { Value x; x.kind = Bool; x.flag = b; return x; }
  static Value Err(int32_t code) { Value x; x.kind = Error; x.err = code; return x; }
  static Value Miss() { Value x; x.kind = Missing; return x; }
  static Value Reference(int32_t sheet, Rect r) { Value x; x.kind = Ref; x.sheet = sheet; x.rect = r; return x; }
  static Value Table(int32_t rows, int32_t cols) {
    Value x; x.kind = Array; x.rows = rows; x.cols = cols;
    x.cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    return x;
  }
  Value& At(int32_t r, int32_t c) { return cells[static_cast<size_t>(r) * cols + c]; }
  const Value& At(int32_t r, int32_t c) const { return cells[static_cast<size_t>(r) * cols + c]; }
  bool IsError() const { return kind == Error; }
};

// "#N/A" and friends; "" for an unknown code.
const char* ErrorName(int32_t code);
// A number as a sheet shows it: at most 15 significant digits, no trailing zeros.
std::string FormatNumber(double v);
// One value as a cell shows it (an array shows its first cell).
std::string FormatScalar(const Value& v);
// Rows of cells as an aligned table (columns separated by two blanks) or as CSV.
std::string FormatTable(const std::vector<std::vector<std::string>>& rows, bool csv);
// One CSV field (quoted when it holds a comma, a quote or a line break).
std::string CsvField(const std::string& s);
// Characters a text takes in a table (UTF-8 code points).
size_t DisplayWidth(const std::string& s);
// A text as a message may quote it: control characters (C0, DEL, C1) and bytes that are
// not UTF-8 are written as \xNN, and a text longer than maxChars characters is cut there
// and ends in "...".
std::string Printable(const std::string& s, size_t maxChars = 60);
// The length of the UTF-8 character at s[i]: 1 to 4, 0 when the bytes there are not one.
size_t Utf8CharLength(const std::string& s, size_t i);
// The code point of the UTF-8 character at s[i] (which Utf8CharLength says is one).
uint32_t Utf8CodePoint(const std::string& s, size_t i, size_t length);
// A code point a terminal would act on rather than show: C0 (tab included), DEL, C1.
inline bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
// A value as text: a scalar on one line, an array as a table.
std::string FormatValue(const Value& v, bool csv = false);

}  // namespace qvhost
