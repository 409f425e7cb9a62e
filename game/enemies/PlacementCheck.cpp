#include "game/enemies/PlacementCheck.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace mechshift {

void PlacementCheck::start() {
  for (const Place& place : places) {
    if (engine::NavMesh::samplePosition(place.ground, kTolerance, engine::NavMesh::kAllAreas)) continue;
    char where[64];
    std::snprintf(where, sizeof where, "(%.1f, %.1f)", place.ground.x, place.ground.z);
    engine::Log::warning("Level " + std::to_string(levelNumber) + ": " + place.what + " at " + where +
                         " is off the navigation mesh");
  }
}

}  // namespace mechshift
