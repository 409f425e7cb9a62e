#include "app/DesktopModule.h"

#include <dlfcn.h>

#include <cstring>

#include "engine/platform/Paths.h"

namespace mechshift::app {

namespace {

struct Loaded {
  const DesktopEntry* entry = nullptr;
  std::string reason;
};

Loaded loadModule() {
  Loaded result;
  const std::string file = DesktopModule::path().string();
  // Kept for the life of the process: the window's libraries start threads and handlers of their own.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* error = dlerror();
    result.reason = error ? error : "cannot load " + file;
    return result;
  }
  auto entry = reinterpret_cast<const DesktopEntry* (*)()>(dlsym(module, DesktopEntry::kSymbol));
  const DesktopEntry* offered = entry ? entry() : nullptr;
  if (!offered) {
    result.reason = file + " is not the game's desktop module";
  } else if (std::strcmp(offered->version, MECHSHIFT_VERSION) != 0) {
    result.reason = file + " belongs to version " + offered->version + ", not " + MECHSHIFT_VERSION;
  } else {
    result.entry = offered;
  }
  return result;
}

}  // namespace

std::filesystem::path DesktopModule::path() {
  return (engine::Paths::executableDir() / kBesideExecutable).lexically_normal();
}

const DesktopEntry* DesktopModule::load(std::string* reason) {
  static const Loaded loaded = loadModule();
  if (!loaded.entry && reason) *reason = loaded.reason;
  return loaded.entry;
}

}  // namespace mechshift::app
