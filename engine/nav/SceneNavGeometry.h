#pragma once

#include "engine/nav/NavMeshGeometry.h"

namespace engine {

class Scene;

// Gathers the static geometry of a scene: the colliders of its active objects, except triggers and
// colliders that move (under a rigid body, a character controller or a navigation agent) or that a
// modifier leaves out.
class SceneNavGeometry {
 public:
  static NavMeshGeometry collect(const Scene& scene);
};

}  // namespace engine
