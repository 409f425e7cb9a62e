#pragma once

namespace engine {

// Surface settings of a collider. Bullet knows a single Coulomb coefficient per contact, so a contact
// uses the mean of the two colliders' own coefficients, each of which is the mean of its static and
// dynamic friction; bounciness is averaged the same way. Setting both frictions to 0 makes a surface
// slide freely, which is what the jumping humanoid relies on.
struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;

  float friction() const { return 0.5f * (dynamicFriction + staticFriction); }
  bool operator==(const PhysicMaterial&) const = default;
};

}  // namespace engine
