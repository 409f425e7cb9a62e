#include "game/player/AreaDamage.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/HealthController.h"

namespace mechshift {

void AreaDamage::start() {
  // A sphere set in the scene keeps its own radius; only one found here takes DamageRadius.
  if (destroyer) return;
  destroyer = object().getComponent<engine::SphereCollider>();
  if (engine::SphereCollider* sphere = destroyer.get())
    sphere->setRadius(DamageRadius);
  else
    engine::Log::warning("AreaDamage on " + object().name() + " has no sphere trigger");
}

void AreaDamage::onTriggerEnter(engine::Collider& other) {
  engine::Object& entering = other.object();
  if (!entering.compareTag(OpponentTag)) return;
  HealthController* health = entering.getComponent<HealthController>();
  if (health && !health->isDead) health->ApplyDamage(kBlastDamage);
}

}  // namespace mechshift
