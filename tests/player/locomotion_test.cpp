#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/TouchButton.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "tests/player/HumanoidFixture.h"

namespace mechshift::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class LocomotionTest : public HumanoidTest {
 protected:
  float speedParameter() const { return animator->getFloat("Speed"); }
  float yawOfForm() const {
    glm::vec3 f = form->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

// Counts the steps the manager hands it; joins the registry like the flight and aim behaviours do.
class ProbeBehaviour : public GenericBehaviour {
 public:
  int fixedSteps = 0, lateSteps = 0, overrides = 0;
  void start() override { behaviourManager->SubscribeBehaviour(*this); }
  void LocalFixedUpdate() override { ++fixedSteps; }
  void LocalLateUpdate() override { ++lateSteps; }
  void OnOverride() override { ++overrides; }
};

// Joins only by overriding, as the aim behaviour does.
class OverridingProbe : public ProbeBehaviour {
 public:
  void start() override {}
};

TEST_F(LocomotionTest, WalksByRootMotionRelativeToTheCameraAndTurnsTowardTheInput) {
  setUp();
  // The camera looks along +X: "forward" on the stick is +X in the world.
  orbit->angleH = 90.0f;
  frames(1);
  axis("Vertical", 1.0f);
  seconds(2.0);
  const glm::vec3 p = form->transform().position();
  EXPECT_GT(p.x, 2.0f * kRunPace * 0.6f);  // turning and "Speed" take a moment to come up
  EXPECT_NEAR(p.z, 0.0f, 1.5f);            // it runs on along its facing while it turns
  EXPECT_NEAR(yawOfForm(), 90.0f, 2.0f);
  EXPECT_NEAR(speedParameter(), 1.0f, 1e-2f);
  EXPECT_NEAR(animator->getFloat("V"), 1.0f, 1e-2f);
  EXPECT_TRUE(animator->getBool("Grounded"));
  EXPECT_TRUE(manager->IsGrounded());
  EXPECT_LT(glm::distance(manager->lastDirection, glm::vec3(1.0f, 0.0f, 0.0f)), 1e-5f);

  // Letting go, the form stops where the animation stops it, still facing the way it went.
  axis("Vertical", 0.0f);
  seconds(1.0);
  const glm::vec3 rest = form->transform().position();
  seconds(1.0);
  EXPECT_LT(glm::distance(rest, form->transform().position()), 0.05f);
  EXPECT_NEAR(yawOfForm(), 90.0f, 2.0f);
}

TEST_F(LocomotionTest, SpeedIsTheInputLengthLimitedToOneTimesTheSpeedLevel) {
  struct Case {
    const char* name;
    float h, v, scroll, expected;
  };
  const Case cases[] = {
      {"half diagonal", 0.5f, 0.5f, 0.0f, std::sqrt(0.5f)},
      {"full diagonal is limited", 1.0f, 1.0f, 0.0f, 1.0f},
      {"scrolled down to walking", 0.0f, 1.0f, -5.0f, 0.15f},
      {"scrolling up stops at running", 0.0f, 1.0f, 5.0f, 1.0f},
  };
  setUp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    move->speedSeeker = move->runSpeed;
    axis("Horizontal", c.h);
    axis("Vertical", c.v);
    axis("Mouse ScrollWheel", c.scroll);
    frames(1);
    axis("Mouse ScrollWheel", 0.0f);
    seconds(1.5);
    EXPECT_NEAR(speedParameter(), c.expected, 1e-2f);
  }
}

TEST_F(LocomotionTest, SprintSpendsStaminaThenCutsOffUntilItRecoversPastTwentyFive) {
  build();
  engine::Object& bar = make("StaminaBar");
  manager->StaminaBar = bar.addComponent<engine::Image>();
  engine::Object& boost = make("btnSprint");
  boost.addComponent<engine::TouchButton>().setButtonName("Sprint");
  manager->BoostBtn = boost;
  engine::Object& particles = make("SpeedParticles");
  particles.setActive(false);
  manager->SpeedParticles = particles;
  wake();
  frames(5);
  EXPECT_FLOAT_EQ(manager->c_Stamina, 100.0f);

  // Sprint alone, stick released: full forward input along the camera, wide view, effects on.
  input().pressButton("Sprint");
  seconds(1.0);
  EXPECT_FLOAT_EQ(manager->GetV(), 1.0f);
  EXPECT_TRUE(manager->IsSprinting());
  EXPECT_FLOAT_EQ(orbit->targetFOV, 100.0f);
  EXPECT_TRUE(particles.activeSelf());
  EXPECT_NEAR(manager->c_Stamina, 90.0f, 0.2f);
  EXPECT_NEAR(manager->StaminaBar->fillAmount(), manager->c_Stamina / 100.0f, 1e-5f);
  EXPECT_GT(form->transform().position().z, 1.5f);
  EXPECT_NEAR(speedParameter(), move->sprintSpeed, 0.05f);

  // From 100 to 5 takes 9.5 s; then sprint stops and the button gives nothing.
  seconds(8.4);
  EXPECT_TRUE(manager->canBoost);
  seconds(0.2);
  EXPECT_FALSE(manager->canBoost);
  EXPECT_FALSE(manager->IsSprinting());
  EXPECT_FALSE(particles.activeSelf());
  EXPECT_FALSE(boost.getComponent<engine::TouchButton>()->pressBindingEnabled());
  EXPECT_FLOAT_EQ(orbit->targetFOV, orbit->defaultFOV);

  // Still holding the key: no sprint until stamina has recovered past 25, just over a second.
  seconds(0.9);
  EXPECT_FALSE(manager->sprint);
  EXPECT_FALSE(boost.getComponent<engine::TouchButton>()->pressBindingEnabled());
  EXPECT_LT(manager->c_Stamina, 25.0f);
  seconds(0.25);
  EXPECT_TRUE(boost.getComponent<engine::TouchButton>()->pressBindingEnabled());
  EXPECT_TRUE(manager->IsSprinting());

  // Releasing sprint recovers at 20 per second up to full.
  input().releaseButton("Sprint");
  seconds(6.0);
  EXPECT_FLOAT_EQ(manager->c_Stamina, 100.0f);
  EXPECT_FLOAT_EQ(manager->StaminaBar->fillAmount(), 1.0f);
}

TEST_F(LocomotionTest, WithoutAStaminaBarSprintLastsAsLongAsTheButtonIsHeld) {
  setUp();
  axis("Vertical", 1.0f);  // no bar, so nothing forces the stick forward
  input().pressButton("Sprint");
  seconds(12.0);
  EXPECT_TRUE(manager->IsSprinting());
  EXPECT_FLOAT_EQ(manager->c_Stamina, 100.0f);
  EXPECT_NEAR(speedParameter(), move->sprintSpeed, 0.05f);
  input().releaseButton("Sprint");
  frames(1);
  EXPECT_FALSE(manager->IsSprinting());
  EXPECT_FLOAT_EQ(orbit->targetFOV, orbit->defaultFOV);
}

TEST_F(LocomotionTest, FreezeMovementKeepsTheLastStickAndSprint) {
  setUp();
  axis("Horizontal", 0.5f);
  input().pressButton("Sprint");
  frames(2);
  manager->FreezeMovement = true;
  axis("Horizontal", 0.0f);
  input().releaseButton("Sprint");
  seconds(0.5);
  EXPECT_FLOAT_EQ(manager->GetH(), 0.5f);
  EXPECT_TRUE(manager->sprint);
  manager->FreezeMovement = false;
  frames(1);
  EXPECT_FLOAT_EQ(manager->GetH(), 0.0f);
  EXPECT_FALSE(manager->sprint);
}

TEST_F(LocomotionTest, AMovingJumpRisesToTheJumpHeightOnFrictionlessCapsuleAndLands) {
  setUp();
  axis("Vertical", 1.0f);
  seconds(1.0);
  const float ground = form->transform().position().y;
  input().pressButton("Jump");
  frames(1);
  input().releaseButton("Jump");
  EXPECT_TRUE(move->jump);
  float peak = ground, peakVelocity = 0.0f;
  bool sawLock = false, sawFrictionless = false;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    peak = std::max(peak, form->transform().position().y);
    peakVelocity = std::max(peakVelocity, body->velocity().y);
    sawLock = sawLock || manager->behaviourLocked == move->behaviourCode;
    sawFrictionless = sawFrictionless || capsule->material().dynamicFriction == 0.0f;
  }
  EXPECT_TRUE(sawLock);
  EXPECT_TRUE(sawFrictionless);
  // sqrt(2 x 9.81 x 1.5) = 5.42, less the step of gravity before the first look.
  EXPECT_NEAR(peakVelocity, 5.42f, 0.25f);
  EXPECT_NEAR(peak - ground, 1.5f, 0.2f);
  // Landed: everything the jump took is given back.
  EXPECT_FALSE(move->jump);
  EXPECT_FALSE(animator->getBool("Jump"));
  EXPECT_EQ(manager->behaviourLocked, 0);
  EXPECT_FLOAT_EQ(capsule->material().dynamicFriction, 0.6f);
  EXPECT_FLOAT_EQ(capsule->material().staticFriction, 0.6f);
}

