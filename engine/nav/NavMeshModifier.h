#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

// Changes how the colliders of its object and the objects below it go into the navigation mesh: left
// out altogether, or put in as another area (area 1 makes their surface unwalkable). The nearest
// modifier above a collider decides.
class NavMeshModifier : public Component {
 public:
  bool ignoreFromBuild = false;
  int area = NavMeshGeometry::kWalkableArea;
};

}  // namespace engine
