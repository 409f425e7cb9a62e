#include "engine/nav/SceneNavGeometry.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"

namespace engine {

NavMeshGeometry SceneNavGeometry::collect(const Scene& scene) {
  NavMeshGeometry geometry;
  for (std::size_t i = 0; i < scene.rootCount(); ++i) collectObject(scene.root(i), NavMeshGeometry::kWalkableArea, geometry);
  return geometry;
}

void SceneNavGeometry::collectObject(const Object& object, int area, NavMeshGeometry& out) {
  if (!object.activeInHierarchy()) return;
  // Agents walk on the mesh; baking them in would cut holes where they stand.
  if (object.getComponent<NavMeshAgent>()) return;
  if (const auto* modifier = object.getComponent<NavMeshModifier>(); modifier && modifier->enabled()) {
    if (modifier->ignoreFromBuild) return;
    area = modifier->area;
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) collectObject(object.child(i), area, out);
}

}  // namespace engine
