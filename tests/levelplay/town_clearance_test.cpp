#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/scenes/Town.h"

namespace {

using mechshift::town::Clearance;

float distanceToBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half) {
  return glm::length(glm::max(glm::abs(p - centre) - half, glm::vec2(0.0f)));
}

// How close a footprint comes to a leg, measured finely.
float distanceToLeg(glm::vec2 a, glm::vec2 b, glm::vec2 centre, glm::vec2 half) {
  float best = INFINITY;
  for (int i = 0; i <= 2000; ++i) best = std::min(best, distanceToBox(glm::mix(a, b, i / 2000.0f), centre, half));
  return best;
}

// Footprints all around a diagonal route and a short straight walk: those clearly within the margin of a
// leg are blocked, those clearly beyond it are free, wherever they stand along the leg and whatever their
// size, also where they overlap a leg's bounds without coming near the leg itself.
TEST(TownClearance, FootprintsNearARouteAreBlockedAndOnlyThose) {
  Clearance clearance;
  const glm::vec2 route[] = {{0, 0}, {30, 20}, {30, -10}};
  clearance.addPath({route[0], route[1], route[2]}, true);
  clearance.addPath({{-20, 5}, {-20, 5.5f}}, false);
  const std::pair<glm::vec2, glm::vec2> legs[] = {
      {route[0], route[1]}, {route[1], route[2]}, {route[2], route[0]}, {{-20, 5}, {-20, 5.5f}}};
  const float margin = 6.0f;
  int blocked = 0, free = 0;
  for (glm::vec2 half : {glm::vec2(1.0f), glm::vec2(4.0f, 9.0f)})
    for (float x = -34.0f; x <= 44.0f; x += 1.7f)
      for (float z = -24.0f; z <= 34.0f; z += 1.3f) {
        float nearest = INFINITY;
        for (const auto& [a, b] : legs) nearest = std::min(nearest, distanceToLeg(a, b, {x, z}, half));
        if (std::abs(nearest - margin) < 0.6f) continue;  // the route is checked at points a unit apart
        const bool expected = nearest < margin;
        EXPECT_EQ(clearance.blocks({x, z}, half, margin), expected) << x << ", " << z << " at " << nearest;
        ++(expected ? blocked : free);
      }
  EXPECT_GT(blocked, 100);
  EXPECT_GT(free, 100);
}

// Open discs of every size, also ones far off the town and ones without radius, block exactly the
// footprints that come within the margin of them, wherever they and the footprint stand: on either side
// of a grid line of the ground, across several, or off the grid altogether.
TEST(TownClearance, DiscsBlockFootprintsWithinTheirRadiusAndMargin) {
  const std::pair<glm::vec2, float> discs[] = {{{0.0f, 0.0f}, 24.0f},
                                               {{19.9f, -20.1f}, 0.0f},
                                               {{-180.0f, 60.0f}, 3.5f},
                                               {{260.0f, -300.0f}, 10.0f},
                                               {{40.0f, 40.0f}, -1.0f}};
  Clearance clearance;
  for (const auto& [centre, radius] : discs) clearance.addDisc(centre, radius);
  const float margin = 2.0f;
  int blocked = 0, free = 0;
  for (glm::vec2 half : {glm::vec2(0.3f), glm::vec2(7.0f, 2.5f)})
    for (float x = -320.0f; x <= 320.0f; x += 2.3f)
      for (float z = -320.0f; z <= 320.0f; z += 2.9f) {
        float slack = INFINITY;
        for (const auto& [centre, radius] : discs)
          slack = std::min(slack, distanceToBox(centre, {x, z}, half) - (radius + margin));
        if (std::abs(slack) < 1e-3f) continue;
        const bool expected = slack < 0.0f;
        EXPECT_EQ(clearance.blocks({x, z}, half, margin), expected) << x << ", " << z;
        ++(expected ? blocked : free);
      }
  EXPECT_GT(blocked, 100);
  EXPECT_GT(free, 100);
}

}  // namespace
