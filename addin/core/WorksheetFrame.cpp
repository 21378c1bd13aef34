#include "WorksheetFrame.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace quorvane {

namespace {

void GuardCell(XLOPER& cell) noexcept {
  if ((cell.xltype & xltypeKindMask) == xltypeNum && !std::isfinite(cell.val.num))
    static_cast<qvxll::CXlValue&>(cell).SetError(xlerrNum);
}

}  // namespace

void SetFigure(qvxll::CXlValue& cell, double value) noexcept {
  if (std::isfinite(value))
    cell.SetNumber(value);
  else
    cell.SetError(xlerrNum);
}

void GuardNonFinite(qvxll::CXlValue& result) noexcept {
  if (result.IsNumber()) {
    GuardCell(result);
  } else if (result.IsArray() && result.val.array.lparray) {
    const int64_t cells = static_cast<int64_t>(result.val.array.rows) * result.val.array.columns;
    for (int64_t i = 0; i < cells; ++i) GuardCell(result.val.array.lparray[i]);
  }
}

bool CWorksheetCall::InWizard() const noexcept {
  if (inWizard_ < 0) inWizard_ = qvxll::IsInFunctionWizard() ? 1 : 0;
  return inWizard_ == 1;
}

void CWorksheetCall::ThrowModuleFailure() {
  std::string text = errorText_.Text();
  // A module that fails without a word must not leave an empty cell that reads as a value.
  if (text.empty()) text = STR_Unknown;
  throw CModuleFailure(text, policy_.source);
}

void CWorksheetCall::ShowColumn(const double* figures, std::size_t count) {
  result_.AllocArray(static_cast<int32_t>(count), 1);
  for (std::size_t i = 0; i < count; ++i) SetFigure(result_.Cell(static_cast<int32_t>(i), 0), figures[i]);
}

void CWorksheetCall::ShowFigures(int32_t flag, const TOutputTable& table, const double* figures,
                                 std::size_t count) {
  if (flag < 0 || flag >= table.flagCount) {
    switch (table.messageKind) {
      case EFlagMessage::Thrown:
        throw CInvalidParameterError(table.message, policy_.source);
      case EFlagMessage::TextValueInWizard:
        if (InWizard()) {
          result_.SetError(xlerrValue);
          return;
        }
        break;
      case EFlagMessage::Text:
        break;
    }
    result_.SetText(table.message);
    return;
  }
  const TFlagFigures* shown = &table.flags[flag];
  if (flag == 0 && table.mainFigureOnlyInWizard && table.flagCount > 1 && InWizard()) shown = &table.flags[1];
  for (int32_t i = 0; i < shown->count; ++i)
    if (shown->index[i] < 0 || static_cast<std::size_t>(shown->index[i]) >= count)
      throw std::logic_error("an output flag names a figure the function does not have");
  if (shown->count == 1) {
    ShowFigure(figures[shown->index[0]]);
    return;
  }
  result_.AllocArray(shown->count, 1);
  for (int32_t i = 0; i < shown->count; ++i) SetFigure(result_.Cell(i, 0), figures[shown->index[i]]);
}

int32_t CWorksheetCall::CallerRows() {
  qvxll::CXlValue range;
  if (qvxll::GetCallerRange(range, true) != 0) {
    if (policy_.callerRange == ECallerRangeFailure::PointerConversion)
      throw CPointerConversionFailure(policy_.source);
    throw CCallerRangeFailure();
  }
  return std::clamp(range.Rows(), 1, kMaxTableRows);
}

void CWorksheetCall::ShowFailure(std::exception_ptr failure) noexcept {
  try {
    try {
      std::rethrow_exception(failure);
    } catch (const CModuleFailure& e) {
      if (policy_.moduleTextInWizard || policy_.messageInWizard || !InWizard())
        result_.SetText(e.GetMessage());
      else
        result_.SetError(xlerrValue);
    } catch (const CTamberError& e) {
      if (policy_.messageInWizard || !InWizard())
        result_.SetText(e.GetMessage());
      else
        result_.SetError(xlerrValue);
    } catch (const CCallerRangeFailure&) {
      switch (policy_.callerRange) {
        case ECallerRangeFailure::Message:
        case ECallerRangeFailure::PointerConversion:  // thrown as such; not reached
          result_.SetText(kNoCallerRangeText);
          break;
        case ECallerRangeFailure::ValueError:
          result_.SetError(xlerrValue);
          break;
        case ECallerRangeFailure::Empty:
          result_.SetNil();
          break;
      }
    } catch (const std::bad_alloc&) {
      if (policy_.outOfMemoryText)
        result_.SetText(STR_OutOfMemory);
      else if (policy_.otherText)
        result_.SetText(policy_.otherText);
      else
        result_.SetError(xlerrValue);
    } catch (...) {
      if (policy_.otherText)
        result_.SetText(policy_.otherText);
      else
        result_.SetError(xlerrValue);
    }
  } catch (...) {
    result_.SetError(xlerrValue);
  }
}

qvxll::CXlValue& CTableLine::Next() {
  if (column_ >= columns_) throw std::out_of_range("a table row has more cells than the table's columns");
  return result_.Cell(row_, column_++);
}

void CTableLine::Finish() {
  while (column_ < columns_) result_.Cell(row_, column_++).SetText("");
}

}  // namespace quorvane
