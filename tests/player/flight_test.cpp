/*
 * Checks a flying form, its orbit camera and the angle maths behind them against numbers worked
 * out per frame. FlightTest builds one form above a floor with no level around it and covers
 * speed, stamina, climbing, steering and the camera. FlightLevelTest gives a level's two flyers
 * full flying parts and covers switching forms, handing over stamina and being destroyed. Input
 * and time scale are shared by the whole process, so a test that loops over cases or changes the
 * time scale sets them back before it goes on.
 */
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/player/ARPGcameraC.h"
#include "game/player/FlightMath.h"
#include "game/player/FlyControllerC.h"
#include "tests/levelplay/LevelFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::ARPGcameraC;
using mechshift::FlyControllerC;
using mechshift::GameManager;

// Turns a rate per second into a change per stepped frame: draining 5 per second for 60 frames
// costs 5 * 60 * kFrame = 5.
constexpr float kFrame = 1.0f / 60.0f;
// The form flies on a layer the ground ray does not look at, so the ray never meets the form itself.
constexpr int kFormLayer = 8;

std::shared_ptr<engine::AnimatorController> creatureController() {
  auto c = std::make_shared<engine::AnimatorController>("Creature");
  c->addBool("run");
  c->addFloat("Vertical");
  c->addTrigger("Die");
  c->addTrigger("Hit");
  c->addState("Fly", {"fly", 1.0f, true});
  return c;
}

engine::InputSystem& input() { return engine::InputSystem::get(); }

// Axes follow their raw value at once, so a test reads exact inputs.
void axis(const char* name, float value) {
  input().setAxisSmoothing(name, 0.0f);
  input().setAxis(name, value);
}

// Puts the flying parts on `form`: its body, its ground ray origin and, for a creature, its animator.
FlyControllerC& equip(engine::Scene& scene, engine::Object& form, bool creature) {
  form.setLayer(kFormLayer);
  auto& body = form.addComponent<engine::CharacterController>();
  body.setRadius(0.5f);
  body.setHeight(1.0f);
  FlyControllerC& fly = form.addComponent<FlyControllerC>();
  // The ray origin is a child with no offset of its own, so the measured ground distance equals
  // the form's height above the floor.
  fly.GrountDetectPoint = scene.createObject(form.name() + "GroundPoint", &form);
  // Only a creature gets an animator. A vehicle's Anim stays empty, and the code under test has to
  // cope with that.
  if (creature) {
    fly.isNotVehicle = true;
    fly.Anim = form.addComponent<engine::Animator>(creatureController());
  }
  return fly;
}

// The box is 1 unit thick and centred at -0.5, so its top lies at y = 0 and heights can be read as
// ground distances. It ends 200 units from the centre, and a form beyond that has no ground below
// it.
void floorIn(engine::Scene& scene) {
  engine::Object& floor = scene.createObject("Floor");
  floor.transform().setPosition({0.0f, -0.5f, 0.0f});
  floor.addComponent<engine::BoxCollider>().setSize({400.0f, 1.0f, 400.0f});
}

// A floor and one flying form with its orbit camera, boost effects and stamina bar; no level around it.
class FlightTest : public mechshift::testing::EngineTest {
 protected:
  void setUp(glm::vec3 at = {0.0f, 10.0f, 0.0f}, bool creature = false) {
    floorIn(scene());
    form = &make("Jet");
    // Form and camera refer to each other, so both stay inactive until the links are made. The
    // form's start-up reads its camera, as the first test checks.
    form->setActive(false);
    form->transform().setPosition(at);
    fly = &equip(scene(), *form, creature);
    fly->BoostSpeed = 10.0f;
    fly->BackSpeed = 4.0f;
    fly->SpeedParticles = make("SpeedParticles", form);
    fly->SpeedParticles->setActive(false);
    fly->OtherSpeedEffect = make("OtherSpeedEffect", form);
    fly->OtherSpeedEffect->setActive(false);

    cameraObject = &make("JetCam");
    cameraObject->setActive(false);
    camera = &cameraObject->addComponent<engine::Camera>();
    orbit = &cameraObject->addComponent<ARPGcameraC>();
    orbit->target = form;
    orbit->lookAngle = 10.0f;
    fly->Cam = orbit;

    form->setActive(true);
    cameraObject->setActive(true);
    frames(1);
    // The HUD bar normally comes from the UI manager; this form has its own.
    bar = &make("StaminaBar").addComponent<engine::Image>();
    fly->StaminaBar = bar;
  }

