#include "engine/nav/SceneNavGeometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

bool finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Largest scale of the matrix's axes: spheres and capsule radii grow with it.
float largestScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// Adds one collider's shape; false when its numbers are unusable.
bool addCollider(const Collider& collider, const glm::mat4& toWorld, int area, NavMeshGeometry& out) {
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    if (!finite(box->center()) || !finite(box->size())) return false;
    out.addBox(toWorld, box->center(), box->size(), area);
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
    for (glm::vec3 v : mesh->vertices())
      if (!finite(v)) return false;
    out.addTriangles(toWorld, mesh->vertices(), mesh->indices(), area);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    // Round shapes only need to block: their upright bounding box does.
    const float r = sphere->radius() * largestScale(toWorld);
    const glm::vec3 c = glm::vec3(toWorld * glm::vec4(sphere->center(), 1.0f));
    if (!finite(c) || !std::isfinite(r)) return false;
    out.addBox(glm::mat4(1.0f), c, glm::vec3(2.0f * r), area);
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    if (!finite(capsule->center()) || !std::isfinite(capsule->radius()) || !std::isfinite(capsule->height()))
      return false;
    glm::vec3 size(2.0f * capsule->radius());
    size[std::clamp(capsule->direction(), 0, 2)] = std::max(capsule->height(), 2.0f * capsule->radius());
    out.addBox(toWorld, capsule->center(), size, area);
  }
  return true;
}

}  // namespace

NavMeshGeometry SceneNavGeometry::collect(const Scene& scene) {
  NavMeshGeometry geometry;
  for (std::size_t i = 0; i < scene.rootCount(); ++i)
    collectObject(scene.root(i), NavMeshGeometry::kWalkableArea, geometry);
  return geometry;
}

void SceneNavGeometry::collectObject(const Object& object, int area, NavMeshGeometry& out) {
  // Walked from the roots down, so an object reached here has active parents.
  if (!object.activeSelf()) return;
  // What moves is not ground: agents themselves (baking them in would cut holes where they stand), the
  // player's character controller, and everything under a rigid body.
  if (object.getComponent<NavMeshAgent>() || object.getComponent<CharacterController>() ||
      object.getComponent<Rigidbody>())
    return;
  if (const auto* modifier = object.getComponent<NavMeshModifier>(); modifier && modifier->enabled()) {
    if (modifier->ignoreFromBuild) return;
    area = modifier->area;
  }
  const glm::mat4 toWorld = object.transform().localToWorld();
  for (const Collider* collider : object.getComponents<Collider>()) {
    if (!collider->enabled() || collider->isTrigger()) continue;
    if (!finite(toWorld) || !addCollider(*collider, toWorld, area, out))
      Log::warning(std::string("Navigation: left out the ") + collider->typeName() + " on '" + object.name() +
                   "', its shape is not finite");
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) collectObject(object.child(i), area, out);
}

}  // namespace engine
