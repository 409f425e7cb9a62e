#pragma once

#include <string>

namespace engine {
class Templates;
}

namespace mechshift::enemyTemplates {

enum class Kind { Robot, Animal, Car, Tank, Jet };

// Enemy bodies and their detection spheres have layers of their own, so that a sphere never meets
// another sphere or an enemy body: in a crowd those contacts would be most of the physics' work.
constexpr int kEnemyLayer = 10;
constexpr int kDetectorLayer = 11;

// The template every enemy of a kind is copied from.
std::string templateName(Kind kind);

// Stores the enemies of every kind and the shots they fire (replacing earlier ones of the same names),
// and keeps the running physics world's detection spheres apart from each other and from enemy bodies.
void registerAll(engine::Templates& templates);

}  // namespace mechshift::enemyTemplates
