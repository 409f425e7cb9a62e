// The character's forms as the level scene builds them, driven through the real engine loop.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelAnimation.h"
#include "game/enemies/AimAssist.h"
#include "game/levelplay/GameManager.h"
#include "game/player/ARPGcameraC.h"
#include "game/player/BasicBehaviour.h"
#include "game/player/FlyControllerC.h"
#include "game/player/ThirdPersonOrbitCamBasic.h"
#include "game/scenes/GameScenes.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::GameManager;

// Loads the real MainScene by name, which the constructor makes possible by registering the game
// scenes. Forms are reached through GameManager::ins, so form() may only be called once the scene
// is loaded.
class MainSceneFormsTest : public mechshift::testing::EngineTest {
 protected:
  MainSceneFormsTest() {
    engine::Prefs::close();
    // A static counter that would otherwise carry over from earlier tests in the same process.
    GameManager::countLevelFail = 0;
    engine::Localization::setLanguage("en");
    mechshift::registerGameScenes(engine);
  }
  ~MainSceneFormsTest() override {
    // The input system is shared between tests, so an axis left pushed would keep moving the form
    // in the next one.
    for (const char* name : {"Horizontal", "Vertical"}) input().setAxis(name, 0.0f);
  }
  // The level scene past its instruction, with play running.
  void startPlay() {
    // With 1 stored the tutorial is passed over and the instruction comes first, which is why
    // btnOk can be clicked after a single frame.
    engine::Prefs::setInt("Tutorial", 1);
    engine.scenes().loadSceneNow("MainScene");
    frames(1);
    click("btnOk");
  }
  // An ASSERT leaves only this helper, not the test that called it; the failure is recorded and
  // the caller carries on.
  void click(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(engine::UiInput::click(*object->getComponent<engine::Button>())) << name;
  }
  engine::Object& form(int index) { return *GameManager::ins->Players[index].player; }
  engine::InputSystem& input() { return engine::InputSystem::get(); }
};

TEST_F(MainSceneFormsTest, RobotStandsOnTheGroundAndWalksAheadWithItsCameraBehind) {
  startPlay();
  ASSERT_EQ(GameManager::ins->C_Player, 0);
  engine::Object& robot = form(0);
  seconds(1.5);
  const glm::vec3 settled = robot.transform().position();
  // Started one unit up; the ground slab stops the fall at its surface.
  EXPECT_NEAR(settled.y, 0.0f, 0.05f);
  auto* manager = robot.getComponent<mechshift::BasicBehaviour>();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->IsGrounded());

  // Without smoothing the axis takes its full value at once, so the distance walked does not
  // depend on a ramp.
  input().setAxisSmoothing("Vertical", 0.0f);
  input().setAxis("Vertical", 1.0f);
  seconds(2.0);
  const glm::vec3 walked = robot.transform().position();
  // Only x and z are compared, so settling or stepping in height cannot pass for walking.
  EXPECT_GT(glm::distance(glm::vec2(walked.x, walked.z), glm::vec2(settled.x, settled.z)), 2.0f);
  EXPECT_NEAR(walked.y, 0.0f, 0.05f);

  engine::Object& camera = *GameManager::ins->Players[0].PlayerCam;
  EXPECT_EQ(camera.getComponent<mechshift::ThirdPersonOrbitCamBasic>()->player.get(), &robot);
  // Close behind, yet far enough that the robot stands in the lower third of the view.
  EXPECT_LT(glm::distance(camera.transform().position(), walked), 7.0f);
}

TEST_F(MainSceneFormsTest, EnemiesAheadInViewGoOnTheRobotsAimListAndOnesOffToTheSideDoNot) {
  startPlay();
  frames(10);
  auto* aim = form(0).getComponent<mechshift::AimAssist>();
  ASSERT_NE(aim, nullptr);
  engine::Object* level = engine::UiInput::findObject("Level1");
  ASSERT_NE(level, nullptr);
  // One robot straight ahead of the form, one well off to its side, one far behind: only the first is
  // in the aim cone.
  auto enemy = [&](const char* name) {
    engine::Object* found = level->find(name);
    // The lambda returns a value, where ASSERT cannot be used. A missing enemy is noted here by
    // name, and the ASSERT_TRUE below stops the test before a null pointer is used.
    EXPECT_NE(found, nullptr) << name;
    return found;
  };
  engine::Object* ahead = enemy("EnemyRobot1");
  engine::Object* aside = enemy("EnemyRobot2");
  engine::Object* behind = enemy("EnemyRobot3");
  ASSERT_TRUE(ahead && aside && behind);
  const engine::Transform& self = form(0).transform();
  // All three stand 30 units away, so direction alone separates them, not range.
  ahead->transform().setPosition(self.position() + self.forward() * 30.0f);
  aside->transform().setPosition(self.position() + self.right() * 30.0f);
  behind->transform().setPosition(self.position() - self.forward() * 30.0f);
  frames(2);
  EXPECT_TRUE(aim->isTarget(*ahead));
  EXPECT_FALSE(aim->isTarget(*aside));
  EXPECT_FALSE(aim->isTarget(*behind));
  EXPECT_TRUE(aim->target);

  // Leaving the level takes them off again.
  level->setActive(false);
  // No frame runs in between, so the list has to empty as part of the deactivation itself.
  EXPECT_TRUE(aim->screenTargets.empty());
}

