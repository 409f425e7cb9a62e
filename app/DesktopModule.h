#pragma once

#include <filesystem>
#include <string>

#include "app/desktop/DesktopEntry.h"

namespace mechshift::app {

// The desktop front end as a module beside the game: loaded the first time a window is wanted, never
// by the headless game, which so starts without the window, GL and sound libraries.
class DesktopModule {
 public:
  // Where the module lies relative to the executable's folder: bin/mechshift finds
  // lib/mechshift/mechshift-desktop.so beside bin/, and the build tree mirrors that layout.
  static constexpr const char* kBesideExecutable = "../lib/mechshift/mechshift-desktop.so";

  static std::filesystem::path path();
  // The module's entry; null, with the reason, when it is missing, cannot be loaded (a library it
  // needs is not installed) or belongs to another build. Loaded once; later calls give the same answer.
  static const DesktopEntry* load(std::string* reason = nullptr);
};

}  // namespace mechshift::app
