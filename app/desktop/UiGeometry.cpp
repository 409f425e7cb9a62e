/*
 * Describes what to draw as triangles in the unit square, which a caller then carries to the
 * screen point by point with place. visibleArea uses box for every rectangular result and builds a
 * fan only for a partial radial fill.
 */
#include "app/desktop/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace mechshift::app {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr glm::vec2 kCentre{0.5f, 0.5f};

// Where the ray from the centre at `angle` (clockwise from straight up) leaves the unit square.
glm::vec2 edgePoint(float angle) {
  glm::vec2 d(std::sin(angle), std::cos(angle));
  // Dividing by the larger component stretches the direction until it touches a side: at 45
  // degrees both are 0.707, the factor is 0.707 and the result is the corner (1, 1).
  return kCentre + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

}  // namespace

std::vector<glm::vec2> UiGeometry::box(glm::vec2 min, glm::vec2 max) {
  return {min, {min.x, max.y}, max, min, max, {max.x, min.y}};
}

std::vector<glm::vec2> UiGeometry::visibleArea(bool filled, engine::FillMethod method, float fillAmount) {
  float amount = filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
  if (amount <= 0.0f) return {};
  if (amount >= 1.0f) return box({0.0f, 0.0f}, {1.0f, 1.0f});
  switch (method) {
    case engine::FillMethod::Horizontal:
      return box({0.0f, 0.0f}, {amount, 1.0f});
    case engine::FillMethod::Vertical:
      return box({0.0f, 0.0f}, {1.0f, amount});
    case engine::FillMethod::Radial360:
      break;
  }
  // A fan around the centre through the square's corners that the sweep passes.
  const float end = amount * 2.0f * kPi;
  // An amount of 0.5 ends at 180 degrees, giving angles 0, 45, 135 and 180 and so three triangles.
  std::vector<float> angles{0.0f};
  for (float corner = kPi / 4.0f; corner < end; corner += kPi / 2.0f) angles.push_back(corner);
  angles.push_back(end);
  std::vector<glm::vec2> triangles;
  for (std::size_t i = 1; i < angles.size(); ++i) {
    triangles.push_back(kCentre);
    triangles.push_back(edgePoint(angles[i - 1]));
    triangles.push_back(edgePoint(angles[i]));
  }
  return triangles;
}

// Corner 2 is not read, as the rectangle is taken to be a parallelogram.
glm::vec2 UiGeometry::place(const std::array<glm::vec2, 4>& corners, glm::vec2 unit) {
  return corners[0] + (corners[3] - corners[0]) * unit.x + (corners[1] - corners[0]) * unit.y;
}

}  // namespace mechshift::app
