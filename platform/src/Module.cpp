#include "qv/platform/Module.h"

#include <dlfcn.h>

namespace qvplat {

ModuleHandle LoadModule(const std::string& path, std::string* error) {
  // A relative or empty path would be resolved against the library search path or the
  // working folder, either of which could hold a planted library.
  if (path.empty() || path[0] != '/') {
    if (error) *error = path.empty() ? "empty module path" : "relative module path refused: " + path;
    return nullptr;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && error) {
    const char* why = dlerror();
    *error = why ? why : "cannot load " + path;
  }
  return handle;
}

void* GetModuleSymbol(ModuleHandle module, const char* name) {
  if (!module || !name) return nullptr;
  return dlsym(module, name);
}

bool FreeModule(ModuleHandle module) {
  if (!module) return false;
  return dlclose(module) == 0;
}

}  // namespace qvplat
