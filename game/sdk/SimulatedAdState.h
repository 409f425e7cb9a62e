#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/sdk/SimulatedAd.h"

namespace mechshift::sdk {

// What an advert object and the simulation system share.
struct SimulatedAdState : std::enable_shared_from_this<SimulatedAdState> {
  enum class Phase { Idle, Loading, Loaded, Showing };

  std::string network;
  AdFormat format = AdFormat::Interstitial;
  AdSimulationProfile profile;
  std::string unitId;
  Phase phase = Phase::Idle;
  // Real time at which the running load answers or the advert on screen closes.
  double dueAt = 0.0;
  double fillCredit = 0.0;
  std::vector<AdListener> listeners;
  // Callbacks waiting for the next frame.
  std::deque<std::function<void(const AdListener&)>> pending;
  std::optional<BannerRect> bannerRect;
  engine::Handle<engine::Object> overlay;
  // Set when the owning advert object goes; nothing is delivered after that.
  bool detached = false;

  void tick(double now);
  void deliver();
  void finishShow(bool watchedToEnd);
  void removeOverlay();
  void post(std::function<void(const AdListener&)> call) { pending.push_back(std::move(call)); }
};

}  // namespace mechshift::sdk