TEST_F(LocomotionTest, AStandingJumpOnlyPlaysTheAnimation) {
  setUp();
  const float ground = form->transform().position().y;
  input().pressButton("Jump");
  frames(1);
  input().releaseButton("Jump");
  float peak = ground;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    peak = std::max(peak, form->transform().position().y);
    EXPECT_FLOAT_EQ(capsule->material().dynamicFriction, 0.6f);
  }
  EXPECT_LT(peak - ground, 0.05f);
}

TEST_F(LocomotionTest, AJumpIsNotTakenWhileAnotherBehaviourOverrides) {
  setUp();
  auto& probe = form->addComponent<ProbeBehaviour>();
  frames(1);
  ASSERT_TRUE(manager->OverrideWithBehaviour(probe));
  input().pressButton("Jump");
  frames(1);
  input().releaseButton("Jump");
  frames(1);
  EXPECT_FALSE(move->jump);
}

TEST_F(LocomotionTest, TheManagerHandsPhysicsAndLateStepsToTheBehaviourInCharge) {
  setUp();
  auto& probe = form->addComponent<ProbeBehaviour>();
  frames(1);
  const int moveCode = move->GetBehaviourCode();
  const int probeCode = probe.GetBehaviourCode();
  ASSERT_NE(moveCode, probeCode);
  EXPECT_GT(moveCode, 0);
  EXPECT_GT(probeCode, 0);
  EXPECT_EQ(manager->GetDefaultBehaviour(), moveCode);
  EXPECT_EQ(form->addComponent<OverridingProbe>().GetBehaviourCode(),
            form->addComponent<OverridingProbe>().GetBehaviourCode());  // one code per class

  // Registered: the probe drives; a second registration while it is current is refused.
  manager->RegisterBehaviour(probeCode);
  EXPECT_TRUE(manager->IsCurrentBehaviour(probeCode));
  manager->RegisterBehaviour(moveCode);
  EXPECT_TRUE(manager->IsCurrentBehaviour(probeCode));
  frames(3);  // three frames of 1/60 s: at least two physics steps
  EXPECT_GE(probe.fixedSteps, 2);
  EXPECT_EQ(probe.lateSteps, 3);
  manager->UnregisterBehaviour(moveCode);  // not the current one: nothing happens
  EXPECT_TRUE(manager->IsCurrentBehaviour(probeCode));
  manager->UnregisterBehaviour(probeCode);
  EXPECT_TRUE(manager->IsCurrentBehaviour(moveCode));

  // Overriding: the current behaviour is told once; only the overriding one gets the steps...
  probe.fixedSteps = probe.lateSteps = 0;
  EXPECT_TRUE(manager->OverrideWithBehaviour(probe));
  EXPECT_FALSE(manager->OverrideWithBehaviour(probe));
  EXPECT_TRUE(manager->IsOverriding());
  EXPECT_TRUE(manager->IsOverriding(&probe));
  frames(3);
  EXPECT_GE(probe.fixedSteps, 2);
  EXPECT_EQ(probe.lateSteps, 3);
  // ...unless a lock is held, which hands the steps back to the current behaviour.
  manager->LockTempBehaviour(moveCode);
  EXPECT_TRUE(manager->GetTempLockStatus());
  EXPECT_FALSE(manager->GetTempLockStatus(moveCode));
  manager->UnlockTempBehaviour(probeCode);  // only the holder can release it
  EXPECT_EQ(manager->behaviourLocked, moveCode);
  probe.fixedSteps = probe.lateSteps = 0;
  frames(3);
  EXPECT_EQ(probe.fixedSteps, 0);
  EXPECT_EQ(probe.lateSteps, 0);
  manager->UnlockTempBehaviour(moveCode);
  EXPECT_TRUE(manager->RevokeOverridingBehaviour(probe));
  EXPECT_FALSE(manager->RevokeOverridingBehaviour(probe));
  EXPECT_FALSE(manager->IsOverriding());
}

