/*
 * Each update turns input into animator values, settles sprint and stamina, then refreshes the
 * ground flag; the fixed and late steps go through dispatch to behaviours. Behaviours subscribe
 * into one list and are picked by currentBehaviour, while the override list, when not empty,
 * replaces that choice unless a lock is held. Both lists are cleared in awake, so subscriptions
 * and overrides must come after it. With no behaviour to call and no override, the fixed step
 * falls back to gravity and facing the last direction.
 */
#include "game/player/BasicBehaviour.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/TouchButton.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/levelplay/UIManager.h"
#include "game/player/GenericBehaviour.h"
#include "game/player/ThirdPersonOrbitCamBasic.h"

namespace mechshift {

namespace {

bool contains(const std::vector<engine::Handle<GenericBehaviour>>& list, const GenericBehaviour* behaviour) {
  return std::any_of(list.begin(), list.end(), [&](const auto& h) { return h.get() == behaviour; });
}

}  // namespace

void BasicBehaviour::awake() {
  behaviours.clear();
  overridingBehaviours.clear();
  anim = object().getComponent<engine::Animator>();
  rBody = object().getComponent<engine::Rigidbody>();
  camScript = playerCamera ? playerCamera->getComponent<ThirdPersonOrbitCamBasic>() : nullptr;
  hFloat = engine::Animator::stringToHash("H");
  vFloat = engine::Animator::stringToHash("V");
  groundedBool = engine::Animator::stringToHash("Grounded");
  if (auto* collider = object().getComponent<engine::Collider>()) colExtents = collider->bounds().extents;
  c_Stamina = MaxStamina;
  if (UIManager::ins) StaminaBar = UIManager::ins->imgStaminaBar;
  if (StaminaBar) setBarFill(c_Stamina / MaxStamina);
}

void BasicBehaviour::update() {
  const float dt = engine::Time::deltaTime();
  if (!FreezeMovement) {
    h = engine::Input::getAxis("Horizontal");
    v = engine::Input::getAxis("Vertical");
    sprint = engine::Input::getButton(sprintButton) && !sprintCutOff_;
  }
  if (anim) {
    anim->setFloat(hFloat, h, kInputDampTime, dt);
    anim->setFloat(vFloat, v, kInputDampTime, dt);
  }

  // Spending comes before the sprint test because it sets v and canBoost, which IsSprinting reads
  // in this same frame.
  if (StaminaBar && sprint) spendStamina(dt);

  if (IsSprinting()) {
    changedFOV = true;
    if (camScript) camScript->targetFOV = sprintFOV;
  } else if (changedFOV) {
    if (camScript) camScript->ResetFOV();
    changedFOV = false;
    canBoost = false;
    showSpeedEffects(false);
  }

  // canBoost drops when a sprint ends or runs dry, and only then does recovery run, possibly in
  // the same frame.
  if (StaminaBar && !canBoost && barFill() < 1.0f) recoverStamina(dt);

  if (anim) anim->setBool(groundedBool, IsGrounded());
}

// Drains a running sprint, or ends it at the floor. From a full 100 at 10 per second, the cut-off
// at 5 comes after about 9.5 s.
void BasicBehaviour::spendStamina(float dt) {
  if (c_Stamina <= kExhaustedStamina) {
    sprintCutOff_ = true;
    if (canBoost) {
      canBoost = false;
      showSpeedEffects(false);
      setBoostBinding(false);
    }
    return;
  }
  // Sprinting always runs forward at full input, even with the stick released.
  v = 1.0f;
  if (anim) anim->setFloat(vFloat, v, kInputDampTime, dt);
  canBoost = true;
  c_Stamina -= kStaminaDrainPerSecond * dt;
  showSpeedEffects(true);
  setBarFill(c_Stamina / MaxStamina);
}

void BasicBehaviour::recoverStamina(float dt) {
  c_Stamina += kStaminaRecoveryPerSecond * dt;
  setBarFill(c_Stamina / MaxStamina);
  // The cut-off lifts only above 25, not at the first gain, so sprint does not flicker at the
  // floor: from 5 at 20 per second that takes about a second.
  if (c_Stamina > kBoostBackStamina) {
    sprintCutOff_ = false;
    setBoostBinding(true);
  }
  if (c_Stamina >= MaxStamina) {
    c_Stamina = MaxStamina;
    setBarFill(1.0f);
  }
}

// Compares first, since it runs on each frame that spends stamina and should switch the objects
// only on a change.
void BasicBehaviour::showSpeedEffects(bool shown) {
  for (const auto& effect : {SpeedParticles, OtherSpeedEffect})
    if (effect && effect->activeSelf() != shown) effect->setActive(shown);
}

void BasicBehaviour::setBoostBinding(bool on) {
  if (!BoostBtn) return;
  auto* button = BoostBtn->getComponent<engine::TouchButton>();
  if (button && button->pressBindingEnabled() != on) button->setPressBindingEnabled(on);
}

void BasicBehaviour::setBarFill(float fill) {
  if (StaminaBar) StaminaBar->setFillAmount(fill);
}

float BasicBehaviour::barFill() const { return StaminaBar ? StaminaBar->fillAmount() : 1.0f; }

template <class Step>
bool BasicBehaviour::dispatch(Step step) {
  bool called = false;
  // A lock sends the step to the current behaviour even while overrides are registered.
  if (behaviourLocked > 0 || overridingBehaviours.empty()) {
    dispatching_.assign(behaviours.begin(), behaviours.end());
    for (const auto& behaviour : dispatching_) {
      if (behaviour && behaviour->isActiveAndEnabled() && behaviour->behaviourCode == currentBehaviour) {
        step(*behaviour);
        called = true;
      }
    }
  } else {
    dispatching_.assign(overridingBehaviours.begin(), overridingBehaviours.end());
    for (const auto& behaviour : dispatching_)
      if (behaviour) step(*behaviour);
  }
  return called;
}

void BasicBehaviour::fixedUpdate() {
  const bool called = dispatch([](GenericBehaviour& b) { b.LocalFixedUpdate(); });
  // dispatch also returns false after running overrides, so their list is checked before falling
  // back.
  if (!called && overridingBehaviours.empty()) {
    if (rBody) rBody->setUseGravity(true);
    Repositioning();
  }
}

void BasicBehaviour::lateUpdate() {
  dispatch([](GenericBehaviour& b) { b.LocalLateUpdate(); });
}

void BasicBehaviour::SubscribeBehaviour(GenericBehaviour& behaviour) { behaviours.emplace_back(behaviour); }

void BasicBehaviour::RegisterDefaultBehaviour(int behaviourCode) {
  defaultBehaviour = behaviourCode;
  currentBehaviour = behaviourCode;
}

// Takes over only from the default, so the first behaviour to register keeps control until it
// unregisters.
void BasicBehaviour::RegisterBehaviour(int behaviourCode) {
  if (currentBehaviour == defaultBehaviour) currentBehaviour = behaviourCode;
}

void BasicBehaviour::UnregisterBehaviour(int behaviourCode) {
  if (currentBehaviour == behaviourCode) currentBehaviour = defaultBehaviour;
}

// Refuses a duplicate. Only the first override notifies the current behaviour through OnOverride;
// later ones join a body already taken over.
bool BasicBehaviour::OverrideWithBehaviour(GenericBehaviour& behaviour) {
  if (contains(overridingBehaviours, &behaviour)) return false;
  if (overridingBehaviours.empty()) {
    for (const auto& current : behaviours) {
      if (current && current->isActiveAndEnabled() && current->behaviourCode == currentBehaviour) {
        current->OnOverride();
        break;
      }
    }
  }
  overridingBehaviours.emplace_back(behaviour);
  return true;
}

bool BasicBehaviour::RevokeOverridingBehaviour(GenericBehaviour& behaviour) {
  auto found = std::find_if(overridingBehaviours.begin(), overridingBehaviours.end(),
                            [&](const auto& h) { return h.get() == &behaviour; });
  if (found == overridingBehaviours.end()) return false;
  overridingBehaviours.erase(found);
  return true;
}

bool BasicBehaviour::IsOverriding(const GenericBehaviour* behaviour) const {
  // Null asks whether anything overrides at all.
  if (!behaviour) return !overridingBehaviours.empty();
  return contains(overridingBehaviours, behaviour);
}

// A lock held by code 5 reports true to others and false to a caller passing 5.
bool BasicBehaviour::GetTempLockStatus(int behaviourCodeIgnoreSelf) const {
  return behaviourLocked != 0 && behaviourLocked != behaviourCodeIgnoreSelf;
}

// The first lock wins; a second caller is ignored until the lock is released with the holder's
// code.
void BasicBehaviour::LockTempBehaviour(int behaviourCode) {
  if (behaviourLocked == 0) behaviourLocked = behaviourCode;
}

void BasicBehaviour::UnlockTempBehaviour(int behaviourCode) {
  if (behaviourLocked == behaviourCode) behaviourLocked = 0;
}

bool BasicBehaviour::IsSprinting() const { return sprint && canBoost && IsMoving() && CanSprint(); }

bool BasicBehaviour::CanSprint() const {
  auto allow = [](const auto& b) { return !b || b->AllowSprint(); };
  return std::all_of(behaviours.begin(), behaviours.end(), allow) &&
         std::all_of(overridingBehaviours.begin(), overridingBehaviours.end(), allow);
}

void BasicBehaviour::Repositioning() {
  if (lastDirection == glm::vec3(0.0f)) return;
  lastDirection.y = 0.0f;
  // A purely vertical direction leaves nothing to face.
  if (lastDirection == glm::vec3(0.0f) || !rBody) return;
  const glm::quat target = engine::Transform::lookRotation(lastDirection, glm::vec3(0.0f, 1.0f, 0.0f));
  // Each call closes a turnSmoothing share of the remaining angle: at 0.06, a 90 degree gap first
  // shrinks by 5.4.
  rBody->moveRotation(glm::slerp(rBody->rotation(), target, turnSmoothing));
}

bool BasicBehaviour::IsGrounded() const {
  const float radius = colExtents.x;
  // Without extents from a collider there is no radius to cast, and the form counts as airborne.
  if (radius <= 0.0f) return false;
  // For radius 0.5 the sphere starts centred 1.0 above the position and travels up to 0.7, so its
  // bottom can reach 0.2 below the position.
  const glm::vec3 origin = transform().position() + glm::vec3(0.0f, 2.0f * radius, 0.0f);
  engine::RaycastHit hit;
  // The cast starts inside the form's own capsule, which is left out before any exact test.
  return engine::Physics::sphereCast(origin, radius, glm::vec3(0.0f, -1.0f, 0.0f), hit, radius + 0.2f,
                                     engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Collide, &object());
}

}  // namespace mechshift
