#include "engine/nav/NavMeshBuildSettings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/nav/Fnv1a.h"

namespace engine {

bool NavMeshBuildSettings::valid() const {
  auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  return positive(agentRadius) && positive(agentHeight) && std::isfinite(maxSlope) && maxSlope >= 0.0f &&
         maxSlope < 90.0f && std::isfinite(stepHeight) && stepHeight >= 0.0f && std::isfinite(cellSize) &&
         cellSize >= 0.0f && positive(cellHeight) && tileSize >= 16 && tileSize <= 1024 &&
         std::isfinite(minRegionArea) && minRegionArea >= 0.0f;
}

float NavMeshBuildSettings::effectiveCellSize() const {
  if (cellSize > 0.0f) return cellSize;
  // Voxels tell a slope from a ledge by the height step between neighbours, which must stay within the
  // climb: cells of climb / (2 tan slope) keep the slope limit meaningful; half the radius keeps the
  // agent's clearance from walls accurate; a sixth of it keeps the grid from growing without bound.
  float forSlope = stepHeight / (2.0f * std::tan(maxSlope * 3.14159265f / 180.0f));
  return std::max(std::min(agentRadius * 0.5f, forSlope), agentRadius / 6.0f);
}

std::uint64_t NavMeshBuildSettings::hash() const {
  Fnv1a h;
  for (float f : {agentRadius, agentHeight, maxSlope, stepHeight, effectiveCellSize(), cellHeight, minRegionArea})
    h.addFloat(f);
  h.addInt(tileSize);
  return h.value();
}

}  // namespace engine
