#include "qv/xll/XlValue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace qvxll {

char* MakeCountedText(std::string_view text) {
  // The count is one byte: a longer text would wrap the count and show garbage.
  const size_t maxText = static_cast<size_t>(xlMaxText);
  size_t n = text.size() > maxText ? maxText : text.size();
  char* s = static_cast<char*>(std::malloc(n + 2));
  if (!s) throw std::bad_alloc();
  s[0] = static_cast<char>(static_cast<unsigned char>(n));
  if (n) std::memcpy(s + 1, text.data(), n);
  s[n + 1] = '\0';
  return s;
}

void ReleaseValue(XLOPER& v) noexcept {
  switch (v.xltype & xltypeKindMask) {
    case xltypeStr:
      std::free(v.val.str);
      break;
    case xltypeMulti: {
      if (v.val.array.lparray) {
        // Only texts and arrays own memory: a whole column's other cells are only looked at.
        int64_t n = static_cast<int64_t>(v.val.array.rows) * v.val.array.columns;
        XLOPER* cells = v.val.array.lparray;
        for (int64_t i = 0; i < n; ++i) {
          const uint32_t kind = cells[i].xltype & xltypeKindMask;
          if (kind == xltypeStr || kind == xltypeMulti) ReleaseValue(cells[i]);
        }
        QvXlReleaseCells(cells, static_cast<size_t>(n > 0 ? n : 0));
      }
      break;
    }
    default:
      break;
  }
  std::memset(&v.val, 0, sizeof v.val);
  v.xltype = xltypeNil;
}

namespace {

void CopyInto(XLOPER& dst, const XLOPER& src) {
  // dst is empty on entry; on a failed allocation it is left empty again.
  uint32_t kind = src.xltype & xltypeKindMask;
  switch (kind) {
    case xltypeStr: {
      size_t n = src.val.str ? static_cast<unsigned char>(src.val.str[0]) : 0;
      dst.val.str = MakeCountedText(std::string_view(src.val.str ? src.val.str + 1 : "", n));
      dst.xltype = xltypeStr;
      return;
    }
    case xltypeMulti: {
      int32_t rows = src.val.array.rows, cols = src.val.array.columns;
      if (rows <= 0 || cols <= 0 || !src.val.array.lparray) {
        dst.xltype = xltypeErr;
        dst.val.err = xlerrValue;
        return;
      }
      size_t n = static_cast<size_t>(rows) * static_cast<size_t>(cols);
      XLOPER* cells = QvXlAllocateCells(n);
      if (!cells) throw std::bad_alloc();
      // Cells are copied as they stand in one pass (a whole column is a million of them,
      // nearly all plain values), then each text is given its own copy. Until then a cell
      // holding a text shares the source's, so none is released if a copy fails.
      std::memcpy(cells, src.val.array.lparray, n * sizeof(XLOPER));
      size_t copied = 0;
      try {
        for (; copied < n; ++copied) {
          XLOPER& cell = cells[copied];
          uint32_t k = cell.xltype & xltypeKindMask;
          // Arrays hold plain values; a nested array or reference is not a cell value.
          if (k == xltypeMulti || k == xltypeRef || k == xltypeSRef) {
            std::memset(&cell.val, 0, sizeof cell.val);
            cell.val.err = xlerrValue;
            cell.xltype = xltypeErr;
          } else if (k == xltypeStr) {
            cell.xltype = xltypeNil;
            CopyInto(cell, src.val.array.lparray[copied]);
          } else {
            cell.xltype = k;
          }
        }
      } catch (...) {
        for (size_t i = copied; i < n; ++i) cells[i].xltype = xltypeNil;
        dst.val.array.lparray = cells;
        dst.val.array.rows = rows;
        dst.val.array.columns = cols;
        dst.xltype = xltypeMulti;
        ReleaseValue(dst);
        throw;
      }
      dst.val.array.lparray = cells;
      dst.val.array.rows = rows;
      dst.val.array.columns = cols;
      dst.xltype = xltypeMulti;
      return;
    }
    default:
      dst.val = src.val;
      dst.xltype = kind;
      return;
  }
}

}  // namespace

CXlValue::CXlValue() noexcept {
  std::memset(&val, 0, sizeof val);
  xltype = xltypeNil;
}
CXlValue::CXlValue(double number) noexcept : CXlValue() { SetNumber(number); }
CXlValue::CXlValue(const char* text) : CXlValue() { SetText(text ? text : ""); }
CXlValue::CXlValue(const std::string& text) : CXlValue() { SetText(text); }
CXlValue::CXlValue(std::string_view text) : CXlValue() { SetText(text); }
CXlValue::CXlValue(const XLOPER& other) : CXlValue() { CopyInto(*this, other); }
CXlValue::CXlValue(const CXlValue& other) : CXlValue() { CopyInto(*this, other); }
CXlValue::CXlValue(CXlValue&& other) noexcept {
  val = other.val;
  xltype = other.xltype;
  std::memset(&other.val, 0, sizeof other.val);
  other.xltype = xltypeNil;
}
CXlValue& CXlValue::operator=(const CXlValue& other) {
  if (this != &other) {
    CXlValue copy(other);
    *this = std::move(copy);
  }
  return *this;
}
CXlValue& CXlValue::operator=(CXlValue&& other) noexcept {
  if (this != &other) {
    ReleaseValue(*this);
    val = other.val;
    xltype = other.xltype;
    std::memset(&other.val, 0, sizeof other.val);
    other.xltype = xltypeNil;
  }
  return *this;
}
CXlValue& CXlValue::operator=(const XLOPER& other) {
  if (static_cast<const XLOPER*>(this) != &other) {
    CXlValue copy(other);
    *this = std::move(copy);
  }
  return *this;
}
CXlValue::~CXlValue() { ReleaseValue(*this); }

