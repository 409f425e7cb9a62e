#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Moves a projectile along its forward axis at a constant speed and ends it at the first thing it
// touches that is not another bullet: the hit effect (which carries its own sound) is left at the
// contact, the damage volume on the projectile, if any, is handed the object hit, and the projectile is
// removed. The path of each frame is swept, so a fast shot cannot pass through a thin target.
class ProjectileMover : public engine::Component {
 public:
  static constexpr const char* kBulletTag = "Bullet";

  float speed = 15.0f;
  // Largest random deviation from the aimed direction, in degrees, drawn once when the shot starts.
  float accuracyOffset = 0.0f;
  engine::Handle<engine::Object> hitPrefab;
  // Seconds the hit effect stays before it is removed.
  float hitLifetime = 2.0f;

  void start() override;
  void update() override;
  void onCollisionEnter(const engine::Collision& collision) override;

 private:
  bool isOwnPart(const engine::Object& other) const;
  void hit(engine::Transform& other, glm::vec3 point, glm::vec3 normal);

  bool hasHit_ = false;
};

}  // namespace mechshift
