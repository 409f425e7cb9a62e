/*
 * Turns physics trigger events into PassTransform and ExitCollider calls on whichever of the
 * walker and vehicle handles are set. Both events first resolve the contact to a player transform,
 * and a contact without one is put on the physics ignore list for this sphere.
 */
#include "game/enemies/EnemyDetector.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyShipAttack.h"

namespace mechshift {

void EnemyDetector::start() {
  myCollider = object().getComponent<engine::SphereCollider>();
  engine::SphereCollider* sphere = myCollider.get();
  if (!sphere) return;
  // If both handles are set, the vehicle's range wins because it is written last.
  if (AI) sphere->setRadius(AI->DetectRange);
  if (ESA) sphere->setRadius(ESA->DetectRange);
}

engine::Transform* EnemyDetector::playerBehind(engine::Collider& other) const {
  engine::Object& root = other.object().root();
  if (root.compareTag("Player")) return &root.transform();
  if (other.object().compareTag("Player")) return &other.object().transform();
  return nullptr;
}

void EnemyDetector::onTriggerEnter(engine::Collider& other) {
  engine::Transform* player = playerBehind(other);
  if (!player) {
    if (engine::SphereCollider* sphere = myCollider.get()) engine::Physics::ignoreCollision(*sphere, other);
    return;
  }
  // A player may enter with several colliders; once an enemy has detected a player, further
  // entries are not passed on.
  if (AIController* ai = AI.get(); ai && !ai->isEnemyDetected) ai->PassTransform(*player);
  if (EnemyShipAttack* ship = ESA.get(); ship && !ship->isEnemyDetected) ship->PassTransform(*player);
}

void EnemyDetector::onTriggerExit(engine::Collider& other) {
  engine::Transform* player = playerBehind(other);
  if (!player) {
    if (engine::SphereCollider* sphere = myCollider.get()) engine::Physics::ignoreCollision(*sphere, other);
    return;
  }
  if (&player->object() == &other.object().root()) engine::Log::debug("FPS exit");
  // Exits are passed on without a check here; EnemyShipAttack::ExitCollider itself returns when
  // nobody is detected.
  if (AIController* ai = AI.get()) ai->ExitCollider(*player);
  if (EnemyShipAttack* ship = ESA.get()) ship->ExitCollider(*player);
}

}  // namespace mechshift
