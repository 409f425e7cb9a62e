#pragma once

#include <string>

#include "app/desktop/DesktopOptions.h"

namespace engine {
class Engine;
}

namespace mechshift::app {

// What the desktop module offers the executable that loads it (see DesktopModule).
struct DesktopEntry {
  // The version the module was built as; the game refuses a module of another build.
  const char* version;
  // DesktopFrontEnd::available.
  bool (*available)(std::string* reason);
  // DesktopFrontEnd::run on a front end of its own.
  int (*run)(engine::Engine& engine, const DesktopOptions& options);

  // The name of the module's one exported function, which returns its entry.
  static constexpr const char* kSymbol = "mechshift_desktop_entry";
};

}  // namespace mechshift::app

extern "C" const mechshift::app::DesktopEntry* mechshift_desktop_entry();
