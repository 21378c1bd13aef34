#include "ModuleBinding.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "ModulePaths.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

// The binding table: each module's title, bit and export names, the names taken from the
// lists in ModuleBinding.h and in the outside modules' contract headers.
#define QV_EXPORT_NAME(name) #name,
const char* const kVanillaNames[] = {QV_VANILLA_OPTIONS_EXPORTS(QV_EXPORT_NAME)};
const char* const kBondNames[] = {QV_BOND_PRICING_EXPORTS(QV_EXPORT_NAME)};
const char* const kHedgeNames[] = {QV_HEDGE_ANALYSIS_EXPORTS(QV_EXPORT_NAME)};
const char* const kExoticNames[] = {QV_EXOTIC_OPTIONS_EXPORTS(QV_EXPORT_NAME)};
const char* const kSwapNames[] = {BELMUND_EXPORTS(QV_EXPORT_NAME)};
const char* const kIRONames[] = {QV_IRO_PRICING_EXPORTS(QV_EXPORT_NAME)};
#undef QV_EXPORT_NAME

template <std::size_t N>
constexpr std::size_t Count(const char* const (&)[N]) { return N; }

static_assert(Count(kVanillaNames) == 43 && Count(kBondNames) == 26 &&
                  Count(kSwapNames) == 19 && Count(kIRONames) == 11 &&
                  Count(kHedgeNames) == 4 && Count(kExoticNames) == 74,
              "export lists");
static_assert(Count(kSwapNames) == static_cast<std::size_t>(SwapExport::Count), "swap slots");
static_assert(Count(kIRONames) == static_cast<std::size_t>(IROExport::Count), "IRO slots");
static_assert(Count(kHedgeNames) == static_cast<std::size_t>(HedgeExport::Count), "hedge slots");
static_assert(Count(kVanillaNames) == static_cast<std::size_t>(VanillaExport::Count), "vanilla slots");
static_assert(Count(kBondNames) == static_cast<std::size_t>(BondExport::Count), "bond slots");
static_assert(Count(kExoticNames) == static_cast<std::size_t>(ExoticExport::Count), "exotic slots");

// The entry-point slots, in static storage, null until bound.
void* g_vanillaSlots[Count(kVanillaNames)];
void* g_bondSlots[Count(kBondNames)];
void* g_swapSlots[Count(kSwapNames)];
void* g_iroSlots[Count(kIRONames)];
void* g_hedgeSlots[Count(kHedgeNames)];
void* g_exoticSlots[Count(kExoticNames)];

const TModuleInfo kModules[kModuleCount] = {
    {"Vanilla Options", ModuleId::VanillaOptions, 0x02, kVanillaNames, Count(kVanillaNames),
     nullptr, g_vanillaSlots},
    {"Bond Pricing", ModuleId::BondPricing, 0x01, kBondNames, Count(kBondNames), nullptr,
     g_bondSlots},
    {"Swap Pricing", ModuleId::SwapPricing, 0x04, kSwapNames, Count(kSwapNames), nullptr,
     g_swapSlots},
    {"IRO Pricing", ModuleId::IROPricing, 0x10, kIRONames, Count(kIRONames), nullptr,
     g_iroSlots},
    {"Hedge Analysis", ModuleId::HedgeAnalysis, 0x08, kHedgeNames, Count(kHedgeNames),
     nullptr, g_hedgeSlots},
    {"Exotic Options", ModuleId::ExoticOptions, 0x20, kExoticNames, Count(kExoticNames),
     "WindowBarrierMC", g_exoticSlots},
    {"Credit Pricing", ModuleId::CreditPricing, 0x40, nullptr, 0, nullptr, nullptr},
};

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
  record.getDllName = reinterpret_cast<GetDllNameFn>(qvplat::GetModuleSymbol(record.handle, "GetDllName"));
  record.getVersionInfo =
      reinterpret_cast<GetVersionInfoFn>(qvplat::GetModuleSymbol(record.handle, "GetVersionInfo"));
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

ModuleRecord BindVanillaModule() { return BindModule(*FindModuleInfo(ModuleId::VanillaOptions)); }
ModuleRecord BindBondModule() { return BindModule(*FindModuleInfo(ModuleId::BondPricing)); }
ModuleRecord BindSwapModule() { return BindModule(*FindModuleInfo(ModuleId::SwapPricing)); }
ModuleRecord BindIROModule() { return BindModule(*FindModuleInfo(ModuleId::IROPricing)); }
ModuleRecord BindHedgeModule() { return BindModule(*FindModuleInfo(ModuleId::HedgeAnalysis)); }
ModuleRecord BindExoticModule() { return BindModule(*FindModuleInfo(ModuleId::ExoticOptions)); }
ModuleRecord BindCreditModule() { return LoadPricingModule("Credit Pricing"); }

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
