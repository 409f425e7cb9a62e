#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bot/Sight.h"
#include "tests/support/EngineFixture.h"

namespace mechshift::bot {
namespace {

// A HUD with a radar as the level scene draws one: what the bot is given to see, and no more.
class SightTest : public testing::EngineTest {
 protected:
  SightTest() {
    canvas = &make("HUD");
    canvas->addComponent<engine::Canvas>();
    canvas->addComponent<engine::RectTransform>();
    make("txtRoboTargets", canvas).addComponent<engine::RectTransform>();
    canvas->child(0).addComponent<engine::Text>().setText("2 / 3");
    auto& map = make("InnerMap", canvas);
    map.addComponent<engine::RectTransform>().setSize({168.0f, 168.0f});
    markers = &make("MarkerGroup", &map);
    markers->addComponent<engine::RectTransform>();
    arrow = &make("MapArrow", canvas).addComponent<engine::RectTransform>();
    crosshair = &make("Crosshair", canvas).addComponent<engine::RectTransform>();
  }

  engine::Object& marker(glm::vec2 at, glm::vec4 colour) {
    auto& m = make("Marker", markers);
    auto& rect = m.addComponent<engine::RectTransform>();
    rect.setSize({10.0f, 10.0f});
    rect.setAnchoredPosition(at);
    m.addComponent<engine::Image>().setColour(colour);
    return m;
  }

  engine::Object* canvas = nullptr;
  engine::Object* markers = nullptr;
  engine::RectTransform* arrow = nullptr;
  engine::RectTransform* crosshair = nullptr;
};

constexpr glm::vec4 kWalker{1.0f, 0.25f, 0.2f, 1.0f};
constexpr glm::vec4 kVehicle{1.0f, 0.6f, 0.1f, 1.0f};

TEST_F(SightTest, RadarMarkersBecomeGroundOffsetsFromTheForm) {
  // The rim is the map's radius less half a marker: 79 units stand for the radar's full range.
  marker({0.0f, 39.5f}, kWalker);                          // half way up: 30 units ahead
  marker({-79.0f, 0.0f}, {1.0f, 0.6f, 0.1f, 0.5f});         // on the rim, half faded: 90 units left
  marker({0.0f, -79.0f}, {1.0f, 0.6f, 0.1f, 0.3f});         // at the faintest: at least 102 units behind
  marker({5.0f, 5.0f}, kVehicle).setActive(false);          // a killed enemy's hidden marker
  arrow->setRotation(-90.0f);
  frames(1);

  Sight sight = Eyes().look();
  ASSERT_TRUE(sight.playing);
  EXPECT_EQ(sight.robots.killed, 2);
  EXPECT_EQ(sight.robots.required, 3);
  EXPECT_FLOAT_EQ(sight.heading, 90.0f);
  ASSERT_EQ(sight.contacts.size(), 3u);
  EXPECT_TRUE(sight.contacts[0].walker);
  EXPECT_NEAR(sight.contacts[0].distance, 30.0f, 1e-3f);
  EXPECT_NEAR(sight.contacts[0].offset.y, 30.0f, 1e-3f);
  EXPECT_FALSE(sight.contacts[1].walker);
  EXPECT_NEAR(sight.contacts[1].distance, 90.0f, 1e-3f);
  EXPECT_NEAR(sight.contacts[1].offset.x, -90.0f, 1e-3f);
  EXPECT_NEAR(sight.contacts[2].distance, 102.0f, 1e-3f);
  // The crosshair rests in the middle: nothing is locked.
  EXPECT_FALSE(sight.lock);
}

TEST_F(SightTest, AHiddenHudShowsNothingAndAMovedCrosshairIsALock) {
  marker({0.0f, 20.0f}, kWalker);
  crosshair->setAnchoredPosition({-40.0f, 12.0f});
  frames(1);
  Sight sight = Eyes().look();
  ASSERT_TRUE(sight.lock);
  EXPECT_NEAR(sight.lock->x, -40.0f, 1e-3f);
  EXPECT_NEAR(sight.lock->y, 12.0f, 1e-3f);

  canvas->getComponent<engine::Canvas>()->setEnabled(false);
  frames(1);
  sight = Eyes().look();
  EXPECT_FALSE(sight.playing);
  EXPECT_TRUE(sight.contacts.empty());
}

}  // namespace
}  // namespace mechshift::bot
