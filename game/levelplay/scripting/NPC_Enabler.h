#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/SphereCollider.h"

namespace mechshift {

// A sphere trigger around a non-player character: the character thinks and draws only while the player
// is inside it, and the physics stops reporting everything else that touches the sphere.
class NPC_Enabler : public engine::Component {
 public:
  // The character's ground-enemy controller (any component: it is only switched on and off).
  engine::Handle<engine::Component> AI;
  std::string DetectTag = "Player";
  engine::Handle<engine::SphereCollider> myCollider;
  float HideRadius = 75.0f;

  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  // True for the player; anything else is told to stop touching the sphere.
  bool isDetected(engine::Collider& other);
  void setCharacterOn(bool on);
};

}  // namespace mechshift
