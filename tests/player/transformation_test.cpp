/*
 * Runs the transformation show from the form being left to the hand-over to the new one, and
 * checks what is visible at each stage. TransformPlayer hides the old form and the gameplay UI,
 * places the rig at that form's pose and waits in the Leaving stage. SwitchNow, called by a test
 * or by the old model's animation event, brings in the new model and starts a timeline of about
 * 4.5 s that ends by changing C_Player and hiding the rig. A test therefore calls play() first,
 * then TransformPlayer, then lets SwitchNow happen. The last test works on the camera shake by
 * itself.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/levelplay/scripting/TransformEvent.h"
#include "game/player/CameraShake.h"
#include "game/player/PlayerTransformation.h"
#include "tests/levelplay/LevelFixture.h"

namespace {

using mechshift::CameraShake;
using mechshift::GameManager;
using mechshift::PlayerTransformation;
using mechshift::TransformEvent;

// The level scene of LevelTest (a walker and two flyers) plus the transformation rig: its camera and
// shake, a switch effect and one transformation model per form, each a child of the rig.
class TransformationTest : public mechshift::testing::LevelTest {
 protected:
  // Time from the "Switch" trigger to the animation event that brings the new form in.
  static constexpr float kSwitchEventAt = 0.6f;

  // Selects the optional parts play() builds. By default there is no animation event, so a test
  // picks the moment of SwitchNow itself; designated initialisers such as {.effect = false} leave
  // the other defaults in place.
  struct Rig {
    bool effect = true;
    bool shake = true;
    bool animationEvent = false;
  };

  static std::shared_ptr<engine::AnimatorController> modelController(bool animationEvent) {
    auto c = std::make_shared<engine::AnimatorController>("TransformModel");
    c->addTrigger("Switch");
    c->addTrigger("Reverse");
    c->addState("Idle", {"idle", 1.0f, true});
    std::vector<engine::AnimationEvent> events;
    // The event sits 0.6 s into a two-second clip that does not loop, so it fires once per run of
    // the state. It can only be reached through the transition added below under the same
    // condition.
    if (animationEvent) events.emplace_back(kSwitchEventAt, "TransformNow");
    c->addState("Switch", {"switch", 2.0f, false, events});
    c->addState("Reverse", {"reverse", 2.0f, false});
    // The tests read the triggers back, so only "Switch" is consumed, and only when asked.
    if (animationEvent) c->addTransition("Idle", "Switch").when("Switch");
    return c;
  }

  // Giving the other overload a default argument of Rig{} would need Rig's member initialisers
  // before the enclosing class is complete, which compilers reject. Inside a function body they
  // are available.
  void play() { play(Rig{}); }
  void play(Rig rig) {
    playLevel(1, [&](GameManager& m, engine::Scene& s) {
      engine::Object& holder = s.createObject("PlayerTransformation");
      show = &holder.addComponent<PlayerTransformation>();
      engine::Object& switcher = s.createObject("Switcher");
      // The whole rig hangs under this object, so switching it off hides the camera, the effect
      // and the models together until a show begins.
      switcher.setActive(false);
      show->Switcher = switcher;
      engine::Object& rigCam = s.createObject("RigCam", &switcher);
      rigCam.transform().setLocalPosition({0.0f, 2.0f, -6.0f});
      rigCam.addComponent<engine::Camera>();
      rigCamera = &rigCam;
      if (rig.shake) rigCam.addComponent<CameraShake>();
      if (rig.effect) {
        engine::Object& effect = s.createObject("SwitchEffect", &switcher);
        effect.setActive(false);
        show->switchEffect = effect;
      }
      // The order has to match GameManager's Players, because one form number indexes PlayersObj,
      // MainPlayers and Players alike: form 1 is JetModel here and Players[1] in the level.
      const char* names[] = {"RobotModel", "JetModel", "PlaneModel"};
      for (const char* name : names) {
        engine::Object& model = s.createObject(name, &switcher);
        model.setActive(false);
        model.addComponent<engine::Animator>(modelController(rig.animationEvent));
        model.addComponent<TransformEvent>();
        // The skin is a child of its own, so the renderer can be disabled while the model object
        // stays active and keeps animating.
        s.createObject("Skin", &model).addComponent<engine::SkinnedMeshRenderer>();
        show->PlayersObj.push_back(model);
      }
      for (auto& form : m.Players) show->MainPlayers.push_back(form.player);
    });
    // Switched on so that the tests can see the show hide it and bring it back.
    ui->rootGameplay->setActive(true);
  }

  engine::Object& model(int form) { return *show->PlayersObj[form]; }
  engine::SkinnedMeshRenderer& skin(int form) {
    // The argument lets the search reach inactive objects. The timeline test still reads the skin
    // at its last step, when both the model and the rig are off.
    return *model(form).getComponentInChildren<engine::SkinnedMeshRenderer>(true);
  }
  // True while the trigger is set and no transition has consumed it, which is why the default
  // controller has no transitions.
  bool trigger(int form, const char* name) { return model(form).getComponent<engine::Animator>()->getBool(name); }
  engine::Object& formObject(int form) { return *gm->Players[form].player; }

  // Both are filled by play() and stay null until then.
  PlayerTransformation* show = nullptr;
  engine::Object* rigCamera = nullptr;
};

TEST_F(TransformationTest, StartTakesThePoseOfTheFormLeftAndHidesEverythingOfIt) {
  play();
  // play() assigns none of the next three references, so the component has to find them by itself
  // at start.
  EXPECT_EQ(PlayerTransformation::ins.get(), show);
  EXPECT_EQ(show->GM.get(), gm);
  EXPECT_EQ(show->CamShaker.get(), rigCamera->getComponent<CameraShake>());
  formObject(0).transform().setPosition({4.0f, 1.0f, -2.0f});
  formObject(0).transform().setEulerAngles({0.0f, 70.0f, 0.0f});
  // The form being entered is put far away, so a rig that took its pose from the wrong form would
  // fail the position checks.
  formObject(1).transform().setPosition({50.0f, 20.0f, 50.0f});
  engine::Object& robotCam = *gm->Players[0].PlayerCam;
  ASSERT_TRUE(robotCam.activeSelf());

  show->TransformPlayer(1);
  EXPECT_EQ(show->OldPlayer, 0);
  EXPECT_EQ(show->NewPlayer, 1);
  EXPECT_FALSE(robotCam.activeSelf());
  EXPECT_FALSE(gm->CanvasHUD->enabled());
  EXPECT_FALSE(ui->rootGameplay->activeSelf());
  EXPECT_FALSE(formObject(0).activeSelf());
  EXPECT_FALSE(formObject(1).activeSelf());
  engine::Object& switcher = *show->Switcher;
  EXPECT_TRUE(switcher.activeSelf());
  glm::vec3 at = switcher.transform().position();
  EXPECT_NEAR(at.x, 4.0f, 1e-4f);
  EXPECT_NEAR(at.y, 1.0f, 1e-4f);
  EXPECT_NEAR(at.z, -2.0f, 1e-4f);
  EXPECT_NEAR(switcher.transform().eulerAngles().y, 70.0f, 1e-3f);
  EXPECT_TRUE(model(0).activeSelf());
  EXPECT_TRUE(trigger(0, "Switch"));
  EXPECT_FALSE(model(1).activeSelf());
  EXPECT_EQ(show->stage(), PlayerTransformation::Stage::Leaving);

  // The effect is delayed: it is still off 0.15 s after the start and on at 0.25 s.
  gameSeconds(0.15);
  EXPECT_FALSE(show->switchEffect->activeSelf());
  gameSeconds(0.1);
  EXPECT_TRUE(show->switchEffect->activeSelf());
}

TEST_F(TransformationTest, EnteringFollowsItsTimelineAndEndsInTheHandOver) {
  play();
  show->TransformPlayer(1);
  gameSeconds(0.5);
  show->SwitchNow();
  // The new model is active at once but its skin stays disabled, so the "Reverse" animation starts
  // unseen.
  EXPECT_TRUE(model(1).activeSelf());
  EXPECT_FALSE(skin(1).enabled());
  EXPECT_TRUE(trigger(1, "Reverse"));
  EXPECT_TRUE(show->CamShaker->isShaking());

  struct Step {
    double at;  // seconds after SwitchNow
    bool oldModel, newSkin, effect, newModel, rig;
  };
  // The rows bracket each change by 0.05 s on either side: the new skin appears at about 0.5 s,
  // the old model goes at 1.0 s, the effect ends at 3.5 s and the hand-over comes at 4.5 s.
  const Step steps[] = {
      {0.45, true, false, true, true, true},  {0.55, true, true, true, true, true},
      {0.95, true, true, true, true, true},   {1.05, false, true, true, true, true},
      {3.45, false, true, true, true, true},  {3.55, false, true, false, true, true},
      {4.45, false, true, false, true, true}, {4.55, false, true, false, false, false},
  };
  double elapsed = 0.0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    // The times in the table count from SwitchNow, so only the difference is played, for example
    // 0.95 - 0.55 = 0.40 s for the third row.
    gameSeconds(step.at - elapsed);
    elapsed = step.at;
    EXPECT_EQ(model(0).activeSelf(), step.oldModel);
    EXPECT_EQ(skin(1).enabled(), step.newSkin);
    EXPECT_EQ(show->switchEffect->activeSelf(), step.effect);
    EXPECT_EQ(model(1).activeSelf(), step.newModel);
    EXPECT_EQ(show->Switcher->activeSelf(), step.rig);
    // Nobody plays until the hand-over.
    EXPECT_EQ(gm->C_Player, step.rig ? 0 : 1);
    EXPECT_EQ(ui->rootGameplay->activeSelf(), !step.rig);
  }
  EXPECT_EQ(show->stage(), PlayerTransformation::Stage::Idle);
  EXPECT_TRUE(formObject(1).activeSelf());
  EXPECT_TRUE(gm->Players[1].PlayerCam->activeSelf());
  EXPECT_TRUE(gm->CanvasHUD->enabled());
  // The shake must leave no tilt behind, or the next show would start with a crooked camera.
  EXPECT_EQ(rigCamera->transform().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // OldPlayer and NewPlayer keep naming the last switch.
  EXPECT_EQ(show->OldPlayer, 0);
  EXPECT_EQ(show->NewPlayer, 1);
}

TEST_F(TransformationTest, TheOldModelsAnimationEventBringsTheNewFormIn) {
  play({.animationEvent = true});
  show->TransformPlayer(2);
  // With the event at 0.6 s, the stage is read at 0.5 s and again at 0.7 s. Another 4.5 s then
  // reaches 5.2 s, just past the hand-over due at about 5.1 s.
  gameSeconds(kSwitchEventAt - 0.1);
  EXPECT_EQ(show->stage(), PlayerTransformation::Stage::Leaving);
  gameSeconds(0.2);
  EXPECT_EQ(show->stage(), PlayerTransformation::Stage::Entering);
  EXPECT_TRUE(model(2).activeSelf());
  gameSeconds(4.5);
  EXPECT_EQ(gm->C_Player, 2);
  EXPECT_TRUE(formObject(2).activeSelf());
  EXPECT_FALSE(formObject(0).activeSelf());
}

// With neither part built, switchEffect is unassigned and CamShaker is empty, so each step of the
// timeline has to get by without them.
TEST_F(TransformationTest, WithoutEffectOrShakeTheSwitchStillCompletes) {
  play({.effect = false, .shake = false});
  EXPECT_FALSE(show->CamShaker);
  show->TransformPlayer(1);
  gameSeconds(0.3);
  show->SwitchNow();
  gameSeconds(4.6);
  EXPECT_EQ(gm->C_Player, 1);
  EXPECT_TRUE(formObject(1).activeSelf());
  EXPECT_TRUE(ui->rootGameplay->activeSelf());
  EXPECT_FALSE(show->Switcher->activeSelf());
}

TEST_F(TransformationTest, SlowedGameTimeStretchesTheShow) {
  play();
  show->TransformPlayer(1);
  show->SwitchNow();
  engine::Time::setTimeScale(0.5f);
  // Real time is measured because it ignores the time scale: 4.5 s of game time at half speed take
  // 9 s. The 20 s limit in the loop keeps a stuck show from hanging the test.
  const double realStart = engine::Time::unscaledTime();
  while (gm->C_Player != 1 && engine::Time::unscaledTime() - realStart < 20.0) frames(1);
  // The time scale is shared by the whole engine, so it is put back as soon as the measuring ends.
  engine::Time::setTimeScale(1.0f);
  EXPECT_EQ(gm->C_Player, 1);
  EXPECT_NEAR(engine::Time::unscaledTime() - realStart, 9.0, 0.1);
}

TEST_F(TransformationTest, RepeatedCallsCannotStartASecondShowOrHandOverTwice) {
  play();
  int handOvers = 0;
  show->TransformPlayer(1);
  show->TransformPlayer(2);  // a control that slipped through while the UI was hidden
  // The refused call must not overwrite the target, or the running show would hand over to form 2.
  EXPECT_EQ(show->NewPlayer, 1);
  EXPECT_TRUE(log.containsPrefix("TransformPlayer: a transformation is already in progress"));
  show->SwitchNow();
  show->SwitchNow();  // a looping "Switch" clip fires its event again
  EXPECT_TRUE(log.containsPrefix("SwitchNow: no transformation is waiting for the new form"));
  for (int i = 0; i < 400; ++i) {
    // Comparing before and after each single frame catches a change that is undone later, which a
    // look at the final value would miss.
    int before = gm->C_Player;
    frames(1);
    handOvers += gm->C_Player != before;
  }
  EXPECT_EQ(handOvers, 1);
  EXPECT_EQ(gm->C_Player, 1);
  // Back at rest, the next switch is accepted.
  show->TransformPlayer(0);
  EXPECT_EQ(show->stage(), PlayerTransformation::Stage::Leaving);
}

TEST_F(TransformationTest, AFormTheRigDoesNotKnowIsRefusedWithoutTouchingTheLevel) {
  play();
  // The rig holds forms 0 to 2. The refusal has to come before anything is hidden, since no later
  // step would bring it back.
  show->TransformPlayer(5);
  EXPECT_TRUE(log.containsPrefix("TransformPlayer: cannot change to form 5"));
  EXPECT_EQ(show->stage(), PlayerTransformation::Stage::Idle);
  EXPECT_TRUE(formObject(0).activeSelf());
  EXPECT_TRUE(ui->rootGameplay->activeSelf());
  EXPECT_TRUE(gm->CanvasHUD->enabled());
  EXPECT_FALSE(show->Switcher->activeSelf());
}

TEST_F(TransformationTest, CameraShakeMovesTheCameraForItsDurationThenLetsGo) {
  play();
  CameraShake& shake = *rigCamera->getComponent<CameraShake>();
  shake.duration = 0.5f;
  // No show is started here, so the rig has to be switched on by hand for its camera to be active.
  show->Switcher->setActive(true);
  const glm::vec3 rest = rigCamera->transform().localPosition();
  shake.Play();
  float moved = 0.0f;
  for (int i = 0; i < 20; ++i) {
    frames(1);
    moved = std::max(moved, glm::distance(rigCamera->transform().localPosition(), rest));
  }
  EXPECT_GT(moved, 0.0f);
  // Each axis moves by at most positionAmplitude, so the farthest point is the corner of a cube,
  // at the amplitude times the square root of three.
  EXPECT_LE(moved, shake.positionAmplitude * std::sqrt(3.0f) + 1e-4f);
  gameSeconds(0.3);
  EXPECT_FALSE(shake.isShaking());
  EXPECT_LT(glm::distance(rigCamera->transform().localPosition(), rest), 1e-4f);
  // Playing again while shaking starts over from the resting place.
  shake.Play();
  frames(3);
  shake.Play();
  gameSeconds(0.6);
  // The second Play came while the camera was displaced. Had it taken that place as its rest, the
  // camera would settle off centre here.
  EXPECT_LT(glm::distance(rigCamera->transform().localPosition(), rest), 1e-4f);
  rigCamera->transform().setLocalEulerAngles({10.0f, 20.0f, 0.0f});
  shake.Reset();
  EXPECT_EQ(rigCamera->transform().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Strength starts at full and falls as the argument grows.
  EXPECT_FLOAT_EQ(shake.strengthAt(0.0f), 1.0f);
  EXPECT_LT(shake.strengthAt(30.0f), shake.strengthAt(5.0f));
}

}  // namespace
