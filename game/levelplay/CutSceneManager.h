#pragma once

#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace mechshift {

// Turns the life of a cut-scene object into two wired events: OnStart when the object starts, OnComplete
// when the cut scene is over (after `time` real seconds, or when the object is switched off). The waits
// count real time so a paused game still finishes its cut scenes.
class CutSceneManager : public engine::Component {
 public:
  bool timeBased = false;
  float time = 0.0f;
  bool completeOnDisable = false;
  engine::WiredEvent OnStart;
  engine::WiredEvent OnComplete;

  // Bound in the scene: ends the cut scene `delay` real seconds from now.
  void Complete(float delay);

  void awake() override;
  void start() override;
  void onDisable() override;

 private:
  void startEndTimer(float delay);
  engine::Sequence Deactivate(float delay);
  engine::Sequence Completed(float delay);
};

}  // namespace mechshift
