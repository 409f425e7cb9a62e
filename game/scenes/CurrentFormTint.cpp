/*
 * Compares the form in play with this button's own each frame and picks one of two colours.
 */
#include "game/scenes/CurrentFormTint.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/levelplay/GameManager.h"

namespace mechshift {

void CurrentFormTint::lateUpdate() {
  auto* image = object().getComponent<engine::Image>();
  const GameManager* manager = GameManager::ins.get();
  if (!image || !manager) return;
  glm::vec4 want = manager->C_Player == form ? inPlay : other;
  // Written only when it differs, so an unchanged image is left alone.
  if (image->colour() != want) image->setColour(want);
}

}  // namespace mechshift
