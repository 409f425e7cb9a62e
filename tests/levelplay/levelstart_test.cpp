/*
 * Follows a level from loading to running play: the tutorial, the typed instruction, the Ok
 * button, and the events that pause or resume the game. loadLevel lets a test attach listeners
 * before the first frame, while playLevel returns with the level already started. The stored level
 * number counts from 1 and GameManager::levelNo from 0. Instruction text appears one character per
 * 0.025 s, so several tests step the engine by exactly that much.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Localization.h"
#include "game/levelplay/GlobalValue.h"
#include "tests/levelplay/LevelFixture.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::GameManager;
using mechshift::UIManager;

class LevelStartTest : public mechshift::testing::LevelTest {};

TEST_F(LevelStartTest, FreshInstallOpensTheTutorialWithTheLevelSetUp) {
  GameManager& manager = loadLevel([](GameManager& m, engine::Scene&) {
    m.levels[0].RoboTargets = 3;
    m.levels[0].CarTargets = 2;
    m.levels[0].playerNo = 1;
  });
  int started = 0;
  // Added before the first frame, so a start raised during that frame would be counted.
  auto token = UIManager::gameStart.add([&] { ++started; });
  frames(1);
  EXPECT_EQ(GameManager::levelNo, 0);
  EXPECT_TRUE(manager.TutorialPanel->activeSelf());
  EXPECT_TRUE(manager.timeStop);
  EXPECT_EQ(started, 0);
  // Counts cannot be negative, so a sum of zero means neither event was raised.
  EXPECT_EQ(raisedCount("EventGameStart") + raisedCount("EventInstruction"), 0);
  EXPECT_EQ(raisedCount("EventBeforeStart"), 1);
  // Targets, form and counters are set up all the same.
  EXPECT_EQ(manager.RoboTargetsLeft, 3);
  EXPECT_EQ(manager.CarTargetsLeft, 2);
  EXPECT_EQ(manager.C_Player, 1);
  EXPECT_TRUE(manager.Players[1].player->activeSelf());
  EXPECT_TRUE(manager.Players[1].PlayerControls->activeSelf());
  EXPECT_FALSE(manager.Players[1].SwitchBtn->getComponent<engine::Button>()->interactable());
  EXPECT_TRUE(manager.Players[1].ExtraControls->getComponent<engine::Canvas>()->enabled());
  EXPECT_FALSE(manager.Players[0].player->activeSelf());
  EXPECT_EQ(manager.HC.get(), manager.Players[1].player->getComponent<mechshift::HealthController>());
  // The camera only comes on when the level itself starts.
  EXPECT_FALSE(manager.Players[1].PlayerCam->activeSelf());
  // The text reads destroyed first, then target, so a fresh level shows 0 of 3.
  EXPECT_EQ(manager.txtRoboTargets->text(), "0 / 3");
  EXPECT_EQ(manager.txtCarsTargets->text(), "0 / 2");
  EXPECT_EQ(ui->txtTanksTargets->text(), "0 / 0");
  EXPECT_EQ(ui->txtJetsTargets->text(), "0 / 0");
  EXPECT_FALSE(manager.MainControls->activeSelf());
  // The event is static and outlives the test, while the listener refers to a local variable. It
  // must go before that variable does.
  UIManager::gameStart.remove(token);
}

TEST_F(LevelStartTest, TheStartingFormIsPlacedAtTheLevelsStartPoint) {
  GameManager& manager = playLevel(2, [](GameManager& m, engine::Scene&) {
    // Only the start point is turned, and the form is put somewhere else entirely. Position and
    // heading can then match only if the start moves the form there.
    m.levels[1].playerPos->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    m.Players[0].player->transform().setPosition({-50.0f, 3.0f, 7.0f});
  });
  EXPECT_EQ(GameManager::levelNo, 1);
  glm::vec3 at = manager.Players[0].player->transform().position();
  EXPECT_NEAR(at.x, 20.0f, 1e-4f);
  EXPECT_NEAR(at.z, 5.0f, 1e-4f);
  EXPECT_NEAR(manager.Players[0].player->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_TRUE(manager.Players[0].PlayerCam->activeSelf());
}

TEST_F(LevelStartTest, ALevelNumberOutsideTheTableFallsBackToLevelOne) {
  // Two values lie below the first level and two past the end of the table.
  for (int stored : {0, -3, 5, 1000}) {
    SCOPED_TRACE(stored);
    // Cleared each round, so the warning found below belongs to this stored number and not to an
    // earlier one.
    log.clear();
    GameManager& manager = playLevel(stored);
    EXPECT_EQ(GameManager::levelNo, 0);
    EXPECT_EQ(manager.RoboTargetsLeft, 3);
    EXPECT_TRUE(log.containsPrefix("Level " + std::to_string(stored) + " is not in the level table"));
    EXPECT_EQ(mechshift::GlobalValue::CurrentLevel(), stored);  // the preference itself is left alone
  }
}

TEST_F(LevelStartTest, AnEmptyInstructionStartsAtOnceWithoutTheInstructionEvent) {
  int started = 0;
  auto token = UIManager::gameStart.add([&] { ++started; });
  GameManager& manager = playLevel(1, [](GameManager& m, engine::Scene&) {
    // The flag says there is an instruction but the text is empty; the text decides, and play
    // starts without waiting for Ok.
    m.levels[0].hasIns = true;
    m.levels[0].instruction = "";
  });
  EXPECT_EQ(raisedCount("EventInstruction"), 0);
  EXPECT_EQ(raisedCount("EventGameStart"), 1);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(manager.timeStop);
  EXPECT_TRUE(manager.MainControls->activeSelf());
  EXPECT_TRUE(ui->MainPnl->activeSelf());
  // Only Ok brings in the level's own content.
  EXPECT_FALSE(manager.levels[0].item->activeSelf());
  EXPECT_TRUE(log.contains("onGameStart"));
  UIManager::gameStart.remove(token);
}

TEST_F(LevelStartTest, AFortyCharacterInstructionRunsFortyWaitsOfALetterEach) {
  const std::string text = "Destroy three robots near the old bridge";  // 40 characters, no translation
  ASSERT_EQ(text.size(), 40u);
  GameManager& manager = playLevel(1, [&](GameManager& m, engine::Scene&) {
    m.levels[0].hasIns = true;
    m.levels[0].instruction = text;
  });
  EXPECT_EQ(raisedCount("EventInstruction"), 1);
  EXPECT_EQ(raisedCount("EventGameStart"), 0);
  EXPECT_TRUE(manager.timeStop);
  EXPECT_EQ(manager.Message, text);
  // With frames exactly one letter long, every frame shows one more character: the first at once,
  // the last at the start of the 40th wait, and the typing ends when that wait is over (1 s in all).
  EXPECT_EQ(manager.txtIns->text(), "D");
  // The first step shows 2 characters and the 39th shows all 40, which is 0.975 s of typing. The
  // sequence is therefore still running after the loop, and the next step completes the full
  // second.
  for (std::size_t shown = 2; shown <= 40; ++shown) {
    engine.step(0.025f);
    ASSERT_EQ(manager.txtIns->text(), text.substr(0, shown));
  }
  EXPECT_EQ(engine.sequences().runningCount(), 1u);
  engine.step(0.025f);
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
  EXPECT_EQ(manager.txtIns->text(), text);
  // The end of the typing does not start play by itself.
  EXPECT_TRUE(manager.timeStop);  // still waiting for Ok
}

TEST_F(LevelStartTest, TheInstructionTypesTheTranslationOfItsTermCharacterByCharacter) {
  mechshift::testing::TempDir dir;
  auto file = dir / "translations.json";
  {
    // The inner block closes the stream, so the file is complete on disk before loadFile reads it.
    std::ofstream out(file);
    out << R"({"en": {"ins_test": "Wreck the tanks"}, "de": {"ins_test": "Zerstöre die Panzer"}})";
  }
  ASSERT_TRUE(engine::Localization::loadFile(file.string()));
  engine::Localization::setLanguage("de");
  GameManager& manager = playLevel(1, [&](GameManager& m, engine::Scene&) {
    m.levels[0].hasIns = true;
    m.levels[0].instruction = "ins_test";
  });
  EXPECT_EQ(manager.Message, "Zerstöre die Panzer");
  // 19 characters in 20 bytes: the umlaut is one step and never shows half-typed.
  for (int i = 0; i < 5; ++i) engine.step(0.025f);
  // One character was there at the start and five steps add five more, giving six. The twelve
  // steps after that make 18, one short of the full text.
  EXPECT_EQ(manager.txtIns->text(), "Zerstö");
  for (int i = 0; i < 12; ++i) engine.step(0.025f);
  EXPECT_EQ(manager.txtIns->text(), "Zerstöre die Panze");
  gameSeconds(1.0);
  EXPECT_EQ(manager.txtIns->text(), "Zerstöre die Panzer");
  // Language and translations are shared by the whole process, so they are put back for the tests
  // that follow.
  engine::Localization::setLanguage("en");
  engine::Localization::reset();
}

TEST_F(LevelStartTest, OkBeforeTheTextIsCompleteStartsPlayAndTypingGoesOn) {
  int started = 0;
  auto token = UIManager::gameStart.add([&] { ++started; });
  const std::string text = "Find the crates and smash them all";
  GameManager& manager = playLevel(1, [&](GameManager& m, engine::Scene&) {
    m.levels[0].hasIns = true;
    m.levels[0].instruction = text;
  });
  // Time for about eight more letters out of 34, so the text is well under way but not finished.
  gameSeconds(0.2);
  // Makes sure Ok really interrupts the typing; with a finished text the rest would prove nothing.
  ASSERT_LT(manager.txtIns->text().size(), text.size());
  ui->Ok();
  EXPECT_EQ(raisedCount("EventGameStart"), 1);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(manager.timeStop);
  EXPECT_TRUE(manager.levels[0].item->activeSelf());
  EXPECT_TRUE(ui->MainPnl->activeSelf());
  // All 34 letters need 0.85 s, so one more second is enough for the remainder.
  gameSeconds(1.0);
  EXPECT_EQ(manager.txtIns->text(), text);
  UIManager::gameStart.remove(token);
}

TEST_F(LevelStartTest, StartRunsTheLevelEventAndTrafficUnlessTesting) {
  int levelEvents = 0;
  GameManager& manager = playLevel(1, [&](GameManager& m, engine::Scene&) {
    m.levels[0].hasEvent = true;
    // The listener counts calls, so an event raised twice would fail as surely as one not raised.
    m.levels[0].EventLevelStart.addListener([&] { ++levelEvents; });
  });
  EXPECT_EQ(levelEvents, 1);
  EXPECT_TRUE(manager.NPC_Cars->activeSelf());
  EXPECT_TRUE(manager.NPC_Humans->activeSelf());

  // Starts the level over with the testing flag, which must keep both traffic groups inactive.
  GameManager& testing = playLevel(1, [](GameManager& m, engine::Scene&) { m.TestingData = true; });
  EXPECT_FALSE(testing.NPC_Cars->activeSelf());
  EXPECT_FALSE(testing.NPC_Humans->activeSelf());
}

TEST_F(LevelStartTest, StaticEventsReachOnlyAnEnabledGameManager) {
  GameManager& manager = playLevel(1);
  UIManager::pause.raise();
  EXPECT_TRUE(manager.timeStop);
  EXPECT_EQ(log.count("onPause"), 1);
  EXPECT_FALSE(manager.CanvasHUD->enabled());
  UIManager::resume.raise();
  EXPECT_FALSE(manager.timeStop);
  EXPECT_EQ(log.count("onResume"), 1);

  // From here the raised events must leave no trace: timeStop keeps the false set by resume, and
  // the log counts stand still.
  manager.setEnabled(false);
  UIManager::pause.raise();
  UIManager::coin4x.raise();
  EXPECT_FALSE(manager.timeStop);
  EXPECT_EQ(log.count("onPause"), 1);
  EXPECT_EQ(log.count("onCoins2X"), 0);
  manager.setEnabled(true);
  UIManager::pause.raise();
  // One more than before, so enabling again attached the handler exactly once; a doubled one would
  // give 3.
  EXPECT_EQ(log.count("onPause"), 2);

  // A manager of a scene that has gone hears nothing either.
  engine.scenes().createScene("Empty");
  UIManager::gameStart.raise();
  // The gameStart raised after the scene change adds nothing to this count.
  EXPECT_EQ(log.count("onGameStart"), 1);  // only the one from the level's own start
}

}  // namespace
