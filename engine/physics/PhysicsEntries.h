#pragma once

// Bullet-side records of the physics world. Only the physics sources include this; game code never sees
// Bullet types.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicMaterial.h"

namespace engine {

class Collider;
class Object;
class PhysicsWorld;
class Rigidbody;
class Transform;

namespace detail {

// A collision shape built from a collider's settings, or the reason it could not be built.
struct ShapeBuild {
  // Data the shape reads but does not own (triangle meshes); declared first so it outlives the shape.
  std::shared_ptr<void> keepAlive;
  std::unique_ptr<btCollisionShape> shape;
  std::string problem;

  static ShapeBuild refuse(std::string why) {
    ShapeBuild build;
    build.problem = std::move(why);
    return build;
  }
};

// Tags in btCollisionObject::getUserIndex telling what getUserPointer points at.
enum EntryTag : int { kColliderTag = 1, kBodyTag = 2 };

struct BodyEntry;

// One registered collider. It either owns a collision object (static scenery, triggers, character
// controllers) or is a solid part of a body's shape. What every sync reads for every collider comes first,
// in its first 64 bytes: with thousands of colliders those reads run at memory speed. (Aligning entries to
// cache lines was tried: it scatters them away from their colliders on the heap and costs more.)
struct ColliderEntry {
  Collider* collider = nullptr;
  Object* owner = nullptr;  // the collider's object
  std::uint64_t seen = 0;   // transform stamp at which pose and scale were last looked at
  std::unique_ptr<btCollisionObject> object;
  BodyEntry* body = nullptr;  // the body it is part of (solid) or follows (trigger)
  int layer = 0;
  // The collider's shape centre and whether the shape turns with the object, as of its placement (a new
  // centre places the collider again): a sync works out the pose of its collision object from them.
  glm::vec3 center{0.0f};
  bool followsRotation = true;
  bool shapeDirty = true;
  bool placementDirty = true;
  // Kept out of the world: a bad pose waits for a finite one (and a bad shape, below, for new settings).
  bool poseRejected = false;
  bool poseWarned = false;
  bool moving = false;  // static scenery that code has moved: treated as kinematic from then on
  bool character = false;
  bool materialTouched = false;  // the collider's material was handed out for change since the last sync
  // Then the pose of its own collision object, which every sync of a moving one compares.
  btTransform pose = btTransform::getIdentity();

  std::uint32_t id = 0;            // the collider's
  bool shapeRejected = false;
  const Object* parent = nullptr;  // when placed; moving under another parent may change its body

  // And what every contact of a step reads besides the collider, body, layer, character and id above, so
  // that neither the collider nor the rest of this entry is looked at for a contact nobody listens to.
  bool ignoring = false;       // it ignores some other colliders
  std::uint8_t receivers = 0;  // physics callbacks the components hearing its contacts have, as of:
  std::uint64_t receiversEpoch = ~std::uint64_t(0);
  PhysicMaterial material;  // as last seen, so a change reaches contacts that already exist

  PhysicsWorld* world = nullptr;
  std::size_t index = 0;  // in the world's list
  ShapeBuild shape;
  glm::vec3 builtScale{0.0f};
  int childIndex = -1;  // in the body's compound
};

// One registered Rigidbody and the Bullet body built from its colliders. As with colliders, what every
// sync reads comes first.
struct BodyEntry {
  // Bullet's objects go before everything that can be destroyed and points at them.
  ~BodyEntry() { body.reset(); }

  Transform* transform = nullptr;  // the body's object's
  std::uint64_t seen = 0;          // transform stamp at which `written` was taken
  std::unique_ptr<btRigidBody> body;
  std::optional<glm::vec3> targetPosition;
  std::optional<glm::quat> targetRotation;
  bool dirty = true;
  bool inWorld = false;
  bool poseRejected = false;
  bool poseWarned = false;
  // As of the last rebuild: the Rigidbody's setting, and whether some solid hangs from another object than
  // the body's own (only those can move in the body's shape). Bodies are rebuilt before they are synced.
  bool kinematic = false;
  bool solidsElsewhere = false;

  // Then what every contact of a step reads (the velocity is also written by every sync for a step).
  glm::vec3 preStepVelocity{0.0f};
  Rigidbody* rigidbody = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  ColliderEntry* sole = nullptr;  // while in the world without a compound: its only solid, if any

  // Then the pose every sync of a moving body compares.
  btTransform written = btTransform::getIdentity();  // pose last exchanged with the transform

  PhysicsWorld* world = nullptr;
  std::size_t index = 0;
  btEmptyShape empty;  // the shape of a body without colliders
  std::vector<ColliderEntry*> solids;
  std::vector<ColliderEntry*> triggers;
};

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(glm::quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// The collider a Bullet object (and, for compound bodies, a child index) stands for.
ColliderEntry* entryOf(const btCollisionObject* object, int childIndex);
// The collider behind a shape seen by a Bullet callback; compound children and mesh triangles lead back
// to their collider through their parents.
ColliderEntry* entryOf(const btCollisionObjectWrapper* wrapper, int childIndex);
// Where a collider's shape sits in the world: the object's pose moved by the collider's centre; false
// when the transform holds numbers that are not finite.
bool shapePoseOf(const Collider& collider, btTransform& pose);
// The same for a shape centred at `center` on `transform`'s object.
bool shapePoseOf(const Transform& transform, glm::vec3 center, bool followsRotation, btTransform& pose);
bool poseOf(const Transform& transform, btTransform& pose);

inline ColliderEntry* entryOfShape(const btCollisionShape* shape) {
  return shape ? static_cast<ColliderEntry*>(shape->getUserPointer()) : nullptr;
}

}  // namespace detail
}  // namespace engine
