#pragma once

#include "engine/core/EngineSystem.h"

namespace engine {

// Saves the preferences changed during a frame at its very end, in one transaction, so a value set in a
// frame survives a crash of the process once that frame is over. Prefs creates it in the running engine
// on the first change.
class PreferenceSystem : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kPreferences;
  ~PreferenceSystem() override;
  void endFrame() override;
};

}  // namespace engine
