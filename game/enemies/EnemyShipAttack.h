#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/enemies/EnemyProjectiles.h"
#include "game/enemies/VehicleType.h"

namespace engine {
class AudioSource;
class NavMeshAgent;
class Transform;
struct AudioClip;
}  // namespace engine

namespace mechshift {

// An armed enemy vehicle: patrols until its detector reports the player, then stops, turns its gun on
// the player and fires its attacks one after another, each followed by its delay; resumes the patrol
// when the player leaves. Its death counts for its category and blows it up.
class EnemyShipAttack : public engine::Component {
 public:
  static constexpr float kSinkSpeed = 10.0f;
  static constexpr float kRemoveAfterSinking = 2.5f;

  VehicleType Vehicle = VehicleType::NPC;
  float DetectRange = 50.0f;
  bool isEnemyDetected = false;
  bool leftCollider = false;
  engine::Handle<engine::Object> Player;
  bool isAttacking = false;
  bool isDead = false;
  std::vector<EnemyProjectiles> Attacks;
  float c_time = 0.0f;
  engine::Handle<engine::NavMeshAgent> agent;
  engine::Handle<engine::Object> Shooter;
  engine::Handle<engine::Object> TargetArrow;
  std::vector<std::shared_ptr<engine::AudioClip>> RoboSounds;
  engine::Handle<engine::AudioSource> AS;

  void PassTransform(engine::Transform& playerTransform);
  void ExitCollider(engine::Transform& playerTransform);
  void KillEnemy();
  void LaunchAttack(int x);

  void awake() override;
  void start() override;
  void update() override;

 private:
  bool playerIsDead() const;
  void turnShooterTo(glm::vec3 point) const;
  void dropPlayer();

  bool removalScheduled_ = false;
};

}  // namespace mechshift
