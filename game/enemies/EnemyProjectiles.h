#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// One attack of an enemy: what it fires, from where, and how long until the next attack may start.
struct EnemyProjectiles {
  // The object template spawned by the attack (`template` is a keyword here).
  engine::Handle<engine::Object> Template;
  // One spawn per point, at its position and rotation.
  std::vector<engine::Handle<engine::Object>> spawnPoints;
  float attackDelay = 0.0f;
};

}  // namespace mechshift
