/*
 * Spawns the projectile template at the spawn point's position and rotation when the operation
 * registered in awake is run; with either handle empty it logs a warning and spawns nothing.
 */
#include "game/player/RangeAttackController.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace mechshift {

void RangeAttackController::awake() { registerOperation("RangeAttack", [this] { RangeAttack(); }); }

void RangeAttackController::RangeAttack() {
  engine::Object* point = spawnPoint.get();
  engine::Object* shot = projectileTemplate.get();
  if (!point || !shot) {
    engine::Log::warning("RangeAttack: " + object().name() + " has no spawn point or projectile");
    return;
  }
  engine::Templates::instantiate(*shot, point->transform().position(), point->transform().rotation());
}

}  // namespace mechshift
