// The window's events as SDL delivers them, fed through the mapper into the real engine input.
#include "app/desktop/InputMapper.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/ui_scene.h"

namespace {

using engine::Input;
using engine::KeyCode;
using mechshift::app::InputMapper;
using mechshift::testing::makeBox;
using mechshift::testing::makeCanvas;

// Press and release differ in both type and state, as in real SDL events. The repeat flag marks
// the presses the system sends while a key is held down.
SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  return e;
}

// Window coordinates: rows from the top.
SDL_Event mouse(Uint8 button, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Carries both the new position and the distance moved since the last event, plus a mask of the
// buttons held meanwhile. The caller keeps the two consistent; nothing here derives one from the
// other.
SDL_Event motion(int x, int y, int dx, int dy, Uint32 buttons) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  e.motion.state = buttons;
  return e;
}

// Fingers report positions as fractions of the window.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0.0f, float dy = 0.0f) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  // The movement is a fraction of the window too, so 0.01 across a width of 1280 is 12.8 pixels.
  e.tfinger.dx = dx;
  e.tfinger.dy = dy;
  return e;
}

SDL_Event padButton(SDL_JoystickID pad, Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = button;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// Stick values run from -32768 to 32767 and triggers from 0 to 32767.
SDL_Event padAxis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

// Feeds hand-made events to a real mapper and lets the engine run frames, so that the tests can
// read the outcome through Input as game code would. Widgets share one canvas, made when the first
// of them is asked for.
class InputMapperTest : public mechshift::testing::EngineTest {
 protected:
  // Window and drawable start at the same size, so one window coordinate is one pixel until a test
  // changes it.
  InputMapperTest() { mapper.setScreen({1280.0f, 720.0f}, {1280.0f, 720.0f}); }

  void feed(std::initializer_list<SDL_Event> events) {
    // The events are handled at once and in order, with no frame between them, like several events
    // arriving between two frames.
    for (const SDL_Event& e : events) mapper.handle(e);
  }
  // One frame of the desktop loop after the events.
  void frame() {
    // The mapper passes on its gathered state before the engine steps, so the frame that follows
    // sees the new input.
    mapper.beginFrame();
    frames(1);
  }
  // Centres are given in screen pixels counted from the bottom, while pointer events count rows
  // from the top: a centre at y 600 is row 120 of 720.
  engine::RectTransform& widget(const std::string& name, glm::vec2 centre, glm::vec2 size) {
    if (!canvas) canvas = &makeCanvas(scene(), "Canvas");
    auto& rect = makeBox(scene(), *canvas, name, centre, size);
    rect.object().addComponent<engine::Image>();
    return rect;
  }

  InputMapper mapper;
  engine::Object* canvas = nullptr;
};

TEST_F(InputMapperTest, KeysGiveKeyCodesMovementAxesAndNamedButtons) {
  feed({key(SDLK_w, true), key(SDLK_k, true), key(SDLK_SPACE, true), key(SDLK_LSHIFT, true)});
  frame();
  // The raw axis jumps straight to its end, while the smoothed one read below has only begun to
  // move after one frame.
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
  EXPECT_TRUE(Input::getKeyDown(KeyCode::K));
  EXPECT_TRUE(Input::getKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  EXPECT_TRUE(Input::getKey(KeyCode::Space));
  EXPECT_TRUE(Input::getButton("Sprint"));
  EXPECT_GT(Input::getAxis("Vertical"), 0.0f);
  EXPECT_LT(Input::getAxis("Vertical"), 1.0f) << "keyboard axes ease in";

  // Held keys repeat; a repeat is no new press.
  feed({key(SDLK_SPACE, true, true), key(SDLK_s, true), key(SDLK_LEFT, true)});
  frame();
  EXPECT_FALSE(Input::getButtonDown("Jump"));
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0.0f) << "W and S together cancel out";
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);

  feed({key(SDLK_w, false), key(SDLK_SPACE, false), key(SDLK_F5, true), key(SDLK_ESCAPE, true)});
  frame();
  // S is still held from the step before, so letting go of W leaves the axis at its negative end.
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), -1.0f);
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  EXPECT_TRUE(Input::getKeyDown(KeyCode::F5));
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::getButtonDown("Cancel"));

  // A tap between two frames is still seen for one frame.
  feed({key(SDLK_h, true), key(SDLK_h, false)});
  frame();
  EXPECT_TRUE(Input::getKeyDown(KeyCode::H));
  EXPECT_TRUE(Input::getKeyUp(KeyCode::H));
}

