#include "game/levelplay/scripting/TransformEvent.h"

#include "game/player/PlayerTransformation.h"

namespace mechshift {

void TransformEvent::awake() {
  registerOperation("TransformNow", [this] { TransformNow(); });
}

void TransformEvent::TransformNow() {
  // Menu scenes play the same models without a transformation rig.
  if (PlayerTransformation* transformation = PlayerTransformation::ins.get()) transformation->SwitchNow();
}

}  // namespace mechshift
