#pragma once

#include <string>

#include "engine/core/Component.h"

namespace mechshift {

// A menu button's way to a scene that no game component opens (the store from the main menu): it
// registers "Load", which loads `sceneName`.
class SceneLink : public engine::Component {
 public:
  std::string sceneName;

  void awake() override;
};

}  // namespace mechshift
