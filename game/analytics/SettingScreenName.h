#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace mechshift {

enum class SceneType : std::int32_t { MainMenu = 0, Loading = 1, LevelSelection = 2, GamePlay = 3 };

// Placed in a scene to tell the analytics reporter which screen the player is on.
class SettingScreenName : public engine::Component {
 public:
  SceneType CurrentScene = SceneType::MainMenu;

  void start() override;
};

}  // namespace mechshift
