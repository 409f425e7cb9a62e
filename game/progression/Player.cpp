/*
 * Keeps four statistics that buttons change through named operations, and passes saving and
 * loading on to SaveSystem. Nothing has to refresh the labels after a change or a load, because
 * update writes them anew each frame.
 */
#include "game/progression/Player.h"

#include <charconv>

#include "engine/ui/Text.h"
#include "game/progression/SaveSystem.h"

namespace mechshift {

void Player::awake() {
  // Buttons pass their amount as the call's argument.
  registerOperation("ChangeLevel", [this](float amount) { ChangeLevel(static_cast<int>(amount)); });
  registerOperation("ChangeHealth", [this](float amount) { ChangeHealth(static_cast<int>(amount)); });
  registerOperation("ChangeXp", [this](float amount) { ChangeXp(static_cast<int>(amount)); });
  // The cast drops the fraction, so an amount of 2.7 adds 2, even though stamina itself is a
  // float.
  registerOperation("Changestamina", [this](float amount) { Changestamina(static_cast<int>(amount)); });
  registerOperation("SavePlayer", [this] { SavePlayer(); });
  registerOperation("LoadPalyer", [this] { LoadPalyer(); });
}

void Player::update() {
  if (auto* text = txtHealth.get()) text->setText(std::to_string(health));
  if (auto* text = txtLevel.get()) text->setText(std::to_string(level));
  if (auto* text = txtStamina.get()) text->setText(formatStamina(stamina));
  if (auto* text = txtXp.get()) text->setText(std::to_string(xp));
}

namespace {
// No value is clamped; a sum past the int range wraps around rather than being undefined.
int add(int value, int amount) {
  // Unsigned addition wraps by definition, which signed addition does not: 2147483647 plus 1 comes
  // back as -2147483648.
  return static_cast<int>(static_cast<unsigned>(value) + static_cast<unsigned>(amount));
}
}  // namespace

void Player::ChangeLevel(int amount) { level = add(level, amount); }
void Player::ChangeHealth(int amount) { health = add(health, amount); }
void Player::ChangeXp(int amount) { xp = add(xp, amount); }
void Player::Changestamina(int amount) { stamina += static_cast<float>(amount); }

void Player::SavePlayer() { SaveSystem::SavePlayer(*this); }

void Player::LoadPalyer() {
  const auto data = SaveSystem::LoadPlayer();
  if (!data) return;
  level = data->level;
  health = data->health;
  xp = data->xp;
  stamina = data->stamina;
}

std::string Player::formatStamina(float value) {
  // Fixed notation at the shortest length that reads back exactly: 50 -> "50", -10.5 -> "-10.5".
  char buffer[64];
  // The largest float takes 39 digits in this notation and a tiny one stays under 50 characters,
  // so 64 is enough and the error code needs no check.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace mechshift
