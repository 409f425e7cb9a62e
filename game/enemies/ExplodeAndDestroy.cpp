#include "game/enemies/ExplodeAndDestroy.h"

#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/EnemyShipAttack.h"
#include "game/enemies/WaypointPatrol.h"
#include "game/levelplay/GameManager.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

void ExplodeAndDestroy::awake() {
  registerOperation("ExplodeVehicle", [this] { ExplodeVehicle(); });
}

void ExplodeAndDestroy::start() { RB = object().getComponent<engine::Rigidbody>(); }

void ExplodeAndDestroy::ExplodeVehicle() {
  // A wreck blows up once: a second call would pay its bonus twice.
  if (exploded_) return;
  exploded_ = true;
  if (auto* patrol = object().getComponent<WaypointPatrol>()) {
    patrol->isInterrupted = true;
    patrol->setEnabled(false);
  }
  const auto* ship = object().getComponent<EnemyShipAttack>();
  if (engine::Object* effect = ExplossionEffect.get()) {
    effect->setActive(true);
    if (!ship || ship->Vehicle == VehicleType::Car) blast();
  }
  if (DestroyedMat) burn();
  if (!ship) {
    GameManager::levelScore += engine::Random::range(kMinWreckBonus, kMaxWreckBonus + 1);
    GlobalAudioPlayer::PlaySFX(sounds::kCoin);
  }
  engine::Object::destroy(&object(), DestroyTime);
}

void ExplodeAndDestroy::blast() {
  // The wreck is physics' now: an agent would keep putting it back on the road.
  if (auto* agent = object().getComponent<engine::NavMeshAgent>()) agent->setEnabled(false);
  const glm::vec3 centre = ExplossionEffect->transform().position();
  auto push = [&](engine::Rigidbody& body) {
    body.setIsKinematic(false);
    body.addExplosionForce(Force, centre, kBlastRadius);
  };
  // The vehicle's own body is pushed once more with the rest of its bodies below.
  if (engine::Rigidbody* own = RB.get()) push(*own);
  for (engine::Rigidbody* body : object().getComponentsInChildren<engine::Rigidbody>(true)) push(*body);
}

void ExplodeAndDestroy::burn() {
  if (auto* own = object().getComponent<engine::MeshRenderer>()) own->setSharedMaterial(DestroyedMat);
  for (engine::MeshRenderer* part : object().getComponentsInChildren<engine::MeshRenderer>(true))
    part->setSharedMaterial(DestroyedMat);
}

}  // namespace mechshift
