#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Brings pre-placed, inactive enemies into play one at a time, every `Activetime` seconds, in list
// order or at random, until each has had its turn.
class ActiveEnemyAfterTime : public engine::Component {
 public:
  float Activetime = 2.0f;
  bool RandomEnemy = false;
  std::vector<engine::Handle<engine::Object>> Enemy;
  float c_time = 0.0f;
  bool temp = false;
  bool StopEnemies = false;
  int i = 0;

  void update() override;

 private:
  void activateNext();
  void activateInOrder();
  void activateAtRandom();
};

}  // namespace mechshift
