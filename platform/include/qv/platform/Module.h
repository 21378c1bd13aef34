// Loading shared libraries by full path. Modules are loaded RTLD_NOW | RTLD_LOCAL and
// their symbols are looked up on their own handle, because the add-in's worksheet
// entries share names with module exports.
#pragma once
#include <string>

#include "qv/platform/Settings.h"  // QV_PLATFORM_API

namespace qvplat {

using ModuleHandle = void*;

// Null when the path is empty or relative (refused without touching the file system)
// or when the library does not load; error (when given) then says why.
QV_PLATFORM_API ModuleHandle LoadModule(const std::string& path, std::string* error = nullptr);
// Null when the handle is null or the module lacks the name.
QV_PLATFORM_API void* GetModuleSymbol(ModuleHandle module, const char* name);
// False when the handle is null or the release fails.
QV_PLATFORM_API bool FreeModule(ModuleHandle module);

}  // namespace qvplat
