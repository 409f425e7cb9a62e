#include "game/player/AreaDamage.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/HealthController.h"

namespace mechshift {

void AreaDamage::start() {
  // A sphere set in the scene keeps its own radius; only one found here takes DamageRadius.
  if (!destroyer) {
    destroyer = object().getComponent<engine::SphereCollider>();
    if (destroyer) destroyer->setRadius(DamageRadius);
  }
  engine::SphereCollider* sphere = destroyer.get();
  if (!sphere) {
    engine::Log::warning("AreaDamage on " + object().name() + " has no sphere trigger");
    return;
  }
  // A trigger without a body only meets bodies; enemies walking without one would never be hit.
  if (!sphere->attachedRigidbody()) {
    auto& body = sphere->object().addComponent<engine::Rigidbody>();
    body.setIsKinematic(true);
    body.setUseGravity(false);
  }
}

void AreaDamage::onTriggerEnter(engine::Collider& other) {
  engine::Object& entering = other.object();
  if (!entering.compareTag(OpponentTag)) return;
  HealthController* health = entering.getComponent<HealthController>();
  if (health && !health->isDead) health->ApplyDamage(kBlastDamage);
}

}  // namespace mechshift
