#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace mechshift {

class BasicBehaviour;

// Base of the humanoid's movement behaviours. The manager on the same object hands the physics and late
// steps to whichever behaviour drives the body now.
class GenericBehaviour : public engine::Component {
 public:
  int speedFloat = 0;
  engine::Handle<BasicBehaviour> behaviourManager;
  int behaviourCode = 0;
  bool canSprint = true;

  virtual void LocalFixedUpdate() {}
  virtual void LocalLateUpdate() {}
  virtual void OnOverride() {}

  int GetBehaviourCode() const { return behaviourCode; }
  bool AllowSprint() const { return canSprint; }

  void awake() override;

  // Identifies a behaviour class: the same for every instance of a class, never 0 and never negative,
  // and stable from run to run so replays lock and dispatch alike.
  static int codeOf(const GenericBehaviour& behaviour);
};

}  // namespace mechshift
