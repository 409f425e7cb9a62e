/*
 * Checks where UI rectangles land on screen, with the origin at the bottom left and a 1280 by 720
 * reference canvas. The tests set anchors, pivot, position and size, then compare the screen
 * bounds with figures worked out by hand. Later changes to rotation, scale, parents, components
 * and screen size must show up in the same rectangles without a layout call from the test. The
 * screen is shared through UiScreen::get(), so a size set midway holds for the checks after it.
 */
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/ui_scene.h"

namespace {

using mechshift::testing::makeCanvas;

class RectTransformTest : public mechshift::testing::EngineTest {
 protected:
  RectTransformTest() : canvas(makeCanvas(scene(), "Canvas")) {}

  engine::RectTransform& child(engine::Object& parent, const std::string& name) {
    return scene().createObject(name, &parent).addComponent<engine::RectTransform>();
  }
  engine::Object& canvas;
};

void expectRect(const engine::UiRect& r, glm::vec2 min, glm::vec2 size, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(r.size.x, size.x, 1e-3f) << what;
  EXPECT_NEAR(r.size.y, size.y, 1e-3f) << what;
}

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectOnTheReferenceCanvas) {
  struct Case {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    glm::vec2 min, size;
  };
  // With equal anchors sizeDelta is the size itself; with stretched anchors it is added to the
  // span between them. The pivot sits at the anchor point plus the position. Top right: (1280,
  // 720) + (-20, -10) = (1260, 710), less the full 100 by 50 because the pivot is (1, 1), gives
  // (1160, 660). With margins: 1280 - 100 = 1180 wide, centred, which leaves 50 on the left.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310}, {200, 100}},
      {"top right corner, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {100, 50}, {1160, 660}, {100, 50}},
      {"bottom left, offset", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {10, 10}, {30, 40}, {10, 10}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -20}, {50, 10}, {1180, 700}},
      {"stretched across the top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640}, {1280, 80}},
  };
  for (const auto& c : cases) {
    auto& rect = child(canvas, c.what);
    rect.setAnchors(c.anchorMin, c.anchorMax);
    rect.setPivot(c.pivot);
    rect.setAnchoredPosition(c.position);
    rect.setSizeDelta(c.sizeDelta);
    expectRect(rect.screenBounds(), c.min, c.size, c.what);
    EXPECT_NEAR(rect.size().x, c.size.x, 1e-3f) << c.what;
  }
}

TEST_F(RectTransformTest, ChildrenLayOutInTheirParentAndFollowItsRotationAndScale) {
  auto& panel = child(canvas, "Panel");
  panel.setAnchoredPosition({100, 50});  // centre at (740, 410)
  panel.setSizeDelta({400, 200});
  auto& label = child(panel.object(), "Label");
  label.setAnchors({0, 0}, {1, 0});  // bottom strip of the panel
  label.setPivot({0.5f, 0});
  label.setSizeDelta({0, 40});
  expectRect(label.screenBounds(), {540, 310}, {400, 40}, "bottom strip");

  // The radar turns its map: a quarter turn of the panel swings the strip to the panel's right side.
  panel.setRotation(90);
  // Relative to the panel's centre the strip spans x -200 to 200 and y -100 to -60. A
  // counter-clockwise quarter turn maps (x, y) to (-y, x), giving x 60 to 100 and y -200 to 200
  // around (740, 410).
  expectRect(label.screenBounds(), {800, 210}, {40, 400}, "rotated");
  EXPECT_TRUE(label.containsScreenPoint({820, 410}));
  EXPECT_FALSE(label.containsScreenPoint({740, 330})) << "where the strip was before the turn";

  panel.setRotation(0);
  panel.setLocalScale({0.5f, 0.5f});
  expectRect(panel.screenBounds(), {640, 360}, {200, 100}, "scaled about its pivot");
  expectRect(label.screenBounds(), {640, 360}, {200, 20}, "child scaled with it");

  // Objects without a RectTransform in between pass their parent's rectangle through.
  panel.setLocalScale({1, 1});
  engine::Object& group = scene().createObject("Group", &panel.object());
  auto& inner = child(group, "Inner");
  inner.setAnchors({0, 0}, {1, 1});
  inner.setSizeDelta({0, 0});
  expectRect(inner.screenBounds(), {540, 310}, {400, 200}, "through a plain object");
}

