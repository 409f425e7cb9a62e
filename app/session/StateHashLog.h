#pragma once

#include "engine/core/EngineSystem.h"

namespace mechshift::app {

// Writes "stateHash frame N HASH" into the log at the end of every Nth frame (--hash-every), so two runs
// that drift apart show the first frame where they differ.
class StateHashLog : public engine::EngineSystem {
 public:
  // After the game's systems, so the frame's state is complete.
  static constexpr int kFrameOrder = engine::FrameOrder::kGame + 60;

  void setInterval(long frames) { interval_ = frames; }
  void endFrame() override;

 private:
  long interval_ = 0;
};

}  // namespace mechshift::app
