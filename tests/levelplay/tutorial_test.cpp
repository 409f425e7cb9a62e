/*
 * Runs a five-step tutorial inside a loaded level and checks what starting, stepping, finishing
 * and skipping do to the controls, the explanations, the time scale and the stored "Tutorial"
 * preference. The fixture builds the panel while the level loads, then runs one frame so that the
 * tutorial has started. Its helpers read the tutorial through a pointer set during that load, so
 * openTutorial() has to come first in a test. A finished or skipped tutorial stores 1 and ends in
 * the "Loading" scene, which is looked at one frame later.
 */
#include "game/levelplay/Tutorial.h"
#include "engine/core/Time.h"
#include "tests/levelplay/LevelFixture.h"

namespace {

using mechshift::GameManager;
using mechshift::Tutorial;

class TutorialTest : public mechshift::testing::LevelTest {
 protected:
  // A fresh install's level with a five-step tutorial: steps 0 and 3 introduce controls that carry a
  // canvas, the others plain objects.
  Tutorial& openTutorial() {
    loadLevel([this](GameManager& m, engine::Scene& scene) {
      engine::Object& panel = *m.TutorialPanel;
      tutorial = &panel.addComponent<Tutorial>();
      tutorial->InfoPnl = scene.createObject("InfoPnl", &panel);
      tutorial->Nextbtn = scene.createObject("btnTutorialNext", &panel);
      // Steps the component may already hold are dropped, so that indices 0 to 4 are exactly the
      // ones made below.
      tutorial->ins.clear();
      for (int i = 0; i < 5; ++i) {
        mechshift::BtnsInfo step;
        engine::Object& control = scene.createObject("Control" + std::to_string(i));
        if (i == 0 || i == 3) control.addComponent<engine::Canvas>();
        step.ButtonObj = control;
        step.animatedHand = scene.createObject("Hand" + std::to_string(i), &panel);
        step.Discription = addText(panel, "Text" + std::to_string(i));
        tutorial->ins.push_back(step);
      }
      // One entry carries a Button and the other doesn't, because the tutorial takes them away
      // differently: the first only stops being interactable, the second is deactivated.
      engine::Object& pause = scene.createObject("btnPause");
      pause.addComponent<engine::Button>();
      tutorial->DeactivateSpecifics.push_back(pause);
      tutorial->DeactivateSpecifics.push_back(scene.createObject("Radar"));
    });
    frames(1);
    return *tutorial;
  }

  // A control with a canvas counts as revealed only if both the canvas is enabled and the object
  // is active, so hiding it either way reads as false.
  bool revealed(int step) {
    engine::Object& control = *tutorial->ins[step].ButtonObj;
    if (auto* canvas = control.getComponent<engine::Canvas>()) return canvas->enabled() && control.activeSelf();
    return control.activeSelf();
  }
  // Needs the hand and the text together. A false result therefore doesn't tell which of the two
  // is hidden.
  bool explained(int step) {
    return tutorial->ins[step].animatedHand->activeSelf() && tutorial->ins[step].Discription->object().activeSelf();
  }

  // Null until openTutorial() has run; revealed() and explained() dereference it unchecked.
  Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, StartTakesControlsAwayAndShowsTheFirstStep) {
  Tutorial& t = openTutorial();
  EXPECT_TRUE(t.object().activeSelf());
  engine::Object& pause = *t.DeactivateSpecifics[0];
  EXPECT_TRUE(pause.activeSelf());  // a button stays visible but cannot be pressed
  EXPECT_FALSE(pause.getComponent<engine::Button>()->interactable());
  EXPECT_FALSE(t.DeactivateSpecifics[1]->activeSelf());
  EXPECT_TRUE(revealed(0));
  for (int step = 1; step < 5; ++step) EXPECT_FALSE(revealed(step));
  EXPECT_TRUE(explained(0));
  // The text is checked by itself, since explained(1) would also be false with just the hand
  // hidden.
  EXPECT_FALSE(t.ins[1].Discription->object().activeSelf());
  EXPECT_TRUE(t.InfoPnl->activeSelf());
  EXPECT_TRUE(t.Nextbtn->activeSelf());
  // The first form's camera and controls come on whatever form the level starts with.
  EXPECT_TRUE(gm->MainControls->activeSelf());
  EXPECT_TRUE(gm->Players[0].PlayerCam->activeSelf());
  EXPECT_TRUE(gm->Players[0].PlayerControls->activeSelf());
}

TEST_F(TutorialTest, StepsRevealControlsCumulativelyAndTheLastOneFinishes) {
  Tutorial& t = openTutorial();
  // Any value other than 1 will do: it lets the check after the last step show that finishing
  // restores normal speed.
  engine::Time::setTimeScale(0.5f);
  for (int press = 1; press <= 4; ++press) {
    SCOPED_TRACE(press);
    t.object().callOperation("Next");
    EXPECT_EQ(t.x, press);
    for (int step = 0; step <= press; ++step) EXPECT_TRUE(revealed(step));
    for (int step = press + 1; step < 5; ++step) EXPECT_FALSE(revealed(step));
    EXPECT_TRUE(explained(press));
    EXPECT_FALSE(explained(press - 1));
    EXPECT_TRUE(t.Nextbtn->activeSelf());
  }
  // Four presses only reach the last step, index 4, so nothing is stored yet; the fifth press
  // finishes.
  EXPECT_EQ(engine::Prefs::getInt("Tutorial", 0), 0);
  t.Next();
  EXPECT_FALSE(t.object().activeSelf());
  EXPECT_FALSE(explained(4));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(engine::Prefs::getInt("Tutorial", 0), 1);
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Loading");
}

TEST_F(TutorialTest, SkipStoresDoneAndLoadsWithoutTouchingTheTimeScale) {
  Tutorial& t = openTutorial();
  // Two presses put the skip in the middle of the tutorial, at step 2.
  t.Next();
  t.Next();
  engine::Time::setTimeScale(0.25f);
  t.object().callOperation("SkipTutorial");
  EXPECT_EQ(engine::Prefs::getInt("Tutorial", 0), 1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Loading");
}

}  // namespace
