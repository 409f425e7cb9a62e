#include "engine/nav/SceneNavGeometry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ComponentTypes.h"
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

// What a component is to the walk.
enum class Role : std::uint8_t { Other, Moves, Modifier, Box, Mesh, Sphere, Capsule, OtherCollider };

Role roleOf(const Component& c) {
  // What moves is not ground: agents themselves (baking them in would cut holes where they stand), the
  // player's character controller, and everything under a rigid body.
  if (ComponentTypes::is<NavMeshAgent>(c) || ComponentTypes::is<CharacterController>(c) ||
      ComponentTypes::is<Rigidbody>(c))
    return Role::Moves;
  if (ComponentTypes::is<NavMeshModifier>(c)) return Role::Modifier;
  if (ComponentTypes::is<BoxCollider>(c)) return Role::Box;
  if (ComponentTypes::is<MeshCollider>(c)) return Role::Mesh;
  if (ComponentTypes::is<SphereCollider>(c)) return Role::Sphere;
  if (ComponentTypes::is<CapsuleCollider>(c)) return Role::Capsule;
  if (ComponentTypes::is<Collider>(c)) return Role::OtherCollider;
  return Role::Other;
}

// Adds one collider's shape; false when its numbers are unusable.
bool addCollider(const Collider& collider, Role role, const glm::mat4& toWorld, int area, NavMeshGeometry& out) {
  switch (role) {
    case Role::Box: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      if (!finite(box.center()) || !finite(box.size())) return false;
      out.addBox(toWorld, box.center(), box.size(), area);
      break;
    }
    case Role::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(collider);
      for (glm::vec3 v : mesh.vertices())
        if (!finite(v)) return false;
      out.addTriangles(toWorld, mesh.vertices(), mesh.indices(), area);
      break;
    }
    case Role::Sphere: {
      // Round shapes only need to block: their upright bounding box does.
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      const float r = sphere.radius() * largestScale(toWorld);
      const glm::vec3 c = glm::vec3(toWorld * glm::vec4(sphere.center(), 1.0f));
      if (!finite(c) || !std::isfinite(r)) return false;
      out.addBox(glm::mat4(1.0f), c, glm::vec3(2.0f * r), area);
      break;
    }
    case Role::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      if (!finite(capsule.center()) || !std::isfinite(capsule.radius()) || !std::isfinite(capsule.height()))
        return false;
      glm::vec3 size(2.0f * capsule.radius());
      size[std::clamp(capsule.direction(), 0, 2)] = std::max(capsule.height(), 2.0f * capsule.radius());
      out.addBox(toWorld, capsule.center(), size, area);
      break;
    }
    default:
      break;
  }
  return true;
}

class Walk {
 public:
  explicit Walk(NavMeshGeometry& out) : out_(out) {}

  // `parentToWorld` is null for a root. Passing it down gives each object the matrix
  // Transform::localToWorld() would, without going back up to the root for every one.
  void visit(const Object& object, const glm::mat4* parentToWorld, int area) {
    // Walked from the roots down, so an object reached here has active parents.
    if (!object.activeSelf()) return;
    const std::size_t firstCollider = colliders_.size();
    bool moves = false;
    const NavMeshModifier* modifier = nullptr;
    object.forEachComponent([&](const Component& c) {
      const Role role = roleOf(c);
      if (role == Role::Moves)
        moves = true;
      else if (role == Role::Modifier && !modifier)
        modifier = static_cast<const NavMeshModifier*>(&c);
      else if (role >= Role::Box)
        colliders_.emplace_back(static_cast<const Collider*>(&c), role);
    });
    if (!moves) place(object, parentToWorld, modifier, area, firstCollider);
    colliders_.resize(firstCollider);
  }

 private:
  void place(const Object& object, const glm::mat4* parentToWorld, const NavMeshModifier* modifier, int area,
             std::size_t firstCollider) {
    if (modifier && modifier->enabled()) {
      if (modifier->ignoreFromBuild) return;
      area = modifier->area;
    }
    if (colliders_.size() == firstCollider && object.childCount() == 0) return;
    const glm::mat4 local = object.transform().localMatrix();
    const glm::mat4 toWorld = parentToWorld ? *parentToWorld * local : local;
    for (std::size_t i = firstCollider; i < colliders_.size(); ++i) {
      const auto [collider, role] = colliders_[i];
      if (!collider->enabled() || collider->isTrigger()) continue;
      if (!finite(toWorld) || !addCollider(*collider, role, toWorld, area, out_))
        Log::warning(std::string("Navigation: left out the ") + collider->typeName() + " on '" + object.name() +
                     "', its shape is not finite");
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) visit(object.child(i), &toWorld, area);
  }

  NavMeshGeometry& out_;
  std::vector<std::pair<const Collider*, Role>> colliders_;  // of the objects on the way down
};

}  // namespace

NavMeshGeometry SceneNavGeometry::collect(const Scene& scene) {
  NavMeshGeometry geometry;
  Walk walk(geometry);
  for (std::size_t i = 0; i < scene.rootCount(); ++i)
    walk.visit(scene.root(i), nullptr, NavMeshGeometry::kWalkableArea);
  return geometry;
}

}  // namespace engine
