#pragma once

#include <string>

#include "engine/core/Component.h"

namespace mechshift {

// Melee hit sounds. The operations have no code caller: the character's animation events or wired
// events call them by name.
class HitSounds : public engine::Component {
 public:
  std::string rightPunch = "RightPunch";
  std::string leftPunch = "LeftPunch";
  std::string kick = "Kick";

  void awake() override;
  void RightPunch();
  void LeftPunch();
  void Kick();

 private:
  static void play(const std::string& name);
};

}  // namespace mechshift
