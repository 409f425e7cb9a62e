#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Collider;
class SphereCollider;
class Transform;
}  // namespace engine

namespace mechshift {

class AIController;
class EnemyShipAttack;

// The detection sphere of an enemy: tells its walker and its vehicle when the player comes in and goes
// out. Anything else that touches the sphere is ignored from then on, so the physics stops reporting it.
class EnemyDetector : public engine::Component {
 public:
  engine::Handle<AIController> AI;
  engine::Handle<EnemyShipAttack> ESA;
  engine::Handle<engine::SphereCollider> myCollider;

  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  // The player's transform behind a contact: its hierarchy's root if that is the player, else the part
  // itself if it is; none for anything else.
  engine::Transform* playerBehind(engine::Collider& other) const;
};

}  // namespace mechshift
