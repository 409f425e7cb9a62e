/*
 * Feeds made-up touches to on-screen buttons and a stick, then checks what game code reads through
 * Input. A test places boxes on a canvas, runs one frame before the first touch, and calls
 * touchDown, touchMove and touchUp with a finger id that ties the calls of one touch together.
 * Button and key readings are checked after a further frame, while raw axes can be read straight
 * after the touch call. The input system is one shared instance, so fingers that are down together
 * need different ids.
 */
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchStick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiScreen.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/ui_scene.h"

namespace {

using engine::Input;
using engine::InputSystem;
using engine::KeyCode;
using mechshift::testing::makeBox;
using mechshift::testing::makeCanvas;

class TouchTest : public mechshift::testing::EngineTest {
 protected:
  // The base fixture is constructed before this initializer runs, so scene() can already take the
  // canvas.
  TouchTest() : canvas(makeCanvas(scene(), "Controls")) {}

  // The box is 100 by 100 around its centre, so a button at {1100, 150} takes touches from 1050 to
  // 1150 across and from 100 to 200 in height. Without a parent it goes straight onto the shared
  // canvas.
  engine::TouchButton& touchButton(const std::string& name, glm::vec2 centre, engine::Object* parent = nullptr) {
    auto& rect = makeBox(scene(), parent ? *parent : canvas, name, centre, {100, 100});
    rect.object().addComponent<engine::Image>();
    return rect.object().addComponent<engine::TouchButton>();
  }