  glm::vec3 position() const { return form->transform().position(); }

  // These point into the current scene. Replacing the scene leaves them unusable until setUp runs
  // again, so the loops do both for each case.
  engine::Object* form = nullptr;
  FlyControllerC* fly = nullptr;
  engine::Object* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  ARPGcameraC* orbit = nullptr;
  engine::Image* bar = nullptr;
};

TEST_F(FlightTest, StartSetsTheFormUpFromItsCamera) {
  setUp();
  EXPECT_EQ(fly->controller.get(), form->getComponent<engine::CharacterController>());
  EXPECT_EQ(fly->MyCam.get(), camera);
  EXPECT_FLOAT_EQ(orbit->TurnSpeed, fly->TurnSpeed);
  EXPECT_FLOAT_EQ(fly->c_Speed, fly->normalSpeed);
  EXPECT_FLOAT_EQ(fly->Stamina, fly->maxStamina);
  EXPECT_FLOAT_EQ(fly->fov, 40.0f);
  EXPECT_NEAR(fly->groundDistance, 10.0f, 1e-3f);
}

TEST_F(FlightTest, SprintBoostsOnlyAboveTheReserve) {
  struct Case {
    float stamina;
    bool boosts;
  };
  // The two values sit on either side of the limit: exactly 20 is refused and 21 is accepted.
  for (const Case c : {Case{20.0f, false}, Case{21.0f, true}}) {
    SCOPED_TRACE(c.stamina);
    setUp();
    fly->Stamina = c.stamina;
    input().pressButton("Sprint");
    frames(1);
    EXPECT_EQ(fly->inBoost, c.boosts);
    EXPECT_FLOAT_EQ(fly->c_Speed, c.boosts ? 10.0f : 2.0f);
    // A refused sprint still lets the reserve recover. After one frame 20 has grown by 10/60 to
    // about 20.17, while 21 has dropped by 5/60 to about 20.92.
    EXPECT_NEAR(fly->Stamina, c.stamina + (c.boosts ? -5.0f : 10.0f) * kFrame, 1e-4f);
    EXPECT_NEAR(bar->fillAmount(), fly->Stamina / 100.0f, 1e-5f);
    EXPECT_EQ(fly->SpeedParticles->activeSelf(), c.boosts);
    EXPECT_EQ(fly->OtherSpeedEffect->activeSelf(), c.boosts);
    EXPECT_EQ(camera->fieldOfView() > 40.0f, c.boosts);
    input().releaseButton("Sprint");
    frames(1);
    // A new scene drops this case's form, camera and floor, so the next setUp does not add a
    // second set beside them.
    engine.scenes().createScene("Test");
  }
}

