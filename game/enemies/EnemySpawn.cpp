/*
 * Copies the template at this object's position and rotation during awake; an empty handle spawns
 * nothing.
 */
#include "game/enemies/EnemySpawn.h"

#include "engine/core/Templates.h"

namespace mechshift {

void EnemySpawn::awake() {
  if (!templateToSpawn) return;
  engine::Templates::instantiate(*templateToSpawn, transform().position(), transform().rotation());
}

}  // namespace mechshift
