/*
 * Wraps dlopen and dlsym: a failed load comes back as an empty optional with the loader's message,
 * a successful one as a handle that nothing here closes.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

std::optional<SharedLibrary> SharedLibrary::open(const std::string& file, std::string* reason) {
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    if (reason) *reason = error ? error : "cannot load " + file;
    return std::nullopt;
  }
  return SharedLibrary(handle, file);
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace engine
