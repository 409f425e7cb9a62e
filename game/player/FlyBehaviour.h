#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/player/GenericBehaviour.h"

namespace engine {
class CapsuleCollider;
}

namespace mechshift {

class HealthController;

// Hover flight of the humanoid: the fly button takes off (gravity off, a push along the camera's view,
// a bank into turns, the flight particles on and the ground-only controls off) and lands again; the
// form's death lands it at once.
class FlyBehaviour : public GenericBehaviour {
 public:
  // Capsule axes: standing along the form's up axis, lying along the flight.
  static constexpr int kStanding = 1;
  static constexpr int kLying = 2;

  std::string flyButton = "Fly";
  float flySpeed = 4.0f;
  float TurnAngle = 5.0f;
  float sprintFactor = 2.0f;
  float flyMaxVerticalAngle = 60.0f;
  // Drag of the body while airborne, which bounds the flight speed; the ground drag is restored on landing.
  float flyDrag = 40.0f;
  int flyBool = 0;
  bool fly = false;
  bool GotoIdleZ = false;
  engine::Handle<engine::CapsuleCollider> col;
  float Turn = 0.0f;
  std::vector<engine::Handle<engine::Object>> FlyParticles;
  std::vector<engine::Handle<engine::Object>> Btns;
  engine::Handle<HealthController> HC;

  void start() override;
  void update() override;
  void LocalFixedUpdate() override;
  void OnOverride() override;

 private:
  void toggle();
  void bank(float dt);
  glm::vec3 Rotating(float horizontal, float vertical);
  void setCapsuleAxis(int axis);

  float groundDrag_ = 0.0f;
};

}  // namespace mechshift
