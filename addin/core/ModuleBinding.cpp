#include "ModuleBinding.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "ModulePaths.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

// The binding table, one row per row of the module table: its names from the module's
// export list, its entry-point slots in static storage (null until bound). Every array
// holds one element more than the list, so a module without exports has arrays too.
#define QV_EXPORT_NAME(data, name) #name,
#define QV_MODULE_BINDING_ARRAYS(id, listing, title, file, bit, category, exports, ...)        \
  const char* const k##id##Names[] = {QV_FOR_EACH_EXPORT(QV_EXPORT_NAME, ~, exports) nullptr}; \
  void* g_##id##Slots[static_cast<std::size_t>(id##Export::Count) + 1];
QV_PRICING_MODULES(QV_MODULE_BINDING_ARRAYS)
#undef QV_MODULE_BINDING_ARRAYS
#undef QV_EXPORT_NAME

#define QV_MODULE_BINDING_ROW(id, listing, title, file, bit, category, exports, optional, ...)   \
  {title, ModuleId::id, bit, k##id##Names, static_cast<std::size_t>(id##Export::Count), optional, \
   g_##id##Slots},
const TModuleInfo kModules[] = {QV_PRICING_MODULES(QV_MODULE_BINDING_ROW)};
#undef QV_MODULE_BINDING_ROW
static_assert(sizeof kModules / sizeof kModules[0] == kModuleCount, "one binding row per module");

// The lists as the modules' headers give them today; a change to one is a change of the
// call contract on both sides.
static_assert(static_cast<int>(VanillaOptionsExport::Count) == 43 &&
                  static_cast<int>(BondPricingExport::Count) == 26 &&
                  static_cast<int>(SwapPricingExport::Count) == 19 &&
                  static_cast<int>(IROPricingExport::Count) == 11 &&
                  static_cast<int>(HedgeAnalysisExport::Count) == 4 &&
                  static_cast<int>(ExoticOptionsExport::Count) == 74 &&
                  static_cast<int>(CreditPricingExport::Count) == 0,
              "export lists");

// The default error: the message and source of an error nobody named.
[[noreturn]] void ThrowDefault() { throw CTamberError(); }

std::vector<TModuleFailure>& Failures() {
  static std::vector<TModuleFailure> failures;
  return failures;
}

TModuleFailure* FindFailure(const std::string& title) noexcept {
  for (TModuleFailure& f : Failures())
    if (f.title == title) return &f;
  return nullptr;
}

// Records why a present module did not bind, then throws the default error all the same.
[[noreturn]] void ThrowFailure(const std::string& title, const std::string& reason) {
  try {
    if (TModuleFailure* known = FindFailure(title))
      known->reason = reason;
    else
      Failures().push_back({title, reason});
  } catch (const std::bad_alloc&) {
    // The module stays off either way; only its explanation is lost.
  }
  ThrowDefault();
}

// The module's file, or the default error when there is none to load: no path, or no
// file at it. Neither is a fault of the file, so neither is recorded.
std::string PresentModuleFile(const std::string& title) {
  std::string path;
  try {
    path = ModuleFileForTitle(title);
  } catch (const CTamberError&) {
    ThrowDefault();
  }
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) ThrowDefault();
  return path;
}

}  // namespace

const std::vector<TModuleFailure>& ModuleBindFailures() noexcept { return Failures(); }
void ClearModuleBindFailures() noexcept { Failures().clear(); }

const TModuleFailure* FindModuleBindFailure(const std::string& title) noexcept { return FindFailure(title); }

const TModuleInfo* ModuleTable() noexcept { return kModules; }

const TModuleInfo* FindModuleInfo(ModuleId id) noexcept {
  for (const TModuleInfo& m : kModules)
    if (m.id == id) return &m;
  return nullptr;
}

const TModuleInfo* FindModuleInfo(const std::string& title) noexcept {
  for (const TModuleInfo& m : kModules)
    if (title == m.title) return &m;
  return nullptr;
}

