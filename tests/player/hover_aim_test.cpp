/*
 * Drives a complete humanoid form through hover flight and aiming, to check how the two behaviours
 * take control from ordinary movement and give it back. setUpForm assembles the form and its scene
 * parts and wakes it last. The tests then hold buttons and axes over a number of frames and read
 * the outcome from the behaviour manager, camera targets, animator and body. Many checks depend on
 * elapsed time, because aiming starts and ends in delayed stages.
 */
#include <memory>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/player/AimBehaviourBasic.h"
#include "game/player/FlyBehaviour.h"
#include "game/player/HealthController.h"
#include "tests/player/HumanoidFixture.h"

namespace {

using mechshift::AimBehaviourBasic;
using mechshift::FlyBehaviour;
using mechshift::GenericBehaviour;
using mechshift::HealthController;

// The humanoid with hover flight and aiming: its animator adds "Fly" and "Aim" and a flight state
// without root motion; flight shows a flame and takes a jump button (a UI button) and a sprint control
// (a plain object) away.
class HoverAimTest : public mechshift::testing::HumanoidTest {
 protected:
  // Some tests end with an axis still held, such as Aim, and it must not remain in force after
  // them.
  ~HoverAimTest() override { input().releaseAll(); }

  static std::shared_ptr<engine::AnimatorController> controller() {
    auto c = humanoidController();
    c->addBool("Fly");
    c->addBool("Aim");
    c->addState("Fly", {"fly", 1.0f, true});
    c->addTransition("Locomotion", "Fly").when("Fly");
    // The way back tests the same flag inverted, so clearing Fly is enough to leave the flight
    // state.
    c->addTransition("Fly", "Locomotion").when("Fly", engine::AnimatorConditionMode::IfNot);
    return c;
  }

  // build() has to come first, as it provides the form and animator. The behaviours get their
  // flame, controls and crosshair before wake(), so start-up finds them in place, and the closing
  // frames let the form settle.
  void setUpForm() {
    build();
    animator->setController(controller());
    health = &form->addComponent<HealthController>();
    flight = &form->addComponent<FlyBehaviour>();
    aiming = &form->addComponent<AimBehaviourBasic>();
    flame = &make("Flame", form);
    jumpButton = &make("btnJump").addComponent<engine::Button>();
    sprintControl = &make("btnSprint");
    flight->FlyParticles = {*flame};
    flight->Btns = {jumpButton->object(), *sprintControl};
    crosshair = &make("Crosshair").addComponent<engine::Image>();
    aiming->crosshair = *crosshair;
    wake();
    frames(5);
  }

  // The button is down for exactly one frame. It is released afterwards without running another,
  // so the caller chooses when the release is seen.
  void press(const char* button) {
    input().setButton(button, true);
    frames(1);
    input().setButton(button, false);
  }

  int code(const GenericBehaviour& b) const { return b.GetBehaviourCode(); }

  HealthController* health = nullptr;
  FlyBehaviour* flight = nullptr;
  AimBehaviourBasic* aiming = nullptr;
  engine::Object* flame = nullptr;
  engine::Button* jumpButton = nullptr;
  engine::Object* sprintControl = nullptr;
  engine::Image* crosshair = nullptr;
};

TEST_F(HoverAimTest, FlightTakesOffFliesAlongTheViewAndLandsWhenTheFormDies) {
  setUpForm();
  EXPECT_FALSE(flame->activeSelf());
  EXPECT_EQ(manager->currentBehaviour, code(*move));

  press("Fly");
  EXPECT_TRUE(flight->fly);
  EXPECT_TRUE(log.contains("Flying > True"));
  EXPECT_TRUE(manager->IsCurrentBehaviour(code(*flight)));
  EXPECT_FALSE(body->useGravity());
  EXPECT_TRUE(animator->getBool("Fly"));
  EXPECT_TRUE(flame->activeSelf());
  // The two controls are disabled differently: the one with a Button component stays visible but
  // stops responding, while the plain object is switched off altogether.
  EXPECT_FALSE(jumpButton->interactable());
  EXPECT_TRUE(jumpButton->object().activeSelf());
  EXPECT_FALSE(sprintControl->activeSelf());

  // Hovering with no input: no fall.
  float height = form->transform().position().y;
  seconds(1.0);
  EXPECT_NEAR(form->transform().position().y, height, 0.05f);
  EXPECT_FLOAT_EQ(orbit->targetMaxVerticalAngle, flight->flyMaxVerticalAngle);

  // Full stick: the body lies along the flight and moves along the camera's view.
  glm::vec3 before = form->transform().position();
  glm::vec3 view = cameraObject->transform().forward();
  axis("Vertical", 1.0f);
  seconds(1.0);
  EXPECT_EQ(capsule->direction(), FlyBehaviour::kLying);
  glm::vec3 moved = form->transform().position() - before;
  EXPECT_GT(glm::length(moved), 3.0f);
  // The dot product of two unit vectors is the cosine of their angle, so 0.8 allows about 37
  // degrees between the path and the view taken before the stick moved.
  EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(view)), 0.8f);
  // A light touch stands it upright again.
  axis("Vertical", 0.4f);
  axis("Horizontal", 0.4f);
  frames(3);
  EXPECT_EQ(capsule->direction(), FlyBehaviour::kStanding);

  health->ApplyDamage(1000);
  // Flight notices the death in its own step, not inside ApplyDamage, so a frame has to pass
  // before the checks.
  frames(1);
  EXPECT_FALSE(flight->fly);
  EXPECT_TRUE(body->useGravity());
  EXPECT_EQ(capsule->direction(), FlyBehaviour::kStanding);
  EXPECT_EQ(manager->currentBehaviour, code(*move));
  EXPECT_FALSE(flame->activeSelf());
  EXPECT_TRUE(jumpButton->interactable());
  EXPECT_TRUE(sprintControl->activeSelf());
  EXPECT_EQ(orbit->targetPivotOffset, orbit->pivotOffset);
  EXPECT_TRUE(log.contains("Flying > False"));
  // It falls back to the floor.
  seconds(3.0);
  EXPECT_LT(form->transform().position().y, 0.2f);
}

