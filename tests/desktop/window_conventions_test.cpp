// The game's own scenes in the real window (a private Xvfb when no display is around): what the window
// does for the player besides drawing — pause on focus loss, fullscreen, settings that apply at once and
// last, gamepads plugged in while it runs.
#include <SDL.h>

#include <string>

#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/WindowConventions.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/levelplay/UIManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MenuNavigator.h"
#include "game/settings/GameSettings.h"
#include "tests/desktop/WindowFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using mechshift::GameSettings;
using mechshift::app::DesktopFrontEnd;

// Events are only queued by windowEvent() and key(); they take effect when play() next polls them.
// Settings go to a temporary folder that belongs to the single test, so a language or fullscreen
// choice saved by one test does not reach the next.
class WindowConventionsTest : public mechshift::testing::WindowFixture {
 protected:
  // The store has to be open and the language fixed before the window exists, so that anything
  // read while it opens comes from the temporary folder and the captions start in English.
  void beforeWindowOpens() override {
    engine::Prefs::open(data.path());
    engine::Localization::setLanguage("en");
  }
  void SetUp() override {
    WindowFixture::SetUp();
    // A skip in the base SetUp returns from that function alone, so it has to be checked here
    // before the engine is used.
    if (IsSkipped()) return;
    mechshift::registerGameScenes(engine);
  }
  void TearDown() override {
    // The store is closed while its folder is still there: data is a member and is destroyed after
    // TearDown.
    engine::Prefs::close();
    WindowFixture::TearDown();
  }

  // Frames as the desktop loop plays them: window events first, then the game step.
  void play(int count = 1) {
    for (int i = 0; i < count; ++i) {
      frontEnd.pollEvents();
      frontEnd.syncScreenSize();
      frontEnd.beginFrame();
      frames(1);
      frontEnd.drawFrame();
      frontEnd.present();
    }
  }
  // The assertions return from this helper, not from the test that called it. After a failed click
  // the test goes on, with the failure recorded.
  void click(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(engine::UiInput::click(*object->getComponent<engine::Button>())) << name;
  }
  // An object that does not exist counts as not shown, so a false result does not prove that the
  // object is there but hidden.
  bool shown(const std::string& path) {
    engine::Object* object = engine::UiInput::findObject(path);
    return object && object->activeInHierarchy();
  }
  // The path must name the object that carries the Text itself, such as ".../btnPlay/Caption" and
  // not the button. A missing object gives an empty string.
  std::string caption(const std::string& path) {
    engine::Object* object = engine::UiInput::findObject(path);
    return object ? object->getComponent<engine::Text>()->text() : "";
  }
  // Queues the message alone; the real window keeps its state. The window is found through the
  // current GL context, so it must already be open.
  void windowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.window.event = kind;
    SDL_PushEvent(&event);
  }
  // Press and release are queued together and so arrive in the same poll: a tap, not a held key.
  // The scancode stays zero, so the receiver has to go by sym and mod.
  void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = sym;
      event.key.keysym.mod = mod;
      SDL_PushEvent(&event);
    }
  }
  // Into a level's play, past its instruction.
  void startLevel() {
    // Set before the load, so that the scene finds the value when it starts. The two frames after
    // the load let the instruction appear before its button is clicked.
    engine::Prefs::setInt("Tutorial", 1);
    engine.scenes().loadSceneNow("MainScene");
    play(2);
    click("btnOk");
    play(1);
  }

  mechshift::testing::TempDir data;
};

TEST_F(WindowConventionsTest, LosingFocusDuringPlayPausesWithThePausePanelButMenusJustIdle) {
  engine.scenes().loadSceneNow("MainMenu");
  play(2);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  play(1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "a menu has nothing to pause";
  EXPECT_FALSE(frontEnd.conventions().focused());
  // Stays queued until the first frame that startLevel() plays, so the window has its focus back
  // before the level takes it away again.
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);

  startLevel();
  ASSERT_TRUE(shown("btnPause"));
  // Minimizing is sent without a focus loss, so it has to pause by itself. The second pass relies
  // on Escape having resumed the game in the first.
  for (Uint8 kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SCOPED_TRACE(kind);
    windowEvent(kind);
    play(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), mechshift::UIManager::kPausedTimeScale);
    EXPECT_TRUE(shown("pausePanel"));
    // Coming back leaves the game paused until the player resumes it; Escape does that.
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    play(1);
    EXPECT_TRUE(shown("pausePanel"));
    key(SDLK_ESCAPE);
    play(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(shown("pausePanel"));
  }
}

