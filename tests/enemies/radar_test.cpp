// The HUD radar: where markers sit for enemies inside, on the rim and beyond, and how it turns.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/MapCanvasController.h"
#include "game/enemies/MapMarker.h"
#include "game/scenes/RadarWidget.h"
#include "game/scenes/SceneWidgets.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::MapCanvasController;
using mechshift::MapMarker;

// Builds a HUD radar and plain objects carrying a MapMarker, then compares where the marker images
// land with where the objects stand around the player. The radar helper creates the widget on
// first use and gives it a range of 10 units. Frames must run after a change, since the markers
// get their images and places as the scene updates. The tests cover distance and fading, turning,
// markers that must stay hidden, and scenes with no radar or two.
class RadarTest : public mechshift::testing::EngineTest {
 protected:
  // Builds the radar once and returns the same one afterwards, so settings changed by a test
  // persist. Building it on demand lets a test add enemies first or do without a radar.
  MapCanvasController& radar() {
    if (!radar_) {
      engine::Object& canvas = mechshift::widgets::canvas(scene(), "CanvasHUD", 4);
      radar_ = &mechshift::radarWidget::build(canvas);
      radar_->radarDistance = 10.0f;
      radar_->maxRadarDistance = 10.0f;
      radar_->hideOutOfRadius = true;
      radar_->playerTransform = player;
    }
    return *radar_;
  }

  MapMarker& enemyAt(glm::vec3 at) {
    engine::Object& e = make("Enemy");
    e.transform().setPosition(at);
    auto& m = e.addComponent<MapMarker>();
    m.markerSprite = "radar_enemy";
    return m;
  }

  // Needs a marker that already has its image, so at least a frame must have run with a radar in
  // the scene.
  static glm::vec2 placed(const MapMarker& m) {
    return m.MarkerImage()->object().getComponent<engine::RectTransform>()->anchoredPosition();
  }
  // Reads radar_ directly, so radar() must have been called before. Dividing a marker's position
  // by this gives distances in rims: an enemy 5 units away on a range of 10 sits at 0.5.
  float rimRadius() const { return radar_->innerMapRadius - 10.0f / 2.0f; }

  engine::Object* player = &make("Player");
  MapCanvasController* radar_ = nullptr;
};

