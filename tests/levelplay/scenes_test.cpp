// The real level-play scenes and the "UIManager" template, played through their buttons.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/UIManager.h"
#include "game/player/HealthController.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelReport.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::GameManager;
using mechshift::UIManager;

// Read from the content folder at each call, so expectations follow edits to levels.json.
nlohmann::json levelTable() {
  std::ifstream in(engine::Paths::content() / "levels.json");
  return nlohmann::json::parse(in)["levels"];
}

// Loads scenes and clicks buttons by name and reads the state back through levelReport, so a test
// sees the game much as a player does and needs few pointers into it.
class SceneTest : public mechshift::testing::EngineTest {
 protected:
  SceneTest() {
    engine::Prefs::close();
    GameManager::countLevelFail = 0;
    engine::Localization::setLanguage("en");
    mechshift::registerGameScenes(engine);
  }
  // The frame after the load lets the new scene run once before anything is read from it.
  void load(const std::string& scene) {
    engine.scenes().loadSceneNow(scene);
    frames(1);
  }
  // Clicks a button by its unique name, as a replay does; fails the test if it cannot.
  void click(const std::string& name) {
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on.
    engine::Object* object = engine::UiInput::findObject(name);
    ASSERT_NE(object, nullptr) << name;
    auto* button = object->getComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(engine::UiInput::click(*button)) << name << " is not clickable";
  }
  // False both for an object that cannot be found and for one switched off by itself or through a
  // parent.
  bool shown(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    return object && object->activeInHierarchy();
  }
  nlohmann::json report() { return mechshift::levelReport(); }
};

// No "Tutorial" preference is set, which is what makes the tutorial open in place of the
// instruction.
TEST_F(SceneTest, FreshInstallLevelSceneShowsTheTutorialOverLevelOne) {
  load("MainScene");
  nlohmann::json level = report();
  const nlohmann::json first = levelTable()[0];
  EXPECT_EQ(level["levelNo"], 0);
  EXPECT_EQ(level["C_Player"], first["playerNo"]);
  EXPECT_EQ(level["RoboTargetsLeft"], first["targets"]["robots"]);
  // Built from the level table rather than a fixed number; with three robots the label would read
  // "0 / 3".
  EXPECT_EQ(level["hud"]["txtRoboTargets"], "0 / " + std::to_string(first["targets"]["robots"].get<int>()));
  EXPECT_EQ(level["panels"]["tutorialPanel"], true);
  EXPECT_EQ(level["panels"]["instructionPanel"], false);
  EXPECT_EQ(level["timeStop"], true);
  // The UI manager came from its template and survives the level.
  ASSERT_TRUE(UIManager::ins);
  EXPECT_EQ(&UIManager::ins->object().scene(), &engine.scenes().persistentScene());
  EXPECT_TRUE(shown("btnTutorialNext"));
  EXPECT_TRUE(shown("Joystick"));
  EXPECT_FALSE(shown("btnFire"));  // revealed by the second step
  EXPECT_FALSE(shown("Radar"));
}

TEST_F(SceneTest, TutorialStepsThroughTheRealControlsThenReloadsThroughLoading) {
  load("MainScene");
  // Four clicks bring out the fire, jump and sprint buttons; the fifth, below, finishes the
  // tutorial and stores that it is done.
  for (int step = 1; step < 5; ++step) click("btnTutorialNext");
  EXPECT_TRUE(shown("btnFire"));
  EXPECT_TRUE(shown("btnJump"));
  EXPECT_TRUE(shown("btnSprint"));
  click("btnTutorialNext");
  EXPECT_EQ(engine::Prefs::getInt("Tutorial", 0), 1);
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Loading");
}

TEST_F(SceneTest, InstructionOkAndPauseThroughTheTemplatesButtons) {
  engine::Prefs::setInt("Tutorial", 1);
  load("MainScene");
  const std::string expected = engine::Localization::translate(levelTable()[0]["instruction"].get<std::string>());
  EXPECT_TRUE(report()["panels"]["instructionPanel"]);
  seconds(2.0);
  EXPECT_EQ(report()["hud"]["txtIns"], expected);
  click("btnOk");
  nlohmann::json level = report();
  EXPECT_EQ(level["timeStop"], false);
  EXPECT_EQ(level["panels"]["instructionPanel"], false);
  EXPECT_TRUE(shown("MainPnl"));
  EXPECT_TRUE(shown("Level1"));  // the level's own content comes with Ok

  click("btnPause");
  // Pause slows time rather than stopping it: at 0.00099 a real second moves game time on by about
  // a millisecond.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.00099f);
  EXPECT_TRUE(report()["panels"]["pausePanel"]);
  EXPECT_FALSE(shown("btnPause"));  // the HUD goes with the pause
  click("btnResume");
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(report()["panels"]["pausePanel"]);
  EXPECT_TRUE(shown("btnPause"));
}

