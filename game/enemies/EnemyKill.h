#pragma once

#include "game/enemies/VehicleType.h"

namespace engine {
class Object;
}

namespace mechshift::enemyKill {

// The kill targets of a level; `None` for enemies that count for nothing (animals, NPC vehicles).
enum class Target { None, Robot, Car, Tank, Jet };

Target targetOf(VehicleType vehicle);

// Switches the enemy's radar marker off for good, if it has one.
void retireMarker(engine::Object& enemy);

// Lowers the game manager's counter of `target` by one (none for `None`).
void lowerTarget(Target target);

// Tells the game manager an enemy died, which refreshes the HUD and may end the level.
void reportDeath();

}  // namespace mechshift::enemyKill
