// The screens at the window sizes players have: 16:9 at 720p and 1080p, a narrow 4:3 and a wide 21:9.
// The window is resized in place, as a player drags it, and every screen is laid out again for the new
// size: what it shows stays inside the window, controls do not cover one another, captions fit their
// boxes and the HUD's text stays large enough to read. The pictures go to <build>/screenshots/sizes for a
// look; the 1080p level picture also joins the reference set.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/FontFace.h"
#include "app/desktop/TextLayout.h"
#include "engine/core/Find.h"
#include "engine/core/Object.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiScreen.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/UIManager.h"
#include "game/scenes/GameScenes.h"
#include "tests/desktop/WindowFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::UiRect;
using mechshift::GameManager;
using mechshift::app::DesktopFrontEnd;

struct WindowSize {
  int width, height;
  const char* name;
};
const WindowSize kSizes[] = {{1280, 720, "720p"}, {1920, 1080, "1080p"}, {1024, 768, "4x3"}, {2560, 1080, "21x9"}};

// Smallest text, in pixels, a player reads on the HUD without leaning in.
constexpr float kReadablePixels = 12.0f;

bool overlap(const UiRect& a, const UiRect& b) {
  // Edges may touch; a pixel of rounding is not a cover.
  return a.min.x + 1.0f < b.max().x && b.min.x + 1.0f < a.max().x && a.min.y + 1.0f < b.max().y &&
         b.min.y + 1.0f < a.max().y;
}

bool inside(const UiRect& r, glm::vec2 screen) {
  return r.min.x >= -1.0f && r.min.y >= -1.0f && r.max().x <= screen.x + 1.0f && r.max().y <= screen.y + 1.0f;
}

std::string describe(const UiRect& r) {
  return "(" + std::to_string(static_cast<int>(r.min.x)) + "," + std::to_string(static_cast<int>(r.min.y)) + " " +
         std::to_string(static_cast<int>(r.size.x)) + "x" + std::to_string(static_cast<int>(r.size.y)) + ")";
}

// Shown on screen: active, and no canvas above it switched off.
bool drawn(const engine::Object& object) {
  if (!object.activeInHierarchy()) return false;
  for (const engine::Object* o = &object; o; o = o->parent())
    if (const auto* canvas = o->getComponent<engine::Canvas>(); canvas && !canvas->enabled()) return false;
  return true;
}

