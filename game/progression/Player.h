#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace mechshift {

// A small block of player statistics, shown in four labels, changed by buttons and kept in player.dat.
// Nothing else in the game reads it.
class Player : public engine::Component {
 public:
  engine::Handle<engine::Text> txtLevel;
  engine::Handle<engine::Text> txtHealth;
  engine::Handle<engine::Text> txtStamina;
  engine::Handle<engine::Text> txtXp;
  int level = 3;
  int health = 40;
  int xp = 10;
  float stamina = 50.0f;

  void awake() override;
  void update() override;

  // No value is clamped: any amount and any result are taken.
  void ChangeLevel(int amount);
  void ChangeHealth(int amount);
  void ChangeXp(int amount);
  void Changestamina(int amount);
  void SavePlayer();
  void LoadPalyer();

  // Whole numbers without a decimal point, fractions as short as they read back exactly.
  static std::string formatStamina(float value);
};

}  // namespace mechshift
