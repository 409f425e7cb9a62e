#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"

namespace engine {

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
    auto it = systemsByType_.find(typeid(S));
    if (it != systemsByType_.end()) return static_cast<S&>(*it->second);
    auto owned = std::make_unique<S>();
    S& ref = *owned;
    systemsByType_.emplace(typeid(S), owned.get());
    systems_.push_back(std::move(owned));
    return ref;
  }
  template <class S>
  S* findSystem() {
    auto it = systemsByType_.find(typeid(S));
    return it == systemsByType_.end() ? nullptr : static_cast<S*>(it->second);
  }

  // Asks the application to end after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  // Walked by index: a hook may create another system (a first preference change, a first sound), which
  // can move the list.
  template <class Hook, class... Args>
  void forEachSystem(Hook hook, Args... args) {
    for (std::size_t i = 0; i < systems_.size(); ++i) (systems_[i].get()->*hook)(args...);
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
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
  bool quitRequested_ = false;
};

}  // namespace engine
