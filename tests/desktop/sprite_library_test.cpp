// The UI's own icons: every name the game uses draws a shape with a soft edge; other names draw nothing.
#include <gtest/gtest.h>

#include "app/desktop/SpriteLibrary.h"
#include "engine/platform/Bitmap.h"

namespace {

using mechshift::app::SpriteLibrary;

TEST(SpriteLibraryTest, KnownIconsAreShapesWithSoftEdgesAndOthersAreNothing) {
  SpriteLibrary sprites;
  for (const char* name : {"star", "star_empty", "lock", "coin", "heart", "bolt", "robot", "car", "tank", "jet", "dragon",
                           "arrow", "crosshair", "pause", "play", "missile", "fire", "jump", "sprint", "power", "switch",
                           "radar", "current_level", "radar_enemy"}) {
    SCOPED_TRACE(name);
    const auto& icon = sprites.picture(name);
    ASSERT_TRUE(icon);
    int opaque = 0, clear = 0, edge = 0;
    for (int y = 0; y < icon->height(); ++y)
      for (int x = 0; x < icon->width(); ++x) {
        auto a = icon->pixel(x, y).a;
        opaque += a == 255;
        clear += a == 0;
        edge += a > 0 && a < 255;
      }
    EXPECT_GT(opaque, 50);
    EXPECT_GT(clear, 50);
    EXPECT_GT(edge, 10);
    // Made once and kept.
    EXPECT_EQ(sprites.picture(name).get(), icon.get());
  }
  EXPECT_FALSE(sprites.picture(""));
  EXPECT_FALSE(sprites.picture("level_icon_1"));
  // Drawn the right way up: the arrow's tip is in the top rows.
  const auto& arrow = sprites.picture("arrow");
  EXPECT_GT(arrow->pixel(arrow->width() / 2, arrow->height() / 10).a, 200);
  EXPECT_EQ(arrow->pixel(arrow->width() / 2, arrow->height() * 9 / 10).a, 0);
}

}  // namespace
