#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
std::size_t nextSystemSlot();
// A small number of its own for each system type, so finding a system is an index, not a hash of its name.
template <class S>
std::size_t systemSlot() {
  static const std::size_t slot = nextSystemSlot();
  return slot;
}
}  // namespace detail

// The running engine: clock, scenes, templates, the component lifecycle and the frame loop. One engine
// is current at a time (the game's, or a test's); components reach it through Engine::current().
class Engine {
 public:
  static constexpr float kDefaultFrameStep = 1.0f / 60.0f;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();

  // Runs one frame of `realStep` seconds of real time (see docs/ARCHITECTURE.md for the order).
  void step(float realStep = kDefaultFrameStep);
  void runFrames(long frames, float realStep = kDefaultFrameStep);
  // Runs frames until `seconds` of real time have passed.
  void runSeconds(double seconds, float realStep = kDefaultFrameStep);

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  SceneManager& scenes() { return scenes_; }
  Templates& templates() { return templates_; }
  LifecycleRunner& lifecycle() { return lifecycle_; }
  SequenceRunner& sequences() { return sequences_; }

  // The system of that type, created on first use.
  template <class S>
  S& system() {
    if (S* found = findSystem<S>()) return *found;
    auto owned = std::make_unique<S>();
    S& ref = *owned;
    std::size_t slot = detail::systemSlot<S>();
    if (systemsBySlot_.size() <= slot) systemsBySlot_.resize(slot + 1, nullptr);
    systemsBySlot_[slot] = owned.get();
    insertSystem(std::move(owned), S::kFrameOrder);
    return ref;
  }
  template <class S>
  S* findSystem() {
    std::size_t slot = detail::systemSlot<S>();
    return slot < systemsBySlot_.size() ? static_cast<S*>(systemsBySlot_[slot]) : nullptr;
  }

  // Asks the application to end after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  struct OrderedSystem {
    int order;
    std::size_t created;
    std::unique_ptr<EngineSystem> system;
  };
  void insertSystem(std::unique_ptr<EngineSystem> system, int order);
  std::size_t indexOfSystem(const EngineSystem* system) const;
  // Walked by index: a hook may create another system (a first preference change, a first sound). One
  // that sorts after the running hook's system still gets this hook; one that sorts before it waits for
  // the next.
  template <class Hook, class... Args>
  void forEachSystem(Hook hook, Args... args) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
      EngineSystem* system = systems_[i].system.get();
      (system->*hook)(args...);
      if (systems_[i].system.get() != system) i = indexOfSystem(system);
    }
  }
  void advanceClock(float realStep);
  void runPhysicsSteps();

  static Engine* current_;
  Engine* previous_;
  Clock clock_;
  LifecycleRunner lifecycle_;
  SequenceRunner sequences_;
  Templates templates_;
  SceneManager scenes_;
  // Sorted by FrameOrder.
  std::vector<OrderedSystem> systems_;
  std::vector<EngineSystem*> systemsBySlot_;
  bool quitRequested_ = false;
};

}  // namespace engine
