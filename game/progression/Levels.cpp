/*
 * Draws one level button from the level manager's progress and starts that level when clicked. At
 * start the manager's flags choose the layout; both layouts write the number, then share one
 * routine for the lock, the current-level marker and the stars. A click passes the level number on
 * through a global value and a stored preference before it asks for the loading scene.
 */
#include "game/progression/Levels.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/levelplay/GlobalValue.h"
#include "game/progression/LevelManger.h"

namespace mechshift {

void Levels::awake() {
  registerOperation("Play", [this] { Play(); });
}

void Levels::start() {
  engine::Time::setTimeScale(1.0f);
  const LevelManger* manager = LevelManger::ins.get();
  if (manager == nullptr) return;
  // The flags are tested separately: with neither set, the button keeps its template look.
  if (manager->zigzag) InitializeLevel();
  if (manager->icons) InitializeIcons();
}

int Levels::levelNumber() const {
  const auto& name = object().name();
  int number = 0;
  // Parsing stops at the first character that is no digit, so the whole name must have been used
  // up: "12" gives 12, while "12a" and an empty name give 0.
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  return error == std::errc() && end == name.data() + name.size() ? number : 0;
}

void Levels::showNumber() {
  if (auto* text = LevelNo.get()) text->setText(object().name());
}

void Levels::InitializeLevel() {
  showNumber();
  showState(levelNumber());
}

void Levels::InitializeIcons() {
  showNumber();
  const int level = levelNumber();
  const LevelManger* manager = LevelManger::ins.get();
  auto* button = btn.get();
  // Levels count from 1 and the sprite list from 0, so level 3 takes icon[2]; a level past the
  // list keeps the template's sprite.
  if (manager && button && level >= 1 && static_cast<std::size_t>(level) <= manager->icon.size()) {
    if (auto* image = button->object().getComponent<engine::Image>()) {
      image->setSprite(manager->icon[static_cast<std::size_t>(level - 1)]);
    }
  }
  showState(level);
}

void Levels::showState(int level) {
  const LevelManger* manager = LevelManger::ins.get();
  if (manager == nullptr) return;
  const int stars = manager->starsOf(level);
  Unlock = manager->isUnlocked(level);
  if (Unlock) {
    if (auto* lock = LockIcon.get()) lock->setActive(false);
    if (auto* button = btn.get()) button->setInteractable(true);
    if (auto* text = LevelNo.get()) text->object().setActive(true);
  }
  // The current level shows its marker in place of stars, so it leaves before the star loop.
  if (level == manager->currentLevel) {
    if (auto* marker = CurrentLevel.get()) marker->setActive(true);
    return;
  }
  for (int i = 0; i < stars && static_cast<std::size_t>(i) < Stars.size(); ++i) {
    if (auto* star = Stars[static_cast<std::size_t>(i)].get()) star->setActive(true);
  }
}

void Levels::Play() {
  const int level = levelNumber();
  GlobalValue::CurrentLevel(level);
  engine::Prefs::setInt(LevelManger::kCompleteKey, level);
  engine::Engine::current().scenes().loadScene("Loading");
}

}  // namespace mechshift
