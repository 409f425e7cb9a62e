#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderEntry;
struct ShapeBuild;
}  // namespace detail

// A collision shape on an object. Without a Rigidbody on the object or above it, a collider is static
// scenery (it may still be moved by code); with one, it becomes part of that body. A collider takes part
// in the world while it is enabled on an active object, and leaves it on disable or destroy. Shapes the
// physics cannot use (zero or negative sizes, non-finite numbers) are logged and kept out of the world
// until they are fixed.
class Collider : public Component {
 public:
  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);

  // Changes take effect at the next physics step. The world looks at a material again only once it has
  // been handed out for change, so take it anew for each change rather than keeping the reference.
  PhysicMaterial& material();
  const PhysicMaterial& material() const { return material_; }
  void setMaterial(const PhysicMaterial& material) { this->material() = material; }

  // World-space box around the shape as it is placed now.
  Bounds bounds() const;
  // The enabled body this collider moves with: the nearest Rigidbody on this object or its parents.
  Rigidbody* attachedRigidbody() const;
  // In the simulation now (enabled, active and not rejected).
  bool inWorld() const;
  // Unique among the colliders of this run; copies get their own.
  std::uint32_t id() const { return id_; }
  // Physics::ignoreCollision has been called for this pair.
  bool ignores(const Collider& other) const;

  void onEnable() override;
  void onDisable() override;

  // Shape description used by the world; the centre is in the object's local space.
  virtual glm::vec3 shapeCenter() const { return glm::vec3(0.0f); }
  virtual detail::ShapeBuild buildShape(glm::vec3 scale) const = 0;
  // Kind of collider for log lines ("SphereCollider").
  virtual const char* typeName() const = 0;
  // Character controllers keep their capsule upright whatever the object's rotation.
  virtual bool followsRotation() const { return true; }

 protected:
  // Subclasses call this when a size changes so the shape is rebuilt.
  void shapeChanged();
  PhysicsWorld* world() const { return world_; }

 private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  PhysicMaterial material_;
  std::uint32_t id_;
  // Colliders this one never touches (Physics::ignoreCollision), by id, sorted: asked for every pair.
  std::vector<std::uint32_t> ignored_;
  detail::ColliderEntry* entry_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  // attachedRigidbody() as of a structure epoch; copies start without it.
  mutable Rigidbody* body_ = nullptr;
  mutable std::uint64_t bodyEpoch_ = ~std::uint64_t(0);
};

}  // namespace engine
