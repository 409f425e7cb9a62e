/*
 * Shared bookkeeping for an enemy's death: it maps a vehicle to its target kind, retires the
 * marker, lowers the matching counter and notifies the game manager. EnemyShipAttack::KillEnemy
 * lowers the counter before it reports, so OnEnemyDead runs with the new count.
 */
#include "game/enemies/EnemyKill.h"

#include "engine/core/Object.h"
#include "game/enemies/MapMarker.h"
#include "game/levelplay/GameManager.h"

namespace mechshift::enemyKill {

Target targetOf(VehicleType vehicle) {
  switch (vehicle) {
    case VehicleType::Car:
      return Target::Car;
    case VehicleType::Tank:
      return Target::Tank;
    case VehicleType::Jet:
      return Target::Jet;
    case VehicleType::NPC:
      break;
  }
  return Target::None;
}

void retireMarker(engine::Object& enemy) {
  if (MapMarker* marker = enemy.getComponent<MapMarker>()) {
    // MapCanvasController::checkIn shows only active markers, so clearing the flag keeps a later
    // check from bringing this one back.
    marker->isActive = false;
    marker->hide();
  }
}

void lowerTarget(Target target) {
  GameManager* manager = GameManager::ins.get();
  if (!manager) return;
  switch (target) {
    case Target::Robot:
      --manager->RoboTargetsLeft;
      break;
    case Target::Car:
      --manager->CarTargetsLeft;
      break;
    case Target::Tank:
      --manager->TankTargetsLeft;
      break;
    case Target::Jet:
      --manager->JetTargetsLeft;
      break;
    case Target::None:
      break;
  }
}

void reportDeath() {
  if (GameManager* manager = GameManager::ins.get()) manager->OnEnemyDead();
}

}  // namespace mechshift::enemyKill
