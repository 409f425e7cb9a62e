#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"

namespace engine {
class Transform;
}

namespace mechshift {

class AudioPlayer;

// Reaches the scene's sound player from anywhere: the one that woke last.
class GlobalAudioPlayer {
 public:
  static engine::Handle<AudioPlayer> audioPlayer;

  // Both do nothing for the empty name or when no sound player is alive.
  static void PlaySFX(std::string_view sfx);
  static void PlaySFXAtPosition(std::string_view sfx, glm::vec3 position, engine::Transform* parent);
};

}  // namespace mechshift