class WindowSizesTest : public mechshift::testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped()) return;
    font = mechshift::app::FontFace::load(mechshift::app::FontFace::defaultPath());
    ASSERT_TRUE(font);
    engine::Prefs::close();
    registerGame();
  }

  // Resizes the window as a player would and lets the game take in the new size.
  void resize(const WindowSize& size) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, size.width, size.height);
    for (int i = 0; i < 60 && frontEnd.drawableSize() != glm::ivec2(size.width, size.height); ++i) {
      SDL_Delay(10);
      step(1);
    }
    ASSERT_EQ(frontEnd.drawableSize(), glm::ivec2(size.width, size.height)) << size.name;
    // The window's buffers take the new size once a frame has been shown, as in the game's own loop.
    for (int i = 0; i < 2; ++i) {
      step(1);
      frontEnd.drawFrame();
      frontEnd.present();
    }
    ASSERT_EQ(engine::UiScreen::get().size(), glm::vec2(size.width, size.height));
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      frontEnd.pollEvents();
      frontEnd.syncScreenSize();
      frames(1);
    }
  }
  void load(const std::string& scene, int warmUp = 20) {
    engine.scenes().loadSceneNow(scene);
    step(warmUp);
  }
  void startLevelOne() {
    engine::Prefs::setInt("Tutorial", 1);
    load("MainScene", 2);
    click("btnOk");
    step(30);
  }
  void click(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(engine::UiInput::click(*object->getComponent<engine::Button>())) << name;
  }
  engine::Bitmap picture(const std::string& name, const std::filesystem::path& folder = "sizes") {
    frontEnd.drawFrame();
    engine::Bitmap shot = frontEnd.capture();
    frontEnd.present();
    std::filesystem::path dir = std::filesystem::path(MECHSHIFT_BINARY_DIR) / "screenshots" / folder;
    std::filesystem::create_directories(dir);
    auto png = shot.encodePng();
    std::ofstream(dir / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return shot;
  }
  static UiRect bounds(const engine::Object& object) {
    return object.getComponent<engine::RectTransform>()->screenBounds();
  }
  UiRect boundsOf(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    EXPECT_TRUE(object && drawn(*object)) << name << " is not on screen";
    return object ? bounds(*object) : UiRect{};
  }

  // Behind a panel that takes the clicks (settings over the menu): not a control on screen just now. A
  // button under another button still counts, so the two are reported as covering each other.
  static bool underModal(const engine::Object& control) {
    engine::Object* top = engine::UiInput::objectAt(bounds(control).center());
    for (engine::Object* o = top; o; o = o->parent())
      if (o->getComponent<engine::Button>()) return false;
    return top != nullptr;
  }

  // Whatever the screen shows: controls inside the window and clear of one another, every caption
  // inside the window and no wider than its box.
  void expectTidy(const std::string& where) {
    glm::vec2 screen = engine::UiScreen::get().size();
    std::vector<const engine::Object*> controls;
    for (const engine::Button* button : engine::Find::objectsOfType<engine::Button>())
      if (drawn(button->object()) && button->interactable() && !underModal(button->object()))
        controls.push_back(&button->object());
    for (std::size_t i = 0; i < controls.size(); ++i) {
      UiRect a = bounds(*controls[i]);
      EXPECT_TRUE(inside(a, screen)) << where << ": " << controls[i]->path() << " " << describe(a);
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(overlap(a, bounds(*controls[j])))
            << where << ": " << controls[i]->path() << " covers " << controls[j]->path();
    }
    float scale = engine::UiScreen::get().scaleFactor();
    for (const engine::Text* text : engine::Find::objectsOfType<engine::Text>()) {
      if (!drawn(text->object()) || !text->enabled() || text->text().empty()) continue;
      UiRect box = bounds(text->object());
      EXPECT_TRUE(inside(box, screen)) << where << ": " << text->object().path() << " " << describe(box);
      auto layout = mechshift::app::TextLayout::lay(*font, text->text(), static_cast<float>(text->fontSize()) * scale,
                                                    box, text->alignment());
      EXPECT_LE(layout.width, box.width() + 1.0f)
          << where << ": \"" << text->text() << "\" is wider than " << text->object().path();
    }
  }

  // The HUD's counters, bars, radar and touch controls of the form in play: inside the window, apart
  // from one another, and with text large enough to read.
  void expectHudClear(const std::string& where, const std::vector<std::string>& formControls) {
    glm::vec2 screen = engine::UiScreen::get().size();
    std::vector<std::string> names = {"btnPause",           "imgHealthBarBack",
                                      "imgStaminaBarBack",  "txtRoboTargetsBack",
                                      "txtCarsTargetsBack", "txtTanksTargetsBack",
                                      "txtJetsTargetsBack", "Radar",
                                      "Joystick",           "btnFire",
                                      "btnSwitchRobot",     "btnSwitchJet",
                                      "btnSwitchDragon"};
    names.insert(names.end(), formControls.begin(), formControls.end());
    std::vector<UiRect> rects;
    for (const std::string& name : names) {
      rects.push_back(boundsOf(name));
      EXPECT_TRUE(inside(rects.back(), screen)) << where << ": " << name << " " << describe(rects.back());
    }
    for (std::size_t i = 0; i < names.size(); ++i)
      for (std::size_t j = i + 1; j < names.size(); ++j)
        EXPECT_FALSE(overlap(rects[i], rects[j])) << where << ": " << names[i] << " covers " << names[j];
    float scale = engine::UiScreen::get().scaleFactor();
    for (const char* text : {"txtRoboTargets", "txtRoboTargetsLabel", "btnFire"}) {
      engine::Object* label = engine::UiInput::findObject(text);
      if (label && !label->getComponent<engine::Text>()) label = label->find("Caption");
      ASSERT_TRUE(label) << text;
      EXPECT_GE(static_cast<float>(label->getComponent<engine::Text>()->fontSize()) * scale, kReadablePixels)
          << where << ": " << text;
    }
  }

  std::unique_ptr<mechshift::app::FontFace> font;
};

