/*
 * Drives an enemy that idles and wanders until it is handed a player, then chases and attacks that
 * player until it loses sight, the player dies or it is killed itself. update() runs the state
 * machine, and c_time is its one shared timer: the length of an idle, of a walk, or of the pause
 * after an attack. Wandering moves through the nav mesh agent, while a chase stops the agent and
 * moves the transform directly. An attack starts in chase(), which sets an animation trigger; the
 * animation calls back into OnAttack(), which fires the shots and restarts the pause.
 */
#include "game/enemies/AIController.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/EnemyDetector.h"
#include "game/enemies/EnemyKill.h"
#include "game/enemies/PlayerAim.h"
#include "game/enemies/TargetScript.h"
#include "game/player/HealthController.h"

namespace mechshift {

void AIController::awake() {
  // The attack animations call back at the moment of the hit, with the attack's index.
  registerOperation("OnAttack", [this](float x) { OnAttack(static_cast<int>(x)); });
  registerOperation("Kill_Enemy", [this] { Kill_Enemy(); });
  registerOperation("HurtEnemy", [this] { HurtEnemy(); });
}

void AIController::start() {
  agent = object().getComponent<engine::NavMeshAgent>();
  anim = object().getComponent<engine::Animator>();
  AS = object().getComponent<engine::AudioSource>();
  // An AgentOffset of zero or less keeps the agent's own base offset.
  if (engine::NavMeshAgent* a = agent.get(); a && AgentOffset > 0.0f && AgentOffset != a->baseOffset())
    a->setBaseOffset(AgentOffset);
  ChangeState(kIdle);
}

void AIController::update() {
  const float dt = engine::Time::deltaTime();
  if (c_time > 0.0f && !FreezeAll) c_time -= dt;
  // Runs ahead of the FreezeAll return below, because a dead enemy is frozen and still has to
  // sink.
  sink(dt);

  if (!StayIdle) {
    if (state == kWalking && c_time <= 0.0f)
      ChangeState(kIdle);
    else if (state == kIdle && c_time <= 0.0f)
      ChangeState(kWalking);
  }
  if (FreezeAll || PlayerDied || !Aggressive) return;

  // A form that was switched away or removed is no longer there to chase.
  if (isEnemyDetected && !(Player && Player->activeInHierarchy())) {
    Player = {};
    isEnemyDetected = false;
    leftCollider = false;
    isFollowing = false;
    isAttacking = false;
    ChangeState(kIdle);
    return;
  }

  // Its own flags first: a chasing enemy then never reads its agent here.
  if (engine::NavMeshAgent* a = startMove && !isEnemyDetected ? agent.get() : nullptr;
      a && !a->isStopped() && a->speed() > 0.0f && a->remainingDistance() <= kArrivalDistance) {
    startMove = false;
    ChangeState(kIdle);
  }

  if (Player && isEnemyDetected && state == kChasing) chase(dt);

  // PrepareToAttack() starts the delay and the hit restarts it through CanAttackAgain(). With a
  // delay of 2 s and a hit 0.5 s into the swing, the next attack can start 2.5 s after the first
  // began.
  if (isAttacking && isEnemyDetected && c_time <= 0.0f) isAttacking = false;

  // Leaving the collider is not enough to escape: the player must also be at least
  // LostSightDistance away.
  if (leftCollider && Player && isEnemyDetected &&
      glm::distance(transform().position(), Player->transform().position()) >= LostSightDistance) {
    isEnemyDetected = false;
    leftCollider = false;
    ChangeState(kIdle);
  }
}

// Lowers a dead enemy whose agent has a positive base offset, and schedules the removal once when
// the offset reaches zero. An enemy with no offset to lose is left to the removal set in
// Kill_Enemy().
void AIController::sink(float dt) {
  engine::NavMeshAgent* a = agent.get();
  if (!isDead || !a || a->baseOffset() <= 0.0f) return;
  a->setBaseOffset(a->baseOffset() - kSinkSpeed * dt);
  if (a->baseOffset() <= 0.0f && !removalScheduled_) {
    removalScheduled_ = true;
    engine::Object::destroy(&object(), kRemoveAfterSinking);
  }
}

void AIController::chase(float dt) {
  const glm::vec3 target = Player->transform().position();
  const float d = glm::distance(transform().position(), target);
  if (d <= AttackDistance && !isAttacking) {
    isAttacking = true;
    if (!Attacks.empty()) PrepareToAttack(engine::Random::range(0, static_cast<int>(Attacks.size())));
    return;
  }
  // Between the two distances the enemy keeps doing what it did: one that is following runs on
  // until it can attack, and one that has just attacked only turns. With an AttackDistance of 10
  // and a margin of 2, it stands at 11 and runs again at 12.5.
  if (d > AttackDistance + kHoldMargin && !isAttacking && !isFollowing) {
    StartFollowingPlayer();
    return;
  }
  // Turn first, since the step below goes along the new forward direction.
  faceFlat(target);
  if (isFollowing) transform().setPosition(transform().position() + transform().forward() * (runSpeed * dt));
}

// Clears the motion flags and leaves it to the called method to set state, so a walk request
// without moveFreely changes no state.
void AIController::ChangeState(int x) {
  setMotion(false, false, false);
  if (x == kIdle)
    GoIdle();
  else if (x == kWalking && moveFreely)
    StartWalkingFreely();
}

void AIController::GoIdle() {
  startMove = false;
  if (!StayIdle) c_time = idleTime;
  state = kIdle;
  stopAgent(true);
  setMotion(false, false, true);
}

void AIController::StartWalkingFreely() {
  destPos = wanderPoint();
  // A point that found no mesh at all is a failed try like an unreachable one, rather than a walk to
  // the world origin.
  bool found = destPos != glm::vec3(0.0f);
  if (found && reachable(destPos)) {
    tempStoppingDist = 0.0f;
    c_time = walkTime;
    state = kWalking;
    startMove = true;
    setMotion(false, true, false);
    if (engine::NavMeshAgent* a = agent.get()) {
      a->setStopped(false);
      a->setSpeed(walkSpeed);
      a->setDestination(destPos);
    }
    return;
  }
  // tempStoppingDist counts failed tries here. A failure leaves the state idle with c_time run
  // out, so update() tries a new point next frame, until kWanderRetries failures start a full idle
  // period.
  tempStoppingDist += 1.0f;
  if (tempStoppingDist >= static_cast<float>(kWanderRetries)) {
    tempStoppingDist = 0.0f;
    ChangeState(kIdle);
  }
}

glm::vec3 AIController::wanderPoint() const {
  glm::vec3 inSphere;
  // Draws from a cube and rejects what lies outside the unit sphere, which keeps the points evenly
  // spread: (0.8, 0.8, 0) has a squared length of 1.28 and is drawn again.
  do {
    inSphere = {engine::Random::range(-1.0f, 1.0f), engine::Random::range(-1.0f, 1.0f),
                engine::Random::range(-1.0f, 1.0f)};
  } while (glm::dot(inSphere, inSphere) > 1.0f);
  glm::vec3 point = transform().position() + inSphere * MoveRadius;
  if (auto hit = engine::NavMesh::samplePosition(point, MoveRadius, engine::NavMesh::kWalkableMask))
    return hit->position;
  // The origin doubles as the sign for no point found, which StartWalkingFreely() tests for.
  return glm::vec3(0.0f);
}

bool AIController::reachable(glm::vec3 point) const {
  const engine::NavMeshAgent* a = agent.get();
  if (!a) return true;
  // Only a partial path is refused; any other status passes.
  return a->calculatePath(point).status != engine::NavMeshPathStatus::Partial;
}

void AIController::StartFollowingPlayer() {
  if (AS && !RoboSounds.empty() && !AS->isPlaying())
    playOnce(RoboSounds[engine::Random::range(0, static_cast<int>(RoboSounds.size()))], false);
  isFollowing = true;
  isAttacking = false;
  c_time = 0.0f;
  state = kChasing;
  if (engine::NavMeshAgent* a = agent.get()) {
    // The agent must stand still, as chase() now sets the position itself.
    a->setStopped(true);
    a->setSpeed(runSpeed);
  }
  if (Player) destPos = Player->transform().position();
  setMotion(true, false, false);
}

// x must be a valid index into Attacks. It also names the trigger, so index 1 sets "Attack1".
void AIController::PrepareToAttack(int x) {
  stopAgent(false);
  c_time = Attacks[x].attackDelay;
  setMotion(false, false, false);
  if (Player) faceFlat(Player->transform().position());
  if (engine::Animator* a = anim.get()) a->setTrigger("Attack" + std::to_string(x));
  isFollowing = false;
}

void AIController::OnAttack(int x) {
  // The index comes from animation data, so it is checked before use, and a swing still playing at
  // death fires nothing.
  if (x < 0 || x >= static_cast<int>(Attacks.size()) || isDead) return;
  const EnemyProjectiles& attack = Attacks[x];
  if (const engine::Object* shot = attack.Template.get())
    for (const auto& point : attack.spawnPoints)
      if (engine::Object* from = point.get()) {
        // The swing faces the player flat; the shot itself goes for the player, flying forms too.
        if (Player) from->transform().lookAt(playerAim::pointOf(*Player));
        engine::Templates::instantiate(*shot, from->transform().position(), from->transform().rotation());
      }
  CanAttackAgain(x);
}

// A dead player ends the hunt through PlayerDied, though wandering goes on. The delay is set after
// ChangeState(), so it replaces the idle time set there.
void AIController::CanAttackAgain(int x) {
  if (Player)
    if (const auto* health = Player->getComponent<HealthController>(); health && health->isDead) {
      PlayerDied = true;
      ChangeState(kIdle);
    }
  stopAgent(false);
  c_time = Attacks[x].attackDelay;
  setMotion(false, false, true);
}

void AIController::PassTransform(engine::Transform& playerTransform) {
  // The first player detected is kept; others are ignored until that one is lost.
  if (!playerTransform.object().compareTag("Player") || isEnemyDetected || FreezeAll) return;
  Player = playerTransform.object();
  isEnemyDetected = true;
  leftCollider = false;
  StartFollowingPlayer();
}

void AIController::ExitCollider(engine::Transform& playerTransform) {
  engine::Log::debug(playerTransform.object().name());
  if (playerTransform.object().compareTag("Player") && !leftCollider) leftCollider = true;
}

void AIController::Kill_Enemy() {
  // Makes a second call harmless: the target count is lowered and the death reported once per
  // enemy.
  if (isDead) return;
  isFollowing = false;
  if (AS && DeathSoundClip) playOnce(DeathSoundClip, true);
  engine::Log::debug("Enemy Dead");
  isDead = true;
  setMotion(false, false, false);
  startMove = false;
  state = kIdle;
  c_time = idleTime;
  stopAgent(true);
  // Stops the timer and the chase in update(), and makes PassTransform() refuse new players.
  FreezeAll = true;
  if (TargetScript* aim = object().getComponentInChildren<TargetScript>(true)) {
    aim->RemoveTarget();
    aim->setEnabled(false);
  }
  if (EnemyDetector* detector = object().getComponentInChildren<EnemyDetector>(true))
    if (engine::SphereCollider* sphere = detector->myCollider.get()) sphere->setEnabled(false);
  if (engine::Animator* a = anim.get()) a->setTrigger("Dead");
  enemyKill::retireMarker(object());
  if (!isAnimal) enemyKill::lowerTarget(enemyKill::Target::Robot);
  enemyKill::reportDeath();
  engine::Object::destroy(&object(), kRemoveAfterDeath);
}

// Leaves state and timer alone, so a hit interrupts neither the chase nor the attack delay.
void AIController::HurtEnemy() {
  if (isDead) return;
  if (AS && HurtSound) playOnce(HurtSound, true);
  engine::Log::debug("Enemy Hurt");
  if (engine::Animator* a = anim.get()) a->setTrigger("Hit");
}

void AIController::faceFlat(glm::vec3 target) {
  glm::vec3 to = target - transform().position();
  to.y = 0.0f;
  // A player straight above or below gives no flat direction, and normalising a zero vector would
  // yield NaN.
  if (glm::dot(to, to) < 1e-8f) return;
  transform().setRotation(engine::Transform::lookRotation(glm::normalize(to)));
}

void AIController::setMotion(bool follow, bool walk, bool idle) {
  engine::Animator* a = anim.get();
  if (!a) return;
  a->setBool("Follow", follow);
  a->setBool("Walk", walk);
  a->setBool("Idle", idle);
}

// With zeroSpeed false the agent halts but keeps its speed setting.
void AIController::stopAgent(bool zeroSpeed) {
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  if (zeroSpeed) a->setSpeed(0.0f);
  a->setStopped(true);
}

void AIController::playOnce(const std::shared_ptr<engine::AudioClip>& clip, bool interrupt) {
  engine::AudioSource* source = AS.get();
  if (!source || !clip) return;
  // Hurt and death sounds cut off whatever is playing; the chase sound passes false and waits for
  // silence instead.
  if (interrupt) source->stop();
  source->playOneShot(clip);
}

}  // namespace mechshift
