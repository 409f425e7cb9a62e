#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Places one enemy, copied from a template, where this object stands, as the level wakes.
class EnemySpawn : public engine::Component {
 public:
  engine::Handle<engine::Object> templateToSpawn;

  void awake() override;
};

}  // namespace mechshift