CXlValue CXlValue::Error(int32_t code) noexcept { return CXlValue().SetError(code); }
CXlValue CXlValue::Bool(bool value) noexcept { return CXlValue().SetBool(value); }
CXlValue CXlValue::Int(int32_t value) noexcept { return CXlValue().SetInt(value); }
CXlValue CXlValue::Missing() noexcept { return CXlValue().SetMissing(); }
CXlValue CXlValue::Reference(uint64_t sheet, const XLRECT& rect) noexcept {
  return CXlValue().SetReference(sheet, rect);
}

CXlValue& CXlValue::SetNumber(double number) noexcept {
  ReleaseValue(*this);
  val.num = number;
  xltype = xltypeNum;
  return *this;
}
CXlValue& CXlValue::SetInt(int32_t value) noexcept {
  ReleaseValue(*this);
  val.w = value;
  xltype = xltypeInt;
  return *this;
}
CXlValue& CXlValue::SetText(std::string_view text) {
  char* s = MakeCountedText(text);
  ReleaseValue(*this);
  val.str = s;
  xltype = xltypeStr;
  return *this;
}
CXlValue& CXlValue::SetBool(bool value) noexcept {
  ReleaseValue(*this);
  val.xbool = value ? 1 : 0;
  xltype = xltypeBool;
  return *this;
}
CXlValue& CXlValue::SetError(int32_t code) noexcept {
  ReleaseValue(*this);
  val.err = code;
  xltype = xltypeErr;
  return *this;
}
CXlValue& CXlValue::SetMissing() noexcept {
  ReleaseValue(*this);
  xltype = xltypeMissing;
  return *this;
}
CXlValue& CXlValue::SetNil() noexcept {
  ReleaseValue(*this);
  return *this;
}
CXlValue& CXlValue::SetReference(uint64_t sheet, const XLRECT& rect) noexcept {
  ReleaseValue(*this);
  val.mref.idSheet = sheet;
  val.mref.ref = rect;
  xltype = xltypeRef;
  return *this;
}
CXlValue& CXlValue::AllocArray(int32_t rows, int32_t cols) {
  if (rows < 1 || cols < 1) throw std::invalid_argument("array size must be at least 1 x 1");
  size_t n = static_cast<size_t>(rows) * static_cast<size_t>(cols);
  XLOPER* cells = QvXlAllocateCells(n);
  if (!cells) throw std::bad_alloc();
  XLOPER empty;
  std::memset(&empty, 0, sizeof empty);
  empty.xltype = xltypeNil;
  std::fill(cells, cells + n, empty);
  ReleaseValue(*this);
  val.array.lparray = cells;
  val.array.rows = rows;
  val.array.columns = cols;
  xltype = xltypeMulti;
  return *this;
}

CXlValue& CXlValue::Cell(int32_t row, int32_t col) {
  return const_cast<CXlValue&>(static_cast<const CXlValue&>(*this).Cell(row, col));
}
const CXlValue& CXlValue::Cell(int32_t row, int32_t col) const {
  if (!IsArray()) throw std::out_of_range("value is not an array");
  if (row < 0 || col < 0 || row >= val.array.rows || col >= val.array.columns)
    throw std::out_of_range("array cell out of range");
  const XLOPER& cell = val.array.lparray[static_cast<size_t>(row) * val.array.columns + col];
  return static_cast<const CXlValue&>(cell);
}
const CXlValue& CXlValue::At(int32_t row, int32_t col) const {
  if (IsArray()) return Cell(row, col);
  if (row != 0 || col != 0) throw std::out_of_range("single value has one cell");
  return *this;
}

double CXlValue::AsNumber() const noexcept {
  if (IsNumber()) return val.num;
  if (IsInt()) return val.w;
  return 0.0;
}
std::string CXlValue::AsText() const {
  if (!IsText() || !val.str) return "";
  return std::string(val.str + 1, static_cast<unsigned char>(val.str[0]));
}
bool CXlValue::AsBool() const noexcept { return IsBool() && val.xbool != 0; }
int32_t CXlValue::ErrorCode() const noexcept { return IsError() ? val.err : -1; }

int32_t CXlValue::Rows() const noexcept {
  if (IsArray()) return val.array.rows;
  if (Kind() == xltypeRef) return val.mref.ref.rwLast - val.mref.ref.rwFirst + 1;
  if (Kind() == xltypeSRef) return val.sref.ref.rwLast - val.sref.ref.rwFirst + 1;
  return 1;
}
int32_t CXlValue::Cols() const noexcept {
  if (IsArray()) return val.array.columns;
  if (Kind() == xltypeRef) return val.mref.ref.colLast - val.mref.ref.colFirst + 1;
  if (Kind() == xltypeSRef) return val.sref.ref.colLast - val.sref.ref.colFirst + 1;
  return 1;
}

void CXlValue::Clear() noexcept { ReleaseValue(*this); }

const char* ErrorText(int32_t code) noexcept {
  switch (code) {
    case xlerrNull: return "#NULL!";
    case xlerrDiv0: return "#DIV/0!";
    case xlerrValue: return "#VALUE!";
    case xlerrRef: return "#REF!";
    case xlerrName: return "#NAME?";
    case xlerrNum: return "#NUM!";
    case xlerrNA: return "#N/A";
    default: return "";
  }
}

}  // namespace qvxll