void* ModuleEntry(ModuleId module, int exportIndex) noexcept {
  const TModuleInfo* info = FindModuleInfo(module);
  if (!info || exportIndex < 0 || static_cast<std::size_t>(exportIndex) >= info->exportCount)
    return nullptr;
  return info->slots[exportIndex];
}

void* ModuleEntry(ModuleId module, const char* exportName) noexcept {
  const TModuleInfo* info = FindModuleInfo(module);
  if (!info || !exportName) return nullptr;
  for (std::size_t i = 0; i < info->exportCount; ++i)
    if (std::strcmp(info->exportNames[i], exportName) == 0) return info->slots[i];
  return nullptr;
}

void* RequireModuleEntry(ModuleId module, int exportIndex) {
  void* entry = ModuleEntry(module, exportIndex);
  if (!entry) {
    const TModuleInfo* info = FindModuleInfo(module);
    throw CTamberError(std::string("Error - the ") + (info ? info->title : "pricing") +
                           " module is not available",
                       0, "ModuleBinding");
  }
  return entry;
}

ModuleRecord LoadPricingModule(const std::string& title) {
  const std::string path = PresentModuleFile(title);
  ModuleRecord record;
  std::string why;
  record.handle = qvplat::LoadModule(path, &why);
  if (!record.handle) ThrowFailure(title, why.empty() ? path + ": cannot be loaded" : why);
  record.getDllName = reinterpret_cast<GetDllName_Fn*>(qvplat::GetModuleSymbol(record.handle, "GetDllName"));
  record.getVersionInfo =
      reinterpret_cast<GetVersionInfo_Fn*>(qvplat::GetModuleSymbol(record.handle, "GetVersionInfo"));
  return record;
}

void ClearModuleSlots(ModuleId module) noexcept {
  const TModuleInfo* info = FindModuleInfo(module);
  if (!info) return;
  for (std::size_t i = 0; i < info->exportCount; ++i) info->slots[i] = nullptr;
}

void ClearAllModuleSlots() noexcept {
  for (const TModuleInfo& m : kModules) ClearModuleSlots(m.id);
}

ModuleRecord BindModule(const TModuleInfo& info) {
  ModuleRecord record = LoadPricingModule(info.title);
  const char* firstMissing = nullptr;
  for (std::size_t i = 0; i < info.exportCount; ++i) {
    info.slots[i] = qvplat::GetModuleSymbol(record.handle, info.exportNames[i]);
    bool optional = info.optionalExport && std::strcmp(info.optionalExport, info.exportNames[i]) == 0;
    if (!info.slots[i] && !optional && !firstMissing) firstMissing = info.exportNames[i];
  }
  if (firstMissing) {
    // Slots already resolved would point into a released library: clear them all.
    ClearModuleSlots(info.id);
    UnloadPricingModule(record);
    std::string path;
    try {
      path = ModuleFileForTitle(info.title) + " ";
    } catch (...) {
    }
    ThrowFailure(info.title, path + "lacks the export " + firstMissing);
  }
  return record;
}

void UnloadPricingModule(ModuleRecord& record) noexcept {
  if (!record.handle) return;
  qvplat::FreeModule(record.handle);
  record.handle = nullptr;
  // The service entries pointed into the released library as well.
  record.getDllName = nullptr;
  record.getVersionInfo = nullptr;
}

TModuleVersion ReadModuleVersion(const ModuleRecord& record) {
  TModuleVersion out;
  if (!record.handle) return out;
  // Modules copy without a length check; the buffers are far larger than any title or
  // version text, and the last byte is forced to NUL before reading back.
  char a[kModuleTextBufferSize] = {};
  char b[kModuleTextBufferSize] = {};
  if (record.getDllName) {
    record.getDllName(a);
    a[sizeof a - 1] = '\0';
    out.title.assign(a, strnlen(a, sizeof a));
  }
  if (record.getVersionInfo) {
    std::memset(a, 0, sizeof a);
    record.getVersionInfo(a, b);
    a[sizeof a - 1] = '\0';
    b[sizeof b - 1] = '\0';
    out.version.assign(a, strnlen(a, sizeof a));
    out.buildDate.assign(b, strnlen(b, sizeof b));
  }
  return out;
}

}  // namespace quorvane
