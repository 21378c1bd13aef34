#include "qv/xll/Services.h"

#include <vector>

namespace qvxll {
namespace {
CXlValue g_return;  // the add-in's single static return value
AutoFreeObserver g_observer = nullptr;
}  // namespace

void SetAutoFreeObserver(AutoFreeObserver observer) noexcept { g_observer = observer; }
AutoFreeObserver GetAutoFreeObserver() noexcept { return g_observer; }

CXlValue& StaticReturnValue() noexcept { return g_return; }

XLOPER* ReturnToExcel(CXlValue& value) noexcept {
  // xlAutoFree may already have released (and so emptied) the previous result; releasing
  // an empty value does nothing, so the contents are never freed twice.
  g_return = std::move(value);
  g_return.xltype |= xlbitDLLFree;
  return &g_return;
}

XLOPER* ReturnToExcel(CXlValue&& value) noexcept { return ReturnToExcel(value); }

int32_t CallExcel(int32_t xlfn, CXlValue& result, std::initializer_list<const XLOPER*> args) {
  std::vector<XLOPER*> list;
  list.reserve(args.size());
  for (const XLOPER* a : args) list.push_back(const_cast<XLOPER*>(a));
  XLOPER answer;
  answer.xltype = xltypeNil;
  int32_t rc = Excel4v(xlfn, &answer, static_cast<int32_t>(list.size()), list.data());
  if (rc != xlretSuccess) {
    result.SetError(xlerrValue);
    return rc;
  }
  try {
    result = answer;  // deep copy, then hand the host's copy back
  } catch (...) {
    Excel4(xlFree, nullptr, 1, &answer);
    throw;
  }
  Excel4(xlFree, nullptr, 1, &answer);
  return rc;
}

bool IsInFunctionWizard() noexcept {
  XLOPER answer;
  answer.xltype = xltypeNil;
  if (Excel4(xlqvFunctionWizard, &answer, 0) != xlretSuccess) return false;
  return (answer.xltype & xltypeKindMask) == xltypeBool && answer.val.xbool != 0;
}

uintptr_t GetExcelWindow() noexcept {
  XLOPER answer;
  answer.xltype = xltypeNil;
  if (Excel4(xlqvMainWindow, &answer, 0) != xlretSuccess) return 0;
  if ((answer.xltype & xltypeKindMask) != xltypeNum || answer.val.num < 0) return 0;
  return static_cast<uintptr_t>(answer.val.num);
}

int32_t GetCallerRange(CXlValue& range, bool fullReference) {
  CXlValue caller;
  int32_t rc = CallExcel(xlfCaller, caller, {});
  if (rc != xlretSuccess) {
    range.Clear();
    return rc;
  }
  if (caller.Kind() != xltypeRef) {
    range.Clear();
    return xlretFailed;
  }
  if (fullReference) {
    range = std::move(caller);
  } else {
    XLRECT rect = caller.val.mref.ref;
    range.Clear();
    range.val.sref.ref = rect;
    range.xltype = xltypeSRef;
  }
  return 0;
}

bool CoerceToValues(const XLOPER& value, CXlValue& values) {
  uint32_t kind = value.xltype & xltypeKindMask;
  if (kind != xltypeRef && kind != xltypeSRef) {
    values = value;
    return true;
  }
  if (CallExcel(xlCoerce, values, {&value}) != xlretSuccess) {
    values.Clear();
    return false;
  }
  return true;
}

CXlValue Indirect(const std::string& referenceText) {
  CXlValue text(referenceText), a1 = CXlValue::Bool(true), result;
  if (CallExcel(xlfIndirect, result, {&text, &a1}) != xlretSuccess) result.SetError(xlerrRef);
  return result;
}

bool SheetNameOf(const XLOPER& reference, std::string& name) {
  name.clear();
  CXlValue text;
  if (CallExcel(xlSheetNm, text, {&reference}) != xlretSuccess || !text.IsText()) return false;
  name = text.AsText();
  return true;
}

}  // namespace qvxll
