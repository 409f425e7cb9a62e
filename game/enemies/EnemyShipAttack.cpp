/*
 * Runs an armed vehicle from detection to death. PassTransform stores the player and interrupts
 * the patrol; update then counts down the current attack's delay, keeps the gun on the player and
 * launches a random attack when the delay is over. ExitCollider and dropPlayer send the vehicle
 * back to its patrol. The component sleeps when it has nothing to do, so detection, launching and
 * death each wake it.
 */
#include "game/enemies/EnemyShipAttack.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/EnemyKill.h"
#include "game/enemies/ExplodeAndDestroy.h"
#include "game/enemies/PlayerAim.h"
#include "game/enemies/WaypointPatrol.h"
#include "game/player/HealthController.h"

namespace mechshift {

namespace {

// A point at the transform's own position gives no direction, so within 0.0001 units the rotation
// is left alone.
void lookAt(engine::Transform& t, glm::vec3 point) {
  if (glm::distance(t.position(), point) > 1e-4f) t.lookAt(point);
}

}  // namespace

void EnemyShipAttack::awake() {
  registerOperation("KillEnemy", [this] { KillEnemy(); });
}

void EnemyShipAttack::start() {
  agent = object().getComponent<engine::NavMeshAgent>();
  if (Vehicle != VehicleType::NPC && TargetArrow) TargetArrow->setActive(true);
  AS = object().getComponent<engine::AudioSource>();
}

bool EnemyShipAttack::playerIsDead() const {
  const auto* health = Player ? Player->getComponent<HealthController>() : nullptr;
  return health && health->isDead;
}

void EnemyShipAttack::update() {
  const float dt = engine::Time::deltaTime();
  if (isDead) {
    // Only a jet has anything left to do: come down.
    if (Vehicle != VehicleType::Jet) sleep();
    if (engine::NavMeshAgent* a = agent.get(); a && a->baseOffset() > 0.0f && Vehicle == VehicleType::Jet) {
      // At 10 units a second, an offset of 20 is used up in about two seconds; the object is then
      // removed 2.5 seconds later.
      a->setBaseOffset(a->baseOffset() - kSinkSpeed * dt);
      if (a->baseOffset() <= 0.0f && !removalScheduled_) {
        removalScheduled_ = true;
        engine::Object::destroy(&object(), kRemoveAfterSinking);
      }
    }
    return;
  }

  // A form that was switched away or removed leaves nothing to shoot at.
  if ((Player && !Player->activeInHierarchy()) || (isEnemyDetected && !Player)) dropPlayer();

  if (c_time > 0.0f && isAttacking) {
    if (Player && Shooter) {
      turnShooterTo(playerAim::bodyCentre(*Player));
      if (Vehicle != VehicleType::Jet) {
        // Vehicles other than jets keep the gun's local pitch and yaw but drop any roll that
        // looking at the player gave it.
        glm::vec3 e = Shooter->transform().localEulerAngles();
        Shooter->transform().setLocalEulerAngles({e.x, e.y, 0.0f});
      }
    }
    c_time -= dt;
    if (c_time <= 0.0f) isAttacking = false;
  }
  if (Player && isEnemyDetected && c_time <= 0.0f && !playerIsDead() && !isAttacking && !Attacks.empty())
    LaunchAttack(engine::Random::range(0, static_cast<int>(Attacks.size())));
  // Needed for an attackDelay of 0: LaunchAttack has just set isAttacking with c_time at 0, and
  // the countdown above runs only for a positive c_time, so the flag would otherwise stay set and
  // block further attacks.
  if (isAttacking && isEnemyDetected && c_time <= 0.0f) isAttacking = false;
  // On patrol with nobody seen there is nothing to do until the detector reports the player (or a death).
  if (!Player && !isEnemyDetected && !isAttacking) sleep();
}

void EnemyShipAttack::turnShooterTo(glm::vec3 point) const {
  if (engine::Object* gun = Shooter.get()) lookAt(gun->transform(), point);
}

// x must lie between 0 and Attacks.size() - 1. The gun turns before the spawn points are read, so
// points parented to it have already moved when the shots are placed.
void EnemyShipAttack::LaunchAttack(int x) {
  const EnemyProjectiles& attack = Attacks[x];
  const bool aimed = Player && Shooter;
  glm::vec3 point = Player ? playerAim::pointOf(*Player) : glm::vec3(0.0f);
  if (aimed) turnShooterTo(point);
  isAttacking = true;
  c_time = attack.attackDelay;
  wake();
  for (const auto& spawn : attack.spawnPoints) {
    engine::Object* from = spawn.get();
    if (!from) continue;
    // The shot copies the spawn point's rotation, so turning the point aims the shot; without a
    // player or a Shooter it keeps the point's existing rotation.
    if (aimed) lookAt(from->transform(), point);
    if (const engine::Object* shot = attack.Template.get())
      engine::Templates::instantiate(*shot, from->transform().position(), from->transform().rotation());
  }
}

void EnemyShipAttack::PassTransform(engine::Transform& playerTransform) {
  if (isDead) return;
  engine::Object* seen = &playerTransform.object();
  // The contact may be a body part; Player has to be the object holding the HealthController,
  // because playerIsDead looks for it only there.
  if (auto* health = seen->getComponentInParent<HealthController>(true)) seen = &health->object();
  if (!seen->compareTag("Player") || isEnemyDetected) return;
  if (auto* patrol = object().getComponent<WaypointPatrol>()) patrol->Interrupt();
  Player = *seen;
  isEnemyDetected = true;
  leftCollider = false;
  wake();
  if (engine::AudioSource* source = AS.get(); source && !RoboSounds.empty() && !source->isPlaying())
    source->playOneShot(RoboSounds[engine::Random::range(0, static_cast<int>(RoboSounds.size()))]);
}

void EnemyShipAttack::ExitCollider(engine::Transform& playerTransform) {
  if (isDead || !playerTransform.object().compareTag("Player") || !isEnemyDetected) return;
  // Player is kept, so the gun tracks it until the running delay ends, while new attacks stop
  // because they need isEnemyDetected.
  isEnemyDetected = false;
  leftCollider = true;
  if (auto* patrol = object().getComponent<WaypointPatrol>()) patrol->ResetPatrol();
}

void EnemyShipAttack::dropPlayer() {
  Player = {};
  isEnemyDetected = false;
  isAttacking = false;
  leftCollider = true;
  if (auto* patrol = object().getComponent<WaypointPatrol>()) patrol->ResetPatrol();
}

void EnemyShipAttack::KillEnemy() {
  // Two blows in the same frame raise two deaths at most once each, but a vehicle is only killed once.
  if (isDead) return;
  isAttacking = false;
  isDead = true;
  isEnemyDetected = false;
  leftCollider = true;
  // The component may be asleep, and a jet needs update to sink.
  wake();
  if (auto* sphere = object().getComponentInChildren<engine::SphereCollider>(true)) sphere->setEnabled(false);
  if (auto* patrol = object().getComponent<WaypointPatrol>()) {
    patrol->isInterrupted = true;
    patrol->setEnabled(false);
  }
  enemyKill::retireMarker(object());
  enemyKill::lowerTarget(enemyKill::targetOf(Vehicle));
  if (TargetArrow) TargetArrow->setActive(false);
  if (auto* wreck = object().getComponent<ExplodeAndDestroy>()) wreck->ExplodeVehicle();
  enemyKill::reportDeath();
}

}  // namespace mechshift
