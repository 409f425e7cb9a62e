#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"

namespace engine {

class Object;
class Transform;
class Collider;
class ComponentTypes;
struct Collision;

// Something attached to an object. The engine calls the steps below (see docs/ARCHITECTURE.md for the
// order); a component overrides only what it needs. Copying a component (as template instantiation
// does) copies its settings, never its lifecycle state.
class Component : public Trackable {
 public:
  Component() = default;
  Component(const Component& other) : Trackable(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  Object& object() const { return *object_; }
  // Defined with Object (Object.h), so that the frame's many calls are inlined.
  inline Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy of a running scene.
  bool isActiveAndEnabled() const { return enableCalled_; }

  // A component whose per-frame steps have nothing to do until something happens to it (a death, a
  // detection) sleeps: the frame's lists pass over it without reading it. It keeps its place in them, so
  // waking it (from the event's own handler) puts it back exactly where it ran before and the order of
  // updates, on which replays depend, does not move. Sleeping outlasts disabling; a copy starts awake.
  void sleep();
  void wake();
  bool sleeping() const { return sleeping_; }

  // Starts a sequence on this component; it runs at once up to its first wait. Sequences stop when the
  // object is deactivated or destroyed. Starting one on an inactive object is refused with a warning.
  SequenceId startSequence(Sequence sequence);
  void stopSequence(SequenceId id);
  void stopAllSequences();

  // Makes `name` callable on the object by animation events, button bindings and wired events.
  void registerOperation(std::string name, std::function<void()> operation);
  void registerOperation(std::string name, std::function<void(float)> operation);

  // Lifecycle steps, called by the engine.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Physics callbacks, called by the physics layer for components of both objects involved.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}

 private:
  friend class Object;
  friend class Engine;
  friend class LifecycleRunner;
  friend class TemplateCopier;
  friend class SequenceRunner;
  friend class ComponentTypes;

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableCalled_ = false;
  bool destroyed_ = false;
  bool sleeping_ = false;
  // Which per-frame lists and physics callbacks this type has (detail::StepBits, set when added) and where it
  // sits in those lists.
  std::uint8_t stepMask_ = 0;
  int slots_[3] = {-1, -1, -1};
  // Its class's ComponentTypes number, given by Object::make.
  std::uint32_t typeNumber_ = ~std::uint32_t{0};
  std::vector<std::uint64_t> sequences_;  // ids of the sequences it runs, so stopping them needs no search
};

}  // namespace engine
