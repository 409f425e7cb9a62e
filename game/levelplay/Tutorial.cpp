/*
 * Walks the player through the entries of ins, with x as the index of the step on show. The start
 * method hides everything the steps will reveal and shows step 0, then each Next moves x on by one
 * until the list runs out. Finishing and skipping share one exit, which stores the done flag and
 * loads the next scene.
 */
#include "game/levelplay/Tutorial.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/Shown.h"

namespace mechshift {

namespace {
void setTextShown(const engine::Handle<engine::Text>& text, bool shown) {
  if (text) text->object().setActive(shown);
}

// A control that carries a canvas is hidden through the canvas, so its scripts keep running.
void setControlShown(const engine::Handle<engine::Object>& control, bool shown) {
  if (!control) return;
  if (auto* canvas = control->getComponent<engine::Canvas>())
    canvas->setEnabled(shown);
  else
    control->setActive(shown);
}
}  // namespace

void Tutorial::awake() {
  registerOperation("Next", [this] { Next(); });
  registerOperation("SkipTutorial", [this] { SkipTutorial(); });
}

void Tutorial::start() {
  for (auto& specific : DeactivateSpecifics) {
    if (!specific) continue;
    // A button stays visible and only stops reacting; other objects are switched off entirely.
    if (auto* button = specific->getComponent<engine::Button>())
      button->setInteractable(false);
    else
      specific->setActive(false);
  }
  for (auto& step : ins) {
    setControlShown(step.ButtonObj, false);
    setTextShown(step.Discription, false);
  }
  if (GameManager* manager = GameManager::ins.get()) {
    setShown(manager->MainControls, true);
    if (!manager->Players.empty()) {
      setShown(manager->Players[0].PlayerCam, true);
      setShown(manager->Players[0].PlayerControls, true);
    }
  }
  TutInfo(0);
}

// Clears the previous step's hand and text but leaves its control visible, so controls build up as
// the tutorial advances. An index outside ins does nothing, which also covers an empty list.
void Tutorial::TutInfo(int a) {
  if (a < 0 || a >= static_cast<int>(ins.size())) return;
  if (a > 0) {
    setShown(ins[a - 1].animatedHand, false);
    setTextShown(ins[a - 1].Discription, false);
    setShown(InfoPnl, false);
  }
  BtnsInfo& step = ins[a];
  setControlShown(step.ButtonObj, true);
  setTextShown(step.Discription, true);
  setShown(step.animatedHand, true);
  setShown(InfoPnl, true);
  setShown(Nextbtn, true);
}

void Tutorial::Next() {
  x = x + 1;
  setShown(Nextbtn, false);
  // With five steps x runs from 0 to 4; the fifth press makes it 5 and ends the tutorial.
  if (x < static_cast<int>(ins.size())) {
    TutInfo(x);
    return;
  }
  object().setActive(false);
  if (!ins.empty()) {
    setShown(ins.back().animatedHand, false);
    setTextShown(ins.back().Discription, false);
  }
  engine::Time::setTimeScale(1.0f);
  finish();
}

void Tutorial::SkipTutorial() { finish(); }

void Tutorial::finish() {
  engine::Prefs::setInt("Tutorial", 1);
  engine::Engine::current().scenes().loadScene("Loading");
}

}  // namespace mechshift
