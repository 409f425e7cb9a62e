/*
 * Runs a simulated advert as a small state machine: a load request goes from Idle to Loading, a
 * tick settles it as Loaded or back to Idle, and showing lasts until a timeout or a close returns
 * it to Idle. Events are queued when they happen and reach the listeners at the end of a tick.
 */
#include "game/sdk/SimulatedAd.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/sdk/AdSimulationSystem.h"
#include "game/sdk/SimulatedAdState.h"
#include "game/sdk/TestAdvertOverlay.h"

namespace mechshift::sdk {
namespace {

// Spreads fills evenly: with a rate of 0.5 every second load fills, with 0 none, with 1 all.
bool takeFill(SimulatedAdState& state) {
  // At a rate of 0.4 the credit runs 0.4, 0.8, 1.2: the third load fills and 0.2 carries over.
  state.fillCredit += state.profile.fillRate;
  // The tolerance covers rounding: ten additions of 0.1 land just under 1 and must still count as
  // a fill.
  if (state.fillCredit < 1.0 - 1e-9) return false;
  state.fillCredit -= 1.0;
  return true;
}

}  // namespace

void SimulatedAdState::tick(double now) {
  if (phase == Phase::Loading && now >= dueAt) {
    if (takeFill(*this)) {
      phase = Phase::Loaded;
      post([](const AdListener& l) { if (l.loaded) l.loaded(); });
    } else {
      phase = Phase::Idle;
      post([message = profile.noFillMessage](const AdListener& l) { if (l.failedToLoad) l.failedToLoad(message); });
    }
  } else if (phase == Phase::Showing && format != AdFormat::Banner && now >= dueAt) {
    finishShow(profile.watchToEnd);
  }
  // Outside the branches, because events posted by load(), show() or the overlay's button also
  // wait here for a tick.
  deliver();
}

void SimulatedAdState::deliver() {
  while (!pending.empty() && !detached) {
    // Moved out first: a callback may destroy the advert, whose destructor clears this queue while
    // the call is still running.
    auto call = std::move(pending.front());
    pending.pop_front();
    // A callback may add listeners or let the advert object go; later listeners see that.
    auto listenersNow = listeners;
    for (const auto& listener : listenersNow) {
      if (detached) return;
      call(listener);
    }
  }
}

void SimulatedAdState::finishShow(bool watchedToEnd) {
  removeOverlay();
  // Already Idle when the closed event is delivered, so a listener can call load() for the next
  // advert from inside it.
  phase = Phase::Idle;
  if (format == AdFormat::Rewarded && watchedToEnd) post([](const AdListener& l) { if (l.rewarded) l.rewarded(); });
  post([](const AdListener& l) { if (l.closed) l.closed(); });
}

void SimulatedAdState::removeOverlay() {
  if (overlay) engine::Object::destroy(overlay.get());
  overlay = {};
}

SimulatedAd::SimulatedAd(std::string network, AdFormat format) : state_(std::make_shared<SimulatedAdState>()) {
  state_->network = std::move(network);
  state_->format = format;
  state_->profile = AdSimulation::profileFor(state_->network);
}

SimulatedAd::~SimulatedAd() {
  // A delivery in progress may still hold the state; this flag stops it before the next listener.
  state_->detached = true;
  state_->listeners.clear();
  state_->pending.clear();
  if (engine::Engine::exists()) state_->removeOverlay();
}

void SimulatedAd::addListener(AdListener listener) { state_->listeners.push_back(std::move(listener)); }

void SimulatedAd::load(const std::string& unitId) {
  if (!engine::Engine::exists()) return;
  auto& state = *state_;
  if (state.phase != SimulatedAdState::Phase::Idle) return;
  // Tracked before the unit is checked, since the failure below also needs a tick to reach the
  // listeners.
  engine::Engine::current().system<AdSimulationSystem>().track(state_);
  state.unitId = unitId;
  if (unitId.empty()) {
    state.post([](const AdListener& l) { if (l.failedToLoad) l.failedToLoad("Invalid ad unit"); });
    return;
  }
  state.phase = SimulatedAdState::Phase::Loading;
  state.dueAt = engine::Time::unscaledTime() + state.profile.loadSeconds;
}

bool SimulatedAd::isLoaded() const { return state_->phase == SimulatedAdState::Phase::Loaded; }
bool SimulatedAd::isLoading() const { return state_->phase == SimulatedAdState::Phase::Loading; }
bool SimulatedAd::isShowing() const { return state_->phase == SimulatedAdState::Phase::Showing; }

bool SimulatedAd::show() {
  auto& state = *state_;
  if (state.phase != SimulatedAdState::Phase::Loaded || !engine::Engine::exists()) return false;
  std::weak_ptr<SimulatedAdState> weak = state_;
  // The weak pointer lets the overlay's callback outlive the advert, and the phase check ignores a
  // press after the show has ended.
  auto* overlay = showTestAdvert(state.network, state.format, state.bannerRect, [weak] {
    auto shown = weak.lock();
    if (shown && shown->phase == SimulatedAdState::Phase::Showing) shown->finishShow(false);
  });
  state.overlay = overlay ? engine::Handle<engine::Object>(overlay) : engine::Handle<engine::Object>();
  state.phase = SimulatedAdState::Phase::Showing;
  state.dueAt = engine::Time::unscaledTime() + state.profile.showSeconds;
  state.post([](const AdListener& l) { if (l.opened) l.opened(); });
  return true;
}

void SimulatedAd::setBannerRect(BannerRect rect) { state_->bannerRect = rect; }

void SimulatedAd::close() {
  auto& state = *state_;
  if (state.phase == SimulatedAdState::Phase::Showing && state.format != AdFormat::Banner) {
    state.finishShow(false);
    return;
  }
  // Reached by banners and by adverts not on screen. No closed event is posted, and a running load
  // keeps its phase, so it still gets its answer.
  state.removeOverlay();
  if (state.phase != SimulatedAdState::Phase::Loading) state.phase = SimulatedAdState::Phase::Idle;
}

const std::string& SimulatedAd::network() const { return state_->network; }
AdFormat SimulatedAd::format() const { return state_->format; }
const std::string& SimulatedAd::unitId() const { return state_->unitId; }

}  // namespace mechshift::sdk