// What an element lays out in is looked up once and kept, so it must follow re-parenting, rectangles
// removed on the way up and canvases added.
TEST_F(RectTransformTest, LayoutFollowsTheHierarchyAsItChanges) {
  auto& panel = child(canvas, "Panel");
  panel.setAnchoredPosition({100, 50});
  panel.setSizeDelta({400, 200});
  engine::Object& group = scene().createObject("Group", &panel.object());
  auto& fill = child(group, "Fill");
  fill.setAnchors({0, 0}, {1, 1});
  fill.setSizeDelta({0, 0});
  expectRect(fill.screenBounds(), {540, 310}, {400, 200}, "in the panel");

  fill.object().setParent(&canvas, false);
  expectRect(fill.screenBounds(), {0, 0}, {1280, 720}, "moved onto the canvas");

  fill.object().setParent(&group, false);
  expectRect(fill.screenBounds(), {540, 310}, {400, 200}, "back in the panel");
  engine::Object::destroy(&panel);  // the component only: the object stays
  frames(1);
  // With the panel's rectangle gone, the way up passes through two plain objects and ends at the
  // canvas.
  expectRect(fill.screenBounds(), {0, 0}, {1280, 720}, "panel rectangle removed");

  engine::Object& own = scene().createObject("Own");
  auto& frame = own.addComponent<engine::RectTransform>();
  frame.setSizeDelta({100, 100});
  auto& island = child(own, "Island");
  island.setAnchors({0, 0}, {0, 0});
  island.setPivot({0, 0});
  island.setSizeDelta({10, 10});
  // Own has no canvas above it, yet it is centred on the 1280 by 720 screen: 640 - 50 = 590 and
  // 360 - 50 = 310.
  expectRect(island.screenBounds(), {590, 310}, {10, 10}, "in a rectangle of its own");
  own.addComponent<engine::Canvas>();
  expectRect(island.screenBounds(), {0, 0}, {10, 10}, "that rectangle became a canvas, spanning the screen");
}

TEST_F(RectTransformTest, CanvasScalesToFitTheScreenAndSpansIt) {
  auto& right = child(canvas, "RightEdge");
  right.setAnchors({1, 0.5f}, {1, 0.5f});
  right.setPivot({1, 0.5f});
  right.setSizeDelta({100, 100});
  auto& screen = engine::UiScreen::get();

  screen.setSize({2560, 1440});  // same shape, twice the pixels
  EXPECT_FLOAT_EQ(screen.scaleFactor(), 2.0f);
  // Bounds are in pixels while sizes are in canvas units: 100 units become 200 pixels, so the left
  // edge is 2560 - 200 = 2360 and the bottom 720 - 100 = 620.
  expectRect(right.screenBounds(), {2360, 620}, {200, 200}, "doubled");

  screen.setSize({1600, 720});  // wider: the canvas grows sideways, controls stay on the edge
  EXPECT_FLOAT_EQ(screen.scaleFactor(), 1.0f);
  EXPECT_FLOAT_EQ(screen.canvasSize().x, 1600.0f);
  expectRect(right.screenBounds(), {1500, 310}, {100, 100}, "wide screen");
  expectRect(canvas.getComponent<engine::RectTransform>()->screenBounds(), {0, 0}, {1600, 720}, "canvas");

  screen.setSize({0, 0});  // a minimised window keeps the last layout
  EXPECT_FLOAT_EQ(screen.size().x, 1600.0f);

  // Sizing by the result works with stretched anchors (the layout fix-up of container widths).
  auto& bar = child(canvas, "Bar");
  bar.setAnchors({0, 0}, {0.5f, 1});
  // The anchors span half of the retained 1600 width and the full 720 height, so setSize has to
  // store 1000 - 800 = 200 and 100 - 720 = -620 as sizeDelta.
  bar.setSize({1000, 100});
  EXPECT_NEAR(bar.size().x, 1000.0f, 1e-3f);
  EXPECT_NEAR(bar.sizeDelta().x, 200.0f, 1e-3f);
  EXPECT_NEAR(bar.sizeDelta().y, -620.0f, 1e-3f);
}

TEST_F(RectTransformTest, ZeroScaleHitsNothing) {
  auto& rect = child(canvas, "Collapsed");
  // A zero scale on one axis has no inverse, so a screen point cannot be mapped back into the
  // rectangle and the result must be empty.
  rect.setLocalScale({0, 1});
  EXPECT_FALSE(rect.screenToLocal({640, 360}).has_value());
  EXPECT_FALSE(rect.containsScreenPoint({640, 360}));
}

}  // namespace
