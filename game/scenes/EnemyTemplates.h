#pragma once

#include <string>

namespace engine {
class Templates;
}

namespace mechshift::enemyTemplates {

enum class Kind { Robot, Animal, Car, Tank, Jet };

// The template every enemy of a kind is copied from.
std::string templateName(Kind kind);

// Stores the enemies of every kind and the shots they fire (replacing earlier ones of the same names).
void registerAll(engine::Templates& templates);

}  // namespace mechshift::enemyTemplates
