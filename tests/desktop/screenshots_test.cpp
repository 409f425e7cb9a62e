// Pictures of the real game in the real window (a private Xvfb when no display is around): the menus,
// the store, level one with the robot, the jet in flight and an explosion. Each check can fail: the
// picture is not blank, the thing it shows changes the pixels where it should, and the HUD counters
// put text where they are. The pictures are written to <build>/screenshots for a look (and to refresh
// docs/screenshots).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/desktop/DesktopFrontEnd.h"
#include "engine/core/Find.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/levelplay/GameManager.h"
#include "game/player/HealthController.h"
#include "game/scenes/GameScenes.h"
#include "tests/desktop/WindowFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::GameManager;
using mechshift::app::DesktopFrontEnd;

struct Box {
  int x0, y0, x1, y1;  // pixels, rows from the top, half-open
};

class ScreenshotTest : public mechshift::testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped()) return;
    engine::Prefs::close();
    registerGame();
  }

  void load(const std::string& scene, int warmUp = 20) {
    engine.scenes().loadSceneNow(scene);
    step(warmUp);
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      frontEnd.pollEvents();
      frontEnd.syncScreenSize();
      frames(1);
    }
  }
  engine::Bitmap picture(const std::string& name = "") {
    frontEnd.drawFrame();
    engine::Bitmap shot = frontEnd.capture();
    frontEnd.present();
    if (!name.empty()) {
      std::filesystem::path dir = std::filesystem::path(MECHSHIFT_BINARY_DIR) / "screenshots";
      std::filesystem::create_directories(dir);
      auto png = shot.encodePng();
      std::ofstream(dir / (name + ".png"), std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    return shot;
  }
  void click(const std::string& name) {
    engine::Object* object = engine::UiInput::findObject(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(engine::UiInput::click(*object->getComponent<engine::Button>())) << name;
  }

  // Distinct colours (to 4 bits a channel): a blank or single-colour picture has a handful.
  static int colours(const engine::Bitmap& shot) {
    std::set<int> seen;
    for (int y = 0; y < shot.height(); y += 3)
      for (int x = 0; x < shot.width(); x += 3) {
        auto p = shot.pixel(x, y);
        seen.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
      }
    return static_cast<int>(seen.size());
  }
  // Share of pixels in `box` that differ clearly between two pictures.
  static double changed(const engine::Bitmap& a, const engine::Bitmap& b, Box box) {
    int differ = 0, all = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x, ++all) {
        auto p = a.pixel(x, y), q = b.pixel(x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++differ;
      }
    return all ? static_cast<double>(differ) / all : 0.0;
  }
  static Box whole(const engine::Bitmap& s) { return {0, 0, s.width(), s.height()}; }
  // The pixels of a UI element's rectangle.
  static Box boxOf(const std::string& name, const engine::Bitmap& s) {
    engine::Object* o = engine::UiInput::findObject(name);
    if (!o) return {0, 0, 0, 0};
    engine::UiRect r = o->getComponent<engine::RectTransform>()->screenBounds();
    return {static_cast<int>(r.min.x), s.height() - static_cast<int>(r.max().y), static_cast<int>(r.max().x),
            s.height() - static_cast<int>(r.min.y)};
  }
  // What a part of the picture looks like with and without `object` shown.
  double shareShownBy(engine::Object& object, Box box, const engine::Bitmap& with) {
    object.setActive(false);
    engine::Bitmap without = picture();
    object.setActive(true);
    return changed(with, without, box);
  }
  // Where a world point lands in the picture.
  static glm::ivec2 onPicture(glm::vec3 world, const engine::Bitmap& s) {
    glm::vec3 p = engine::Camera::main()->worldToScreenPoint(world);
    return {static_cast<int>(p.x), s.height() - static_cast<int>(p.y)};
  }
  void startLevelOne() {
    engine::Prefs::setInt("Tutorial", 1);
    load("MainScene", 2);
    click("btnOk");
    step(30);
  }
};

TEST_F(ScreenshotTest, MainMenuShowsItsButtonsOnItsBackground) {
  load("MainMenu");
  engine::Bitmap shot = picture("main_menu");
  EXPECT_GT(colours(shot), 30);
  // The play button is drawn where it is, green and lighter than the backdrop.
  Box play = boxOf("btnPlay", shot);
  ASSERT_GT(play.x1, play.x0);
  auto centre = shot.pixel((play.x0 + play.x1) / 2, (play.y0 + play.y1) / 2 - 10);
  EXPECT_GT(centre.g, centre.r + 40);
  EXPECT_GT(centre.g, 120);
}

TEST_F(ScreenshotTest, LevelSelectionShowsItsNumberedLevelsAndMarksTheCurrentOne) {
  load("LevelSelection");
  engine::Bitmap shot = picture("level_selection");
  EXPECT_GT(colours(shot), 30);
  engine::Object* grid = engine::UiInput::findObject("LevelGrid");
  ASSERT_TRUE(grid && grid->childCount() > 2);
  // Each open level shows its number; the level to play next wears the gold frame.
  engine::Object* number = grid->child(0).find("LevelNo");
  ASSERT_TRUE(number && number->activeInHierarchy());
  EXPECT_GT(shareShownBy(*number, boxOf(number->path(), shot), shot), 0.015);
  engine::Object* marked = nullptr;
  for (std::size_t i = 0; i < grid->childCount(); ++i)
    if (engine::Object* m = grid->child(i).find("CurrentLevel"); m && m->activeInHierarchy()) marked = m;
  ASSERT_TRUE(marked);
  Box frame = boxOf(marked->path(), shot);
  auto edge = shot.pixel(frame.x0 + 4, (frame.y0 + frame.y1) / 2);
  EXPECT_GT(edge.r, 200);
  EXPECT_LT(edge.b, 100);
}

TEST_F(ScreenshotTest, StoreTurnsAPreviewOfTheForm) {
  load("Store");
  engine::Bitmap shot = picture("store");
  EXPECT_GT(colours(shot), 30);
  Box middle{shot.width() / 3, shot.height() / 5, shot.width() * 2 / 3, shot.height() * 4 / 5};
  step(30);
  engine::Bitmap later = picture();
  // The preview is there (it differs from the backdrop) and it turns (it differs from itself).
  EXPECT_GT(changed(shot, later, middle), 0.01);
}

TEST_F(ScreenshotTest, LevelOneShowsTheRobotInTheLowerMiddleAndTheTargetCounters) {
  startLevelOne();
  engine::Bitmap shot = picture("level1_robot");
  EXPECT_GT(colours(shot), 60);
  engine::Object& robot = *GameManager::ins->Players[0].player;
  engine::Object& model = *robot.find("Model");
  // The robot stands in the lower part of the middle third, not filling the view.
  Box lowerMiddle{shot.width() / 3, shot.height() / 2, shot.width() * 2 / 3, shot.height()};
  double robotShare = shareShownBy(model, lowerMiddle, shot);
  EXPECT_GT(robotShare, 0.04);
  EXPECT_LT(shareShownBy(model, whole(shot), shot), 0.2);
  Box upperHalf{0, 0, shot.width(), shot.height() / 2};
  EXPECT_LT(shareShownBy(model, upperHalf, shot), robotShare);
  // The counter "0 / 3" is drawn where its label is.
  engine::Text* counter = GameManager::ins->txtRoboTargets.get();
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->text().substr(0, 4), "0 / ");
  EXPECT_GT(shareShownBy(counter->object(), boxOf(counter->object().path(), shot), shot), 0.05);
}

TEST_F(ScreenshotTest, TheJetFliesOverTheTown) {
  startLevelOne();
  GameManager::ins->ActivePlayer(1);
  step(90);
  engine::Object& jet = *GameManager::ins->Players[1].player;
  ASSERT_TRUE(jet.activeInHierarchy());
  engine::Bitmap shot = picture("jet_flight");
  EXPECT_GT(colours(shot), 60);
  glm::ivec2 at = onPicture(jet.transform().position(), shot);
  Box around{std::max(0, at.x - 200), std::max(0, at.y - 150), std::min(shot.width(), at.x + 200),
             std::min(shot.height(), at.y + 150)};
  EXPECT_GT(shareShownBy(*jet.find("Model"), around, shot), 0.05);
  // Sky fills the top of the view.
  auto sky = shot.pixel(shot.width() / 2, shot.height() / 5);
  EXPECT_GT(sky.b, sky.r + 30);
}

TEST_F(ScreenshotTest, AnExplosionLightsUpWhereAVehicleBlowsUp) {
  startLevelOne();
  engine::Object& robot = *GameManager::ins->Players[0].player;
  const engine::Object* car = engine::Engine::current().templates().find("EnemyCar");
  ASSERT_TRUE(car);
  glm::vec3 ahead = robot.transform().position() + robot.transform().forward() * 18.0f;
  engine::Object& wreck = engine::Templates::instantiate(*car, ahead, robot.transform().rotation());
  step(2);
  engine::Bitmap before = picture();
  auto* health = wreck.getComponent<mechshift::HealthController>();
  ASSERT_TRUE(health);
  health->ApplyDamage(static_cast<int>(health->MaxHealth) * 2);
  step(14);
  engine::Bitmap shot = picture("explosion");
  glm::ivec2 at = onPicture(ahead + glm::vec3(0.0f, 1.0f, 0.0f), shot);
  Box around{std::max(0, at.x - 150), std::max(0, at.y - 150), std::min(shot.width(), at.x + 150),
             std::min(shot.height(), at.y + 100)};
  EXPECT_GT(changed(before, shot, around), 0.1);
  // Fire: many bright warm pixels there.
  int warm = 0;
  for (int y = around.y0; y < around.y1; ++y)
    for (int x = around.x0; x < around.x1; ++x) {
      auto p = shot.pixel(x, y);
      if (p.r > 200 && p.r > p.b + 60) ++warm;
    }
  EXPECT_GT(warm, 2000);
}

}  // namespace

