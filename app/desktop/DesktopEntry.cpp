/*
 * Exposes the desktop front end through one C-named function returning a static table: the version
 * that DesktopModule compares, and the functions Launcher calls through it.
 */
#include "app/desktop/DesktopEntry.h"

#include "app/desktop/DesktopFrontEnd.h"

namespace mechshift::app {

namespace {

bool available(std::string* reason) { return DesktopFrontEnd::available(reason); }

int run(engine::Engine& engine, const DesktopOptions& options) { return DesktopFrontEnd().run(engine, options); }

const DesktopEntry kEntry{MECHSHIFT_VERSION, &available, &run};

}  // namespace

}  // namespace mechshift::app

extern "C" const mechshift::app::DesktopEntry* mechshift_desktop_entry() { return &mechshift::app::kEntry; }
