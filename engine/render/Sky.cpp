/*
 * Keeps one shared handle to the shown sky, which each enabled sky overwrites.
 */
#include "engine/render/Sky.h"

#include "engine/core/Handle.h"

namespace engine {

namespace {
Handle<Sky>& shown() {
  static Handle<Sky> sky;
  return sky;
}
}  // namespace

const Sky* Sky::current() { return shown().get(); }

void Sky::onEnable() { shown() = Handle<Sky>(this); }

void Sky::onDisable() {
  // Disabling an older sky must not clear a newer one that has replaced it.
  if (shown().get() == this) shown() = Handle<Sky>();
}

}  // namespace engine
