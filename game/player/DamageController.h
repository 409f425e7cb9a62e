#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace mechshift {

// Damage volume carried by a projectile: hurts one object of the opponent tag for a random amount and
// then removes its object; an object that hits nothing removes itself after AutoDestructTime seconds.
class DamageController : public engine::Component {
 public:
  std::string OpponentTag = "Enemy";
  int MinDamage = 10;
  // Excluded from the draw.
  int MaxDamage = 50;
  float AutoDestructTime = 10.0f;
  bool AutoDestruct = false;

  // Called by the carrier when it first touches something; the health may sit on a parent of the part hit.
  void ApplyDamage(engine::Transform& Opponent);

  void update() override;

 private:
  void removeSelf();
};

}  // namespace mechshift
