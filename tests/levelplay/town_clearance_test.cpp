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

// A leg is checked at points a unit apart; a footprint is blocked exactly when one of those points comes
// within the margin, also when it stands right at the margin, beyond an end of the leg, or along a leg
// that runs straight along an axis or has almost no length.
TEST(TownClearance, ALegBlocksExactlyWhereOneOfItsCheckedPointsComesWithinTheMargin) {
  const std::pair<glm::vec2, glm::vec2> legs[] = {{{-150.3f, 12.7f}, {140.9f, -33.1f}},
                                                  {{5, -80}, {5, 95.5f}},
                                                  {{-60, 40}, {70, 40}},
                                                  {{12, 12}, {12.004f, 12}},
                                                  {{30, -7}, {-41.5f, 66.25f}}};
  const float margin = 6.0f;
  const glm::vec2 half(3.5f, 1.25f);
  int blocked = 0, checked = 0;
  for (const auto& [a, b] : legs) {
    Clearance clearance;
    clearance.addSegment(a, b);
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a))));
    auto nearest = [&](glm::vec2 centre) {
      float best = INFINITY;
      for (int i = 0; i <= steps; ++i)
        best = std::min(best,
                        distanceToBox(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps)), centre, half));
      return best;
    };
    // Footprints on a line across the leg's middle and around its ends, pushed to just inside and just
    // outside the margin.
    for (float along : {-0.1f, 0.0f, 0.37f, 0.5f, 0.93f, 1.0f, 1.08f})
      for (float side : {-1.0f, 1.0f}) {
        const glm::vec2 dir = glm::length(b - a) > 0.0f ? glm::normalize(b - a) : glm::vec2(1, 0);
        const glm::vec2 across(-dir.y, dir.x);
        for (float out = 0.0f; out < 14.0f; out += 0.05f) {
          const glm::vec2 centre = glm::mix(a, b, along) + side * out * across;
          const bool expected = nearest(centre) < margin;
          EXPECT_EQ(clearance.blocks(centre, half, margin), expected) << centre.x << ", " << centre.y;
          blocked += expected;
          ++checked;
        }
      }
  }
  EXPECT_GT(blocked, 500);
  EXPECT_GT(checked - blocked, 500);
}

}  // namespace