TEST_F(WindowConventionsTest, F11AndAltEnterSwitchFullscreenAndBackAndItIsRemembered) {
  engine.scenes().loadSceneNow("MainMenu");
  play(1);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  // SDL's desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test is true for
  // either kind of fullscreen.
  auto fullscreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
  ASSERT_FALSE(fullscreen());
  key(SDLK_F11);
  play(3);
  EXPECT_TRUE(fullscreen());
  EXPECT_TRUE(GameSettings::fullscreen());
  // Leaves fullscreen by the other shortcut, which shows that both switch the same state and the
  // same saved setting.
  key(SDLK_RETURN, KMOD_LALT);
  play(3);
  EXPECT_FALSE(fullscreen());
  EXPECT_FALSE(GameSettings::fullscreen());
  EXPECT_FALSE(engine::Input::getButton("Submit")) << "Alt+Enter is the window's, not the game's";
}

TEST_F(WindowConventionsTest, TheSettingsPanelSwitchesTheLanguageAtOnceAndTheChoiceLasts) {
  engine.scenes().loadSceneNow("MainMenu");
  play(1);
  // This name hides the fixture's play() for the rest of the test, hence the this->play(1) calls
  // below.
  const std::string play = "UIManager/MainMenu/btnPlay/Caption";
  ASSERT_EQ(caption(play), "Play");
  click("UIManager/MainMenu/btnSettings");
  this->play(1);
  ASSERT_TRUE(shown("settingsPanel"));
  EXPECT_EQ(caption("txtLanguage"), "English");
  // English first, then the other tables in code order: de, es, fr, ru.
  click("btnNextLanguage");
  this->play(1);
  EXPECT_EQ(caption("txtLanguage"), "Deutsch");
  EXPECT_EQ(caption(play), "Spielen");
  EXPECT_EQ(caption("UIManager/settingsPanel/Title"), "Einstellungen");
  // From Deutsch the first step back reaches English and the second wraps round to the end of the
  // list, Russian.
  click("btnPreviousLanguage");
  click("btnPreviousLanguage");
  this->play(1);
  EXPECT_EQ(caption("txtLanguage"), "Русский");
  EXPECT_EQ(caption(play), "Играть");

  // A restart: the store is read back from disk and the menu built again.
  engine::Prefs::save();
  engine::Prefs::close();
  // The language in memory goes back to English, so the Russian caption at the end can come only
  // from the reopened store, by way of applyLanguage(). That call precedes the load, so the menu
  // is built in the restored language.
  engine::Localization::setLanguage("en");
  engine::Prefs::open(data.path());
  GameSettings::applyLanguage();
  engine.scenes().loadSceneNow("MainMenu");
  this->play(1);
  EXPECT_EQ(caption(play), "Играть");
}

TEST_F(WindowConventionsTest, AGamepadPluggedInWhileRunningIsUsedAndItsRemovalLetsGo) {
  engine.scenes().loadSceneNow("MainMenu");
  play(2);
  // SDL counts the users of a subsystem, so this call and the SDL_QuitSubSystem at the end form a
  // pair that leaves the front end's own use alone.
  SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  play(2);  // the window hears of the new pad and opens it

  // The menu is worked with the pad alone: the D-pad moves the focus, A presses, B goes back.
  auto tap = [&](SDL_GameControllerButton button) {
    // A virtual pad is a state that SDL samples, not a queue of events. The press has to last over
    // some frames to be noticed, and the release too, or the next tap would look like the same
    // press held on.
    SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
    play(2);
    SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
    play(2);
  };
  auto focused = [&]() -> std::string {
    auto* navigator = mechshift::UIManager::ins->object().getComponent<mechshift::MenuNavigator>();
    return navigator && navigator->focused() ? navigator->focused()->object().name() : "";
  };
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "btnPlay") << "the first push lands on the top button";
  EXPECT_TRUE(shown("MenuFocus"));
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "btnSettings");
  tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(shown("settingsPanel"));
  // Only the panel in front can take the focus now.
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  // Checked before the name is looked up, because the next line follows the found object to its
  // parent.
  ASSERT_NE(focused(), "");
  EXPECT_EQ(engine::UiInput::findObject(focused())->parent(), engine::UiInput::findObject("settingsPanel"));
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(shown("settingsPanel"));

  // Neither the button nor the stick is let go before the pad is detached, so the zero values at
  // the end must come from the removal itself.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  play(2);
  EXPECT_TRUE(engine::Input::getButton("Jump"));
  EXPECT_GT(engine::Input::getAxisRaw("Horizontal"), 0.9f);

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(device);
  play(2);
  EXPECT_FALSE(engine::Input::getButton("Jump")) << "a pad pulled out holds nothing down";
  EXPECT_EQ(engine::Input::getAxisRaw("Horizontal"), 0.0f);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

}  // namespace
