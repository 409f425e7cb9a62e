/*
 * Runs the frame loop and owns the order in which systems are created, called and destroyed.
 * `step` makes its engine current, advances the clock, and then takes scenes, components,
 * sequences and systems through the frame in a fixed order. Physics runs inside it zero or more
 * times, as accumulated time allows. The previously current engine is restored afterwards, so
 * engines can nest.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace engine {

Engine* Engine::current_ = nullptr;

std::size_t detail::nextSystemSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

Engine::Engine() : previous_(current_) { current_ = this; }

Engine::~Engine() {
  Engine* outer = current_;
  // Components being destroyed must reach this engine through `current()`, even if another one is
  // current now.
  current_ = this;
  scenes_.shutdown();
  templates_.clear();
  sequences_.collect();
  // Systems go last, newest first: components may still talk to them while being destroyed.
  std::sort(systems_.begin(), systems_.end(),
            [](const OrderedSystem& a, const OrderedSystem& b) { return a.created < b.created; });
  while (!systems_.empty()) systems_.pop_back();
  systemsBySlot_.clear();
  // If this engine was the current one, the one before it takes over; otherwise the other stays
  // current.
  current_ = outer == this ? previous_ : outer;
}

Engine& Engine::current() {
  assert(current_ && "no engine is running");
  return *current_;
}

bool Engine::exists() { return current_ != nullptr; }

void Engine::insertSystem(std::unique_ptr<EngineSystem> system, int order) {
  auto at = std::lower_bound(systems_.begin(), systems_.end(), order,
                             [](const OrderedSystem& entry, int value) { return entry.order < value; });
  // `lower_bound` stops at the first entry whose order is not lower, so a duplicate order can only
  // be at `at`.
  assert((at == systems_.end() || at->order != order) && "two engine systems share one frame order");
  // The size before insertion serves as a creation number: systems are removed only in the
  // destructor, so it rises by one each time.
  systems_.insert(at, OrderedSystem{order, systems_.size(), std::move(system)});
}

std::size_t Engine::indexOfSystem(const EngineSystem* system) const {
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i].system.get() == system) return i;
  // A missing system gives the size, which ends the walk in `forEachSystem`.
  return systems_.size();
}

void Engine::step(float realStep) {
  Engine* outer = current_;
  current_ = this;

  forEachSystem(&EngineSystem::beginFrame);
  advanceClock(realStep);
  // Scene requests get unscaled time, so a time scale of 0 does not hold back the time they are
  // given.
  scenes_.processRequests(clock_.unscaledDeltaTime);
  lifecycle_.runPendingStarts();
  runPhysicsSteps();
  lifecycle_.runList(LifecycleRunner::kUpdateList);
  sequences_.run(SequenceRunner::Phase::AfterUpdate);
  forEachSystem(&EngineSystem::afterUpdate);
  lifecycle_.runList(LifecycleRunner::kLateList);
  forEachSystem(&EngineSystem::render);
  sequences_.run(SequenceRunner::Phase::EndOfFrame);
  lifecycle_.runDestructions(clock_.time);
  sequences_.collect();
  forEachSystem(&EngineSystem::endFrame);

  current_ = outer;
}

void Engine::advanceClock(float realStep) {
  // The cap also limits how much time one long frame can add for physics to catch up on.
  clock_.unscaledDeltaTime = std::clamp(realStep, 0.0f, Time::kMaximumDeltaTime);
  clock_.deltaTime = clock_.unscaledDeltaTime * clock_.timeScale;
  clock_.unscaledTime += clock_.unscaledDeltaTime;
  clock_.time += clock_.deltaTime;
  clock_.physicsAccumulator += clock_.deltaTime;
  ++clock_.frameCount;
}

void Engine::runPhysicsSteps() {
  // A tiny tolerance keeps 0.02 s frames from missing a step to rounding.
  constexpr double kTolerance = 1e-7;
  // What is left over carries to the next frame: with 0.02 s steps, 0.05 s runs two and keeps 0.01
  // s. The tolerance may leave a tiny negative remainder, which the next frame makes up.
  while (clock_.physicsAccumulator + kTolerance >= Time::kFixedDeltaTime) {
    clock_.physicsAccumulator -= Time::kFixedDeltaTime;
    clock_.fixedTime += Time::kFixedDeltaTime;
    clock_.inPhysicsStep = true;
    lifecycle_.runList(LifecycleRunner::kFixedList);
    forEachSystem(&EngineSystem::physicsStep, Time::kFixedDeltaTime);
    sequences_.run(SequenceRunner::Phase::AfterPhysicsStep);
    clock_.inPhysicsStep = false;
  }
}

void Engine::runFrames(long frames, float realStep) {
  // A quit request is seen only between frames, so the frame that makes it still runs to its end.
  for (long i = 0; i < frames && !quitRequested_; ++i) step(realStep);
}

void Engine::runSeconds(double seconds, float realStep) {
  // The small margin keeps rounding in the summed time from adding one more frame.
  double end = clock_.unscaledTime + seconds - 1e-9;
  while (clock_.unscaledTime < end && !quitRequested_) step(realStep);
}

}  // namespace engine
