// The plain-text workbook format (host/WORKBOOK.md).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "CellScan.h"
#include "qv/host/Host.h"
#include "qv/xl/XlCall.h"

namespace qvhost {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A line of a text file holds no control character but tabs (and the carriage return of a
// Windows line end). Anything else is not a workbook: it is refused by its position, and
// the bytes are never echoed.
void CheckText(const std::string& raw, int line) {
  const size_t end = !raw.empty() && raw.back() == '\r' ? raw.size() - 1 : raw.size();
  for (size_t i = 0; i < end;) {
    const size_t n = Utf8CharLength(raw, i);
    if (n == 0) {  // not UTF-8 (a text in another encoding): kept as it stands
      ++i;
      continue;
    }
    const uint32_t c = Utf8CodePoint(raw, i, n);
    if (c != '\t' && IsControl(c)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      throw WorkbookError(line, "not workbook text: a control character (" + std::string(code) + ") at byte " +
                                    std::to_string(i + 1) + " of the line");
    }
    i += n;
  }
}

using Cell = std::pair<int32_t, int32_t>;
constexpr Cell kNoCell{INT32_MAX, INT32_MAX};

}  // namespace

Value ParseEntry(const std::string& text) {
  if (text.empty()) return Value();
  if (text[0] == '\'') return Value::Str(text.substr(1));
  if (text[0] == '"') {
    std::string s;
    size_t i = 1;
    for (;; ++i) {
      if (i >= text.size()) throw std::invalid_argument("unterminated text");
      if (text[i] == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          s += '"';
          ++i;
          continue;
        }
        break;
      }
      s += text[i];
    }
    if (i + 1 != text.size()) throw std::invalid_argument("unexpected characters after the closing quote");
    return Value::Str(s);
  }
  std::string upper;
  for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "TRUE") return Value::Boolean(true);
  if (upper == "FALSE") return Value::Boolean(false);
  static const std::pair<const char*, int32_t> errors[] = {
      {"#NULL!", xlerrNull}, {"#DIV/0!", xlerrDiv0}, {"#VALUE!", xlerrValue}, {"#REF!", xlerrRef},
      {"#NAME?", xlerrName}, {"#NUM!", xlerrNum},    {"#N/A", xlerrNA}};
  for (const auto& [name, code] : errors)
    if (upper == name) return Value::Err(code);
  char* stop = nullptr;
  double v = std::strtod(text.c_str(), &stop);
  if (stop && *stop == '\0' && text.find_first_of("xXnN") == std::string::npos) return Value::Num(v);
  return Value::Str(text);
}

namespace {

Value Constant(const std::string& text, int line) {
  try {
    return ParseEntry(text);
  } catch (const std::invalid_argument& e) {
    throw WorkbookError(line, e.what());
  }
}

// About how many lines of the text enter a formula ("CELL: =" or "RANGE: {="), so that
// the workbook's formulas are laid out once rather than moved as they grow.
size_t FormulaLines(const std::string& text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const size_t colon = text.find(':', at);
    if (colon < end) {
      const size_t content = text.find_first_not_of(" \t", colon + 1);
      if (content < end && (text[content] == '=' || text[content] == '{')) ++count;
    }
    at = end + 1;
  }
  return count;
}

}  // namespace