TEST_F(LocomotionTest, OnlyTheCurrentBehaviourIsToldAndOnlyWhenTheFirstOverrideJoins) {
  setUp();
  auto& current = form->addComponent<ProbeBehaviour>();
  auto& aim = form->addComponent<OverridingProbe>();
  auto& other = form->addComponent<OverridingProbe>();
  frames(1);
  manager->RegisterBehaviour(current.GetBehaviourCode());
  EXPECT_TRUE(manager->OverrideWithBehaviour(aim));
  EXPECT_TRUE(manager->OverrideWithBehaviour(other));
  EXPECT_EQ(current.overrides, 1);
  EXPECT_EQ(aim.overrides + other.overrides, 0);
  frames(2);
  EXPECT_GE(aim.fixedSteps, 1);
  EXPECT_GE(other.fixedSteps, 1);
  EXPECT_EQ(current.fixedSteps, 0);
}

TEST_F(LocomotionTest, SprintIsRefusedWhileABehaviourForbidsIt) {
  setUp();
  auto& probe = form->addComponent<ProbeBehaviour>();
  frames(1);
  axis("Vertical", 1.0f);
  input().pressButton("Sprint");
  frames(2);
  EXPECT_TRUE(manager->IsSprinting());
  probe.canSprint = false;
  frames(1);
  EXPECT_FALSE(manager->CanSprint());
  EXPECT_FALSE(manager->IsSprinting());
  EXPECT_FLOAT_EQ(orbit->targetFOV, orbit->defaultFOV);
}

