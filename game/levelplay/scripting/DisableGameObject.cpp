#include "game/levelplay/scripting/DisableGameObject.h"

#include "engine/core/Object.h"

namespace mechshift {

void DisableGameObject::onEnable() {
  // Switching the object off stops the sequence, so each switch-on schedules exactly one switch-off.
  startSequence(DisableAfterTime());
}

engine::Sequence DisableGameObject::DisableAfterTime() {
  co_await engine::WaitSeconds(wait);
  object().setActive(false);
}

}  // namespace mechshift
