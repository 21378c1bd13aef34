// A stand-in for the host that the reader tests talk to: one sheet of cells, coercion of
// references to it, and DATEVALUE / DAY / MONTH / YEAR over "yyyy/mm/dd" texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "qv/xl/XlCall.h"
#include "qv/xll/Services.h"
#include "qv/xll/XlValue.h"
#include "tovic/TamberDate.h"
#include "tovic/TamberError.h"

namespace readertest {

using qvxll::CXlValue;

// The value an entry returned, copied out of the static return value, which is cleared for
// the next call.
inline CXlValue Returned(XLOPER* value) {
  CXlValue copy(*value);
  qvxll::StaticReturnValue().Clear();
  return copy;
}

class FakeSheet {
 public:
  FakeSheet() { previous_ = QvXlSetDispatcher(&FakeSheet::Dispatch, this); }
  ~FakeSheet() { QvXlSetDispatcher(previous_, nullptr); }
  FakeSheet(const FakeSheet&) = delete;
  FakeSheet& operator=(const FakeSheet&) = delete;

  void Put(int32_t row, int32_t col, const CXlValue& value) { cells_[{row, col}] = value; }
  // Fills a block from its top-left cell, row by row.
  void PutRows(int32_t row, int32_t col, std::initializer_list<std::initializer_list<CXlValue>> rows)
  {
    int32_t r = row;
    for (const auto& line : rows) {
      int32_t c = col;
      for (const auto& v : line) Put(r, c++, v);
      ++r;
    }
  }
  static CXlValue Ref(int32_t r0, int32_t c0, int32_t r1, int32_t c1)
  {
    CXlValue v;
    v.xltype = xltypeSRef;
    v.val.sref.ref = XLRECT{r0, r1, c0, c1};
    return v;
  }
  // Makes every host call fail from now on (a host that is gone).
  void FailEverything(bool fail) { failAll_ = fail; }
  // Whether the host reports its Function Arguments dialog as open.
  void SetWizard(bool open) { wizard_ = open; }
  // The calling range the host names (rows x cols from A1); none until set.
  void SetCaller(int32_t rows, int32_t cols)
  {
    callerRows_ = rows;
    callerCols_ = cols;
  }
  void NoCaller() { callerRows_ = 0; }
  int32_t Calls(int32_t xlfn) const
  {
    auto it = calls_.find(xlfn);
    return it == calls_.end() ? 0 : it->second;
  }

 private:
  static int32_t Dispatch(void* context, int32_t xlfn, XLOPER* result, int32_t count, XLOPER** args)
  {
    return static_cast<FakeSheet*>(context)->Handle(xlfn, result, count, args);
  }

  static void Hand(XLOPER* result, CXlValue& v)
  {
    if (result == nullptr) return;
    *static_cast<XLOPER*>(result) = static_cast<const XLOPER&>(v);
    v.xltype = xltypeNil;  // the contents now belong to the caller, released by xlFree
    result->xltype |= xlbitXLFree;
  }

  int32_t Handle(int32_t xlfn, XLOPER* result, int32_t count, XLOPER** args)
  {
    ++calls_[xlfn];
    if (xlfn == xlFree) {
      for (int32_t i = 0; i < count; ++i) {
        args[i]->xltype &= ~static_cast<uint32_t>(xlbitXLFree);
        qvxll::ReleaseValue(*args[i]);
      }
      return xlretSuccess;
    }
    if (failAll_) return xlretFailed;
    CXlValue answer;
    static const XLOPER none = [] { XLOPER v; v.xltype = xltypeMissing; v.val.num = 0; return v; }();
    const XLOPER& a = count > 0 ? *args[0] : none;
    const uint32_t kind = a.xltype & xltypeKindMask;
    switch (xlfn) {
      case xlCoerce: {
        if (kind != xltypeSRef) {
          answer = a;
          break;
        }
        const XLRECT& r = a.val.sref.ref;
        const int32_t rows = r.rwLast - r.rwFirst + 1, cols = r.colLast - r.colFirst + 1;
        if (rows == 1 && cols == 1) {
          answer = CellAt(r.rwFirst, r.colFirst);
        } else {
          answer.AllocArray(rows, cols);
          for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < cols; ++j) answer.Cell(i, j) = CellAt(r.rwFirst + i, r.colFirst + j);
        }
        break;
      }
      case xlfDatevalue: {
        int y = 0, m = 0, d = 0;
        char tail = 0;
        const std::string text = kind == xltypeStr ? CXlValue(a).AsText() : "";
        if (std::sscanf(text.c_str(), "%d/%d/%d%c", &y, &m, &d, &tail) == 3 && y >= 1900 &&
            y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= LastDayOfMonth(m, y))
          answer.SetNumber(CTamberDate(y, m, d).GetSerial());
        else
          answer.SetError(xlerrValue);
        break;
      }
      case xlqvFunctionWizard:
        answer.SetBool(wizard_);
        break;
      case xlfCaller:
        if (callerRows_ < 1) return xlretFailed;
        answer.SetReference(1, XLRECT{0, callerRows_ - 1, 0, callerCols_ - 1});
        break;
      case xlfDay:
      case xlfMonth:
      case xlfYear: {
        if (kind != xltypeNum) return xlretInvXloper;
        CTamberDate date(a.val.num);
        answer.SetNumber(xlfn == xlfDay ? date.GetDay() : xlfn == xlfMonth ? date.GetMonth() : date.GetYear());
        break;
      }
      default:
        return xlretInvXlfn;
    }
    Hand(result, answer);
    return xlretSuccess;
  }

  CXlValue CellAt(int32_t r, int32_t c) const
  {
    auto it = cells_.find({r, c});
    return it == cells_.end() ? CXlValue() : it->second;
  }

  std::map<std::pair<int32_t, int32_t>, CXlValue> cells_;
  std::map<int32_t, int32_t> calls_;
  QvXlDispatcher previous_ = nullptr;
  bool failAll_ = false;
  bool wizard_ = false;
  int32_t callerRows_ = 0, callerCols_ = 0;
};

inline CXlValue Num(double v) { return CXlValue(v); }
inline CXlValue Text(const char* s) { return CXlValue(s); }
inline CXlValue Nil() { return CXlValue(); }
inline CXlValue Missing() { return CXlValue::Missing(); }
inline CXlValue Bool(bool b) { return CXlValue::Bool(b); }
inline CXlValue Err(int32_t code) { return CXlValue::Error(code); }
// An array constant typed into a formula, row by row.
inline CXlValue Array(std::initializer_list<std::initializer_list<CXlValue>> rows)
{
  CXlValue v;
  const int32_t nr = static_cast<int32_t>(rows.size());
  const int32_t nc = static_cast<int32_t>(rows.begin()->size());
  v.AllocArray(nr, nc);
  int32_t r = 0;
  for (const auto& line : rows) {
    int32_t c = 0;
    for (const auto& x : line) v.Cell(r, c++) = x;
    ++r;
  }
  return v;
}

// The message (and, when given, the code and source) of the CTamberError that f throws.
inline std::string MessageOf(const std::function<void()>& f, int32_t* code = nullptr,
                             std::string* source = nullptr)
{
  try {
    f();
  } catch (const CTamberError& e) {
    if (code) *code = e.GetCode();
    if (source) *source = e.GetSource();
    return e.GetMessage();
  }
  return "<no error>";
}

// What the date readers say of a value that is no date, given for the argument `name`.
inline std::string InvalidDateFor(const std::string& name) {
  return "Error - An invalid date value was supplied for the " + name +
         ": it must be a date serial number or a valid date text";
}

}  // namespace readertest
