#pragma once

#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Object;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// Queries and settings of the running engine's physics world. Queries see every collider as placed by
// the transforms at the first query of the frame (or the last physics step); call syncTransforms() to
// make them see moves made since. Layer masks have one bit per object layer (0..31).
class Physics {
 public:
  static constexpr int kAllLayers = -1;
  // Objects on this layer are skipped by queries with the default mask.
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // First hit along the ray; false when nothing is hit, the direction is zero or an input is not finite.
  static bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
  static bool raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                            int layerMask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide);
  // The same into a list the caller keeps, so that a ray cast every frame takes nothing from the heap.
  static void raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                         QueryTriggers triggers, std::vector<RaycastHit>& hits);
  // First hit on the segment from start to end.
  static bool linecast(glm::vec3 start, glm::vec3 end, int layerMask = kDefaultRaycastLayers,
                       QueryTriggers triggers = QueryTriggers::Collide);
  static bool linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit, int layerMask = kDefaultRaycastLayers,
                       QueryTriggers triggers = QueryTriggers::Collide);
  // First collider a sphere of `radius` meets when swept along the ray; colliders the sphere already
  // overlaps at the origin are not reported. A `caster` and everything below it are left out before any
  // exact test: a cast that starts inside its own caster need not find that out the expensive way.
  static bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Collide, const Object* caster = nullptr);
  // Colliders touching or inside the sphere, each once.
  static std::vector<Collider*> overlapSphere(glm::vec3 center, float radius, int layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);

  // From now on the two colliders pass through each other and raise no callbacks for each other.
  static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  // Layer collision matrix: objects on layers a and b stop (or start again) touching each other.
  static void ignoreLayerCollision(int a, int b, bool ignore = true);
  static bool getIgnoreLayerCollision(int a, int b);

  static glm::vec3 gravity();
  static void setGravity(glm::vec3 gravity);
  static void syncTransforms();
};

}  // namespace engine