Workbook ParseWorkbook(const std::string& text, const std::string& bookName) {
  Workbook book;
  book.name = bookName;
  book.formulas.reserve(FormulaLines(text));
  std::string raw;
  int line = 0;
  int32_t current = -1;
  int64_t arrayCells = 0;  // filed cell by cell, so bounded in all
  auto sheetFor = [&](int ln) -> Workbook::Sheet& {
    if (current < 0) {
      book.sheets.push_back(Workbook::Sheet{"Sheet1", {}, {}, -1, -1});
      current = 0;
    }
    (void)ln;
    return book.sheets[static_cast<size_t>(current)];
  };
  // A byte-order mark, which editors on Windows put before UTF-8 text, is no content.
  static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  // The text is read line by line where it stands: a workbook of many cells is held once.
  for (size_t at = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    raw.assign(text, at, end - at);
    at = end + 1;
    ++line;
    CheckText(raw, line);
    std::string t = Trim(raw);
    if (t.empty() || t[0] == '#') continue;
    if (t[0] == '[') {
      if (t.back() != ']') throw WorkbookError(line, "a sheet line must end with ']'");
      std::string name = Trim(t.substr(1, t.size() - 2));
      if (name.empty()) throw WorkbookError(line, "empty sheet name");
      // A spreadsheet's rule: an apostrophe may stand inside a name (a reference doubles it
      // within the quotes), never first or last.
      if (name.find_first_of("[]!") != std::string::npos || name.front() == '\'' || name.back() == '\'')
        throw WorkbookError(line, "a sheet name may not hold [ ] or !, nor begin or end with '");
      if (book.FindSheet(name) >= 0) throw WorkbookError(line, "sheet '" + Printable(name) + "' is defined twice");
      book.sheets.push_back(Workbook::Sheet{name, {}, {}, -1, -1});
      current = static_cast<int32_t>(book.sheets.size()) - 1;
      continue;
    }
    size_t sp = t.find_first_of(" \t");
    std::string lhs = sp == std::string::npos ? t : t.substr(0, sp);
    std::string content = sp == std::string::npos ? "" : Trim(t.substr(sp));
    if (lhs.size() < 2 || lhs.back() != ':')
      throw WorkbookError(line, "expected 'CELL: content' or 'RANGE: {=formula}', found '" + Printable(lhs) + "'");
    lhs.pop_back();
    Rect rect;
    size_t colon = lhs.find(':');
    if (!ParseCellName(lhs.substr(0, colon), rect.row0, rect.col0))
      throw WorkbookError(line, "bad cell address '" + Printable(lhs) + "'");
    rect.row1 = rect.row0;
    rect.col1 = rect.col0;
    if (colon != std::string::npos) {
      int32_t r, c;
      if (!ParseCellName(lhs.substr(colon + 1), r, c)) throw WorkbookError(line, "bad cell address '" + Printable(lhs) + "'");
      rect = {std::min(rect.row0, r), std::max(rect.row0, r), std::min(rect.col0, c), std::max(rect.col0, c)};
    }
    bool isRange = !(rect.Rows() == 1 && rect.Cols() == 1);
    bool array = content.size() >= 3 && content.front() == '{' && content[1] == '=' && content.back() == '}';
    bool formula = array || (!content.empty() && content[0] == '=');
    if (isRange && !array) throw WorkbookError(line, "a range takes an array formula: " + Printable(lhs) + ": {=...}");
    const int64_t area = static_cast<int64_t>(rect.Rows()) * rect.Cols();
    if (area > kMaxArrayFormulaCells)
      throw WorkbookError(line, "range too large: an array formula covers at most " +
                                    std::to_string(kMaxArrayFormulaCells) + " cells");
    if (isRange && arrayCells + area > kMaxArrayFormulaCells)
      throw WorkbookError(line, "array formulas cover at most " + std::to_string(kMaxArrayFormulaCells) +
                                    " cells in all; " + Printable(lhs) + " would bring them to " +
                                    std::to_string(arrayCells + area));
    if (isRange) arrayCells += area;
    Workbook::Sheet& sheet = sheetFor(line);
    {
      const auto constant = FirstInRect(sheet.constants, rect);
      const auto formula = FirstInRect(sheet.formulaAt, rect);
      const Cell taken = std::min(constant == sheet.constants.end() ? kNoCell : constant->first,
                                  formula == sheet.formulaAt.end() ? kNoCell : formula->first);
      if (taken != kNoCell) throw WorkbookError(line, "cell " + CellName(taken.first, taken.second) + " is defined twice");
    }
    if (formula) {
      Workbook::Formulaic f;
      std::string body = array ? content.substr(1, content.size() - 2) : content;
      try {
        f.formula = ParseFormula(body);
      } catch (const FormulaError& e) {
        throw WorkbookError(line, e.what());
      }
      f.sheet = current;
      f.range = rect;
      f.array = array;
      f.line = line;
      size_t index = book.formulas.size();
      book.formulas.push_back(std::move(f));
      // In order and into free cells: each insertion lands right after the last one.
      auto hint = sheet.formulaAt.lower_bound({rect.row0, rect.col0});
      for (int32_t r = rect.row0; r <= rect.row1; ++r)
        for (int32_t c = rect.col0; c <= rect.col1; ++c)
          hint = std::next(sheet.formulaAt.emplace_hint(hint, Cell{r, c}, index));
    } else {
      sheet.constants[{rect.row0, rect.col0}] = Constant(content, line);
    }
    sheet.maxRow = std::max(sheet.maxRow, rect.row1);
    sheet.maxCol = std::max(sheet.maxCol, rect.col1);
  }
  if (book.sheets.empty()) book.sheets.push_back(Workbook::Sheet{"Sheet1", {}, {}, -1, -1});
  return book;
}

}  // namespace qvhost
