#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Image.h"

namespace mechshift::app {

// Shapes of UI elements in the unit square of their rectangle ((0, 0) bottom left, (1, 1) top right),
// placed on screen through the rectangle's corners, so rotated and scaled elements come out right.
class UiGeometry {
 public:
  // Triangles (three points each) covering the visible part of an image: all of it unless it is filled,
  // else the fill amount's share from the fill method's origin (left edge, bottom edge, or clockwise
  // from the top around the centre).
  static std::vector<glm::vec2> visibleArea(bool filled, engine::FillMethod method, float fillAmount);
  // Two triangles covering [min, max] of the unit square (values outside it reach past the rectangle).
  static std::vector<glm::vec2> box(glm::vec2 min, glm::vec2 max);
  // A unit-square point on screen, given the corners bottom left, top left, top right, bottom right.
  static glm::vec2 place(const std::array<glm::vec2, 4>& corners, glm::vec2 unit);
};

}  // namespace mechshift::app
