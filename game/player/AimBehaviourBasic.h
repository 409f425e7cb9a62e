#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"
#include "game/player/GenericBehaviour.h"

namespace engine {
class Image;
}

namespace mechshift {

// Over-the-shoulder aiming of the humanoid: while the aim input is held the camera moves to the aim
// offsets, the form turns with the camera and a crosshair sits at the screen centre; the shoulder
// button swaps sides.
class AimBehaviourBasic : public GenericBehaviour {
 public:
  // Pivot distance below which the camera counts as arrived at the aim pivot.
  static constexpr float kCrosshairPivotDistance = 0.05f;

  std::string aimButton = "Aim";
  std::string shoulderButton = "Aim Shoulder";
  // A HUD image at the screen centre, shown while the camera sits at the aim pivot.
  engine::Handle<engine::Image> crosshair;
  float aimTurnSmoothing = 0.15f;
  glm::vec3 aimPivotOffset{0.5f, 1.2f, 0.0f};
  glm::vec3 aimCamOffset{0.0f, 0.4f, -0.7f};
  int aimBool = 0;
  bool aim = false;

  void start() override;
  void update() override;
  void lateUpdate() override;
  void LocalFixedUpdate() override;
  void LocalLateUpdate() override;

 private:
  engine::Sequence ToggleAimOn();
  engine::Sequence ToggleAimOff();
};

}  // namespace mechshift
