/*
 * Snaps the start point and then each place to the mesh, asks for a path between the two snapped
 * points, and logs what fails.
 */
#include "game/enemies/PlacementCheck.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace mechshift {

void PlacementCheck::start() {
  const auto origin = engine::NavMesh::samplePosition(startPoint, kTolerance, engine::NavMesh::kAllAreas);
  for (const Place& place : places) {
    const auto found = engine::NavMesh::samplePosition(place.ground, kTolerance, engine::NavMesh::kAllAreas);
    const char* problem = nullptr;
    // Without a snapped point there is nothing to find a path to, so this case comes first. If the
    // start has no mesh nearby, reachability is not tested.
    if (!found)
      problem = "is off the navigation mesh";
    else if (origin &&
             engine::NavMesh::calculatePath(origin->position, found->position, engine::NavMesh::kAllAreas).status !=
                 engine::NavMeshPathStatus::Complete)
      problem = "cannot be reached from the start";
    if (!problem) continue;
    char where[64];
    std::snprintf(where, sizeof where, "(%.1f, %.1f)", place.ground.x, place.ground.z);
    engine::Log::warning("Level " + std::to_string(levelNumber) + ": " + place.what + " at " + where + " " + problem);
  }
}

}  // namespace mechshift
