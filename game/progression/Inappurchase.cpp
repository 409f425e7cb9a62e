/*
 * Shows one display model at a time and moves through the list in a circle. NextPlayer and
 * PreviousPlayer work out the wrapped index and hand it to step, which swaps the models and keeps
 * the current index in textureNo; play saves that index.
 */
#include "game/progression/Inappurchase.h"

#include "engine/core/Engine.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/levelplay/UIManager.h"

namespace mechshift {

namespace {
// Gives null for an index outside the list as well as for an empty handle, so callers need a
// single check.
engine::Object* modelAt(const std::vector<Playerinfo>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)].Player.get();
}
}  // namespace

void inappurchase::awake() {
  registerOperation("NextPlayer", [this] { NextPlayer(); });
  registerOperation("PreviousPlayer", [this] { PreviousPlayer(); });
  registerOperation("play", [this] { play(); });
  registerOperation("GotoHome", [this] { GotoHome(); });
}

void inappurchase::start() {
  if (auto* button = playbtn.get()) button->setActive(true);
  scorecount = engine::Prefs::getInt(kCoinsKey, 0);
  if (auto* text = scoretxt.get()) text->setText(std::to_string(scorecount));
  textureNo = 0;
  showOwned(textureNo);
}

void inappurchase::NextPlayer() {
  const int count = static_cast<int>(PlayerData.size());
  // With three entries index 2 goes on to 0, and PreviousPlayer goes from 0 back to 2.
  step(textureNo + 1 < count ? textureNo + 1 : 0);
}

void inappurchase::PreviousPlayer() {
  const int count = static_cast<int>(PlayerData.size());
  step(textureNo - 1 >= 0 ? textureNo - 1 : count - 1);
}

void inappurchase::step(int next) {
  // With an empty list PreviousPlayer passes -1; returning here keeps it out of textureNo.
  if (PlayerData.empty()) return;
  const int old = textureNo;
  textureNo = next;
  // Hide first, so that with a single appearance its model ends up shown.
  if (auto* model = modelAt(PlayerData, old)) model->setActive(false);
  showOwned(textureNo);
  if (auto* button = playbtn.get()) button->setActive(true);
}

void inappurchase::showOwned(int index) {
  auto* model = modelAt(PlayerData, index);
  // An entry without a model leaves the preferences untouched, as there is no name to use as the
  // key.
  if (model == nullptr) return;
  model->setActive(true);
  engine::Prefs::setInt(model->name(), 1);
}

void inappurchase::play() {
  // Saved before either scene change, so the choice is stored whichever way the store is left.
  engine::Prefs::setInt(kChosenAppearanceKey, textureNo);
  if (auto* manager = UIManager::ins.get()) {
    manager->MM_PlayLevel();
  } else {
    // Opened without the menus (a test, or --scene Store): go on to where the UI manager would lead.
    engine::Engine::current().scenes().loadScene("LevelSelection");
  }
}

void inappurchase::GotoHome() { engine::Engine::current().scenes().loadScene("MainMenu"); }

}  // namespace mechshift
