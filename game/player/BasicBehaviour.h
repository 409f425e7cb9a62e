#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/player/GenericBehaviour.h"
#include "game/player/ThirdPersonOrbitCamBasic.h"

namespace mechshift {

// Locomotion manager of the humanoid form: reads the movement input, keeps the stamina that sprinting
// spends, widens the camera while sprinting, tells whether the form stands on the ground, and hands each
// physics step to the one movement behaviour that drives the body now. Its stamina is carried over to and
// from the flying forms on a form switch; FreezeMovement holds the last input while a power attack plays.
class BasicBehaviour : public engine::Component {
 public:
  // Stamina at or below which sprint is cut off, and above which the sprint control comes back.
  static constexpr float kExhaustedStamina = 5.0f;
  static constexpr float kBoostBackStamina = 25.0f;
  static constexpr float kStaminaDrainPerSecond = 10.0f;
  static constexpr float kStaminaRecoveryPerSecond = 20.0f;
  static constexpr float kInputDampTime = 0.1f;

  engine::Handle<engine::Object> playerCamera;
  float turnSmoothing = 0.06f;
  float sprintFOV = 100.0f;
  float MaxStamina = 100.0f;
  std::string sprintButton = "Sprint";
  engine::Handle<engine::Image> StaminaBar;
  float h = 0.0f;
  float v = 0.0f;
  float c_Stamina = 0.0f;
  int currentBehaviour = 0;
  int defaultBehaviour = 0;
  int behaviourLocked = 0;
  glm::vec3 lastDirection{0.0f};
  engine::Handle<engine::Animator> anim;
  engine::Handle<ThirdPersonOrbitCamBasic> camScript;
  bool sprint = false;
  bool changedFOV = false;
  int hFloat = 0;
  int vFloat = 0;
  std::vector<engine::Handle<GenericBehaviour>> behaviours;
  std::vector<engine::Handle<GenericBehaviour>> overridingBehaviours;
  engine::Handle<engine::Rigidbody> rBody;
  int groundedBool = 0;
  glm::vec3 colExtents{0.0f};
  engine::Handle<engine::Object> BoostBtn;
  bool canBoost = true;
  bool FreezeMovement = false;
  engine::Handle<engine::Object> SpeedParticles;
  engine::Handle<engine::Object> OtherSpeedEffect;

  float GetH() const { return h; }
  float GetV() const { return v; }
  ThirdPersonOrbitCamBasic* GetCamScript() const { return camScript.get(); }
  engine::Rigidbody* GetRigidBody() const { return rBody.get(); }
  engine::Animator* GetAnim() const { return anim.get(); }
  int GetDefaultBehaviour() const { return defaultBehaviour; }

  void SubscribeBehaviour(GenericBehaviour& behaviour);
  void RegisterDefaultBehaviour(int behaviourCode);
  void RegisterBehaviour(int behaviourCode);
  void UnregisterBehaviour(int behaviourCode);
  bool OverrideWithBehaviour(GenericBehaviour& behaviour);
  bool RevokeOverridingBehaviour(GenericBehaviour& behaviour);
  bool IsOverriding(const GenericBehaviour* behaviour = nullptr) const;
  bool IsCurrentBehaviour(int behaviourCode) const { return currentBehaviour == behaviourCode; }
  bool GetTempLockStatus(int behaviourCodeIgnoreSelf = 0) const;
  void LockTempBehaviour(int behaviourCode);
  void UnlockTempBehaviour(int behaviourCode);
  virtual bool IsSprinting() const;
  bool CanSprint() const;
  bool IsHorizontalMoving() const { return h != 0.0f; }
  bool IsMoving() const { return h != 0.0f || v != 0.0f; }
  glm::vec3 GetLastDirection() const { return lastDirection; }
  void SetLastDirection(glm::vec3 direction) { lastDirection = direction; }
  void Repositioning();
  bool IsGrounded() const;

  // True from the moment stamina runs out until it has recovered past kBoostBackStamina: sprint input
  // from any source (keyboard, pad, the touch button) is refused meanwhile.
  bool SprintCutOff() const { return sprintCutOff_; }

  void awake() override;
  void update() override;
  void fixedUpdate() override;
  void lateUpdate() override;

 private:
  void spendStamina(float dt);
  void recoverStamina(float dt);
  void showSpeedEffects(bool shown);
  void setBoostBinding(bool on);
  void setBarFill(float fill);
  float barFill() const;
  // Calls `step` on the behaviours that drive the body now; false when none was called.
  template <class Step>
  bool dispatch(Step step);

  bool sprintCutOff_ = false;
  // The list a step walks: a copy, since a behaviour may subscribe or override from inside its step, kept
  // between steps so that copying takes nothing from the heap.
  std::vector<engine::Handle<GenericBehaviour>> dispatching_;
};

}  // namespace mechshift
