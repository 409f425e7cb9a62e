#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace mechshift {

// Checks, once a level's content comes on, that every place its enemies start from or patrol through
// lies on the navigation mesh and can be reached over it from the level's start, and warns about each
// one that does not. The level plays on either way.
class PlacementCheck : public engine::Component {
 public:
  // How far from a place the mesh may be and still count as under it.
  static constexpr float kTolerance = 2.0f;

  struct Place {
    std::string what;
    glm::vec3 ground{0.0f};
  };
  int levelNumber = 0;
  // Where the player starts, on the ground.
  glm::vec3 startPoint{0.0f};
  std::vector<Place> places;

  void start() override;
};

}  // namespace mechshift
