#pragma once

#include <string>

#include "engine/core/Component.h"

namespace mechshift {

// Plays a positional sound where and when its object first appears.
class PlaySFXOnStart : public engine::Component {
 public:
  std::string sfx;

  void start() override;
};

}  // namespace mechshift
