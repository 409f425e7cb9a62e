#include <string>
#include <vector>

#include "engine/ui/UiTraversal.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/ui_scene.h"

namespace {

using mechshift::testing::makeBox;
using mechshift::testing::makeCanvas;

class DrawOrderTest : public mechshift::testing::EngineTest {
 protected:
  std::vector<std::string> drawn() {
    std::vector<std::string> names;
    for (const engine::UiElement& element : engine::UiTraversal::drawOrder()) names.push_back(element.object->name());
    return names;
  }
  engine::Object& canvasUnder(engine::Object& parent, const std::string& name, int sortOrder = 0) {
    engine::Object& canvas = makeCanvas(scene(), name, sortOrder);
    canvas.setParent(&parent, false);
    return canvas;
  }
};

// Canvases buried in ordinary objects draw in the order a walk of the scene meets them, whatever order
// they were made in; sort order goes first, and a nested canvas keeps its parent's order unless it
// overrides it.
TEST_F(DrawOrderTest, CanvasesDrawInSortThenHierarchyOrder) {
  engine::Object& first = make("FirstRoot");
  engine::Object& second = make("SecondRoot");
  engine::Object& deep = make("Deep", &make("Mid", &first));
  make("Mesh", &second);
  engine::Object& late = canvasUnder(second, "MadeFirstWalkedLast");
  makeBox(scene(), late, "LateBox", {10, 10}, {5, 5});
  engine::Object& early = canvasUnder(deep, "MadeLaterWalkedFirst");
  makeBox(scene(), early, "EarlyBox", {10, 10}, {5, 5});
  engine::Object& front = makeCanvas(scene(), "Front", 5);
  canvasUnder(early, "NestedKeepsParentOrder", 9);
  engine::Object& overriding = canvasUnder(late, "NestedOverrides", 1);
  overriding.getComponent<engine::Canvas>()->setOverrideSorting(true);
  makeBox(scene(), front, "FrontBox", {10, 10}, {5, 5});
  frames(1);

  EXPECT_EQ(drawn(), (std::vector<std::string>{"MadeLaterWalkedFirst", "EarlyBox", "NestedKeepsParentOrder",
                                               "MadeFirstWalkedLast", "LateBox", "NestedOverrides", "Front",
                                               "FrontBox"}));
}

// The set of canvases follows the scene as it changes: hidden branches, canvases shown later, canvases
// and objects destroyed, a canvas moved under another one.
TEST_F(DrawOrderTest, FollowsCanvasesShownHiddenMovedAndDestroyed) {
  engine::Object& hidden = make("Hidden");
  hidden.setActive(false);
  engine::Object& menu = canvasUnder(hidden, "Menu");
  engine::Object& hud = makeCanvas(scene(), "Hud");
  engine::Object& popup = makeCanvas(scene(), "Popup");
  frames(1);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Hud", "Popup"}));

  hidden.setActive(true);
  frames(1);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Menu", "Hud", "Popup"}));

  popup.setParent(&menu, false);
  hud.getComponent<engine::Canvas>()->setEnabled(false);
  frames(1);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Menu", "Popup"}));

  engine::Object::destroy(menu.getComponent<engine::Canvas>());
  frames(1);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Popup"}));  // Menu is no UI now; Popup is outermost

  engine::Object::destroy(&hidden);
  hud.getComponent<engine::Canvas>()->setEnabled(true);
  frames(1);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Hud"}));
}

}  // namespace
