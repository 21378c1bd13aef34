// CXlValue: an XLOPER that owns its texts and arrays, for building results and for
// holding copies of what the host hands over. It adds no members to XLOPER, so an
// array's cells are CXlValues too and a CXlValue* may be given wherever an XLOPER* is
// expected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qv/xl/XlCall.h"

namespace qvxll {

// Releases the texts and arrays that a value built by this toolkit owns and leaves it
// empty (nil), so that releasing it again does nothing. Free bits are ignored.
void ReleaseValue(XLOPER& value) noexcept;

// Makes a counted text of at most xlMaxText characters (longer texts are cut), NUL
// terminated after the count; release with ReleaseValue. Throws std::bad_alloc.
char* MakeCountedText(std::string_view text);

class CXlValue : public XLOPER {
 public:
  CXlValue() noexcept;  // empty (nil)
  CXlValue(double number) noexcept;
  CXlValue(const char* text);
  CXlValue(const std::string& text);
  CXlValue(std::string_view text);
  // A deep copy of any value (the free bits are dropped: the copy owns its contents).
  explicit CXlValue(const XLOPER& other);
  CXlValue(const CXlValue& other);
  CXlValue(CXlValue&& other) noexcept;
  CXlValue& operator=(const CXlValue& other);
  CXlValue& operator=(CXlValue&& other) noexcept;
  CXlValue& operator=(const XLOPER& other);
  ~CXlValue();

  static CXlValue Error(int32_t code) noexcept;
  static CXlValue Bool(bool value) noexcept;
  static CXlValue Int(int32_t value) noexcept;
  static CXlValue Missing() noexcept;
  static CXlValue Reference(uint64_t sheet, const XLRECT& rect) noexcept;

  // Setters release the previous contents first.
  CXlValue& SetNumber(double number) noexcept;
  CXlValue& SetInt(int32_t value) noexcept;
  CXlValue& SetText(std::string_view text);  // cut to its first 255 characters
  CXlValue& SetBool(bool value) noexcept;
  CXlValue& SetError(int32_t code) noexcept;
  CXlValue& SetMissing() noexcept;
  CXlValue& SetNil() noexcept;
  CXlValue& SetReference(uint64_t sheet, const XLRECT& rect) noexcept;
  // An array of rows x cols empty cells; throws std::invalid_argument when either is
  // below 1, std::bad_alloc when it cannot be had.
  CXlValue& AllocArray(int32_t rows, int32_t cols);

  // Array cell (row, col), both from 0; throws std::out_of_range outside the array or
  // when the value is not an array.
  CXlValue& Cell(int32_t row, int32_t col);
  const CXlValue& Cell(int32_t row, int32_t col) const;
  // Like Cell, but a single value is its own cell (0, 0).
  const CXlValue& At(int32_t row, int32_t col) const;

  uint32_t Kind() const noexcept { return xltype & xltypeKindMask; }
  bool IsNumber() const noexcept { return Kind() == xltypeNum; }
  bool IsInt() const noexcept { return Kind() == xltypeInt; }
  bool IsText() const noexcept { return Kind() == xltypeStr; }
  bool IsBool() const noexcept { return Kind() == xltypeBool; }
  bool IsError() const noexcept { return Kind() == xltypeErr; }
  bool IsMissing() const noexcept { return Kind() == xltypeMissing; }
  bool IsNil() const noexcept { return Kind() == xltypeNil; }
  bool IsArray() const noexcept { return Kind() == xltypeMulti; }
  bool IsReference() const noexcept { return Kind() == xltypeRef || Kind() == xltypeSRef; }

  double AsNumber() const noexcept;     // number or whole number; else 0
  std::string AsText() const;           // text; else ""
  bool AsBool() const noexcept;         // boolean; else false
  int32_t ErrorCode() const noexcept;   // error code; else -1
  // Rows and columns: an array's own, a reference's rectangle, 1 x 1 otherwise.
  int32_t Rows() const noexcept;
  int32_t Cols() const noexcept;

  XLOPER* Ptr() noexcept { return this; }
  const XLOPER* Ptr() const noexcept { return this; }
  void Clear() noexcept;  // release and leave empty
};

static_assert(sizeof(CXlValue) == sizeof(XLOPER), "array cells are CXlValues");

// Error-code texts as a sheet shows them ("#N/A"); "" for an unknown code.
const char* ErrorText(int32_t code) noexcept;

}  // namespace qvxll
