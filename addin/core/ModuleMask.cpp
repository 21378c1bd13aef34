#include "ModuleMask.h"

#include "FunctionRows.h"
#include "ModulePaths.h"
#include "qv/xll/XllApp.h"

namespace quorvane {

uint32_t ModuleMask = 0;

std::vector<TFunctionModuleEntry> BuildModuleFunctionTable() {
  std::vector<TFunctionModuleEntry> table;
  for (const TFunctionRow* row : RegisteredRows())
    if (row->needsAll != 0) table.push_back({row->record.worksheetName, row->needsAll});
  return table;
}

std::vector<TFunctionModuleEntry> BuildUtilityFunctionTable() {
  std::vector<TFunctionModuleEntry> table;
  for (const TFunctionRow* row : RegisteredRows())
    if (row->needsAny != 0) table.push_back({row->record.worksheetName, row->needsAny});
  return table;
}

void ReadRegistryModuleFlag(uint32_t bit, const char* valueName, const char* expected) noexcept {
  try {
    if (ReadProductString(valueName) == expected) ModuleMask |= bit;
  } catch (...) {
    // A missing switch is simply off.
  }
}

std::vector<std::string> DisabledFunctionNames(uint32_t mask) {
  std::vector<std::string> names;
  for (const TFunctionModuleEntry& e : BuildModuleFunctionTable())
    if ((mask & e.mask) != e.mask) names.push_back(e.worksheetName);
  for (const TFunctionModuleEntry& e : BuildUtilityFunctionTable())
    if ((mask & e.mask) == 0) names.push_back(e.worksheetName);
  return names;
}

void RemoveDisabledFunctions(qvxll::CXllApp& app) {
  for (const std::string& name : DisabledFunctionNames(ModuleMask)) app.RemoveFunction(name);
}

}  // namespace quorvane
