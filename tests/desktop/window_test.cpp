// Opens the real window (on a private Xvfb when no display is around), draws a tiny scene and reads
// the pixels back. Skipped where no display can be had at all.
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/desktop/DesktopFrontEnd.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/platform/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiScreen.h"
#include "game/scenes/GameScenes.h"
#include "tests/desktop/WindowFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/ui_scene.h"

namespace {

using mechshift::app::DesktopFrontEnd;
using mechshift::app::DesktopOptions;
using mechshift::testing::makeBox;
using mechshift::testing::makeCanvas;

using Rgba = engine::Bitmap::Rgba;

constexpr glm::vec4 kBackground{0.1f, 0.1f, 0.3f, 1.0f};

// Pixel at an engine screen point (bottom-left origin) of a capture (rows from the top).
Rgba at(const engine::Bitmap& shot, glm::vec2 screen) {
  // Turns the row over: in a picture 720 rows high, screen y 5 is row 720 - 1 - 5 = 714. Fractions
  // are cut off, and the point must lie inside the picture, as nothing is clamped here.
  return shot.pixel(static_cast<int>(screen.x), shot.height() - 1 - static_cast<int>(screen.y));
}

// Compares in 8-bit steps, with the wanted value rounded: 0.8 becomes 204, so 201 to 207 pass at
// the default tolerance. Alpha is not compared.
bool near(Rgba pixel, glm::vec4 colour, int tolerance = 3) {
  auto close = [&](std::uint8_t got, float want) {
    return std::abs(got - static_cast<int>(want * 255.0f + 0.5f)) <= tolerance;
  };
  return close(pixel.r, colour.r) && close(pixel.g, colour.g) && close(pixel.b, colour.b);
}

std::string show(Rgba p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// A test places a camera and its objects in the scene, then calls frame() for a picture to probe
// with at() and near().
class WindowTest : public mechshift::testing::WindowFixture {
 protected:
  // One frame as the desktop loop plays it, drawn but not yet shown.
  engine::Bitmap frame() {
    frontEnd.pollEvents();
    // The size is handed over before the game step, so that this frame's layout already fits the
    // picture taken from it.
    frontEnd.syncScreenSize();
    frames(1);
    frontEnd.drawFrame();
    // The capture has to come between drawing and presenting: once buffers are swapped, OpenGL no
    // longer promises what the back buffer holds.
    engine::Bitmap shot = frontEnd.capture();
    // Set MECHSHIFT_DESKTOP_SNAPSHOTS to a folder to look at what the tests saw.
    if (const char* dir = std::getenv("MECHSHIFT_DESKTOP_SNAPSHOTS")) {
      auto png = shot.encodePng();
      // The file is named after the test alone, so a test that calls frame() several times leaves
      // its last picture.
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    frontEnd.present();
    return shot;
  }

  // Stands ten units back on the z axis and is not turned, so objects around z = 0 lie in front of
  // it. The known background colour lets tests recognise pixels where nothing was drawn.
  engine::Camera& camera() {
    engine::Object& object = make("Camera");
    object.setTag(engine::Camera::kMainCameraTag);
    object.transform().setPosition({0.0f, 0.0f, -10.0f});
    auto& camera = object.addComponent<engine::Camera>();
    camera.setBackgroundColor(kBackground);
    return camera;
  }

  engine::Object& box(const std::string& name, glm::vec3 position, glm::vec4 colour) {
    // One mesh serves all boxes and is kept until the program ends. The material is made anew for
    // each box, so setting its colour leaves the others as they were.
    static const auto mesh = std::make_shared<const engine::Mesh>(engine::Mesh::box());
    engine::Object& object = make(name);
    object.transform().setPosition(position);
    auto material = std::make_shared<engine::Material>(name);
    material->setColor(colour);
    object.addComponent<engine::MeshRenderer>(mesh, material);
    return object;
  }
};

TEST_F(WindowTest, DrawsLitMeshesAtTheirProjectionAndTheUiOnTop) {
  engine::Camera& cam = camera();
  // Straight along the view: the faces turned to the camera get the full light.
  make("Sun").addComponent<engine::Light>();
  engine::Object& red = box("RedBox", {2.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
  // Green is 0.6 so that the light can be measured. The red box would exceed 1 under the same
  // light and is cut off at full red, which shows its place but not how bright the light is.
  box("GreenBox", {-2.5f, -1.0f, 3.0f}, {0.0f, 0.6f, 0.0f, 1.0f});

  engine::Object& canvas = makeCanvas(scene(), "Canvas");
  engine::RectTransform& buttonRect = makeBox(scene(), canvas, "btnPlay", {200.0f, 600.0f}, {200.0f, 80.0f});
  buttonRect.object().addComponent<engine::Image>().setColour({1.0f, 0.8f, 0.0f, 1.0f});
  buttonRect.object().addComponent<engine::Button>();
  engine::RectTransform& gauge = makeBox(scene(), canvas, "Gauge", {640.0f, 100.0f}, {400.0f, 40.0f});
  auto& fill = gauge.object().addComponent<engine::Image>();
  fill.setColour({0.0f, 0.4f, 1.0f, 1.0f});
  fill.setFilled(true);
  fill.setFillAmount(0.5f);

  engine::Bitmap shot = frame();
  // The points below are computed in engine screen units and used directly as pixels, which is
  // right only while these sizes agree.
  ASSERT_EQ(shot.width(), engine::Screen::width());
  ASSERT_EQ(shot.height(), engine::Screen::height());
  EXPECT_EQ(engine::UiScreen::get().size(), glm::vec2(shot.width(), shot.height()));

  // The expected place comes from the camera's own projection, so this also checks that the
  // renderer and worldToScreenPoint agree.
  glm::vec3 redCentre = cam.worldToScreenPoint(red.transform().position());
  EXPECT_TRUE(near(at(shot, redCentre), {1.0f, 0.0f, 0.0f, 1.0f})) << show(at(shot, redCentre));
  // Ambient plus the full light: 0.6 * 1.34.
  glm::vec3 greenCentre = cam.worldToScreenPoint({-2.5f, -1.0f, 3.0f});
  EXPECT_TRUE(near(at(shot, greenCentre), {0.0f, 0.804f, 0.0f, 1.0f}, 4)) << show(at(shot, greenCentre));
  EXPECT_TRUE(near(at(shot, {5.0f, 5.0f}), kBackground)) << show(at(shot, {5.0f, 5.0f}));

  engine::UiRect button = buttonRect.screenBounds();
  EXPECT_TRUE(near(at(shot, button.center()), {1.0f, 0.8f, 0.0f, 1.0f})) << show(at(shot, button.center()));
  EXPECT_TRUE(near(at(shot, {button.min.x + 8.0f, button.center().y}), {1.0f, 0.8f, 0.0f, 1.0f}));
  EXPECT_TRUE(near(at(shot, button.min - glm::vec2(3.0f)), kBackground));
  // Plain images are drawn as rounded panels: the very corner is cut away.
  EXPECT_TRUE(near(at(shot, button.min + glm::vec2(1.0f)), kBackground))
      << show(at(shot, button.min + glm::vec2(1.0f)));

  engine::UiRect bar = gauge.screenBounds();
  // The gauge is filled to half, so the probes at a quarter and three quarters of its width lie
  // well clear of the boundary. The empty part draws nothing and lets the background through.
  glm::vec2 leftQuarter{bar.min.x + bar.width() * 0.25f, bar.center().y};
  glm::vec2 rightQuarter{bar.min.x + bar.width() * 0.75f, bar.center().y};
  EXPECT_TRUE(near(at(shot, leftQuarter), {0.0f, 0.4f, 1.0f, 1.0f})) << show(at(shot, leftQuarter));
  EXPECT_TRUE(near(at(shot, rightQuarter), kBackground)) << show(at(shot, rightQuarter));
}

TEST_F(WindowTest, LabelsDrawTheirGlyphsInsideTheirRectangle) {
  camera();
  engine::Object& canvas = makeCanvas(scene(), "Canvas");
  engine::RectTransform& panel = makeBox(scene(), canvas, "Panel", {640.0f, 360.0f}, {600.0f, 120.0f});
  panel.object().addComponent<engine::Image>().setColour({0.0f, 0.0f, 0.0f, 1.0f});
  engine::RectTransform& labelRect = makeBox(scene(), canvas, "Title", {640.0f, 360.0f}, {600.0f, 120.0f});
  auto& label = labelRect.object().addComponent<engine::Text>();
  label.setText("MECHSHIFT");
  label.setFontSize(72);

  engine::Bitmap shot = frame();
  engine::UiRect r = panel.screenBounds();
  int lit = 0, total = 0, leftHalf = 0, rightHalf = 0;
  for (int y = static_cast<int>(r.min.y) + 1; y < static_cast<int>(r.max().y) - 1; ++y) {
    for (int x = static_cast<int>(r.min.x) + 1; x < static_cast<int>(r.max().x) - 1; ++x) {
      ++total;
      // The panel's red is 0 and the background's about 26, so a red above 200 can come only from
      // the glyphs.
      if (at(shot, {x, y}).r > 200) {
        ++lit;
        (x < r.center().x ? leftHalf : rightHalf)++;
      }
    }
  }
  // Centred capitals cover a good part of the panel, about evenly on both sides.
  EXPECT_GT(lit, total / 20);
  // The upper bound rules out a solid block drawn in place of letters. Of 70000 pixels counted,
  // between 3500 and 35000 may be lit.
  EXPECT_LT(lit, total / 2);
  // The max() keeps the division defined when no text was drawn; the share is then 0 and the check
  // fails as it should.
  EXPECT_NEAR(static_cast<double>(leftHalf) / std::max(lit, 1), 0.5, 0.1);
  // Nothing spills outside the panel's band.
  EXPECT_TRUE(near(at(shot, {r.center().x, r.max().y + 10.0f}), kBackground));
}

TEST_F(WindowTest, WindowClicksReachTheButtonUnderThePointer) {
  camera();
  engine::Object& canvas = makeCanvas(scene(), "Canvas");
  engine::RectTransform& rect = makeBox(scene(), canvas, "btnPlay", {200.0f, 600.0f}, {200.0f, 80.0f});
  rect.object().addComponent<engine::Image>();
  int clicks = 0;
  rect.object().addComponent<engine::Button>().onClick.addListener([&] { ++clicks; });
  // Lets the canvas settle at the window's size before the button's centre is read from it.
  frame();

  // The button sits near the top left: SDL counts rows from the top of the window.
  glm::ivec2 window(0);
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &window.x, &window.y);
  // Mouse events use window units, which differ from pixels on a high-density display. With a
  // drawable 2560 wide in a window 1280 wide, a centre at x 400 is sent as 200.
  glm::vec2 centre = rect.screenCenter() * glm::vec2(window) / glm::vec2(frontEnd.drawableSize());
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<int>(centre.x);
    // Window rows run downwards: in a window 720 high, a centre at y 600 is sent as row 119.
    event.button.y = window.y - 1 - static_cast<int>(centre.y);
    SDL_PushEvent(&event);
  }
  frame();
  // Press and release arrive in the same frame and must make one click together, neither none nor
  // two.
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, ResizingTheWindowResizesTheGameScreen) {
  camera();
  frame();
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 960, 600);
  // The window system answers asynchronously.
  for (int i = 0; i < 100 && frontEnd.drawableSize() != glm::ivec2(960, 600); ++i) {
    // Waits up to about a second while handling window events alone. The engine is not told of the
    // new size here; frame() does that below through syncScreenSize().
    frontEnd.pollEvents();
    SDL_Delay(10);
  }
  ASSERT_EQ(frontEnd.drawableSize(), glm::ivec2(960, 600));
  engine::Bitmap shot = frame();
  EXPECT_EQ(shot.width(), 960);
  EXPECT_EQ(engine::Screen::width(), 960);
  EXPECT_EQ(engine::Screen::height(), 600);
  EXPECT_EQ(engine::UiScreen::get().size(), glm::vec2(960.0f, 600.0f));
  // Ten pixels from the far corner of the new size, to show that drawing reaches across the whole
  // resized window.
  EXPECT_TRUE(near(at(shot, {950.0f, 590.0f}), kBackground));
}

TEST_F(WindowTest, TheGamesMainMenuShowsItsButtons) {
  mechshift::registerGameScenes(engine);
  engine.scenes().loadScene("MainMenu");
  engine::Bitmap shot = frame();
  frames(2);
  // Replaces the first picture, so the check looks at the menu after four frames and not at one
  // still being set up.
  shot = frame();
  engine::Object* play = engine::UiInput::findObject("btnPlay");
  ASSERT_NE(play, nullptr);
  auto* image = play->getComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  engine::UiRect r = play->getComponent<engine::RectTransform>()->screenBounds();
  // Just inside the left edge, clear of the caption.
  glm::vec2 edge{r.min.x + 4.0f, r.center().y};
  // Compared with the image's own colour, so a change of the menu's style does not break the test.
  EXPECT_TRUE(near(at(shot, edge), image->colour())) << show(at(shot, edge));
}

}  // namespace

namespace {

// Asks the application to end in its third frame.
class QuitInThirdFrame : public engine::Component {
 public:
  void update() override {
    // The test is for equality, so quit() is asked for once, even if further updates were to
    // follow.
    if (++frames == 3) engine::Engine::current().quit();
  }
  // Counts this component's own updates from zero, whatever Time::frameCount() has reached in
  // earlier runs.
  int frames = 0;
};

// Runs the same front end and engine four times, each ended in a different way: by frame limit, by
// stop request, by time limit and by the game quitting. Engine time and frame count carry on from
// run to run, so the later checks compare with values taken beforehand.
TEST_F(WindowTest, TheLoopPlaysRealTimeFramesUntilTheGameQuitsOrTheLimit) {
  camera();
  std::vector<long> numbers;
  DesktopOptions options;
  options.beforeFrame = [&](long frame) { numbers.push_back(frame); };
  options.frameLimit = 4;
  EXPECT_EQ(frontEnd.run(engine, options), 0);
  EXPECT_EQ(numbers, (std::vector<long>{1, 2, 3, 4}));
  EXPECT_EQ(engine::Time::frameCount(), 4);
  EXPECT_GT(engine::Time::unscaledTime(), 0.0);

  bool stop = false;
  // The limit goes, or it could end this run at four frames even if the stop request were ignored.
  options.frameLimit.reset();
  options.stopRequested = [&] { return stop; };
  // Frame numbers start at 1 again in this run. The flag is set just before frame 2, which is
  // still played in full, so the count goes from 4 to 6.
  options.beforeFrame = [&](long frame) { stop = frame == 2; };
  EXPECT_EQ(frontEnd.run(engine, options), 0);
  EXPECT_EQ(engine::Time::frameCount(), 4 + 2) << "the stop is seen before a third frame starts";

  // A time limit counts the real time the frames took.
  options.stopRequested = nullptr;
  // The stop flag is still true from the run before, which is why stopRequested is cleared as
  // well: it would end this run early.
  options.beforeFrame = nullptr;
  options.secondsLimit = 0.1;
  // The cap makes the frame count predictable: at 60 a second a frame takes about 16.7 ms. Without
  // it, many more short frames could fit into the tenth of a second. The bound of 12 leaves room
  // for uneven timing.
  options.maxFps = 60;
  long before = engine::Time::frameCount();
  double started = engine::Time::unscaledTime();
  EXPECT_EQ(frontEnd.run(engine, options), 0);
  EXPECT_GE(engine::Time::unscaledTime() - started, 0.1);
  EXPECT_LT(engine::Time::frameCount() - before, 12) << "about six frames at 60 a second";
  // With the time limit gone, the run below has to end through the component's quit().
  options.secondsLimit.reset();

  // Quitting is for good: it comes last.
  auto& quitter = make("Quitter").addComponent<QuitInThirdFrame>();
  before = engine::Time::frameCount();
  EXPECT_EQ(frontEnd.run(engine, options), 0);
  // Both counts are 3: the frame in which quit() is called is finished and counted, and no fourth
  // one starts.
  EXPECT_EQ(quitter.frames, 3);
  EXPECT_EQ(engine::Time::frameCount() - before, 3);
}

}  // namespace
