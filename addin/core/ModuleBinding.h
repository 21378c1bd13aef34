// Binding of the pricing modules: each module is found by its title, loaded, and every
// entry point the front-ends call is resolved once by export name into a slot. A module
// that cannot be loaded, or lacks a required name, stays off with all its slots null; the
// slots are also cleared when the modules are released at close. Front-ends reach the
// slots only through the frame's typed call (QV_EXPORT, WorksheetFrame.h), which reports
// a null slot as the module being unavailable instead of calling into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "belmund/BelmundExports.h"
#include "qv/platform/Module.h"
#include "qvmod/BondPricingExports.h"
#include "qvmod/ExoticOptionsExports.h"
#include "qvmod/HedgeAnalysisExports.h"
#include "qvmod/VanillaOptionsExports.h"

namespace quorvane {

using GetDllNameFn = void (*)(char* title);
using GetVersionInfoFn = void (*)(char* version, char* buildDate);

struct ModuleRecord {
  qvplat::ModuleHandle handle = nullptr;
  GetDllNameFn getDllName = nullptr;          // may be null
  GetVersionInfoFn getVersionInfo = nullptr;  // may be null
};

// Listing order of the module map.
enum class ModuleId : int {
  CreditPricing = 0,
  HedgeAnalysis,
  IROPricing,
  BondPricing,
  VanillaOptions,
  ExoticOptions,
  SwapPricing,
  Count
};

struct TModuleInfo {
  const char* title;
  ModuleId id;
  uint32_t bit;
  const char* const* exportNames;  // lookup order
  std::size_t exportCount;
  const char* optionalExport;      // resolved but not required (null: none)
  void** slots;                    // one per export name
};

// The seven modules in binding order.
const TModuleInfo* ModuleTable() noexcept;
inline constexpr std::size_t kModuleCount = 7;
const TModuleInfo* FindModuleInfo(ModuleId id) noexcept;
const TModuleInfo* FindModuleInfo(const std::string& title) noexcept;

// Korrint's exports, in the order the binder resolves them: X(name) for each. (Belmund
// lists its own in BelmundExports.h, the outside modules in qvmod/<Module>Exports.h.)
#define QV_IRO_PRICING_EXPORTS(X)                                                           \
  X(IRODealPrice) X(IRODealCFM) X(ZeroCostCollar) X(IRODealDates) X(SwaptionPrice)          \
  X(SwaptionIV) X(CreateSwapMap) X(IROTreeOption) X(IROBarrierPrice) X(IROBarrierCFM)       \
  X(OptionAdjustedSpread)

// Export indices, one enumeration per module, each export's position in its list.
#define QV_EXPORT_ENUMERATOR(name) name,
enum class SwapExport : int { BELMUND_EXPORTS(QV_EXPORT_ENUMERATOR) Count };
enum class IROExport : int { QV_IRO_PRICING_EXPORTS(QV_EXPORT_ENUMERATOR) Count };
enum class VanillaExport : int { QV_VANILLA_OPTIONS_EXPORTS(QV_EXPORT_ENUMERATOR) Count };
enum class BondExport : int { QV_BOND_PRICING_EXPORTS(QV_EXPORT_ENUMERATOR) Count };
enum class HedgeExport : int { QV_HEDGE_ANALYSIS_EXPORTS(QV_EXPORT_ENUMERATOR) Count };
enum class ExoticExport : int { QV_EXOTIC_OPTIONS_EXPORTS(QV_EXPORT_ENUMERATOR) Count };
#undef QV_EXPORT_ENUMERATOR

// One tag per export name of every module: exports::BS names the module and the slot of
// "BS". A name listed by two modules fails to compile here. The typed call of a bound
// export (QV_EXPORT, WorksheetFrame.h) is built from these.
namespace exports {
#define QV_EXPORT_TAG(name, module, list)                                                   \
  struct name {                                                                             \
    static constexpr ModuleId kModule = ModuleId::module;                                   \
    static constexpr int kIndex = static_cast<int>(list::name);                             \
  };
#define QV_SWAP_TAG(name) QV_EXPORT_TAG(name, SwapPricing, SwapExport)
#define QV_IRO_TAG(name) QV_EXPORT_TAG(name, IROPricing, IROExport)
#define QV_VANILLA_TAG(name) QV_EXPORT_TAG(name, VanillaOptions, VanillaExport)
#define QV_BOND_TAG(name) QV_EXPORT_TAG(name, BondPricing, BondExport)
#define QV_HEDGE_TAG(name) QV_EXPORT_TAG(name, HedgeAnalysis, HedgeExport)
#define QV_EXOTIC_TAG(name) QV_EXPORT_TAG(name, ExoticOptions, ExoticExport)
BELMUND_EXPORTS(QV_SWAP_TAG)
QV_IRO_PRICING_EXPORTS(QV_IRO_TAG)
QV_VANILLA_OPTIONS_EXPORTS(QV_VANILLA_TAG)
QV_BOND_PRICING_EXPORTS(QV_BOND_TAG)
QV_HEDGE_ANALYSIS_EXPORTS(QV_HEDGE_TAG)
QV_EXOTIC_OPTIONS_EXPORTS(QV_EXOTIC_TAG)
#undef QV_SWAP_TAG
#undef QV_IRO_TAG
#undef QV_VANILLA_TAG
#undef QV_BOND_TAG
#undef QV_HEDGE_TAG
#undef QV_EXOTIC_TAG
#undef QV_EXPORT_TAG
}  // namespace exports

// The bound entry point of an export of a module, or null when the module is not bound.
void* ModuleEntry(ModuleId module, int exportIndex) noexcept;
void* ModuleEntry(ModuleId module, const char* exportName) noexcept;
inline void* ModuleEntry(SwapExport e) noexcept { return ModuleEntry(ModuleId::SwapPricing, static_cast<int>(e)); }
inline void* ModuleEntry(IROExport e) noexcept { return ModuleEntry(ModuleId::IROPricing, static_cast<int>(e)); }
inline void* ModuleEntry(HedgeExport e) noexcept { return ModuleEntry(ModuleId::HedgeAnalysis, static_cast<int>(e)); }

// As ModuleEntry, typed; throws a CTamberError naming the module when it is not bound.
void* RequireModuleEntry(ModuleId module, int exportIndex);
template <class Fn, class E>
Fn RequireEntry(E e) {
  constexpr ModuleId id = std::is_same<E, SwapExport>::value      ? ModuleId::SwapPricing
                          : std::is_same<E, IROExport>::value     ? ModuleId::IROPricing
                          : std::is_same<E, VanillaExport>::value ? ModuleId::VanillaOptions
                          : std::is_same<E, BondExport>::value    ? ModuleId::BondPricing
                          : std::is_same<E, ExoticExport>::value  ? ModuleId::ExoticOptions
                                                                  : ModuleId::HedgeAnalysis;
  static_assert(std::is_enum<E>::value, "an export index of one module");
  return reinterpret_cast<Fn>(RequireModuleEntry(id, static_cast<int>(e)));
}

// Loads the module named by title; throws the default CTamberError when it cannot.
ModuleRecord LoadPricingModule(const std::string& title);

// Why a module whose file is present did not bind: the loader's error, or the first
// required export the file lacks. A module whose file is absent is simply not installed
// and is not listed. Filled by the loader and the binders, in binding order, one entry per
// title; emptied at the start of every module set-up.
struct TModuleFailure {
  std::string title;
  std::string reason;
};
const std::vector<TModuleFailure>& ModuleBindFailures() noexcept;
void ClearModuleBindFailures() noexcept;
// The recorded reason for a title, or null.
const TModuleFailure* FindModuleBindFailure(const std::string& title) noexcept;

// The seven binders; each throws the default CTamberError when its module cannot be
// loaded or lacks a required name (its slots are then all null).
ModuleRecord BindVanillaModule();
ModuleRecord BindBondModule();
ModuleRecord BindSwapModule();
ModuleRecord BindIROModule();
ModuleRecord BindHedgeModule();
ModuleRecord BindExoticModule();
ModuleRecord BindCreditModule();
ModuleRecord BindModule(const TModuleInfo& info);

// Releases the record's library and clears its handle (a null handle is left alone).
void UnloadPricingModule(ModuleRecord& record) noexcept;
// Sets every slot of the module (or of all modules) back to null.
void ClearModuleSlots(ModuleId module) noexcept;
void ClearAllModuleSlots() noexcept;

// What a bound module says of itself, read through bounded buffers. Empty texts when the
// module lacks the service export or the library is released.
struct TModuleVersion {
  std::string title;
  std::string version;
  std::string buildDate;
};
TModuleVersion ReadModuleVersion(const ModuleRecord& record);
// Size of each buffer handed to GetDllName and GetVersionInfo.
inline constexpr std::size_t kModuleTextBufferSize = 1024;

}  // namespace quorvane
