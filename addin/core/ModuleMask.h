// Which worksheet functions the bound modules and the two optional switches can serve.
// Every row states what it needs (FunctionRows.h); the two tables below are read off the
// rows, so a function's needs are written once, beside its code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvxll {
class CXllApp;
}

namespace quorvane {

// The available-module bits: each bound module and each switch that is on adds its bit.
// 0 at load; built afresh by the first open and by each open after a close (a second open
// while open leaves it); a close leaves it as it stands.
extern uint32_t ModuleMask;

struct TFunctionModuleEntry {
  std::string worksheetName;
  uint32_t mask;
};

// Rows whose needs are all required, and rows whose needs are alternatives.
std::vector<TFunctionModuleEntry> BuildModuleFunctionTable();
std::vector<TFunctionModuleEntry> BuildUtilityFunctionTable();

// Adds bit to ModuleMask when the product setting valueName holds exactly expected;
// a missing setting leaves the bit clear.
void ReadRegistryModuleFlag(uint32_t bit, const char* valueName, const char* expected) noexcept;

// Names of the rows that the mask cannot serve, module table first, then utility table.
std::vector<std::string> DisabledFunctionNames(uint32_t mask);
// Removes them from the application's function table.
void RemoveDisabledFunctions(qvxll::CXllApp& app);

}  // namespace quorvane