TEST_F(RadarTest, MarkersSitAtTheirTrueDirectionAndScaledDistanceOnTheRimFadedOrHidden) {
  struct Case {
    const char* name;
    bool hideOutOfRadius;
    float maxDistance;
    glm::vec3 offset;
    bool shown;
    glm::vec2 unitPosition;  // in rims from the centre
    float opacity;
  };
  // Height is ignored: an enemy 30 units straight above sits in the centre. Between the range of
  // 10 and the outer 20, opacity falls in a line, so 15 gives 1 - 5/10 = 0.5; at 19 that would be
  // 0.1, and the floor of 0.3 applies.
  const Case cases[] = {
      {"just inside", true, 10.0f, {9.9f, 0.0f, 0.0f}, true, {0.99f, 0.0f}, 1.0f},
      {"just outside", true, 10.0f, {10.1f, 0.0f, 0.0f}, false, {}, 0.0f},
      {"straight above", true, 10.0f, {0.0f, 30.0f, 0.0f}, true, {0.0f, 0.0f}, 1.0f},
      {"ahead, on the map's up", true, 10.0f, {0.0f, 2.0f, 5.0f}, true, {0.0f, 0.5f}, 1.0f},
      {"rim at half fade", false, 20.0f, {0.0f, 0.0f, -15.0f}, true, {0.0f, -1.0f}, 0.5f},
      {"rim at the least opacity", false, 20.0f, {-19.0f, 0.0f, 0.0f}, true, {-1.0f, 0.0f}, 0.3f},
      {"beyond the outer radius", false, 20.0f, {21.0f, 0.0f, 0.0f}, false, {}, 0.0f},
  };
  // Away from the origin, so a radar that used world positions in place of offsets from the player
  // would fail.
  player->transform().setPosition({5.0f, 1.0f, -3.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    radar().hideOutOfRadius = c.hideOutOfRadius;
    radar().maxRadarDistance = c.maxDistance;
    MapMarker& marker = enemyAt(player->transform().position() + c.offset);
    frames(2);
    ASSERT_NE(marker.MarkerImage(), nullptr);
    EXPECT_EQ(marker.isVisible(), c.shown);
    if (c.shown) {
      const glm::vec2 at = placed(marker) / rimRadius();
      EXPECT_NEAR(at.x, c.unitPosition.x, 1e-3f);
      EXPECT_NEAR(at.y, c.unitPosition.y, 1e-3f);
      EXPECT_NEAR(marker.MarkerImage()->colour().a, c.opacity, 1e-4f);
    }
    engine::Object::destroy(&marker.object());
    frames(1);
  }
  // The markers were destroyed with their enemies, and their images must have left the group too.
  EXPECT_EQ(radar().MarkerGroupComponent()->object().childCount(), 0u);
}

TEST_F(RadarTest, TheRadarTurnsWithTheFormOrTurnsItsArrowAndMarkersStayUpright) {
  radar();
  MapMarker& marker = enemyAt({0.0f, 0.0f, 5.0f});
  // A yaw of 90 degrees makes the form face along positive x.
  player->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  // Turn on the screen: its own and its parents'.
  auto rotationOf = [](const engine::Component& c) {
    float turn = 0.0f;
    for (const engine::Object* o = &c.object(); o; o = o->parent())
      if (const auto* rect = o->getComponent<engine::RectTransform>()) turn += rect->rotation();
    return turn;
  };
  frames(2);
  EXPECT_NEAR(rotationOf(*radar().mapArrow), -90.0f, 1e-3f);
  EXPECT_NEAR(radar().mapRect->rotation(), 0.0f, 1e-3f);

  radar().rotateMap = true;
  frames(1);
  EXPECT_NEAR(radar().mapRect->rotation(), 90.0f, 1e-3f);
  EXPECT_NEAR(rotationOf(*radar().mapArrow), 0.0f, 1e-3f);
  // North on the map, which has turned a quarter left so the form's heading (east) is up: the enemy
  // shows on the form's left, and its icon is turned back upright.
  EXPECT_NEAR(placed(marker).y / rimRadius(), 0.5f, 1e-3f);
  EXPECT_NEAR(rotationOf(*marker.MarkerImage()), 0.0f, 1e-3f);
}

TEST_F(RadarTest, AKilledEnemysMarkerGoesAtOnceAndNeverComesBack) {
  MapMarker& marker = enemyAt({0.0f, 0.0f, 3.0f});
  radar();
  frames(2);
  ASSERT_TRUE(marker.isVisible());
  marker.isActive = false;
  marker.hide();
  EXPECT_FALSE(marker.isVisible());
  // Switching the object off and on again must not bring back a marker whose isActive was cleared.
  marker.object().setActive(false);
  marker.object().setActive(true);
  frames(2);
  EXPECT_FALSE(marker.isVisible());
}

TEST_F(RadarTest, WithNoFormToFollowTheRadarHidesItsMarkers) {
  MapMarker& marker = enemyAt({0.0f, 0.0f, 3.0f});
  radar();
  frames(2);
  ASSERT_TRUE(marker.isVisible());
  engine::Object::destroy(player);
  frames(2);
  EXPECT_FALSE(marker.isVisible());
}

TEST_F(RadarTest, ASceneWithoutARadarOrWithTwoHasNoneAndSaysSoOnce) {
  MapMarker& lost = enemyAt({0.0f, 0.0f, 3.0f});
  // Several frames pass without a radar, yet the message may appear just once.
  frames(3);
  EXPECT_EQ(log.count("You should add Map prefab to your canvas"), 1);
  EXPECT_EQ(lost.MarkerImage(), nullptr);
  // The enemy itself plays on.
  EXPECT_TRUE(lost.object().activeSelf());

  radar();
  engine::Object& second = mechshift::widgets::canvas(scene(), "OtherHUD", 4);
  mechshift::radarWidget::build(second);
  // With two radars there is no single one to hand out, so the answer is null. Asking twice shows
  // that the message is not repeated.
  EXPECT_EQ(MapCanvasController::Instance(), nullptr);
  EXPECT_EQ(MapCanvasController::Instance(), nullptr);
  EXPECT_EQ(log.count("You have more than one MapCanvasController in the scene."), 1);
}

}  // namespace