TEST_F(MainSceneFormsTest, FlyingFormsMeasureTheGroundFlyTheirCameraHeadingAndTakeTheirCameraAlongWhenLeft) {
  startPlay();
  seconds(1.0);
  click("btnSwitchJet");
  // The transformation show takes 0.8 s to its switch event and 4.5 s after it.
  seconds(5.4);
  // The 5.4 s waited are just over the 5.3 s the show takes, so the jet must be the current form
  // by now.
  ASSERT_EQ(GameManager::ins->C_Player, 1);
  engine::Object& jet = form(1);
  engine::Object& jetCam = *GameManager::ins->Players[1].PlayerCam;
  auto* fly = jet.getComponent<mechshift::FlyControllerC>();
  ASSERT_NE(fly, nullptr);
  // The ray starts inside the jet's own body and still reads the distance down to the ground.
  EXPECT_NEAR(fly->groundDistance, jet.transform().position().y, 0.05f);
  // The ground lies at height 0, so the jet's y is the expected distance. A ray stopped by the
  // jet's own body would read far less than 4.
  EXPECT_GT(fly->groundDistance, 4.0f);
  EXPECT_EQ(fly->Cam.get(), jetCam.getComponent<mechshift::ARPGcameraC>());
  EXPECT_EQ(jetCam.parent(), nullptr);
  EXPECT_EQ(engine::Camera::main(), jetCam.getComponent<engine::Camera>());
  EXPECT_FALSE(GameManager::ins->Players[0].PlayerCam->activeInHierarchy());

  const glm::vec3 before = jet.transform().position();
  // Full forward for one second, then released, so the distance covered is measured over a known
  // push.
  input().setAxisSmoothing("Vertical", 0.0f);
  input().setAxis("Vertical", 1.0f);
  seconds(1.0);
  input().setAxis("Vertical", 0.0f);
  const glm::vec3 after = jet.transform().position();
  EXPECT_GT(glm::distance(glm::vec2(after.x, after.z), glm::vec2(before.x, before.z)), 1.0f);
  // The camera hangs behind and above what it follows.
  EXPECT_GT(glm::distance(jetCam.transform().position(), after), 5.0f);
  EXPECT_LT(glm::distance(jetCam.transform().position(), after), 15.0f);

  // Called directly, this switches at once and skips the transformation show.
  GameManager::ins->ActivePlayer(2);
  frames(2);
  engine::Object& dragonCam = *GameManager::ins->Players[2].PlayerCam;
  // The jet's camera has no parent, so it does not go inactive along with the jet. The switch has
  // to turn it off itself.
  EXPECT_FALSE(jetCam.activeSelf());
  EXPECT_TRUE(dragonCam.activeInHierarchy());
  EXPECT_EQ(engine::Camera::main(), dragonCam.getComponent<engine::Camera>());
  auto* dragonFly = form(2).getComponent<mechshift::FlyControllerC>();
  ASSERT_NE(dragonFly, nullptr);
  EXPECT_TRUE(dragonFly->isNotVehicle);
  ASSERT_TRUE(dragonFly->Anim);
  EXPECT_EQ(dragonFly->Anim.get(), form(2).getComponent<engine::Animator>());
}

}  // namespace

