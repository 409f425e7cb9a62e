#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Moves its object onto another one's place and facing when a wired event calls ChangePosition.
class TransformGameObject : public engine::Component {
 public:
  engine::Handle<engine::Object> pos;

  void awake() override;
  void ChangePosition();
};

}  // namespace mechshift
