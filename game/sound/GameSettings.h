#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace mechshift {

// The game's settings asset. It lives as the root component of the stored object named "GameSettings",
// so every reader shares one copy and sees a designer's change at once.
class GameSettings : public engine::Component {
 public:
  static constexpr const char* kResourceName = "GameSettings";

  float timeScale = 1.0f;
  int framerate = 60;
  bool showFPSCounter = false;
  float MusicVolume = 0.7f;
  float SFXVolume = 0.9f;

  // The stored asset; empty when there is none or the stored object is not a settings asset.
  static engine::Handle<GameSettings> load();
};

}  // namespace mechshift