TEST_F(WindowSizesTest, MenusStoreAndLevelSelectionKeepTheirControlsInsideAndApart) {
  struct Screen {
    const char* name;
    const char* scene;
    const char* open;   // a button pressed once there, or none
    const char* close;  // and the one that takes it away again
  };
  const Screen screens[] = {{"MainMenu", "MainMenu", nullptr, nullptr},
                            {"Settings", "MainMenu", "UIManager/MainMenu/btnSettings", "btnCloseSettings"},
                            {"LevelSelection", "LevelSelection", nullptr, nullptr},
                            {"Store", "Store", nullptr, nullptr},
                            {"StoreStats", "Store", "btnStats", "btnCloseStats"}};
  for (const Screen& s : screens) {
    load(s.scene);
    if (s.open) {
      click(s.open);
      step(5);
    }
    for (const WindowSize& size : kSizes) {
      resize(size);
      std::string where = std::string(s.name) + " at " + size.name;
      picture(std::string(s.name) + "_" + size.name);
      expectTidy(where);
    }
    resize(kSizes[0]);
    if (s.close) click(s.close);
  }
}

TEST_F(WindowSizesTest, TheLevelHudOfEachFormStaysClearAtEverySize) {
  startLevelOne();
  const std::vector<std::string> robot = {"btnJump",     "btnSprint",  "btnFly",  "btnAim",
                                          "btnShoulder", "btnMissile", "btnPower"};
  const std::vector<std::string> jet = {"btnJetBoost", "btnJetUp", "btnJetDown", "btnJetMissile"};
  for (const WindowSize& size : kSizes) {
    resize(size);
    std::string where = std::string("level at ") + size.name;
    picture(std::string("level1_robot_") + size.name);
    if (std::string(size.name) == "1080p") picture("level1_robot_1080p", "");
    expectHudClear(where + " (robot)", robot);
    expectTidy(where + " (robot)");
  }
  GameManager::ins->ActivePlayer(1);
  step(30);
  for (const WindowSize& size : kSizes) {
    resize(size);
    std::string where = std::string("level at ") + size.name;
    picture(std::string("level1_jet_") + size.name);
    expectHudClear(where + " (jet)", jet);
  }
}

TEST_F(WindowSizesTest, PauseAndResultPanelsFitEverySize) {
  struct Screen {
    const char* name;
    const char* panel;
    std::function<void()> open;
  };
  const Screen screens[] = {
      {"pause", "pausePanel", [&] { click("btnPause"); }},
      {"game_over", "gameOverPanel", [&] { GameManager::ins->LevelFail(0.0f); }},
      {"level_complete", "levelCompletePanel", [&] { GameManager::ins->LevelUP(0.0f); }},
  };
  for (const Screen& s : screens) {
    startLevelOne();
    s.open();
    step(90);
    for (const WindowSize& size : kSizes) {
      resize(size);
      picture(std::string(s.name) + "_" + size.name);
      expectTidy(std::string(s.name) + " at " + size.name);
      // Whichever of its buttons are offered, they sit in the middle of the panel.
      engine::Object* panel = engine::UiInput::findObject(s.panel);
      ASSERT_TRUE(panel && drawn(*panel)) << s.panel;
      float left = 1e9f, right = -1e9f;
      for (const engine::Button* button : panel->getComponentsInChildren<engine::Button>(false))
        if (drawn(button->object())) {
          left = std::min(left, bounds(button->object()).min.x);
          right = std::max(right, bounds(button->object()).max().x);
        }
      ASSERT_LT(left, right) << s.name;
      EXPECT_NEAR((left + right) * 0.5f, bounds(*panel).center().x, 2.0f) << s.name << " at " << size.name;
    }
    resize(kSizes[0]);
  }
}

}  // namespace
