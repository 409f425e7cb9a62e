// The fight in the real level scene: what the forms' attack input does around a transformation and a
// death, and how kills reach the level's counters.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Find.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "engine/ui/UiInput.h"
#include "game/levelplay/GameManager.h"
#include "game/player/DamageController.h"
#include "game/player/HealthController.h"
#include "game/player/ProjectileController.h"
#include "game/player/ProjectileMover.h"
#include "game/scenes/GameScenes.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::GameManager;
using mechshift::HealthController;

// Each test begins in a loaded MainScene with btnOk already clicked, because the constructor does
// all the setup. The helpers reach the level through GameManager::ins, so they need that scene to
// be up.
class MainSceneFightTest : public mechshift::testing::EngineTest {
 protected:
  // The order counts: scenes are registered before one is loaded by name, and a frame runs before
  // btnOk is looked up. countLevelFail is static and would otherwise carry over from one test to
  // the next.
  MainSceneFightTest() {
    engine::Prefs::close();
    GameManager::countLevelFail = 0;
    engine::Localization::setLanguage("en");
    mechshift::registerGameScenes(engine);
    engine::Prefs::setInt("Tutorial", 1);
    engine.scenes().loadSceneNow("MainScene");
    frames(1);
    click("btnOk");
    frames(1);
  }
  // The input system is a singleton that outlives the test, and the first test ends with K and H
  // still down. Without this release the next test could start with keys held.
  ~MainSceneFightTest() override { engine::InputSystem::get().releaseAll(); }

  // The ASSERT macros return from click() alone, so a failed lookup is reported but the calling
  // test runs on.
  void click(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(engine::UiInput::click(*object->getComponent<engine::Button>())) << name;
  }
  // The player's bullets in flight (the enemies' own shots hurt "Player").
  std::size_t bullets() {
    std::size_t n = 0;
    for (auto* volume : engine::Find::objectsOfType<mechshift::DamageController>()) n += volume->OpponentTag == "Enemy";
    return n;
  }
  engine::Object& form(int index) { return *GameManager::ins->Players[index].player; }
};

TEST_F(MainSceneFightTest, EveryFormFiresFromBothMuzzlesAndNothingFiresDuringTheShowOrAfterDeath) {
  auto& input = engine::InputSystem::get();
  input.setKey(engine::KeyCode::K, true);
  frames(1);
  EXPECT_EQ(bullets(), 2u);
  input.setKey(engine::KeyCode::K, false);
  // A bullet that meets nothing is gone after its damage volume's three seconds.
  seconds(3.1);
  ASSERT_EQ(bullets(), 0u);

  click("btnSwitchJet");
  input.setKey(engine::KeyCode::K, true);
  input.setKey(engine::KeyCode::H, true);
  input.setKey(engine::KeyCode::P, true);
  // The loop below ends at the hand-over or after ten seconds, so a show that never finishes fails
  // the checks instead of hanging.
  double asked = engine::Time::time();
  while (GameManager::ins->C_Player == 0 && engine::Time::time() < asked + 10.0) frames(1);
  // The show's whole length (0.8 s to its switch event, 4.5 s after it), and no shot meanwhile.
  EXPECT_NEAR(engine::Time::time() - asked, 5.3, 0.05);
  EXPECT_EQ(bullets(), 0u);
  // All three keys go up for one frame, which makes the next K a fresh press for the new form.
  input.releaseAll();
  frames(1);
  ASSERT_EQ(GameManager::ins->C_Player, 1);
  input.setKey(engine::KeyCode::K, true);
  frames(1);
  EXPECT_EQ(bullets(), 2u);
  input.setKey(engine::KeyCode::K, false);
  seconds(3.1);

  form(1).getComponent<HealthController>()->ApplyDamage(100000);
  ASSERT_TRUE(GameManager::levelFailInProgress);
  input.setKey(engine::KeyCode::K, true);
  input.setKey(engine::KeyCode::H, true);
  seconds(1.0);
  EXPECT_EQ(bullets(), 0u);
  EXPECT_FALSE(form(1).getComponent<mechshift::ProjectileController>()->Reset_Attack);
}

// No frame runs between the two hits, so the second lands before the level can react to the first.
// A counter at 10 has to read 9 afterwards, not 8.
TEST_F(MainSceneFightTest, AnEnemyKilledTwiceInOneFrameCountsOnce) {
  engine::Object* robot = nullptr;
  // rfind with start 0 matches only at the beginning of the name. The loop has no early exit, so
  // the last matching robot is taken.
  for (engine::Object* enemy : engine::Find::allWithTag("Enemy"))
    if (enemy->name().rfind("EnemyRobot", 0) == 0) robot = enemy;
  ASSERT_NE(robot, nullptr);
  auto* health = robot->getComponent<HealthController>();
  ASSERT_NE(health, nullptr);
  int before = GameManager::ins->RoboTargetsLeft;
  health->ApplyDamage(500);
  health->ApplyDamage(500);
  frames(1);
  EXPECT_EQ(GameManager::ins->RoboTargetsLeft, before - 1);
  EXPECT_TRUE(health->isDead);
}

TEST_F(MainSceneFightTest, AMissileLaunchedAtARobotInFrontOfTheFormKillsIt) {
  engine::Object* target = nullptr;
  for (engine::Object* enemy : engine::Find::allWithTag("Enemy"))
    if (enemy->name().rfind("EnemyRobot", 0) == 0 && !target) target = enemy;
  ASSERT_NE(target, nullptr);
  engine::Object& robot = form(0);
  int before = GameManager::ins->RoboTargetsLeft;
  auto& input = engine::InputSystem::get();
  input.setKey(engine::KeyCode::H, true);
  frames(1);
  input.setKey(engine::KeyCode::H, false);
  auto* health = target->getComponent<HealthController>();
  // The missile gets at most 240 frames, and the loop ends early on the kill.
  for (int i = 0; i < 240 && !health->isDead; ++i) {
    // Keep the chosen robot where the missile was sent, in front of the form.
    target->transform().setPosition(robot.transform().position() + robot.transform().forward() * 12.0f);
    frames(1);
  }
  EXPECT_TRUE(health->isDead);
  // Less or equal, because other robots may fall during the flight without spoiling the result.
  EXPECT_LE(GameManager::ins->RoboTargetsLeft, before - 1);
}

}  // namespace
