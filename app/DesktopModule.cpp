/*
 * Opens the desktop shared library, calls its entry function and offers the table it gets only
 * when the version string in it equals the game's own. load() keeps the outcome, entry or reason,
 * in a function-local static, so a failure is remembered as well and not tried again.
 */
#include "app/DesktopModule.h"

#include <cstring>

#include "engine/platform/Paths.h"
#include "engine/platform/SharedLibrary.h"

namespace mechshift::app {

namespace {

struct Loaded {
  const DesktopEntry* entry = nullptr;
  std::string reason;
};

Loaded loadModule() {
  Loaded result;
  const std::string file = DesktopModule::path().string();
  std::optional<engine::SharedLibrary> module = engine::SharedLibrary::open(file, &result.reason);
  const DesktopEntry* (*entry)() = nullptr;
  if (!module || !module->bind(entry, DesktopEntry::kSymbol, &result.reason)) return result;
  const DesktopEntry* offered = entry();
  if (std::strcmp(offered->version, MECHSHIFT_VERSION) != 0)
    result.reason = file + " belongs to version " + offered->version + ", not " + MECHSHIFT_VERSION;
  else
    result.entry = offered;
  return result;
}

}  // namespace

std::filesystem::path DesktopModule::path() {
  // Folds the ".." in the text of the path, without asking the disk.
  return (engine::Paths::executableDir() / kBesideExecutable).lexically_normal();
}

const DesktopEntry* DesktopModule::load(std::string* reason) {
  static const Loaded loaded = loadModule();
  if (!loaded.entry && reason) *reason = loaded.reason;
  return loaded.entry;
}

}  // namespace mechshift::app