  InputSystem& input() { return InputSystem::get(); }
  engine::Object& canvas;
};

TEST_F(TouchTest, TouchButtonHoldsItsButtonKeyAndAxisWhileTouched) {
  auto& fire = touchButton("Fire", {1100, 150});
  fire.setButtonName("Fire");
  fire.setKey(KeyCode::K);
  fire.setAxis("Aim");
  frames(1);

  EXPECT_FALSE(input().touchDown(0, {640, 360})) << "nothing there";
  EXPECT_TRUE(input().touchDown(1, {1120, 170}));
  frames(1);
  EXPECT_TRUE(Input::getButtonDown("Fire"));
  EXPECT_TRUE(Input::getKeyDown(KeyCode::K));
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Aim"), 1.0f);

  // A second finger on the same button, then the first lifts: still held.
  input().touchDown(2, {1090, 140});
  // Finger 2 is down before finger 1 lifts, so the key is held throughout. In the other order the
  // key would be let go in between and show an up edge in this frame.
  input().touchUp(1, {1120, 170});
  frames(1);
  EXPECT_TRUE(Input::getKey(KeyCode::K));
  EXPECT_FALSE(Input::getKeyUp(KeyCode::K));
  input().touchMove(2, {300, 300});  // dragging off keeps the capture
  // The lift happens far outside the box, so the release has to follow the finger id and not a new
  // hit test.
  input().touchUp(2, {300, 300});
  frames(1);
  EXPECT_TRUE(Input::getKeyUp(KeyCode::K));
  EXPECT_TRUE(Input::getButtonUp("Fire"));
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Aim"), 0.0f);
  // Finger 0 was put down on empty space and never lifted, so a zero here also shows that a touch
  // which hits nothing is not kept.
  EXPECT_EQ(input().activeTouchCount(), 0u);
}

TEST_F(TouchTest, PressBindingOffReleasesAndIgnoresTouchesUntilSwitchedOn) {
  auto& sprint = touchButton("Boost", {150, 150});
  sprint.setButtonName("Sprint");
  frames(1);
  input().touchDown(0, {150, 150});
  frames(1);
  ASSERT_TRUE(Input::getButton("Sprint"));

  // Switching the binding off lets go of the button itself, with a normal up edge in the next
  // frame, although no touchUp has come.
  sprint.setPressBindingEnabled(false);  // stamina ran out with the finger still down
  frames(1);
  EXPECT_FALSE(Input::getButton("Sprint"));
  EXPECT_TRUE(Input::getButtonUp("Sprint"));
  input().touchUp(0, {150, 150});
  EXPECT_TRUE(input().touchDown(0, {150, 150})) << "the button still takes the touch";
  frames(1);
  EXPECT_FALSE(Input::getButton("Sprint"));
  EXPECT_FALSE(Input::getButtonDown("Sprint"));

  sprint.setPressBindingEnabled(true);
  frames(1);
  EXPECT_FALSE(Input::getButton("Sprint")) << "a finger left on the button has to touch again";
  // The lift and the new touch come between the same two frames. Sprint was not held before, so
  // the new touch gives a plain down edge.
  input().touchUp(0, {150, 150});
  input().touchDown(0, {150, 150});
  frames(1);
  EXPECT_TRUE(Input::getButtonDown("Sprint"));
}

TEST_F(TouchTest, HiddenControlLetsGoOfItsFinger) {
  // The parent fills the 1280 by 720 screen and carries a canvas of its own, so its controls can
  // be hidden by disabling that canvas or by deactivating an object.
  engine::Object& extra = makeBox(scene(), canvas, "ExtraControls", {640, 360}, {1280, 720}).object();
  auto& extraCanvas = extra.addComponent<engine::Canvas>();
  auto& dive = touchButton("Dive", {640, 360}, &extra);
  dive.setKey(KeyCode::I);
  frames(1);
  input().touchDown(3, {640, 360});
  frames(1);
  ASSERT_TRUE(Input::getKey(KeyCode::I));

  extraCanvas.setEnabled(false);  // the form changed: its controls go, the object stays active
  frames(1);
  EXPECT_FALSE(Input::getKey(KeyCode::I));
  EXPECT_TRUE(Input::getKeyUp(KeyCode::I));
  EXPECT_FALSE(input().touchDown(4, {640, 360})) << "a hidden canvas takes no touches";

  extraCanvas.setEnabled(true);
  dive.object().setActive(false);
  // No frame has run since setActive, so the hit test must look at the current active state and
  // not at one gathered in the last frame.
  EXPECT_FALSE(input().touchDown(5, {640, 360}));
  dive.object().setActive(true);
  input().touchDown(6, {640, 360});
  frames(1);
  dive.object().setActive(false);  // deactivated under the finger
  frames(1);
  EXPECT_FALSE(Input::getKey(KeyCode::I));
}

TEST_F(TouchTest, TouchGoesToTheTopmostElementAndImagesOnTopBlockIt) {
  auto& lower = touchButton("Lower", {400, 400});
  lower.setButtonName("Lower");
  auto& upper = touchButton("Upper", {450, 400});  // later sibling: drawn on top
  upper.setButtonName("Upper");
  frames(1);
  // Lower spans 350 to 450 across and Upper 400 to 500. The point at 425 lies in both and must go
  // to Upper; the one at 360 lies in Lower alone.
  input().touchDown(0, {425, 400});
  input().touchDown(1, {360, 400});
  frames(1);
  EXPECT_TRUE(Input::getButton("Upper"));
  EXPECT_TRUE(Input::getButton("Lower"));
  // Neither finger gets a touchUp; cancelling has to release both buttons by itself.
  input().cancelTouches();
  frames(1);
  EXPECT_FALSE(Input::getButton("Upper"));
  EXPECT_FALSE(Input::getButton("Lower"));

  // A panel over the controls (pause) blocks touches; a UI button takes its own clicks, not touches.
  auto& cover = makeBox(scene(), canvas, "PausePanel", {640, 360}, {1280, 720});
  cover.object().addComponent<engine::Image>();
  EXPECT_FALSE(input().touchDown(2, {425, 400}));
  cover.object().setActive(false);
  // Spans 405 to 445 across, over both touch buttons, and is the latest sibling, so it is what a
  // touch at 425 meets first.
  auto& resume = makeBox(scene(), canvas, "btnResume", {425, 400}, {40, 40});
  int clicks = 0;
  resume.object().addComponent<engine::Button>().onClick.addListener([&] { ++clicks; });
  EXPECT_FALSE(input().touchDown(3, {425, 400}));
  EXPECT_TRUE(engine::UiInput::clickAt({425, 400}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(engine::UiInput::clickAt({360, 400})) << "a click on a touch control is absorbed";
}

TEST_F(TouchTest, StickProducesAxesFromTheDragWithinItsRadius) {
  auto& rect = makeBox(scene(), canvas, "Stick", {200, 200}, {300, 300});
  auto& stick = rect.object().addComponent<engine::TouchStick>();
  stick.setRadius(100);
  frames(1);

  struct Case {
    glm::vec2 point;
    glm::vec2 expected;
  };
  // Offsets from the centre {200, 200} are divided by the radius of 100: 50 to the right gives 0.5
  // and 80 down gives -0.8. An offset of {140, 140} is about 198 long, so it is cut back to length
  // 1, or 0.7071 on each axis.
  const Case cases[] = {
      {{250, 200}, {0.5f, 0.0f}},
      {{200, 120}, {0.0f, -0.8f}},
      {{340, 340}, {0.70710678f, 0.70710678f}},  // beyond the radius: on the unit circle
      {{200, 200}, {0.0f, 0.0f}},
  };
  input().touchDown(0, {200, 200});
  input().touchDown(1, {210, 210});  // a second finger does not steer
  for (const auto& c : cases) {
    input().touchMove(0, c.point);
    // Moved after the steering finger, so if this one steered too, its position would replace the
    // expected values.
    input().touchMove(1, {100, 300});
    EXPECT_NEAR(Input::getAxisRaw("Horizontal"), c.expected.x, 1e-5f) << c.point.x << "," << c.point.y;
    EXPECT_NEAR(Input::getAxisRaw("Vertical"), c.expected.y, 1e-5f) << c.point.x << "," << c.point.y;
  }
  input().touchMove(0, {300, 200});
  // Finger 1 is still down here, yet the stick centres and reports itself free: steering does not
  // pass to the remaining finger.
  input().touchUp(0, {300, 200});
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
  EXPECT_FALSE(stick.isHeld());

  // The radius is in the stick's own space: a stick drawn twice as big needs twice the drag.
  rect.setLocalScale({2, 2});
  stick.setDeadZone(0.2f);
  // The offset is 100 and the scaled radius 200, hence 0.5. The touch steers on landing, so the
  // drag is measured from the stick's centre, not from where the finger came down.
  input().touchDown(2, {300, 200});
  EXPECT_NEAR(Input::getAxisRaw("Horizontal"), 0.5f, 1e-5f);
  input().touchMove(2, {230, 200});  // 0.15 of the radius: inside the dead zone
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);

  // On a larger screen the same stick covers more pixels.
  input().touchUp(2, {230, 200});
  rect.setLocalScale({1, 1});
  engine::UiScreen::get().setSize({2560, 1440});
  // Twice the screen size puts the stick's centre at {400, 400} with a radius of 200 pixels, so
  // 100 pixels to the right is 0.5 again.
  input().touchDown(3, {500, 400});
  EXPECT_NEAR(Input::getAxisRaw("Horizontal"), 0.5f, 1e-5f);
  frames(1);
  EXPECT_GT(Input::getAxis("Horizontal"), 0.0f) << "game code reads the stick smoothed, too";
}

TEST_F(TouchTest, CopiedTouchButtonTakesSettingsNotFingers) {
  auto& jump = touchButton("Jump", {640, 100});
  jump.setButtonName("Jump");
  // A fresh button has its binding on, so finding it off in the copy shows that the setting was
  // taken over.
  jump.setPressBindingEnabled(false);
  frames(1);
  engine::TouchButton copy(jump);
  EXPECT_EQ(copy.buttonName(), "Jump");
  EXPECT_FALSE(copy.pressBindingEnabled());
  EXPECT_FALSE(copy.isPressed());
}

}  // namespace
