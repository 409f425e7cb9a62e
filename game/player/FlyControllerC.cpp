/*
 * Flies a vehicle or creature form from stick, keys and stamina, one frame at a time. update
 * measures the ground first, because the dive limit and the switch buttons depend on it, then
 * settles boost and speed, moves the body, and last sets pitch, bank and heading on the transform.
 * Some values carry over between frames: GoUp takes effect in the next frame's move, and GotoIdleX
 * and GotoIdleZ start the levelling one frame after the input ends. DestroyShip and HurtMe are
 * registered by name in awake and act from outside this loop.
 */
#include "game/player/FlyControllerC.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/Shown.h"
#include "game/levelplay/UIManager.h"
#include "game/player/ARPGcameraC.h"
#include "game/player/FlightMath.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

void FlyControllerC::awake() {
  registerOperation("DestroyShip", [this] { DestroyShip(); });
  registerOperation("HurtMe", [this] { HurtMe(); });
  // Filled on waking rather than at the first frame: a form switch wakes a form that was never flown
  // and then hands it the previous form's stamina, which a later fill would throw away. A reserve the
  // scene gave the form is its own and stays.
  if (Stamina == 0.0f) Stamina = maxStamina;
}

// The game manager makes every switch button usable when a form comes on, whatever the flag says;
// the first measurement afterwards sets them by the ground rule even when the flag does not change.
void FlyControllerC::onEnable() { buttonsSynced_ = false; }

void FlyControllerC::start() {
  controller = object().getComponent<engine::CharacterController>();
  // Without a camera rig MyCam is not filled here, and while it is empty updateBoost returns at
  // once: no boost, drain or recovery.
  if (ARPGcameraC* cam = Cam.get()) {
    cam->TurnSpeed = TurnSpeed;
    MyCam = cam->object().getComponent<engine::Camera>();
  }
  c_Speed = normalSpeed;
  fov = kCruiseFov;
  if (UIManager* ui = UIManager::ins.get()) StaminaBar = ui->imgStaminaBar;
}

engine::Animator* FlyControllerC::creature() const { return isNotVehicle ? Anim.get() : nullptr; }

void FlyControllerC::setStamina(float value) {
  Stamina = value;
  if (engine::Image* bar = StaminaBar.get()) bar->setFillAmount(Stamina / maxStamina);
}

void FlyControllerC::showSpeedEffects(bool shown) {
  // The particles' own active state serves as the memory of what is shown, so calling this each
  // frame changes nothing until the wanted state differs.
  if (!SpeedParticles || SpeedParticles->activeSelf() == shown) return;
  SpeedParticles->setActive(shown);
  setShown(OtherSpeedEffect, shown);
}

void FlyControllerC::update() {
  if (engine::Time::timeScale() == 0.0f || Freeze) return;
  const float dt = engine::Time::deltaTime();
  CheckGroundDistance();
  // While boosting, the value is kept, since updateBoost may have raised it to 1 for the animator
  // and the move.
  if (!inBoost) verticleInput = engine::Input::getAxis("Vertical");
  updateBoost(dt);
  if (engine::Animator* anim = creature()) anim->setFloat("Vertical", verticleInput);

  engine::Transform& self = transform();
  const glm::vec3 euler = self.eulerAngles();
  // Read back from the transform, where a climb's -25 appears as 335; kClimbPitchStop is compared
  // with that form.
  xRotation = euler.x;

  const float vertical = engine::Input::getAxis("Vertical");
  const float forward = inBoost && vertical >= 0.0f ? 1.0f : verticleInput;
  directionVector = glm::vec3(0.0f, GoUp, forward);
  if (const float m = glm::length(directionVector); m > 0.0f) {
    // The length is capped at 1 and then squared, which makes small stick movements finer: 0.5
    // gives 0.25. A climb with the stick at rest has length 2 and becomes 1, so it rises at the
    // speed chosen below, not at twice that.
    const float limited = std::min(1.0f, m);
    directionVector = directionVector / m * (limited * limited);
  }
  // Pitch is left out, so tilting the nose does not bend the path; height changes through GoUp.
  moveRot = engine::Transform::fromEuler({0.0f, euler.y, euler.z});
  const float speed = vertical < 0.0f ? BackSpeed : c_Speed;
  if (engine::CharacterController* body = controller.get()) body->move(moveRot * directionVector * speed * dt);

  const bool climb = engine::Input::getKey(engine::KeyCode::U);
  const bool dive = engine::Input::getKey(engine::KeyCode::I);
  // Climb wins when both keys are held. Each limit blocks only its own direction, so a form at the
  // ceiling can still dive.
  if (climb)
    GoUp = self.position().y < UpperLimit ? kClimbRate : 0.0f;
  else if (dive)
    GoUp = groundDistance > MinGroundDistance ? -kClimbRate : 0.0f;
  else
    GoUp = 0.0f;

  updatePitch(dt, climb, dive);
  updateBank(dt);
  // Pitch and bank are the controller's own; the heading is steered through the camera.
  const float heading = Cam ? Cam->x : euler.y;
  self.setEulerAngles({xRotation, heading, Turn});
}