TEST_F(InputMapperTest, AButtonHeldFromTwoDevicesStaysHeldUntilBothLetGo) {
  feed({key(SDLK_SPACE, true), padButton(3, SDL_CONTROLLER_BUTTON_A, true)});
  frame();
  feed({key(SDLK_SPACE, false)});
  frame();
  // The pad still holds the button, so the release of the space bar must not show as a button
  // release.
  EXPECT_TRUE(Input::getButton("Jump"));
  EXPECT_FALSE(Input::getButtonUp("Jump"));
  feed({padButton(3, SDL_CONTROLLER_BUTTON_A, false)});
  frame();
  EXPECT_TRUE(Input::getButtonUp("Jump"));

  // The gamepad's shot and the keyboard's K are the same key.
  feed({key(SDLK_k, true), padAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32000)});
  frame();
  feed({key(SDLK_k, false)});
  frame();
  // The trigger is pulled almost fully and keeps the key down after the keyboard lets go. The
  // value of 1000 fed next, about 3 percent of the range, counts as released.
  EXPECT_TRUE(Input::getKey(KeyCode::K));
  EXPECT_TRUE(Input::getButton("Fire1"));
  feed({padAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000)});
  frame();
  EXPECT_TRUE(Input::getKeyUp(KeyCode::K));
}

TEST_F(InputMapperTest, ClicksGoToTheUiUnderThePointerAndElsewhereFire) {
  // The button covers screen heights 560 to 640, which are window rows 80 to 160; the click at row
  // 120 hits its middle.
  auto& play = widget("btnPlay", {200.0f, 600.0f}, {200.0f, 80.0f});
  int clicks = 0;
  play.object().addComponent<engine::Button>().onClick.addListener([&] { ++clicks; });
  frames(1);

  // The button is near the top of the screen: near the top rows of the window.
  feed({mouse(SDL_BUTTON_LEFT, true, 200, 120), mouse(SDL_BUTTON_LEFT, false, 200, 120)});
  frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Input::getButtonDown("Fire1")) << "a click on the UI does not shoot";
  EXPECT_FALSE(Input::getKeyDown(KeyCode::Mouse0));
  EXPECT_FALSE(Input::getKeyDown(KeyCode::K));

  // Elsewhere the left button fires the shot key, as Ctrl does.
  feed({mouse(SDL_BUTTON_LEFT, true, 200, 600)});
  // Row 600 is screen height 120, well below the button, so the same mouse button now counts as a
  // shot.
  frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Input::getButtonDown("Fire1"));
  EXPECT_TRUE(Input::getKey(KeyCode::Mouse0));
  EXPECT_TRUE(Input::getKey(KeyCode::K));
  feed({mouse(SDL_BUTTON_LEFT, false, 200, 600)});
  frame();
  EXPECT_TRUE(Input::getButtonUp("Fire1"));
  EXPECT_TRUE(Input::getKeyUp(KeyCode::K));
  feed({key(SDLK_LCTRL, true)});
  frame();
  EXPECT_TRUE(Input::getKey(KeyCode::K));
  feed({key(SDLK_LCTRL, false)});
  frame();
  EXPECT_FALSE(Input::getKey(KeyCode::K));

  // On a dense display the window has fewer coordinates than the drawable has pixels.
  mapper.setScreen({640.0f, 360.0f}, {1280.0f, 720.0f});
  feed({mouse(SDL_BUTTON_LEFT, true, 100, 60), mouse(SDL_BUTTON_LEFT, false, 100, 60)});
  // Positions are scaled by drawable over window size: (100, 60) doubles to (200, 120), the spot
  // that hit the button before.
  frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(InputMapperTest, DraggingASliderFollowsThePointerToItsEnds) {
  auto& track = widget("soundSlider", {640.0f, 360.0f}, {400.0f, 40.0f});
  auto& slider = track.object().addComponent<engine::Slider>();
  std::vector<float> heard;
  slider.onValueChanged.addListener([&](float v) { heard.push_back(v); });
  frames(1);

  // The track runs from x 440 to 840 at window row 360.
  feed({mouse(SDL_BUTTON_LEFT, true, 539, 360)});
  // No frame has run yet: the slider moves while the event is being handled. The press is 99
  // pixels into a track of 400, which is 0.2475.
  EXPECT_NEAR(slider.value(), 0.25f, 0.01f);
  feed({motion(739, 360, 200, 0, SDL_BUTTON_LMASK)});
  EXPECT_NEAR(slider.value(), 0.75f, 0.01f);
  // The drag belongs to the slider since the press, so it goes on outside the track, and the value
  // stops at the upper end.
  feed({motion(1200, 100, 461, -260, SDL_BUTTON_LMASK)});
  EXPECT_FLOAT_EQ(slider.value(), 1.0f) << "past the end, off the track";
  // The release comes before the move to the left end, which would otherwise pull the value down
  // to 0.
  feed({mouse(SDL_BUTTON_LEFT, false, 1200, 100), motion(440, 360, -760, 260, 0)});
  EXPECT_FLOAT_EQ(slider.value(), 1.0f) << "released: moving no longer slides";
  // One notification for each change: to about 0.25, to about 0.75, and to 1.
  EXPECT_EQ(heard.size(), 3u);
  frame();
  // A press that began on the slider does not leave the fire button held.
  EXPECT_FALSE(Input::getButton("Fire1"));
}

