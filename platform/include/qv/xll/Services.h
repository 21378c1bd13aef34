// Services of the toolkit over Excel4: the single static return value, the calling
// range, the Function Arguments dialog, coercion, and a convenient Excel4 wrapper.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "qv/xl/XlCall.h"
#include "qv/xll/XlValue.h"

namespace qvxll {

// Releases what the add-in's single static return value still holds, moves value into
// it (value is left empty), marks it for xlAutoFree and returns its address.
XLOPER* ReturnToExcel(CXlValue& value) noexcept;
XLOPER* ReturnToExcel(CXlValue&& value) noexcept;
// The single static return value itself (for tests).
CXlValue& StaticReturnValue() noexcept;

// Called by xlAutoFree with each value the host hands back, before its contents are
// released (tests count the calls). Null removes it.
using AutoFreeObserver = void (*)(const XLOPER* value);
void SetAutoFreeObserver(AutoFreeObserver observer) noexcept;
AutoFreeObserver GetAutoFreeObserver() noexcept;

// Calls Excel4v with the given arguments; on success result holds an owned copy of the
// host's answer (the host's copy is released at once). Returns the xlret code.
int32_t CallExcel(int32_t xlfn, CXlValue& result, std::initializer_list<const XLOPER*> args);

// True while the host's Function Arguments dialog is open.
bool IsInFunctionWizard() noexcept;
// An opaque handle of the host's main window (0 when there is none).
uintptr_t GetExcelWindow() noexcept;

// The range from which the host called the current worksheet function, as a reference
// with its sheet (fullReference) or as a reference on the calling sheet. Returns 0 on
// success and a non-zero status when the host names no caller.
int32_t GetCallerRange(CXlValue& range, bool fullReference = true);

// The values of a reference (an array, or the single value of a one-cell range); any
// other value is copied unchanged. False (values left empty) when coercion fails.
bool CoerceToValues(const XLOPER& value, CXlValue& values);

// Excel's INDIRECT in A1 style: the reference a text names, or the #REF! error.
CXlValue Indirect(const std::string& referenceText);

// The full name of the sheet a reference lies on, the workbook in square brackets before
// the sheet ("[Book1.qvb]Sheet1"); false (name left empty) when the host cannot name it.
bool SheetNameOf(const XLOPER& reference, std::string& name);

}  // namespace qvxll
