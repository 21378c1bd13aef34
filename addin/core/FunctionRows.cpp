#include "FunctionRows.h"

#include <cstring>

namespace quorvane {

namespace {
// Function-local so that rows linked from any unit's static initialisers find it built.
std::vector<const TFunctionRow*>& Rows() noexcept {
  static std::vector<const TFunctionRow*> rows;
  return rows;
}
}  // namespace

CFunctionRowLinker::CFunctionRowLinker(TFunctionRow& row) noexcept {
  qvxll::LinkRegistrationRecord(row.record);
  try {
    Rows().push_back(&row);
  } catch (...) {
    // Out of memory at load: the record is still linked; only its topic and needs are lost.
  }
}

const std::vector<const TFunctionRow*>& RegisteredRows() noexcept { return Rows(); }

const TFunctionRow* FindRow(const char* worksheetName) noexcept {
  if (!worksheetName) return nullptr;
  for (const TFunctionRow* row : Rows())
    if (std::strcmp(row->record.worksheetName, worksheetName) == 0) return row;
  return nullptr;
}

namespace {
// The innermost call's names: one worksheet call at a time on a thread, and a call made
// from inside another (a test's, a body's) names its own arguments until it returns.
thread_local const CArgumentNames* tCurrentNames = nullptr;
}  // namespace

CArgumentNames::CArgumentNames(const TArgumentName* names) noexcept : names_(names), previous_(tCurrentNames) {
  tCurrentNames = this;
}

CArgumentNames::~CArgumentNames() { tCurrentNames = previous_; }

const char* CArgumentNames::Find(const XLOPER* argument) noexcept {
  if (!argument || !tCurrentNames) return nullptr;
  const char* found = nullptr;
  for (const TArgumentName* n = tCurrentNames->names_; n->name; ++n) {
    if (n->argument != argument) continue;
    // One value passed for two arguments (a caller of the entry may share one) names neither.
    if (found) return nullptr;
    found = n->name;
  }
  return found;
}

bool RowNeedsMet(const TFunctionRow& row, uint32_t availableMask) noexcept {
  if ((availableMask & row.needsAll) != row.needsAll) return false;
  if (row.needsAny != 0 && (availableMask & row.needsAny) == 0) return false;
  return true;
}

}  // namespace quorvane
