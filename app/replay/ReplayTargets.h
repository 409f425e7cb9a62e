#pragma once

#include <ostream>
#include <set>
#include <string>

#include "engine/core/EngineSystem.h"

namespace engine {
class Object;
}

namespace mechshift::app {

// Prints the buttons a replay can click, as they become clickable: one line per object path, in the
// replay's own step syntax ("1.55 click UIManager/MainMenu/btnPlay"), the time being the first frame
// at which a replay step finds it. A path is printed once per run.
class ReplayTargets : public engine::EngineSystem {
 public:
  // Lists after the game's own systems, once the frame's buttons are all built.
  static constexpr int kFrameOrder = engine::FrameOrder::kGame + 50;
  // Where the lines go; stdout unless a test says otherwise.
  static void setOutput(std::ostream& out);

  void endFrame() override;

  static std::string pathOf(const engine::Object& object);

 private:
  std::set<std::string> listed_;
};

}  // namespace mechshift::app