TEST_F(FlightTest, SpeedAndDirectionFollowStickAndBoost) {
  struct Case {
    const char* name;
    bool sprint;
    float stick;
    float velocityZ;  // along the heading, units per second
  };
  // Cruise speed is 2, and setUp chose 10 for boost and 4 for back. Half stick gives 0.5 * 0.5 * 2
  // = 0.5. Pulling back while boosting changes only the speed, not the direction.
  const Case cases[] = {
      {"boost, stick released: forward at boost speed", true, 0.0f, 10.0f},
      {"boost, stick back: still forward, at back speed", true, -1.0f, 4.0f},
      {"cruise", false, 1.0f, 2.0f},
      {"half stick: the input curve squares it", false, 0.5f, 0.5f},
      {"stick back: backward at back speed", false, -1.0f, -4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setUp();
    axis("Vertical", c.stick);
    if (c.sprint) input().pressButton("Sprint");
    frames(1);
    // Measured from after the first frame, which takes the input in, so that the 30 frames counted
    // all fly at the full speed of the case.
    const glm::vec3 from = position();
    frames(30);
    const glm::vec3 moved = position() - from;
    EXPECT_NEAR(moved.z, c.velocityZ * 30 * kFrame, 1e-3f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
    input().releaseButton("Sprint");
    axis("Vertical", 0.0f);
    frames(1);
    engine.scenes().createScene("Test");
  }
}

TEST_F(FlightTest, StaminaRecoversOnlyWhileTheViewIsWidenedOrSprintOrBackIsAsked) {
  setUp();
  fly->Stamina = 50.0f;
  frames(60);
  // Full cruise view and nothing asked: the reserve is left as it is.
  EXPECT_FLOAT_EQ(fly->Stamina, 50.0f);

  input().pressButton("Sprint");
  frames(60);
  EXPECT_TRUE(fly->inBoost);
  EXPECT_NEAR(fly->Stamina, 50.0f - 5.0f * 60 * kFrame, 1e-3f);
  const float widened = fly->fov;
  EXPECT_GT(widened, 50.0f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), widened);

  input().releaseButton("Sprint");
  frames(1);
  EXPECT_FALSE(fly->inBoost);
  EXPECT_FALSE(fly->SpeedParticles->activeSelf());
  EXPECT_FALSE(fly->OtherSpeedEffect->activeSelf());
  EXPECT_FLOAT_EQ(fly->c_Speed, fly->normalSpeed);
  const float low = fly->Stamina;
  frames(30);
  // The button is up, but the view is still narrowing back from the boost, and that alone keeps
  // the reserve filling at 10 per second.
  EXPECT_NEAR(fly->Stamina, low + 10.0f * 30 * kFrame, 1e-3f);
  EXPECT_LT(fly->fov, widened);
  EXPECT_GT(fly->fov, 40.0f);
  // About half the reserve is missing at this point and needs around 5 s. Ten seconds also show
  // that the refill stops at the maximum and the view settles at 40.
  frames(600);
  EXPECT_FLOAT_EQ(fly->Stamina, fly->maxStamina);
  EXPECT_NEAR(fly->fov, 40.0f, 1e-3f);
}

TEST_F(FlightTest, ClimbAndDiveStopAtTheCeilingAndAboveTheGround) {
  struct Case {
    const char* name;
    engine::KeyCode key;
    float height;
    float goUp;
  };
  // The same key is tried well inside the allowed range and at its edge: climbing is refused at
  // height 40, and diving is refused at 2.5.
  const Case cases[] = {
      {"climb below the ceiling", engine::KeyCode::U, 10.0f, 2.0f},
      {"climb at the ceiling", engine::KeyCode::U, 40.0f, 0.0f},
      {"dive high up", engine::KeyCode::I, 10.0f, -2.0f},
      {"dive near the ground", engine::KeyCode::I, 2.5f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setUp({0.0f, c.height, 0.0f});
    input().setKey(c.key, true);
    frames(1);
    EXPECT_FLOAT_EQ(fly->GoUp, c.goUp);
    input().setKey(c.key, false);
    frames(1);
    EXPECT_FLOAT_EQ(fly->GoUp, 0.0f);
    engine.scenes().createScene("Test");
  }
}

TEST_F(FlightTest, HeldClimbRaisesTheFormAndTiltsItsNoseUp) {
  setUp();
  input().setKey(engine::KeyCode::U, true);
  frames(61);
  // The climb set in one frame moves the form in the next; straight up at cruise speed.
  EXPECT_NEAR(position().y, 10.0f + 2.0f * 60 * kFrame, 1e-3f);
  const float pitch = form->transform().eulerAngles().x;
  // Angles read back between 0 and 360, and nose up is negative, so 335 to 359 means a tilt of 1
  // to 25 degrees upward.
  EXPECT_GT(pitch, 335.0f);
  EXPECT_LT(pitch, 359.0f);
  input().setKey(engine::KeyCode::U, false);
  frames(120);
  // Back to level on its own.
  EXPECT_LT(std::abs(mechshift::flight::deltaAngle(form->transform().eulerAngles().x, 0.0f)), 1.0f);
}

TEST_F(FlightTest, SteeringTurnsTheHeadingThroughTheCameraAndBanksTheForm) {
  setUp();
  axis("Horizontal", 1.0f);
  frames(30);
  // Steering is per frame: TurnSpeed x 0.1 degrees each frame, and the form takes it a frame later.
  EXPECT_NEAR(orbit->x, 30 * 0.5f, 1e-3f);
  EXPECT_NEAR(form->transform().eulerAngles().y, 29 * 0.5f, 1e-2f);
  EXPECT_LT(fly->Turn, -1.0f);
  EXPECT_GT(form->transform().eulerAngles().z, 335.0f);

  struct Case {
    float h;
    const char* name;
  };
  for (const Case c : {Case{0.1f, "slight stick"}, Case{0.0f, "stick released"}}) {
    SCOPED_TRACE(c.name);
    // Steers the other way for a few frames first, so that there is a bank to recover from. A
    // stick at 0.1 must count as released, just like 0.
    axis("Horizontal", -1.0f);
    frames(10);
    const float banked = fly->Turn;
    axis("Horizontal", c.h);
    frames(2);
    EXPECT_TRUE(fly->GotoIdleZ);
    EXPECT_LT(std::abs(fly->Turn), std::abs(banked));
  }
  axis("Horizontal", -1.0f);
  frames(1);
  EXPECT_FALSE(fly->GotoIdleZ);
}

TEST_F(FlightTest, CameraSwingsBehindAtItsPitchAndZoomsWithinLimits) {
  setUp();
  frames(60);
  // The camera circles a point 1.2 units above the form's position, so distances are measured from
  // there.
  const glm::vec3 look = position() + glm::vec3(0.0f, 1.2f, 0.0f);
  const glm::vec3 at = cameraObject->transform().position();
  EXPECT_NEAR(glm::distance(at, look), 4.0f, 1e-3f);
  EXPECT_NEAR(cameraObject->transform().eulerAngles().x, 10.0f, 1e-3f);
  EXPECT_LT(at.z, look.z);
  EXPECT_GT(at.y, look.y);

  axis("Mouse ScrollWheel", 1.0f);
  // Two seconds of scrolling push far enough for the limits to decide the result, which is why the
  // checks can be exact.
  frames(120);
  EXPECT_FLOAT_EQ(orbit->distance, orbit->minDistance);
  axis("Mouse ScrollWheel", -1.0f);
  frames(120);
  EXPECT_FLOAT_EQ(orbit->distance, orbit->maxDistance);
}

TEST_F(FlightTest, OnlyWallsPullTheCameraIn) {
  for (const char* tag : {"Wall", "Untagged"}) {
    SCOPED_TRACE(tag);
    setUp();
    engine::Object& wall = make("Obstacle");
    wall.setTag(tag);
    // The near face of the box is at z = -2, between the form and the camera's usual place almost
    // 4 units behind. A wall must bring the camera in front of that face, while the same box
    // without the tag leaves it at the full 4.
    wall.transform().setPosition({0.0f, 11.0f, -2.5f});
    wall.addComponent<engine::BoxCollider>().setSize({6.0f, 6.0f, 1.0f});
    frames(2);
    const glm::vec3 look = position() + glm::vec3(0.0f, 1.2f, 0.0f);
    const float gap = glm::distance(cameraObject->transform().position(), look);
    if (std::string(tag) == "Wall") {
      EXPECT_LT(gap, 2.0f - 0.28f + 0.05f);
      EXPECT_GT(cameraObject->transform().position().z, -2.0f);
    } else {
      EXPECT_NEAR(gap, 4.0f, 1e-3f);
    }
    engine.scenes().createScene("Test");
  }
}

TEST_F(FlightTest, StoppedTimeOrAFrozenFormMovesNothing) {
  setUp();
  axis("Vertical", 1.0f);
  axis("Horizontal", 1.0f);
  engine::Time::setTimeScale(0.0f);
  const glm::vec3 from = position();
  // Steering counts frames and not seconds, so a zero time step would not stop it by itself. The
  // heading is therefore checked along with the position.
  const float heading = orbit->x;
  frames(20);
  EXPECT_EQ(position(), from);
  EXPECT_FLOAT_EQ(orbit->x, heading);
  // Time has to run again here, or the frozen form would stand still for the wrong reason.
  engine::Time::setTimeScale(1.0f);

  fly->Freeze = true;
  frames(20);
  EXPECT_EQ(position(), from);
}

TEST_F(FlightTest, ACreatureDrivesItsAnimationParameters) {
  setUp({0.0f, 10.0f, 0.0f}, true);
  engine::Animator& anim = *fly->Anim;
  axis("Vertical", 0.6f);
  frames(1);
  // The animator gets the stick value as it is, 0.6, and not the squared value that sets the
  // speed.
  EXPECT_FLOAT_EQ(anim.getFloat("Vertical"), 0.6f);
  EXPECT_FALSE(anim.getBool("run"));
  input().pressButton("Sprint");
  frames(1);
  EXPECT_TRUE(anim.getBool("run"));
  // While boosting, the stick read when the boost began stays in use.
  axis("Vertical", 0.2f);
  frames(1);
  EXPECT_FLOAT_EQ(anim.getFloat("Vertical"), 0.6f);
  input().releaseButton("Sprint");
  frames(1);
  // The frame that ends the boost still flies on the boost's input; the next one reads the stick.
  EXPECT_FALSE(anim.getBool("run"));
  EXPECT_FLOAT_EQ(anim.getFloat("Vertical"), 0.6f);
  frames(1);
  EXPECT_FLOAT_EQ(anim.getFloat("Vertical"), 0.2f);
}

// From 350 to 10 is a step of +20, so halfway is 360, and the result is not wrapped back to 0. A
// factor outside 0 to 1 is clamped: 2 gives the end value and -1 the start value. A half turn
// comes out as +180 from either side.
TEST(FlightMath, AnglesLerpTheShortWayRound) {
  EXPECT_FLOAT_EQ(mechshift::flight::lerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(mechshift::flight::lerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(mechshift::flight::lerpAngle(0.0f, -25.0f, 2.0f), -25.0f);
  EXPECT_FLOAT_EQ(mechshift::flight::deltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_FLOAT_EQ(mechshift::flight::deltaAngle(0.0f, -180.0f), 180.0f);
  EXPECT_FLOAT_EQ(mechshift::flight::lerp(40.0f, 65.0f, -1.0f), 40.0f);
}

// The level scene of LevelTest with the jet (form 1) as the starting form, flying over a floor, and a
// creature as form 2.
class FlightLevelTest : public mechshift::testing::LevelTest {
 protected:
  void play(float height, int startForm = 1) {
    playLevel(1, [&](GameManager& m, engine::Scene& s) {
      m.levels[0].playerNo = startForm;
      m.levels[0].playerPos->transform().setPosition({0.0f, height, 0.0f});
      floorIn(s);
      // The level's own flyers carry a bare controller; these get their flying parts.
      for (int form : {1, 2}) {
        engine::Object& flyer = *m.Players[form].player;
        // Removal is not immediate, so for a while the old controller can sit on the object beside
        // the new one.
        engine::Object::destroy(flyer.getComponent<FlyControllerC>());
        equip(s, flyer, form == 2);
      }
      m.levels[0].playerPos->transform().setPosition({0.0f, height, 0.0f});
    });
    frames(1);
  }

  // Takes the last controller because the level's own, added earlier, may still be listed while it
  // waits to be removed.
  FlyControllerC& flyer(int form) { return *gm->Players[form].player->getComponents<FlyControllerC>().back(); }
  bool switchUsable(int form) { return gm->Players[form].SwitchBtn->getComponent<engine::Button>()->interactable(); }
};

TEST_F(FlightLevelTest, TheFormCanBeLeftOnlyNearTheGround) {
  play(20.0f);
  FlyControllerC& jet = flyer(1);
  EXPECT_EQ(jet.StaminaBar.get(), ui->imgStaminaBar.get());
  // Flying high from the first frame: the other forms cannot be chosen.
  EXPECT_FALSE(jet.canChange);
  EXPECT_FALSE(switchUsable(0));
  EXPECT_FALSE(switchUsable(2));

  // Height 4 allows a change and 5.5 does not, so the limit lies between them.
  gm->Players[1].player->transform().setPosition({0.0f, 4.0f, 0.0f});
  frames(2);
  EXPECT_TRUE(jet.canChange);
  EXPECT_TRUE(switchUsable(0));
  EXPECT_TRUE(switchUsable(2));
  EXPECT_FALSE(switchUsable(1));  // the current form's own control stays off

  gm->Players[1].player->transform().setPosition({0.0f, 5.5f, 0.0f});
  frames(2);
  EXPECT_FALSE(jet.canChange);
  EXPECT_FALSE(switchUsable(0));

  // Nothing below within the ray's reach: the last measurement stands.
  gm->Players[1].player->transform().setPosition({1000.0f, 4.0f, 0.0f});
  frames(2);
  EXPECT_FALSE(jet.canChange);
  EXPECT_NEAR(jet.groundDistance, 5.5f, 1e-3f);
}

TEST_F(FlightLevelTest, AFormFlownForTheFirstTimeKeepsTheStaminaHandedToIt) {
  // Starts with the walker so that the jet's first frames come after the hand-over. Start-up
  // normally fills the reserve to its maximum and must not do so over the 60 passed on here.
  play(0.0f, 0);
  auto& walker = *gm->Players[0].player->getComponent<mechshift::BasicBehaviour>();
  walker.MaxStamina = 100.0f;
  walker.c_Stamina = 60.0f;
  gm->ActivePlayer(1);
  frames(3);
  EXPECT_FLOAT_EQ(flyer(1).maxStamina, 100.0f);
  EXPECT_NEAR(flyer(1).Stamina, 60.0f, 1e-4f);
}

TEST_F(FlightLevelTest, ADestroyedVehicleHidesTheControlsButKeepsFlying) {
  play(20.0f);
  engine::Object& jetObject = *gm->Players[1].player;
  FlyControllerC& jet = flyer(1);
  jet.BlastEffect = make("Blast");
  jet.BlastEffect->setActive(false);
  // Switched on first, so that finding it off afterwards proves that the operation hid it.
  gm->Players[1].ExtraControls->getComponent<engine::Canvas>()->setEnabled(true);

  EXPECT_TRUE(jetObject.callOperation("DestroyShip"));
  EXPECT_TRUE(jet.BlastEffect->activeSelf());
  for (auto& form : gm->Players) {
    EXPECT_FALSE(form.PlayerControls->activeSelf());
    EXPECT_FALSE(form.ExtraControls->getComponent<engine::Canvas>()->enabled());
    EXPECT_FALSE(form.SwitchBtn->activeSelf());
  }
  EXPECT_FALSE(jet.Freeze);
  // The stick must still move the jet: losing the ship takes away the on-screen controls, not the
  // flight itself.
  axis("Vertical", 1.0f);
  const float z = jetObject.transform().position().z;
  frames(10);
  EXPECT_GT(jetObject.transform().position().z, z);
  EXPECT_TRUE(jetObject.callOperation("HurtMe"));  // no animation to play: nothing happens
}

TEST_F(FlightLevelTest, ADestroyedCreatureDiesAndFreezes) {
  play(20.0f);
  // The level begins with the jet, so the creature has to be made the current form first. The call
  // changes forms directly and does not depend on the switch buttons, which are off at this
  // height.
  gm->ActivePlayer(2);
  frames(1);
  engine::Object& creature = *gm->Players[2].player;
  FlyControllerC& fly = flyer(2);
  ASSERT_TRUE(fly.Anim);
  creature.callOperation("HurtMe");
  EXPECT_TRUE(fly.Anim->getBool("Hit"));
  creature.callOperation("DestroyShip");
  EXPECT_TRUE(fly.Anim->getBool("Die"));
  EXPECT_TRUE(fly.Freeze);
  // Full stick is applied only after the death, so an unchanged position shows that the freeze
  // ignores input.
  axis("Vertical", 1.0f);
  const glm::vec3 at = creature.transform().position();
  frames(10);
  EXPECT_EQ(creature.transform().position(), at);
}

}  // namespace
