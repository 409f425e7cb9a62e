#pragma once

#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace mechshift {

// Lays the level buttons out in rows under its object, in the order they were made, and again whenever
// buttons are added or removed. With a zigzag offset every other column sits lower, for the zigzag look.
class LevelButtonGrid : public engine::Component {
 public:
  int columns = 5;
  glm::vec2 cellSize{150.0f, 150.0f};
  glm::vec2 spacing{40.0f, 40.0f};
  float zigzagOffset = 0.0f;

  void start() override { arrange(); }
  void lateUpdate() override;

  void arrange();

 private:
  std::size_t arranged_ = 0;
};

}  // namespace mechshift