namespace {

TEST_F(ScreenshotTest, TheLightestGraphicsSettingsStillShowTheWholeView) {
  startLevelOne();
  engine::Bitmap full = picture();
  engine::Prefs::setFloat("ResolutionScale", 0.5f);
  engine::Prefs::setInt("ShadowDetail", 0);
  engine::Prefs::setInt("EffectDetail", 0);
  engine::Bitmap shot = picture("level1_light_settings");
  ASSERT_EQ(shot.width(), full.width());
  EXPECT_GT(colours(shot), 60);
  engine::Object& model = *GameManager::ins->Players[0].player->find("Model");
  Box lowerMiddle{shot.width() / 3, shot.height() / 2, shot.width() * 2 / 3, shot.height()};
  EXPECT_GT(shareShownBy(model, lowerMiddle, shot), 0.04);
  // The 3D view is drawn at half size and stretched, so the street ahead is clearly softer than at full
  // size (the sum of differences between neighbouring pixels drops).
  auto detail = [](const engine::Bitmap& b) {
    long sum = 0;
    for (int y = b.height() / 2; y < b.height() * 3 / 4; ++y)
      for (int x = b.width() / 3; x + 1 < b.width() * 2 / 3; ++x) {
        auto p = b.pixel(x, y), q = b.pixel(x + 1, y);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      }
    return sum;
  };
  EXPECT_LT(static_cast<double>(detail(shot)), 0.85 * static_cast<double>(detail(full)));
  engine::Prefs::setFloat("ResolutionScale", 1.0f);
  engine::Prefs::setInt("ShadowDetail", 2);
  engine::Prefs::setInt("EffectDetail", 2);
}

}  // namespace