TEST_F(LocomotionTest, WithNoBehaviourInChargeTheBodyFallsAndTurnsBackToItsLastDirection) {
  setUp();
  move->setEnabled(false);
  body->setUseGravity(false);
  manager->SetLastDirection({0.0f, 0.5f, -1.0f});
  seconds(2.0);
  EXPECT_TRUE(body->useGravity());
  EXPECT_EQ(manager->GetLastDirection(), glm::vec3(0.0f, 0.0f, -1.0f));
  EXPECT_NEAR(std::abs(yawOfForm()), 180.0f, 1.0f);
}

TEST_F(LocomotionTest, SlidesAlongAWallInsteadOfStickingToIt) {
  // A wall along the X axis just ahead; the form runs into it at 45 degrees.
  setUp();
  box("Wall", {0.0f, 1.5f, 2.0f}, {40.0f, 3.0f, 0.5f});
  axis("Horizontal", 1.0f);
  axis("Vertical", 1.0f);
  seconds(3.0);
  const glm::vec3 p = form->transform().position();
  EXPECT_LT(p.z, 2.0f - 0.25f - kCapsuleRadius + 0.05f);  // never through the wall
  // Held by the wall's friction alone it would make about 2.6 units; the slide carries it well past.
  EXPECT_GT(p.x, 5.0f);
  EXPECT_TRUE(move->isColliding);
}

}  // namespace
}  // namespace mechshift::testing
