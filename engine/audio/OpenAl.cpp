#include "engine/audio/OpenAl.h"

#include <dlfcn.h>

#include <stdexcept>

namespace engine {

namespace {

struct Loaded {
  OpenAl table;
  bool ok = false;
  std::string reason;
};

Loaded loadLibrary() {
  Loaded result;
  // Kept for the life of the process: sound can start again after a device closed.
  void* library = dlopen(OpenAl::kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    result.reason = error ? error : std::string("cannot load ") + OpenAl::kLibrary;
    return result;
  }
#define MECHSHIFT_OPENAL_RESOLVE(prefix, name)                                                  \
  result.table.name = reinterpret_cast<decltype(result.table.name)>(dlsym(library, #prefix #name)); \
  if (!result.table.name) {                                                                    \
    result.reason = std::string(OpenAl::kLibrary) + " has no " #prefix #name;                  \
    return result;                                                                             \
  }
  MECHSHIFT_OPENAL_FUNCTIONS(MECHSHIFT_OPENAL_RESOLVE)
#undef MECHSHIFT_OPENAL_RESOLVE
  result.ok = true;
  return result;
}

const Loaded& library() {
  static const Loaded loaded = loadLibrary();
  return loaded;
}

}  // namespace

const OpenAl* OpenAl::load(std::string* reason) {
  const Loaded& loaded = library();
  if (!loaded.ok && reason) *reason = loaded.reason;
  return loaded.ok ? &loaded.table : nullptr;
}

const OpenAl& OpenAl::loaded() {
  const OpenAl* table = load();
  if (!table) throw std::logic_error("OpenAL used before a sound device opened");
  return *table;
}

}  // namespace engine
