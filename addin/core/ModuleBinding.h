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

#include <boost/preprocessor/cat.hpp>
#include <boost/preprocessor/control/if.hpp>
#include <boost/preprocessor/seq/for_each_i.hpp>
#include <boost/preprocessor/tuple/eat.hpp>
#include <boost/preprocessor/tuple/elem.hpp>

#include "belmund/BelmundExports.h"
#include "korrint/KorrintExports.h"
#include "qv/platform/Module.h"
#include "qvmod/BondPricingExports.h"
#include "qvmod/ExoticOptionsExports.h"
#include "qvmod/HedgeAnalysisExports.h"
#include "qvmod/VanillaOptionsExports.h"
#include "tovic/PricingModules.h"

// m(data, name) for each name of a module's export list (an empty list included).
#define QV_FOR_EACH_EXPORT(m, data, exports) \
  BOOST_PP_SEQ_FOR_EACH_I(QV_FOR_EACH_EXPORT_STEP, (m, data), (~)exports(QV_EXPORT_SEQ_ELEMENT))
#define QV_EXPORT_SEQ_ELEMENT(name) (name)
#define QV_FOR_EACH_EXPORT_STEP(r, md, i, name) \
  BOOST_PP_IF(i, BOOST_PP_TUPLE_ELEM(2, 0, md), BOOST_PP_TUPLE_EAT(2))(BOOST_PP_TUPLE_ELEM(2, 1, md), name)

namespace quorvane {

struct ModuleRecord {
  qvplat::ModuleHandle handle = nullptr;
  GetDllName_Fn* getDllName = nullptr;          // may be null
  GetVersionInfo_Fn* getVersionInfo = nullptr;  // may be null
};

// One enumerator per row of the module table, valued by its listing order (the order of
// the module map).
enum class ModuleId : int {
#define QV_MODULE_ID(id, listing, ...) id = listing,
  QV_PRICING_MODULES(QV_MODULE_ID)
#undef QV_MODULE_ID
};
inline constexpr std::size_t kModuleCount = kPricingModuleCount;

struct TModuleInfo {
  const char* title;
  ModuleId id;
  uint32_t bit;
  const char* const* exportNames;  // lookup order
  std::size_t exportCount;
  const char* optionalExport;      // resolved but not required (null: none)
  void** slots;                    // one per export name
};

// The modules in binding order, as the module table lists them.
const TModuleInfo* ModuleTable() noexcept;
const TModuleInfo* FindModuleInfo(ModuleId id) noexcept;
const TModuleInfo* FindModuleInfo(const std::string& title) noexcept;

// Export positions, one enumeration per module (<id>Export, e.g. VanillaOptionsExport::BS):
// each export's place in its module's list, then Count.
#define QV_EXPORT_ENUMERATOR(data, name) name,
#define QV_MODULE_EXPORT_ENUM(id, listing, title, file, bit, category, exports, ...) \
  enum class id##Export : int { QV_FOR_EACH_EXPORT(QV_EXPORT_ENUMERATOR, ~, exports) Count };
QV_PRICING_MODULES(QV_MODULE_EXPORT_ENUM)
#undef QV_MODULE_EXPORT_ENUM
#undef QV_EXPORT_ENUMERATOR

// The module of each export enumeration.
template <class E>
struct TModuleOfExport;
#define QV_MODULE_OF_EXPORT(id, ...)                      \
  template <>                                             \
  struct TModuleOfExport<id##Export> {                    \
    static constexpr ModuleId kModule = ModuleId::id;     \
  };
QV_PRICING_MODULES(QV_MODULE_OF_EXPORT)
#undef QV_MODULE_OF_EXPORT

// One tag per export name of every module: exports::BS names the module and the slot of
// "BS". A name listed by two modules fails to compile here. The typed call of a bound
// export (QV_EXPORT, WorksheetFrame.h) is built from these.
namespace exports {
#define QV_EXPORT_TAG(id, name)                                            \
  struct name {                                                            \
    static constexpr ModuleId kModule = ModuleId::id;                      \
    static constexpr int kIndex = static_cast<int>(BOOST_PP_CAT(id, Export)::name); \
  };
#define QV_MODULE_EXPORT_TAGS(id, listing, title, file, bit, category, exports, ...) \
  QV_FOR_EACH_EXPORT(QV_EXPORT_TAG, id, exports)
QV_PRICING_MODULES(QV_MODULE_EXPORT_TAGS)
#undef QV_MODULE_EXPORT_TAGS
#undef QV_EXPORT_TAG
}  // namespace exports

// The bound entry point of an export of a module, or null when the module is not bound.
void* ModuleEntry(ModuleId module, int exportIndex) noexcept;
void* ModuleEntry(ModuleId module, const char* exportName) noexcept;
template <class E, class = decltype(TModuleOfExport<E>::kModule)>
void* ModuleEntry(E e) noexcept {
  return ModuleEntry(TModuleOfExport<E>::kModule, static_cast<int>(e));
}

// As ModuleEntry, typed; throws a CTamberError naming the module when it is not bound.
void* RequireModuleEntry(ModuleId module, int exportIndex);
template <class Fn, class E>
Fn RequireEntry(E e) {
  return reinterpret_cast<Fn>(RequireModuleEntry(TModuleOfExport<E>::kModule, static_cast<int>(e)));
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

// Loads and binds a module: throws the default CTamberError when it cannot be loaded or
// lacks a required name (its slots are then all null).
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
