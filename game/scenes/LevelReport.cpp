/*
 * Takes a snapshot of the running level as json: counters, flags, HUD texts and the visibility of
 * panels. levelReport starts from the live GameManager and UIManager instances and reads them
 * without changing anything. Unset texts and panels are reported as empty or hidden, so a partly
 * built scene still gives the same set of keys.
 */
#include "game/scenes/LevelReport.h"

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/UIManager.h"
#include "game/scenes/UiNames.h"

namespace mechshift {

namespace {
// An empty handle gives an empty string, the same as a text with nothing in it.
std::string textOf(const engine::Handle<engine::Text>& text) { return text ? text->text() : std::string(); }

// Uses the state in the hierarchy, so a panel that is switched on under a switched-off parent
// counts as hidden.
bool shown(const engine::Object* object) { return object && object->activeInHierarchy(); }

// Looks the panel up by name under the gameplay root; without a UI manager or root it gives null,
// which shown() reports as false.
const engine::Object* gameplayPanel(const UIManager* ui, const char* name) {
  if (!ui || !ui->rootGameplay) return nullptr;
  return ui->rootGameplay->find(name);
}
}  // namespace

nlohmann::json levelReport() {
  const GameManager* manager = GameManager::ins.get();
  // The returned nullptr becomes a json null, not an empty object.
  if (!manager) return nullptr;
  const UIManager* ui = UIManager::ins.get();
  // Each inner pair begins with a string, which makes the json library build an object here
  // instead of an array.
  nlohmann::json hud = {{"txtRoboTargets", textOf(manager->txtRoboTargets)},
                        {"txtCarsTargets", textOf(manager->txtCarsTargets)},
                        {"txtTanksTargets", textOf(manager->txtTanksTargets)},
                        {"txtJetsTargets", textOf(manager->txtJetsTargets)},
                        {"txtIns", textOf(manager->txtIns)},
                        {"txtSuccessTotalCash", textOf(manager->txtSuccessTotalCash)},
                        {"txtFailCash", textOf(manager->txtFailCash)}};
  nlohmann::json panels = {{"tutorialPanel", shown(manager->TutorialPanel.get())},
                           {"instructionPanel", shown(gameplayPanel(ui, uinames::kInstructionPanel))},
                           {"pausePanel", shown(gameplayPanel(ui, uinames::kPausePanel))},
                           {"gameOverPanel", shown(gameplayPanel(ui, uinames::kGameOverPanel))},
                           {"levelCompletePanel", shown(gameplayPanel(ui, uinames::kLevelCompletePanel))},
                           {"ratingPanel", shown(gameplayPanel(ui, uinames::kRatingPanel))},
                           {"btnSkipLevel", shown(ui ? ui->btnSkipLevel.get() : nullptr)}};
  // Values read through GameManager:: are static and shared across instances; those read through
  // `manager` belong to the current one.
  return {{"levelNo", GameManager::levelNo},
          {"C_Player", manager->C_Player},
          {"RoboTargetsLeft", manager->RoboTargetsLeft},
          {"CarTargetsLeft", manager->CarTargetsLeft},
          {"TankTargetsLeft", manager->TankTargetsLeft},
          {"JetTargetsLeft", manager->JetTargetsLeft},
          {"levelScore", GameManager::levelScore},
          {"countLevelFail", GameManager::countLevelFail},
          {"levelUpInProgress", GameManager::levelUpInProgress},
          {"levelFailInProgress", GameManager::levelFailInProgress},
          {"timeStop", manager->timeStop},
          {"hud", hud},
          {"panels", panels}};
}

}  // namespace mechshift
