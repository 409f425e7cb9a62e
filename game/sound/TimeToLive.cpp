#include "game/sound/TimeToLive.h"

#include "engine/core/Object.h"

namespace mechshift {

void TimeToLive::awake() {
  registerOperation("DestroyGO", [this] { DestroyGO(); });
}

// A timed destruction rather than a sequence: it still happens when the object is switched off
// meanwhile, so a sound object under a hidden parent cannot outlive its sound forever.
void TimeToLive::start() { engine::Object::destroy(&object(), LifeTime); }

void TimeToLive::DestroyGO() { engine::Object::destroy(&object()); }

}  // namespace mechshift
