#include "game/enemies/ActiveEnemyAfterTime.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace mechshift {

namespace {

// True when the enemy was waiting and has now been switched on.
bool activate(const engine::Handle<engine::Object>& enemy) {
  if (!enemy || enemy->activeSelf()) return false;
  enemy->setActive(true);
  return true;
}

}  // namespace

void ActiveEnemyAfterTime::update() {
  if (c_time > Activetime || StopEnemies || temp) return;
  c_time += engine::Time::deltaTime();
  if (c_time < Activetime) return;
  c_time = 0.0f;
  activateNext();
}

void ActiveEnemyAfterTime::activateNext() {
  temp = true;
  if (RandomEnemy)
    activateAtRandom();
  else
    activateInOrder();
  temp = false;
}

void ActiveEnemyAfterTime::activateInOrder() {
  const int count = static_cast<int>(Enemy.size());
  if (i < count) {
    activate(Enemy[i]);
    ++i;
  }
  if (i >= count) StopEnemies = true;
}

void ActiveEnemyAfterTime::activateAtRandom() {
  const int count = static_cast<int>(Enemy.size());
  // Nothing to pick from: done, as in list order.
  if (count == 0) {
    StopEnemies = true;
    return;
  }
  if (!activate(Enemy[engine::Random::range(0, count)])) return;
  ++i;
  if (i >= count) StopEnemies = true;
}

}  // namespace mechshift