namespace {

TEST_F(ScreenshotTest, AWreckBurnsOnAsItsWreckModel) {
  startLevelOne();
  engine::Object& robot = *GameManager::ins->Players[0].player;
  const engine::Object* car = engine::Engine::current().templates().find("EnemyCar");
  ASSERT_TRUE(car);
  // Ahead on the left and side on: the blast throws it across the view into the middle of the street.
  glm::vec3 ahead =
      robot.transform().position() + robot.transform().forward() * 12.0f - robot.transform().right() * 10.0f;
  glm::quat across = robot.transform().rotation() * glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  engine::Object& wreck = engine::Templates::instantiate(*car, ahead, across);
  step(2);
  auto* health = wreck.getComponent<mechshift::HealthController>();
  ASSERT_TRUE(health);
  health->ApplyDamage(static_cast<int>(health->MaxHealth) * 2);
  // The blast has thrown it a few metres and its fire ball is dying down: the burning wreck shows.
  step(55);
  engine::Bitmap shot = picture("wreck");
  glm::ivec2 at = onPicture(wreck.transform().position() + glm::vec3(0.0f, 0.6f, 0.0f), shot);
  Box around{std::max(0, at.x - 160), std::max(0, at.y - 200), std::min(shot.width(), at.x + 160),
             std::min(shot.height(), at.y + 80)};
  EXPECT_GT(shareShownBy(*wreck.find("Model"), around, shot), 0.03);
  // Its flames: bright warm pixels that go when its fire is put out. How many there are depends on the
  // particles' dice, so the check is against the same view without them.
  auto warm = [&](const engine::Bitmap& b) {
    int n = 0;
    for (int y = around.y0; y < around.y1; ++y)
      for (int x = around.x0; x < around.x1; ++x) {
        auto p = b.pixel(x, y);
        if (p.r > 200 && p.g > 110 && p.b + 80 < p.r) ++n;  // orange to yellow, not a red lamp
      }
    return n;
  };
  engine::Object& fire = *wreck.find("Explosion");
  fire.setActive(false);
  const int unlit = warm(picture());
  fire.setActive(true);
  EXPECT_GT(warm(shot), std::max(15, 3 * unlit)) << "no flames on the wreck";
}

TEST_F(ScreenshotTest, TheJetSkimmingTheLakeThrowsUpSpray) {
  startLevelOne();
  std::vector<engine::Object*> lakes = engine::Find::allWithTag("Water");
  ASSERT_EQ(lakes.size(), 1u);
  GameManager::ins->ActivePlayer(1);
  engine::Object& jet = *GameManager::ins->Players[1].player;
  jet.transform().setPosition(lakes[0]->transform().position() + glm::vec3(0.0f, 2.0f, 0.0f));
  step(40);
  engine::Object* spray = jet.find("WaterSpray");
  ASSERT_TRUE(spray && spray->activeSelf());
  engine::Bitmap shot = picture("lake_spray");
  glm::ivec2 at = onPicture(jet.transform().position(), shot);
  Box around{std::max(0, at.x - 250), std::max(0, at.y - 150), std::min(shot.width(), at.x + 250),
             std::min(shot.height(), at.y + 200)};
  EXPECT_GT(shareShownBy(*spray, around, shot), 0.01);
}

}  // namespace
