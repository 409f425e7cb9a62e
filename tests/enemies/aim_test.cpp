/*
 * Tests how enemies offer themselves as aim targets and how the player's aim assist picks one and
 * moves the crosshair to it. An enemy's TargetScript looks up the current form through the game
 * manager, measures its distance and angle from the main camera, and puts itself on or takes
 * itself off that form's screenTargets. The AimAssist then chooses from the list. It steps before
 * the enemies, so a newly listed enemy is chosen one frame later, which is why many tests run two
 * frames before they look at the target.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/AimAssist.h"
#include "game/enemies/TargetScript.h"
#include "game/levelplay/GameManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::AimAssist;
using mechshift::GameManager;
using mechshift::TargetScript;

// A walking form with an aim assist (form 0) and a flying one without (form 1), the view looking down
// +Z from the origin, and a HUD crosshair.
class AimTest : public mechshift::testing::EngineTest {
 protected:
  void SetUp() override {
    engine::Object& robot = make("Robot");
    aim = &robot.addComponent<AimAssist>();
    engine::Object& jet = make("Jet");
    jet.setActive(false);

    engine::Object& hud = make("CanvasHUD");
    hud.addComponent<engine::Canvas>();
    hud.addComponent<engine::RectTransform>();
    engine::Object& cross = make("Crosshair", &hud);
    crosshair = &cross.addComponent<engine::RectTransform>();
    crosshair->setSizeDelta({48.0f, 48.0f});
    aim->aimCrosshair = cross.addComponent<engine::Image>();

    engine::Object& cam = make("Cam");
    // The tag is what makes this the main camera. It stays at the origin with no rotation, so
    // world positions in the tests are also positions relative to the view.
    cam.setTag(engine::Camera::kMainCameraTag);
    camera = &cam.addComponent<engine::Camera>();

    // Only its form table and current form are used here, so it never runs.
    engine::Object& holder = make("GameManager");
    holder.setActive(false);
    manager = &holder.addComponent<GameManager>();
    // The index into Players is the form number that C_Player holds. Tests switch forms by writing
    // C_Player alone and do not switch the robot and jet objects on or off.
    manager->Players.resize(2);
    manager->Players[0].player = robot;
    manager->Players[1].player = jet;
    manager->C_Player = 0;
    GameManager::ins = manager;
  }

  // Off until its position and component are set, so it is first measured where the test wants it.
  // Pass `active` as false to choose the moment it comes on, and with that its place in the list.
  TargetScript& enemy(const std::string& name, glm::vec3 position, bool active = true) {
    engine::Object& e = make(name);
    e.setActive(false);
    e.transform().setPosition(position);
    auto& t = e.addComponent<TargetScript>();
    e.setActive(active);
    return t;
  }

  // At `distance` from the origin, `degrees` to the right of the view axis.
  static glm::vec3 offAxis(float degrees, float distance) {
    // The angle is taken from +Z towards +X: 0 degrees gives (0, 0, distance), 90 degrees gives
    // (distance, 0, 0).
    float r = glm::radians(degrees);
    return {distance * std::sin(r), 0.0f, distance * std::cos(r)};
  }

  // Drops the depth, as the crosshair tests compare pixels only.
  glm::vec2 onScreen(glm::vec3 world) const { return glm::vec2(camera->worldToScreenPoint(world)); }

  AimAssist* aim = nullptr;
  engine::RectTransform* crosshair = nullptr;
  engine::Camera* camera = nullptr;
  GameManager* manager = nullptr;
};

TEST_F(AimTest, DefaultsMatchTheDesignerSettings) {
  AimAssist fresh;
  EXPECT_TRUE(fresh.screenTargets.empty());
  EXPECT_FALSE(fresh.target);
  EXPECT_FLOAT_EQ(fresh.assistRange, 100.0f);
  EXPECT_EQ(fresh.uiOffset, glm::vec2(0.0f));
}

// Both limits are exclusive. The cone reaches 27 degrees to the side, so 26.9 is in and 27.1 is
// out; the range is 100 units, so 99.9 is in and 100 is out.
TEST_F(AimTest, EnemiesRegisterOnlyInsideTheRangeAndTheViewCone) {
  struct Case {
    const char* what;
    glm::vec3 position;
    bool registered;
  };
  const Case cases[] = {
      {"straight ahead", {0.0f, 0.0f, 20.0f}, true},           {"just inside the cone", offAxis(26.9f, 20.0f), true},
      {"just outside the cone", offAxis(27.1f, 20.0f), false}, {"far off to the side", offAxis(90.0f, 20.0f), false},
      {"behind the camera", {0.0f, 0.0f, -20.0f}, false},      {"just inside the range", {0.0f, 0.0f, 99.9f}, true},
      {"exactly at the range", {0.0f, 0.0f, 100.0f}, false},
  };
  for (const Case& c : cases) {
    TargetScript& t = enemy(c.what, c.position);
    frames(1);
    EXPECT_EQ(aim->isTarget(t.object()), c.registered) << c.what;
    EXPECT_EQ(t.isInRange, c.registered) << c.what;
    EXPECT_TRUE(t.UsesAim);
    EXPECT_EQ(t.aim.get(), aim);
    EXPECT_EQ(t.player.get(), &aim->object());
    EXPECT_NEAR(t.dist, glm::length(c.position), 1e-3f) << c.what;
    // Destroyed before the next case, so just one enemy is present at a time. The empty list at
    // the end shows that those registered also took themselves off.
    engine::Object::destroy(&t.object());
    frames(1);
  }
  EXPECT_TRUE(aim->screenTargets.empty());
}

TEST_F(AimTest, TheExactConeEdgeIsOutside) {
  TargetScript& t = enemy("Edge", offAxis(27.0f, 20.0f));
  frames(1);
  // Whatever rounding gives, the angle read back decides, and 27 itself is out.
  EXPECT_NEAR(t.angle, 27.0f, 1e-3f);
  EXPECT_EQ(aim->isTarget(t.object()), t.angle < 27.0f);
}

TEST_F(AimTest, ChoosesTheTargetNearestTheScreenCentre) {
  enemy("Left", {-4.0f, 0.0f, 20.0f});
  // The farthest of the three but the closest to the middle of the view: about 1.4 units off axis
  // at depth 30, against 4 and 6 units at depth 20. Choosing by world distance would fail here.
  TargetScript& near = enemy("Near", {1.0f, 1.0f, 30.0f});
  enemy("Right", {6.0f, 0.0f, 20.0f});
  frames(2);
  ASSERT_EQ(aim->screenTargets.size(), 3u);
  EXPECT_EQ(aim->target.get(), &near.object());
}

// The two stand mirrored at the same depth, equally far from the screen centre. Coming on a frame
// apart fixes their order in the list, and trying both orders shows that the side plays no part.
TEST_F(AimTest, OnATieTheTargetRegisteredLaterWins) {
  for (bool leftFirst : {true, false}) {
    TargetScript& left = enemy("Left", {-3.0f, 0.0f, 20.0f}, false);
    TargetScript& right = enemy("Right", {3.0f, 0.0f, 20.0f}, false);
    TargetScript& first = leftFirst ? left : right;
    TargetScript& second = leftFirst ? right : left;
    first.object().setActive(true);
    frames(1);
    second.object().setActive(true);
    frames(2);
    ASSERT_EQ(aim->screenTargets.size(), 2u);
    EXPECT_EQ(aim->target.get(), &second.object()) << "left first " << leftFirst;
    engine::Object::destroy(&left.object());
    engine::Object::destroy(&right.object());
    frames(1);
  }
}

TEST_F(AimTest, CrosshairFollowsTheChosenTargetAndRestsInTheMiddleWithout) {
  aim->uiOffset = {0.5f, 1.0f};
  // Moved away first, so that the return to the middle, (640, 360) on this screen, is really the
  // aim assist's work.
  crosshair->setAnchoredPosition({200.0f, -150.0f});
  frames(1);
  EXPECT_NEAR(glm::distance(crosshair->screenPosition(), glm::vec2(640.0f, 360.0f)), 0.0f, 1e-3f);

  TargetScript& t = enemy("Tank", {2.0f, 0.0f, 25.0f});
  frames(3);
  ASSERT_EQ(aim->target.get(), &t.object());
  // uiOffset is added in world units before projecting: (2, 0, 25) plus (0.5, 1) gives (2.5, 1,
  // 25).
  glm::vec2 expected = onScreen(glm::vec3(2.5f, 1.0f, 25.0f));
  EXPECT_NEAR(glm::distance(crosshair->screenPosition(), expected), 0.0f, 1e-2f);

  // The target walks off to the side: off the list, and the crosshair goes back to the middle.
  t.transform().setPosition({40.0f, 0.0f, 25.0f});
  frames(2);
  EXPECT_FALSE(aim->target);
  EXPECT_NEAR(glm::distance(crosshair->screenPosition(), glm::vec2(640.0f, 360.0f)), 0.0f, 1e-3f);
}

// The panel is shifted, doubled in size and turned by 30 degrees, so a screen point written
// straight into the anchored position would miss. The check is on the final screen position, which
// holds only if the parent's transform is taken into account.
TEST_F(AimTest, CrosshairUnderAScaledPanelLandsOnTheTarget) {
  engine::Object& hud = *scene().find("CanvasHUD");
  engine::Object& panel = make("Panel", &hud);
  auto& panelRect = panel.addComponent<engine::RectTransform>();
  panelRect.setAnchoredPosition({-100.0f, 40.0f});
  panelRect.setLocalScale({2.0f, 2.0f});
  panelRect.setRotation(30.0f);
  crosshair->object().setParent(&panel, false);
  TargetScript& t = enemy("Tank", {-3.0f, 2.0f, 25.0f});
  frames(3);
  ASSERT_EQ(aim->target.get(), &t.object());
  EXPECT_NEAR(glm::distance(crosshair->screenPosition(), onScreen(t.transform().position())), 0.0f, 1e-2f);
  t.object().setActive(false);
  frames(1);
  // At rest it sits on its parent's centre.
  EXPECT_NEAR(glm::distance(crosshair->screenPosition(), panelRect.screenCenter()), 0.0f, 1e-2f);
}

TEST_F(AimTest, AnInactiveCrosshairIsSwitchedOnAtStart) {
  engine::Object& robot = *scene().find("Robot");
  engine::Object& other = make("OtherCrosshair");
  other.setActive(false);
  // Keeps the fixture's own aim assist out of the way, so only the second one runs.
  robot.setActive(false);
  auto& second = make("Walker").addComponent<AimAssist>();
  second.aimCrosshair = other.addComponent<engine::Image>();
  frames(1);
  EXPECT_TRUE(other.activeSelf());
}

// In the frame after Side moves, the aim assist runs first with both enemies still listed. Side
// then finds itself about 56 degrees off axis, leaves the list and clears the choice, although
// Centre was the one chosen. The next frame picks Centre again.
TEST_F(AimTest, ATargetLeavingTheConeClearsTheChoiceUntilTheNextFrame) {
  TargetScript& centre = enemy("Centre", {0.0f, 0.0f, 20.0f});
  TargetScript& side = enemy("Side", {3.0f, 0.0f, 20.0f});
  frames(2);
  ASSERT_EQ(aim->target.get(), &centre.object());
  side.transform().setPosition({30.0f, 0.0f, 20.0f});
  frames(1);  // the aim assist steps before the enemies
  EXPECT_FALSE(aim->target);
  EXPECT_FALSE(aim->isTarget(side.object()));
  frames(1);
  EXPECT_EQ(aim->target.get(), &centre.object());
}

TEST_F(AimTest, DisabledKilledOrDestroyedEnemiesLeaveTheList) {
  TargetScript& a = enemy("A", {0.0f, 0.0f, 20.0f});
  TargetScript& b = enemy("B", {2.0f, 0.0f, 20.0f});
  TargetScript& c = enemy("C", {-2.0f, 0.0f, 20.0f});
  frames(2);
  ASSERT_EQ(aim->screenTargets.size(), 3u);
  // Takes effect within the call, without waiting for a frame, and clears the current choice too.
  a.RemoveTarget();  // the kill handler's call
  EXPECT_FALSE(aim->isTarget(a.object()));
  EXPECT_FALSE(aim->target);
  // A still stands straight ahead, so its script is switched off to keep it from registering again
  // on the next frame.
  a.setEnabled(false);
  // Switching the object off also takes it off the list at once, as the check below runs before
  // another frame.
  b.object().setActive(false);
  EXPECT_FALSE(aim->isTarget(b.object()));
  engine::Object::destroy(&c.object());
  frames(2);
  EXPECT_TRUE(aim->screenTargets.empty());
  EXPECT_FALSE(aim->target);
}

TEST_F(AimTest, AnEnemyGoneWithoutTakingItselfOffIsDropped) {
  engine::Object& wreck = make("Wreck");
  wreck.transform().setPosition({0.0f, 0.0f, 20.0f});
  // The wreck has no TargetScript to take it off, so it is listed by hand. Once it is destroyed,
  // its empty entry is left for the aim assist to drop.
  aim->screenTargets.emplace_back(wreck);
  aim->target = wreck;
  engine::Object::destroy(&wreck);
  frames(2);
  EXPECT_TRUE(aim->screenTargets.empty());
  EXPECT_FALSE(aim->target);
  EXPECT_NEAR(glm::distance(crosshair->screenPosition(), glm::vec2(640.0f, 360.0f)), 0.0f, 1e-3f);
}

TEST_F(AimTest, FormSwitchesMoveTheEnemyToTheNewFormsList) {
  TargetScript& t = enemy("Tank", {0.0f, 0.0f, 20.0f});
  frames(2);
  ASSERT_TRUE(aim->isTarget(t.object()));

  // The enemy has to notice the change by itself: on its next step it compares forms and leaves
  // the list it was on.
  manager->C_Player = 1;  // a form without aim assist
  frames(1);
  EXPECT_FALSE(t.UsesAim);
  EXPECT_EQ(t.cPlayer, 1);
  EXPECT_FALSE(aim->isTarget(t.object()));  // not left behind on the old form's list
  EXPECT_EQ(t.aim.get(), aim);              // the last aim assist is remembered

  manager->C_Player = 0;
  frames(1);
  EXPECT_TRUE(t.UsesAim);
  EXPECT_TRUE(aim->isTarget(t.object()));
}

TEST_F(AimTest, AnEnemyThatCameOnDuringAFormWithoutAimIsPickedUpLater) {
  manager->C_Player = 1;
  TargetScript& t = enemy("Tank", {0.0f, 0.0f, 20.0f});
  frames(2);
  EXPECT_FALSE(t.UsesAim);
  EXPECT_TRUE(aim->screenTargets.empty());
  manager->C_Player = 0;
  // One frame to register with the form that now has an aim assist, a second one to be chosen.
  frames(2);
  EXPECT_TRUE(t.UsesAim);
  EXPECT_EQ(aim->target.get(), &t.object());
}

TEST_F(AimTest, WithoutAMainCameraNothingChanges) {
  TargetScript& t = enemy("Tank", {0.0f, 0.0f, 20.0f});
  frames(2);
  ASSERT_EQ(aim->target.get(), &t.object());
  camera->setEnabled(false);
  ASSERT_EQ(engine::Camera::main(), nullptr);
  // Far past the range of 100, so with a camera the enemy would leave the list. Without one the
  // measuring is skipped: dist keeps its old 20, and the list and the choice stay as they were.
  t.transform().setPosition({0.0f, 0.0f, 500.0f});
  frames(2);
  EXPECT_TRUE(aim->isTarget(t.object()));
  EXPECT_EQ(aim->target.get(), &t.object());
  EXPECT_NEAR(t.dist, 20.0f, 1e-4f);
}

TEST_F(AimTest, WithoutAGameManagerEnemiesStayOffTheLists) {
  // Cleared before the enemy is made, so it has no form to look up from its first frame on. It
  // must cope quietly, with nothing written to the log.
  GameManager::ins = nullptr;
  TargetScript& t = enemy("Tank", {0.0f, 0.0f, 20.0f});
  frames(2);
  EXPECT_FALSE(t.UsesAim);
  EXPECT_TRUE(aim->screenTargets.empty());
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
