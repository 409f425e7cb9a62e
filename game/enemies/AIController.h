#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/enemies/EnemyProjectiles.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
struct AudioClip;
}  // namespace engine

namespace mechshift {

// A walking enemy: idles and wanders over the navigation mesh on a timer, chases the player its
// detector reports by walking straight at them, attacks through its attack animations (whose events
// call OnAttack), forgets a player who gets far enough away, and on death reports the kill and sinks
// out of the level.
class AIController : public engine::Component {
 public:
  // Failed wander points in a row after which the enemy gives up and idles.
  static constexpr int kWanderRetries = 10;
  // An aggressive wanderer this close to its destination stops early.
  static constexpr float kArrivalDistance = 10.0f;
  // Extra distance beyond AttackDistance within which the enemy holds and faces the player.
  static constexpr float kHoldMargin = 5.0f;
  static constexpr float kSinkSpeed = 10.0f;
  static constexpr float kRemoveAfterSinking = 2.5f;
  static constexpr float kRemoveAfterDeath = 5.0f;

  enum State { kIdle = 0, kWalking = 1, kChasing = 3 };

  // What every frame's update reads comes first, so that it spans the fewest cache lines.
  float c_time = 0.0f;
  int state = kIdle;
  bool StayIdle = false;
  bool Aggressive = false;
  bool FreezeAll = false;
  bool PlayerDied = false;
  bool isDead = false;
  bool isEnemyDetected = false;
  bool leftCollider = false;
  bool startMove = false;
  bool isAttacking = false;
  bool isFollowing = false;
  float AttackDistance = 0.0f;
  float LostSightDistance = 75.0f;
  float runSpeed = 0.0f;
  engine::Handle<engine::Object> Player;

  bool moveFreely = false;
  bool isAnimal = false;
  float walkTime = 4.0f;
  float idleTime = 2.0f;
  float MoveRadius = 75.0f;
  float DetectRange = 50.0f;
  float AgentOffset = 0.0f;
  glm::vec3 destPos{0.0f};
  float walkSpeed = 0.0f;
  std::shared_ptr<engine::AudioClip> DeathSoundClip;
  std::shared_ptr<engine::AudioClip> HurtSound;
  engine::Handle<engine::NavMeshAgent> agent;
  engine::Handle<engine::Animator> anim;
  // Counts failed wander points (the name is the designers').
  float tempStoppingDist = 0.0f;
  std::vector<EnemyProjectiles> Attacks;
  std::vector<std::shared_ptr<engine::AudioClip>> RoboSounds;
  engine::Handle<engine::AudioSource> AS;

  void ChangeState(int x);
  void PassTransform(engine::Transform& playerTransform);
  void ExitCollider(engine::Transform& playerTransform);
  void OnAttack(int x);
  void Kill_Enemy();
  void HurtEnemy();

  void awake() override;
  void start() override;
  void update() override;

 private:
  void sink(float dt);
  void chase(float dt);
  void GoIdle();
  void StartWalkingFreely();
  glm::vec3 wanderPoint() const;
  bool reachable(glm::vec3 point) const;
  void StartFollowingPlayer();
  void PrepareToAttack(int x);
  void CanAttackAgain(int x);
  void faceFlat(glm::vec3 target);
  void setMotion(bool follow, bool walk, bool idle);
  void stopAgent(bool zeroSpeed);
  void playOnce(const std::shared_ptr<engine::AudioClip>& clip, bool interrupt);

  bool removalScheduled_ = false;
};

}  // namespace mechshift