TEST_F(HoverAimTest, TheBankLeansIntoTurnsAndLevelsOutWhenTheStickIsLetGo) {
  setUpForm();
  // The form never takes off in this test: the bank follows the stick on the ground too.
  axis("Horizontal", 1.0f);
  frames(1);
  float dt = static_cast<float>(engine::Time::deltaTime());
  // Turn eases from 0 toward -5, covering 5 x dt of the gap per frame. At 1/60 second the first
  // step is -5 x 0.083, about -0.42.
  EXPECT_NEAR(flight->Turn, -5.0f * 5.0f * dt, 1e-3f);
  seconds(3.0);
  EXPECT_NEAR(flight->Turn, -5.0f, 0.01f);
  axis("Horizontal", -1.0f);
  seconds(3.0);
  EXPECT_NEAR(flight->Turn, 5.0f, 0.01f);

  axis("Horizontal", 0.0f);
  frames(1);
  EXPECT_TRUE(flight->GotoIdleZ);
  float start = flight->Turn;
  frames(1);
  // With the stick centred, Turn shrinks by 4 x dt of itself per frame: at 1/60 second, 5 becomes
  // about 4.67.
  EXPECT_NEAR(flight->Turn, start * (1.0f - 4.0f * dt), 1e-3f);
}

TEST_F(HoverAimTest, ATakeOffEndsAJumpButIsRefusedWhileAnotherBehaviourOverrides) {
  setUpForm();
  // Stands in for a jump in progress, which holds this same lock. Taking off has to clear it to 0.
  manager->LockTempBehaviour(code(*move));
  press("Fly");
  EXPECT_TRUE(flight->fly);
  EXPECT_EQ(manager->behaviourLocked, 0);
  press("Fly");
  EXPECT_FALSE(flight->fly);

  // The previous press ended the flight, so a press that worked would set `fly` again.
  manager->OverrideWithBehaviour(*aiming);
  press("Fly");
  EXPECT_FALSE(flight->fly);
}

TEST_F(HoverAimTest, AimingMovesTheCameraOverTheShoulderSwapsSidesAndResetsAfterwards) {
  setUpForm();
  input().setAxis("Aim", 1.0f);
  // Aiming starts in two stages: `aim` is still off after one frame and on by about 0.08 seconds,
  // and the override follows before 0.2.
  frames(1);
  EXPECT_FALSE(aiming->aim);
  seconds(0.06);
  EXPECT_TRUE(aiming->aim);
  EXPECT_TRUE(animator->getBool("Aim"));
  // Sprint is still allowed until the override is in place.
  EXPECT_FALSE(manager->IsOverriding(aiming));
  seconds(0.12);
  EXPECT_TRUE(manager->IsOverriding(aiming));
  EXPECT_FALSE(manager->CanSprint());
  EXPECT_EQ(orbit->targetPivotOffset, aiming->aimPivotOffset);
  EXPECT_EQ(orbit->targetCamOffset, aiming->aimCamOffset);
  EXPECT_GT(aiming->aimPivotOffset.x, 0.0f);
  seconds(1.0);
  EXPECT_TRUE(crosshair->enabled());

  press("Aim Shoulder");
  frames(2);
  EXPECT_LT(aiming->aimPivotOffset.x, 0.0f);
  // The swap has to reach the camera's target as well as the behaviour's own offset.
  EXPECT_FLOAT_EQ(orbit->targetPivotOffset.x, -0.5f);

  input().setAxis("Aim", 0.0f);
  frames(1);
  EXPECT_FALSE(aiming->aim);
  // Letting go clears `aim` at once, but the override outlasts it: the camera targets go back
  // first, and sprint is allowed again when the override is revoked.
  EXPECT_TRUE(manager->IsOverriding(aiming));
  seconds(0.31);
  EXPECT_EQ(orbit->targetPivotOffset, orbit->pivotOffset);
  EXPECT_EQ(orbit->targetCamOffset, orbit->camOffset);
  seconds(0.06);
  EXPECT_FALSE(manager->IsOverriding(aiming));
  EXPECT_TRUE(manager->CanSprint());
  seconds(0.5);
  EXPECT_FALSE(crosshair->enabled());

  // The next aim starts over the right shoulder again.
  input().setAxis("Aim", 1.0f);
  seconds(0.1);
  EXPECT_GT(aiming->aimPivotOffset.x, 0.0f);
}

TEST_F(HoverAimTest, AimingTurnsTheFormWithTheCamera) {
  setUpForm();
  input().setAxis("Aim", 1.0f);
  // Long enough for both aiming stages to finish, so the override is in place before the camera is
  // turned.
  seconds(0.2);
  orbit->angleH = 90.0f;
  seconds(2.0);
  // The turn slows as it closes: most of the way in two seconds.
  EXPECT_NEAR(form->transform().eulerAngles().y, 90.0f, 5.0f);
}

}  // namespace