TEST_F(InputMapperTest, TouchesDriveTouchControlsClickTheUiAndLookAround) {
  auto& pad = widget("JumpButton", {1100.0f, 150.0f}, {120.0f, 120.0f});
  // Holding this control sets the named button, so a finger reaches game code the same way as the
  // space bar does.
  pad.object().addComponent<engine::TouchButton>().setButtonName("Jump");
  auto& pause = widget("btnPause", {640.0f, 680.0f}, {100.0f, 60.0f});
  int pauses = 0;
  pause.object().addComponent<engine::Button>().onClick.addListener([&] { ++pauses; });
  frames(1);

  // Finger ids are arbitrary numbers; y counts down the window.
  feed({finger(SDL_FINGERDOWN, 9001, 1100.0f / 1280.0f, 1.0f - 150.0f / 720.0f)});
  frame();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  feed({finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f - 680.0f / 720.0f)});
  frame();
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(Input::getButton("Jump")) << "a second finger leaves the first alone";
  // Both fingers lift away from where they went down. The release is matched by finger id and not
  // by position, or Jump would stay held.
  feed({finger(SDL_FINGERUP, 9001, 0.1f, 0.1f), finger(SDL_FINGERUP, 42, 0.5f, 0.05f)});
  frame();
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  // Fingers that have lifted must give up their touches, or stale ones would pile up.
  EXPECT_EQ(engine::InputSystem::get().activeTouchCount(), 0u);

  // A finger on open ground looks around.
  feed({finger(SDL_FINGERDOWN, 7, 0.3f, 0.5f), finger(SDL_FINGERMOTION, 7, 0.31f, 0.5f, 0.01f, 0.0f)});
  frame();
  // The movement is turned into pixels first, 0.01 x 1280 = 12.8, and then scaled like pointer
  // movement.
  EXPECT_NEAR(Input::getAxis("Mouse X"), 12.8f * InputMapper::kPointerAxisPerPixel, 1e-4f);
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f);
}

