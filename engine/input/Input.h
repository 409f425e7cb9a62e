#pragma once

#include <string_view>

#include "engine/input/KeyCode.h"

namespace engine {

// What game code reads: the current engine's InputSystem, for this frame.
class Input {
 public:
  // Smoothed toward the raw value (see InputSystem); 0 for an axis never fed.
  static float getAxis(std::string_view name);
  static float getAxisRaw(std::string_view name);
  static bool getButton(std::string_view name);
  static bool getButtonDown(std::string_view name);
  static bool getButtonUp(std::string_view name);
  static bool getKey(KeyCode code);
  static bool getKeyDown(KeyCode code);
  static bool getKeyUp(KeyCode code);
};

}  // namespace engine
