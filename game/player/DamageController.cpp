#include "game/player/DamageController.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/player/HealthController.h"

namespace mechshift {

void DamageController::ApplyDamage(engine::Transform& Opponent) {
  // Once removal has begun the volume has done its work: a second contact in the same frame must not
  // hurt a second object.
  if (AutoDestruct) return;
  HealthController* health = Opponent.object().getComponentInParent<HealthController>();
  if (!health) return;
  if (!health->object().compareTag(OpponentTag)) return;
  health->ApplyDamage(engine::Random::range(MinDamage, MaxDamage));
  removeSelf();
}

void DamageController::update() {
  if (AutoDestruct) return;
  AutoDestructTime -= engine::Time::deltaTime();
  if (AutoDestructTime <= 0.0f) removeSelf();
}

void DamageController::removeSelf() {
  AutoDestruct = true;
  engine::Object::destroy(&object());
}

}  // namespace mechshift