TEST_F(MainSceneFormsTest, ASwitchRefusedForBeingTooHighTellsThePlayerWhy) {
  startPlay();
  seconds(1.0);
  click("btnSwitchJet");
  seconds(5.4);
  ASSERT_EQ(GameManager::ins->C_Player, 1);
  auto* fly = form(1).getComponent<mechshift::FlyControllerC>();
  ASSERT_NE(fly, nullptr);
  engine::Object* notice = engine::UiInput::findObject("txtNotice");
  ASSERT_NE(notice, nullptr);

  // Climb until the other forms' switches are held back.
  input().setAxisSmoothing("Vertical", 0.0f);
  // Holds the climb key until canChange drops. The limit of 600 frames ends the loop if that never
  // happens, and the assertion after it then reports the cause.
  for (int i = 0; i < 600 && fly->canChange; ++i) {
    engine::InputSystem::get().setKey(engine::KeyCode::U, true);
    frames(1);
  }
  engine::InputSystem::get().setKey(engine::KeyCode::U, false);
  ASSERT_FALSE(fly->canChange) << "the jet never left the switch height";

  // The jet's own switch is never interactable while it is the current form: no hint for that one.
  auto* own = engine::UiInput::findObject("btnSwitchJet")->getComponent<engine::Button>();
  // A refused click returns false, and for the form already in play it must not bring up the
  // notice either.
  EXPECT_FALSE(engine::UiInput::click(*own));
  EXPECT_FALSE(notice->activeSelf());

  auto* robot = engine::UiInput::findObject("btnSwitchRobot")->getComponent<engine::Button>();
  // The click is refused here as well, but this time the height is the reason, so the notice
  // appears while the form stays the same.
  EXPECT_FALSE(engine::UiInput::click(*robot));
  frames(1);
  EXPECT_EQ(GameManager::ins->C_Player, 1);
  ASSERT_TRUE(notice->activeSelf());
  // Compared with the translated term, so rewording the hint does not break the test.
  EXPECT_EQ(notice->getComponent<engine::Text>()->text(), engine::Localization::translate("FormSwitchTooHigh"));
}

TEST_F(MainSceneFormsTest, TheRobotModelRaisesItsGunsWhileAimingOrFiringStillAndWalksOtherwise) {
  startPlay();
  seconds(1.0);
  auto* clips = form(0).find("Model")->getComponent<engine::ModelAnimation>();
  ASSERT_NE(clips, nullptr);
  // Nobody shoots back: a hit would play the hurt clip over what is looked at here.
  for (engine::Object* enemy : engine::Find::allWithTag("Enemy")) enemy->setActive(false);
  input().setAxisSmoothing("Vertical", 0.0f);
  struct Case {
    const char* what;
    float aim;
    bool fire;
    float forward;
    const char* clip;
  };
  // The rows build on each other, since the robot keeps its state from one to the next: "aim let
  // go" only means something after "aiming". Firing gives the aim clip at a standstill but the run
  // clip at full forward, and a push of 0.3 gives a walk.
  const Case cases[] = {{"standing", 0.0f, false, 0.0f, "idle"},
                        {"aiming", 1.0f, false, 0.0f, "aim"},
                        {"aim let go", 0.0f, false, 0.0f, "idle"},
                        {"firing still", 0.0f, true, 0.0f, "aim"},
                        {"firing on the move", 0.0f, true, 1.0f, "run"},
                        {"walking", 0.0f, false, 0.3f, "walk"}};
  for (const Case& c : cases) {
    // Each row sets all three inputs, so nothing stays pressed from the row before.
    input().setAxis("Aim", c.aim);
    input().setKey(engine::KeyCode::K, c.fire);
    input().setAxis("Vertical", c.forward);
    seconds(1.0);
    EXPECT_EQ(clips->current(), c.clip) << c.what;
  }
  input().setAxis("Vertical", 0.0f);
  // The destructor resets only the movement axes, so the fire key must be released here. Aim is
  // already back at 0 from the last row.
  input().setKey(engine::KeyCode::K, false);
}