TEST_F(SceneTest, SwitchButtonsHandOverToTheirFormAtTheEndOfTheShow) {
  engine::Prefs::setInt("Tutorial", 1);
  load("MainScene");
  click("btnOk");
  click("btnSwitchJet");
  // The show runs first: no playable form, the rig in their place, the switch controls hidden.
  EXPECT_EQ(report()["C_Player"], 0);
  EXPECT_FALSE(shown("Robot"));
  EXPECT_FALSE(shown("Jet"));
  EXPECT_TRUE(shown("Switcher"));
  EXPECT_FALSE(shown("btnSwitchDragon"));
  // The two runs bracket the hand-over: still no new form at 5.0 seconds, the jet at 5.5.
  engine.runSeconds(5.0);
  EXPECT_EQ(report()["C_Player"], 0);
  engine.runSeconds(0.5);
  EXPECT_EQ(report()["C_Player"], 1);
  EXPECT_FALSE(shown("Switcher"));
  EXPECT_TRUE(shown("Jet"));
  EXPECT_FALSE(shown("Robot"));
  EXPECT_TRUE(shown("JetControls"));
  EXPECT_FALSE(shown("RobotControls"));
  // Once the jet is in play, its own switch button takes no click.
  EXPECT_FALSE(engine::UiInput::click(*engine::UiInput::findObject("btnSwitchJet")->getComponent<engine::Button>()));
}

TEST_F(SceneTest, DeathShowsGameOverAndRetryRestartsWithACleanHud) {
  engine::Prefs::setInt("Tutorial", 1);
  load("MainScene");
  click("btnOk");
  // No listener is added here: the scene itself has wired OnDead to the manager.
  GameManager::ins->Players[0].player->getComponent<mechshift::HealthController>()->OnDead.raise();
  // Just past the 3.5 seconds that lie between the death and its panel.
  seconds(3.6);
  nlohmann::json level = report();
  EXPECT_TRUE(level["panels"]["gameOverPanel"]);
  // The first failure counts 1; the skip button is offered from the second on.
  EXPECT_EQ(level["countLevelFail"], 1);
  EXPECT_FALSE(shown("btnSkipLevel"));
  click("btnRetry");
  frames(1);
  level = report();
  EXPECT_FALSE(level["panels"]["gameOverPanel"]);
  EXPECT_TRUE(level["panels"]["instructionPanel"]);
  EXPECT_EQ(level["levelFailInProgress"], false);
  EXPECT_FALSE(shown("MainPnl"));  // back when play begins
}

TEST_F(SceneTest, WinShowsLevelCompleteAndNextGoesToLevelSelection) {
  engine::Prefs::setInt("Tutorial", 1);
  load("MainScene");
  click("btnOk");
  GameManager& manager = *GameManager::ins;
  // Counts the targets down by hand before reporting each death, because the manager decides the
  // win from what is left when OnEnemyDead is called. The last round leaves 0 and wins.
  while (manager.RoboTargetsLeft > 0) {
    --manager.RoboTargetsLeft;
    manager.OnEnemyDead();
  }
  seconds(3.6);
  EXPECT_TRUE(report()["panels"]["levelCompletePanel"]);
  EXPECT_TRUE(shown("btn2xCoins"));
  click("btnNext");
  frames(2);
  EXPECT_EQ(engine.scenes().activeScene().name(), "LevelSelection");
  EXPECT_TRUE(report().is_null());  // no level, no level section
  EXPECT_FALSE(shown("Gameplay"));
}

TEST_F(SceneTest, SplashLeadsToTheMainMenuWhoseButtonsWork) {
  load("Start");
  // Two seconds are enough for the splash to move on by itself.
  seconds(2.0);
  ASSERT_EQ(engine.scenes().activeScene().name(), "MainMenu");
  EXPECT_TRUE(shown("btnPlay"));
  EXPECT_FALSE(shown("Gameplay"));
  // Fresh install: the volume sliders read 0 dB, full volume, and the mixer has it too.
  auto* music = engine::UiInput::findObject("musicSlider")->getComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(music->value(), 0.0f);
  // Moving the slider both stores the value and sets the mixer; -20 dB is a tenth of the full
  // amplitude.
  music->setValue(-20.0f);
  EXPECT_FLOAT_EQ(engine::Prefs::getFloat("Music", 0.0f), -20.0f);
  EXPECT_FLOAT_EQ(*UIManager::ins->AudioMaster->getFloat("MusicVol"), -20.0f);
  click("btnStore");
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Store");
  EXPECT_FALSE(shown("btnPlay"));
}

TEST_F(SceneTest, BackToTheMenuKeepsOneUiManager) {
  load("MainMenu");
  // Kept to compare by address after the round trip through level selection and a level.
  UIManager* first = UIManager::ins.get();
  click("btnPlay");
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "LevelSelection");
  load("MainScene");
  load("MainMenu");
  frames(1);
  EXPECT_EQ(UIManager::ins.get(), first);
  EXPECT_TRUE(shown("btnPlay"));
  int managers = 0;
  auto& persistent = engine.scenes().persistentScene();
  // ins names one manager only, so a spare one left in the persistent scene can be found only by
  // counting.
  for (std::size_t i = 0; i < persistent.rootCount(); ++i)
    managers += persistent.root(i).getComponent<UIManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

}  // namespace
