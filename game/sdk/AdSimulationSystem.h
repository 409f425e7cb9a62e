#pragma once

#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace mechshift::sdk {

struct SimulatedAdState;

// Advances every simulated advert once a frame, after the sequences, on unscaled time: a paused game
// still sees its adverts load and close, as it would on a phone.
class AdSimulationSystem : public engine::EngineSystem {
 public:
  static constexpr int kFrameOrder = engine::FrameOrder::kGame + 1;
  void track(const std::shared_ptr<SimulatedAdState>& state);
  void afterUpdate() override;

 private:
  std::vector<std::weak_ptr<SimulatedAdState>> adverts_;
};

}  // namespace mechshift::sdk