TEST_F(MainSceneFormsTest, TheLakeSpraysUnderFormsSkimmingItAndSplashesWhereShotsHitIt) {
  startPlay();
  frames(2);
  std::vector<engine::Object*> lakes = engine::Find::allWithTag("Water");
  ASSERT_EQ(lakes.size(), 1u);
  const glm::vec3 lake = lakes[0]->transform().position();
  // The spot where the robot starts serves as dry ground.
  const glm::vec3 dry = form(0).transform().position();
  struct Case {
    int form;
    glm::vec3 at;
    bool spray;
  };
  // The robot sprays when placed at the water's own height. The jet still sprays 2 units above it
  // but no longer at 12, so the spray depends on height as well as on being over the lake.
  const Case cases[] = {{0, lake, true},   {0, dry, false}, {1, lake + glm::vec3(0.0f, 2.0f, 0.0f), true},
                        {1, lake + glm::vec3(0.0f, 12.0f, 0.0f), false}};
  for (const Case& c : cases) {
    if (GameManager::ins->C_Player != c.form) GameManager::ins->ActivePlayer(c.form);
    // Placed after the switch, because ActivePlayer moves the new form to the old one's position
    // and would undo this.
    form(c.form).transform().setPosition(c.at);
    frames(3);
    engine::Object* spray = form(c.form).find("WaterSpray");
    ASSERT_TRUE(spray);
    EXPECT_EQ(spray->activeSelf(), c.spray) << "form " << c.form << " at height " << c.at.y - lake.y;
  }
  // A shot's hit splashes on the water and not on the street.
  const engine::Object* hit = engine::Engine::current().templates().find("BulletHit");
  ASSERT_TRUE(hit);
  for (auto [at, splashes] : {std::pair{lake, true}, std::pair{dry, false}}) {
    // Each round makes its own copy of the hit effect, so the splash state of the first cannot
    // leak into the second.
    engine::Object& impact = engine::Templates::instantiate(*hit, at, glm::quat(1, 0, 0, 0));
    frames(1);
    ASSERT_TRUE(impact.find("Splash"));
    EXPECT_EQ(impact.find("Splash")->activeSelf(), splashes);
  }
}

TEST_F(MainSceneFormsTest, TheTutorialPointsAtEachControlInTurnAndAtNothingElse) {
  // Stored as 0 so that the scene opens with the tutorial, unlike startPlay, which skips it.
  engine::Prefs::setInt("Tutorial", 0);
  engine.scenes().loadSceneNow("MainScene");
  frames(2);
  // The order matters: entry n is the control that pointer "Hand" plus n must stand beside at step
  // n.
  const char* const controls[] = {"Joystick", "btnFire", "btnJump", "btnSprint", "SwitchButtons"};
  for (int step = 0; step < 5; ++step) {
    for (int other = 0; other < 5; ++other) {
      engine::Object* hand = engine::UiInput::findObject("Hand" + std::to_string(other));
      ASSERT_TRUE(hand);
      EXPECT_EQ(hand->activeSelf(), other == step) << "step " << step << ", pointer " << other;
    }
    // The pointer is beside its control: just off its edge, not across the screen.
    engine::UiRect hand = engine::UiInput::findObject("Hand" + std::to_string(step))
                              ->getComponent<engine::RectTransform>()
                              ->screenBounds();
    engine::UiRect control =
        engine::UiInput::findObject(controls[step])->getComponent<engine::RectTransform>()->screenBounds();
    // Gives the distance between the two rectangles on each axis, or 0 where they overlap. With a
    // control from x 100 to 200 and a hand from 205 to 255, the larger of -155 and 5 is a gap of
    // 5.
    glm::vec2 gap = glm::max(glm::max(control.min - hand.max(), hand.min - control.max()), glm::vec2(0.0f));
    EXPECT_LT(glm::length(gap), 10.0f) << controls[step];
    // Half the control's diagonal plus 40 bounds the distance between centres. For a control of 60
    // by 80 the diagonal is 100, so the limit is 90.
    EXPECT_LT(glm::distance(hand.center(), control.center()), glm::length(control.size) * 0.5f + 40.0f)
        << controls[step];
    // Moves the tutorial on one step, which must hide this pointer and show the next before the
    // checks repeat.
    click("btnTutorialNext");
    frames(1);
  }
}

TEST_F(MainSceneFormsTest, TheSwitchOfTheFormInPlayStandsOutFromTheOthers) {
  startPlay();
  const char* const switches[] = {"btnSwitchRobot", "btnSwitchJet", "btnSwitchDragon"};
  for (int current : {0, 1}) {
    // The robot is already in play in the first round, so only the jet needs a switch.
    if (GameManager::ins->C_Player != current) GameManager::ins->ActivePlayer(current);
    frames(2);
    auto colour = [&](int form) {
      return engine::UiInput::findObject(switches[form])->getComponent<engine::Image>()->colour();
    };
    for (int other = 0; other < 3; ++other) {
      if (other == current) continue;
      // Only a difference is required, so the colours themselves can be changed without touching
      // this test.
      EXPECT_NE(colour(other), colour(current)) << "form " << current << " vs " << other;
    }
  }
}