void FlyControllerC::updateBoost(float dt) {
  engine::Camera* camera = MyCam.get();
  if (!camera) return;
  const bool sprint = engine::Input::getButton("Sprint");
  engine::Animator* anim = creature();
  // From a full 100 the boost can spend 80 before the reserve stops it, about 16 seconds at 5 a
  // second.
  if (sprint && Stamina > kBoostReserve) {
    if (!inBoost) GlobalAudioPlayer::PlaySFXAtPosition(sounds::kBoost, transform().position(), &transform());
    inBoost = true;
    if (verticleInput <= 0.0f) verticleInput = 1.0f;
    if (anim && !anim->getBool("run")) anim->setBool("run", true);
    setStamina(Stamina - kBoostDrain * dt);
    c_Speed = BoostSpeed;
    if (camera->fieldOfView() != kBoostFov) {
      fov = flight::lerp(fov, kBoostFov, 2.0f * dt);
      camera->setFieldOfView(fov);
    }
    showSpeedEffects(true);
  } else if (sprint || verticleInput < 0.0f || (Stamina < maxStamina && fov != kCruiseFov)) {
    // Reached with Sprint held on too little stamina, when backing up, or after a boost while the
    // view is still wide and stamina is not full.
    inBoost = false;
    if (anim && anim->getBool("run")) anim->setBool("run", false);
    setStamina(Stamina + kRecoveryRate * dt);
    if (Stamina > maxStamina) Stamina = maxStamina;
    c_Speed = normalSpeed;
    if (camera->fieldOfView() != kCruiseFov) {
      fov = flight::lerp(fov, kCruiseFov, 4.0f * dt);
      camera->setFieldOfView(fov);
    }
    showSpeedEffects(false);
  }
}

void FlyControllerC::updatePitch(float dt, bool climb, bool dive) {
  if (GotoIdleX && xRotation != 0.0f) {
    // Along the shorter way 335 goes up towards 360 rather than down: at 0.02 s a frame it becomes
    // 337.
    xRotation = flight::lerpAngle(xRotation, 0.0f, 4.0f * dt);
    if (xRotation == 0.0f) GotoIdleX = false;
  }
  if (dive && xRotation != kDivePitchStop) {
    GotoIdleX = false;
    xRotation = flight::lerpAngle(xRotation, TurnAngle, 2.0f * dt);
  } else if (climb && xRotation != kClimbPitchStop) {
    GotoIdleX = false;
    xRotation = flight::lerpAngle(xRotation, -TurnAngle, 2.0f * dt);
  } else if (!climb && !dive && !GotoIdleX) {
    GotoIdleX = true;
  }
  // The climb and dive keys own the pitch; the stick tilts the nose only without them.
  if (climb || dive) return;
  const float vertical = engine::Input::getAxis("Vertical");
  const bool sprint = engine::Input::getButton("Sprint");
  if (vertical == 0.0f && !GotoIdleX) {
    GotoIdleX = true;
  } else if (vertical != 0.0f || sprint) {
    // With no key held the flag may just have been set above; clearing it here keeps the next
    // frame from levelling against the tilt.
    GotoIdleX = false;
    const float target = vertical > 0.0f || sprint ? kCruisePitch : -kCruisePitch;
    xRotation = flight::lerpAngle(xRotation, target, 2.0f * dt);
  }
}

void FlyControllerC::updateBank(float dt) {
  if (GotoIdleZ && Turn != 0.0f) {
    Turn = flight::lerpAngle(Turn, 0.0f, 4.0f * dt);
    if (Turn == 0.0f) GotoIdleZ = false;
  }
  const float h = engine::Input::getAxis("Horizontal");
  if (h == 0.0f) {
    if (!GotoIdleZ) GotoIdleZ = true;
    return;
  }
  GotoIdleZ = false;
  // Within 0.25 of rest the form levels out instead of banking.
  if (h > 0.25f)
    Turn = flight::lerpAngle(Turn, -TurnAngle, dt);
  else if (h < -0.25f)
    Turn = flight::lerpAngle(Turn, TurnAngle, dt);
  else
    GotoIdleZ = true;
}

// If the ray finds no ground, groundDistance and groundHit keep their last values.
void FlyControllerC::CheckGroundDistance() {
  engine::Object* point = GrountDetectPoint.get();
  if (!point) return;
  const glm::vec3 origin = point->transform().position();
  engine::RaycastHit hit;
  // Trigger volumes (pick-ups, scripted zones) are not ground; the ray looks through them.
  if (engine::Physics::raycast(origin, {0.0f, -1.0f, 0.0f}, hit, kGroundRayLength, groundLayer,
                               engine::QueryTriggers::Ignore) &&
      hit.collider && !hit.collider->isTrigger()) {
    groundDistance = glm::distance(origin, hit.point);
    groundHit = hit;
    groundHit.collider = nullptr;
    groundHit.rigidbody = nullptr;
  }
  const bool nearGround = groundDistance <= MaxGroundDistance;
  if (nearGround != canChange || !buttonsSynced_) {
    activeDeactiveBtns(nearGround);
    buttonsSynced_ = true;
  }
}

void FlyControllerC::activeDeactiveBtns(bool active) {
  GameManager* gm = GameManager::ins.get();
  if (!gm) return;
  for (int i = 0; i < static_cast<int>(gm->Players.size()); ++i) {
    if (i == gm->C_Player) continue;
    if (engine::Object* button = gm->Players[i].SwitchBtn.get())
      if (auto* widget = button->getComponent<engine::Button>()) widget->setInteractable(active);
  }
  canChange = active;
}

void FlyControllerC::DestroyShip() {
  setShown(BlastEffect, true);
  if (GameManager* gm = GameManager::ins.get()) {
    for (auto& form : gm->Players) {
      setShown(form.PlayerControls, false);
      if (engine::Object* extra = form.ExtraControls.get())
        if (auto* canvas = extra->getComponent<engine::Canvas>()) canvas->setEnabled(false);
      setShown(form.SwitchBtn, false);
    }
  }
  if (engine::Animator* anim = creature()) {
    anim->setTrigger("Die");
    // update returns early from here on, so the dead creature no longer moves; a vehicle does not
    // set this.
    Freeze = true;
  }
}

void FlyControllerC::HurtMe() {
  if (engine::Animator* anim = creature()) anim->setTrigger("Hit");
}

}  // namespace mechshift