TEST_F(InputMapperTest, PointerAxesLastOneFrameAndAimFollowsTheRightButton) {
  feed({motion(100, 100, 30, 0, 0)});
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f) << "plain pointer moves do not turn the view";

  feed({mouse(SDL_BUTTON_RIGHT, true, 100, 100), motion(110, 95, 10, -5, SDL_BUTTON_RMASK),
        motion(130, 95, 20, 0, SDL_BUTTON_RMASK)});
  frame();
  // The two movements of 10 and 20 pixels are added up within the frame, then scaled by a tenth.
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 3.0f) << "30 pixels this frame, unsmoothed";
  // Window rows grow downwards, so the sign is flipped: -5 rows become +0.5.
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 0.5f) << "moving up is positive";
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Aim"), 1.0f);
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Mouse1));
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f);
  // Aim reflects a button that is still held and so stays, unlike the movement, which is used up
  // after one frame.
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Aim"), 1.0f);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  feed({wheel, mouse(SDL_BUTTON_RIGHT, false, 130, 95)});
  frame();
  // Two notches towards the user read as -0.2, a tenth for each notch.
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), -0.2f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Aim"), 0.0f);
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputMapperTest, GamepadSticksSteerPastTheirDeadZone) {
  // SDL reports a stick pushed forward as negative, so the vertical value is turned round before
  // it becomes an axis.
  feed({padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 32767), padAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -32767),
        padAxis(0, SDL_CONTROLLER_AXIS_RIGHTX, -16384), padAxis(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384)});
  frame();
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 1.0f) << "stick pushed forward";
  // The dead zone is cut off and the rest stretched, so the output starts from 0 at the zone's
  // edge and still reaches 1 at full deflection. Without the stretch the view would jump as the
  // stick left the zone.
  EXPECT_NEAR(Input::getAxisRaw("Analog X"),
              -(0.5f - InputMapper::kStickDeadZone) / (1.0f - InputMapper::kStickDeadZone), 1e-3f);
  // The trigger gets no such stretch: half a pull reads as 0.5.
  EXPECT_NEAR(Input::getAxisRaw("Aim"), 0.5f, 1e-3f);

  // A resting stick drifts a little; that reads as centred. The keyboard still steers over it.
  feed({padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 3000), padAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -2000),
        key(SDLK_LEFT, true)});
  frame();
  // The stick value of 3000 is about 9 percent of the range and falls inside the dead zone, so the
  // arrow key alone decides.
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0.0f);

  feed({padButton(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true), padButton(0, SDL_CONTROLLER_BUTTON_Y, true)});
  frame();
  EXPECT_TRUE(Input::getKeyDown(KeyCode::U));
  EXPECT_TRUE(Input::getKeyDown(KeyCode::P));

  // Unplugging lets go of what the pad held.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // The id must match the one its events carried, as it tells which pad's holds to drop. The left
  // trigger was still half pulled, so Aim has something to let go of.
  removed.cdevice.which = 0;
  feed({removed});
  frame();
  EXPECT_TRUE(Input::getKeyUp(KeyCode::U));
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Aim"), 0.0f);
}

TEST_F(InputMapperTest, LosingFocusLetsGoOfEverythingAndIdleDevicesLeaveOtherFeedsAlone) {
  feed({key(SDLK_w, true), key(SDLK_SPACE, true), mouse(SDL_BUTTON_LEFT, true, 600, 600)});
  frame();
  // No release events come from the devices here; the mapper has to make them up, and the next
  // frame reports them as ordinary releases.
  mapper.releaseAll();
  frame();
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  EXPECT_TRUE(Input::getButtonUp("Fire1"));
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
  // Keys let go while away do not count twice when they come up.
  feed({key(SDLK_w, false), key(SDLK_SPACE, false)});
  frame();
  // The buttons were already released by the mapper, so the late key events must not produce a
  // second release.
  EXPECT_FALSE(Input::getButtonUp("Jump"));

  // A replay steering the same axis is not reset by a keyboard nobody touches.
  engine::InputSystem::get().setAxis("Vertical", 0.6f);
  frame();
  frame();
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0.6f);
}

}  // namespace
