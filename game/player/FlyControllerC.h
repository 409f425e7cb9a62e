#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Animator;
class Camera;
class CharacterController;
class Image;
}  // namespace engine

namespace mechshift {

class ARPGcameraC;

// Flight controller of the vehicle and creature forms: flies the form through its character body
// without gravity on the vertical stick, boosts on "Sprint" while stamina lasts, climbs and dives on
// U and I, pitches and banks for show, and takes its heading from its orbit camera. Its stamina is the
// boost reserve that a form switch hands to and from the humanoid form.
class FlyControllerC : public engine::Component {
 public:
  static constexpr float kGroundRayLength = 250.0f;
  static constexpr float kCruiseFov = 40.0f;
  static constexpr float kBoostFov = 65.0f;
  // Boosting needs more than this much stamina.
  static constexpr float kBoostReserve = 20.0f;
  static constexpr float kBoostDrain = 5.0f;
  static constexpr float kRecoveryRate = 10.0f;
  static constexpr float kClimbRate = 2.0f;
  static constexpr float kCruisePitch = 15.0f;
  // Read-back pitch angles at which diving and climbing stop tilting the nose (the default TurnAngle).
  static constexpr float kDivePitchStop = 25.0f;
  static constexpr float kClimbPitchStop = 335.0f;

  float Stamina = 0.0f;
  float normalSpeed = 2.0f;
  float BoostSpeed = 10.0f;
  float BackSpeed = 10.0f;
  float TurnSpeed = 5.0f;
  float UpperLimit = 40.0f;
  float maxStamina = 100.0f;
  float GoUp = 0.0f;
  float Turn = 0.0f;
  float xRotation = 0.0f;
  bool GotoIdleX = false;
  bool GotoIdleZ = false;
  engine::Handle<engine::CharacterController> controller;
  float c_Speed = 0.0f;
  engine::Handle<ARPGcameraC> Cam;
  bool inBoost = false;
  glm::vec3 directionVector{0.0f};
  glm::quat moveRot{1.0f, 0.0f, 0.0f, 0.0f};
  float fov = 0.0f;
  float groundDistance = 0.0f;
  engine::Handle<engine::Camera> MyCam;
  engine::Handle<engine::Object> SpeedParticles;
  engine::Handle<engine::Object> OtherSpeedEffect;
  float TurnAngle = 25.0f;
  float MaxGroundDistance = 5.0f;
  float MinGroundDistance = 3.0f;
  // Where and how far the last ground hit was; its collider is not kept, it may be gone next frame.
  engine::RaycastHit groundHit;
  engine::Handle<engine::Object> BlastEffect;
  bool canChange = false;
  bool Freeze = false;
  bool isNotVehicle = false;
  engine::Handle<engine::Animator> Anim;
  float verticleInput = 0.0f;
  engine::Handle<engine::Image> StaminaBar;
  engine::Handle<engine::Object> GrountDetectPoint;
  int groundLayer = 1;

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;

  virtual void CheckGroundDistance();
  void activeDeactiveBtns(bool active);
  void DestroyShip();
  void HurtMe();

 private:
  // Boost, recovery or neither: stamina, speed, field of view and effects.
  void updateBoost(float dt);
  void updatePitch(float dt, bool climb, bool dive);
  void updateBank(float dt);
  void setStamina(float value);
  void showSpeedEffects(bool shown);
  // The creature's animator, when this form is one.
  engine::Animator* creature() const;

  // Whether the switch buttons have been set from a ground measurement since the form came on.
  bool buttonsSynced_ = false;
};

}  // namespace mechshift
