/*
 * Checks how a point on the screen becomes a click on a button or a slider, and what stands in its
 * way. Buttons call a named operation of a Menu, which appends the name to a list, so a test can
 * read from that list which clicks arrived and in what order. The tests run one frame after
 * building their scene and then click; changes made after that frame must count at once, with no
 * further frame. Child boxes are placed relative to their parent, not to the screen.
 */
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTraversal.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/ui_scene.h"

namespace {

using engine::UiInput;
using mechshift::testing::makeBox;
using mechshift::testing::makeCanvas;

// Receives button clicks as a named operation, the way scene builders wire menus.
class Menu : public engine::Component {
 public:
  std::vector<std::string> calls;
  void awake() override {
    registerOperation("Pause", [this] { calls.push_back("Pause"); });
    registerOperation("Play", [this] { calls.push_back("Play"); });
  }
};

// The base class makes the engine and its scene first, so the members here can be built in that
// scene. hud is declared before menu and is therefore created first.
class ClickTest : public mechshift::testing::EngineTest {
 protected:
  ClickTest() : hud(makeCanvas(scene(), "HUD")), menu(make("UIManager").addComponent<Menu>()) {}

  // The name serves both as the object's name and as the operation to call, so it has to be one
  // that Menu registers: "Pause" or "Play". The image gives the button a surface that a click can
  // hit.
  engine::Button& button(engine::Object& parent, const std::string& name, glm::vec2 centre,
                         glm::vec2 size = {200, 80}) {
    auto& rect = makeBox(scene(), parent, name, centre, size);
    rect.object().addComponent<engine::Image>();
    auto& b = rect.object().addComponent<engine::Button>();
    b.onClick.addCall(menu.object(), name);
    return b;
  }

  engine::Object& hud;
  Menu& menu;
};

TEST_F(ClickTest, ClickGoesToTheTopmostButtonUnderThePoint) {
  button(hud, "Pause", {640, 360});
  auto& play = button(hud, "Play", {700, 360});  // later sibling, drawn over Pause where they overlap
  frames(1);

  // Pause spans x 540 to 740 and Play 600 to 800. So 560 lies on Pause alone, while 680 lies on
  // both and goes to Play.
  EXPECT_TRUE(UiInput::clickAt({560, 360}));
  EXPECT_TRUE(UiInput::clickAt({680, 360}));
  EXPECT_FALSE(UiInput::clickAt({100, 100}));
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Pause", "Play"}));

  // A label on the button passes the click to it; an icon child belongs to the button as well.
  auto& label = makeBox(scene(), play.object(), "Label", {100, 40}, {200, 80});
  label.object().addComponent<engine::Text>().setText("Play");
  // Play's left edge is at 600, so the icon's centre is at 600 + 20 = 620 and it spans 605 to 635.
  auto& icon = makeBox(scene(), play.object(), "Icon", {20, 40}, {30, 30});
  icon.object().addComponent<engine::Image>();
  menu.calls.clear();
  EXPECT_TRUE(UiInput::clickAt({720, 360}));
  EXPECT_TRUE(UiInput::clickAt({620, 360}));  // on the icon
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Play", "Play"}));
  // The object hit is the icon itself, though the click above went to the button that holds it.
  EXPECT_EQ(UiInput::objectAt({620, 360}), &icon.object());
}

TEST_F(ClickTest, NonInteractableButtonOnTopBlocksTheClickBeneath) {
  button(hud, "Pause", {640, 360});
  auto& play = button(hud, "Play", {640, 360});
  play.setInteractable(false);
  frames(1);
  // Play covers Pause exactly. It takes the hit and does nothing with it, so the result is false
  // and Pause hears nothing.
  EXPECT_FALSE(UiInput::clickAt({640, 360}));
  EXPECT_TRUE(menu.calls.empty());

  // A panel image on top blocks too; one that is no raycast target does not.
  play.setInteractable(true);
  auto& panel = makeBox(scene(), hud, "Panel", {640, 360}, {1280, 720});
  auto& image = panel.object().addComponent<engine::Image>();
  EXPECT_FALSE(UiInput::clickAt({640, 360}));
  image.setRaycastTarget(false);
  EXPECT_TRUE(UiInput::clickAt({640, 360}));
  image.setRaycastTarget(true);
  image.setEnabled(false);  // a switched-off image is not there
  EXPECT_TRUE(UiInput::clickAt({640, 360}));
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Play", "Play"}));

  // An inactive or disabled button is not there either: the click reaches the one beneath.
  menu.calls.clear();
  play.object().setActive(false);
  EXPECT_TRUE(UiInput::clickAt({640, 360}));
  play.object().setActive(true);
  play.setEnabled(false);
  // The button's image is a surface of its own and would still block the point, as the panel did,
  // so it has to be switched off along with the button.
  play.object().getComponent<engine::Image>()->setEnabled(false);
  EXPECT_TRUE(UiInput::clickAt({640, 360}));
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Pause", "Pause"}));
}

TEST_F(ClickTest, CanvasSortOrderWinsAndHiddenCanvasesTakeNoClicks) {
  engine::Object& popup = makeCanvas(scene(), "Popup", 5);
  // By age this canvas would be on top; its order of -1 puts it below the popup's 5.
  engine::Object& overlay = makeCanvas(scene(), "Overlay", -1);  // created last but sorted below
  button(popup, "Play", {640, 360});
  button(hud, "Pause", {640, 360});
  button(overlay, "Pause", {640, 360});
  frames(1);

  EXPECT_TRUE(UiInput::clickAt({640, 360}));
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Play"}));

  popup.getComponent<engine::Canvas>()->setEnabled(false);  // hidden, the object stays active
  EXPECT_TRUE(UiInput::clickAt({640, 360}));
  // The two remaining canvases are hidden in different ways, one by its component and one by its
  // object, and neither may take the click.
  hud.getComponent<engine::Canvas>()->setEnabled(false);
  overlay.setActive(false);
  EXPECT_FALSE(UiInput::clickAt({640, 360}));
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Play", "Pause"}));

  // A nested canvas switched off hides only its part; overriding its sort order lifts it.
  hud.getComponent<engine::Canvas>()->setEnabled(true);
  engine::Object& extra = makeBox(scene(), hud, "ExtraControls", {640, 360}, {1280, 720}).object();
  auto& nested = extra.addComponent<engine::Canvas>();
  auto& boost = button(extra, "Play", {640, 360}, {100, 100});
  engine::Object& later = makeBox(scene(), hud, "Later", {640, 360}, {40, 40}).object();
  later.addComponent<engine::Image>();
  // Without an override the nested canvas keeps its place among its siblings, so the box created
  // after it covers the button at this point.
  EXPECT_EQ(UiInput::objectAt({640, 360}), &later);
  nested.setOverrideSorting(true);
  // Order 1 is now compared with the canvases themselves, which lifts the button above everything
  // in the HUD, later siblings included.
  nested.setSortOrder(1);
  EXPECT_EQ(UiInput::objectAt({640, 360}), &boost.object());
  nested.setEnabled(false);
  EXPECT_EQ(UiInput::objectAt({640, 360}), &later);
  EXPECT_FALSE(engine::UiTraversal::isShown(boost.object()));
  EXPECT_TRUE(engine::UiTraversal::isShown(later));
}

// Here the button is passed in directly and no point is looked up, so the button's own state
// decides. Of three tries only the first adds a call.
TEST_F(ClickTest, ClickingDirectlyNeedsAnInteractableActiveButton) {
  auto& pause = button(hud, "Pause", {100, 100});
  frames(1);
  EXPECT_TRUE(UiInput::click(pause));
  pause.setInteractable(false);
  EXPECT_FALSE(UiInput::click(pause));
  pause.setInteractable(true);
  pause.object().setActive(false);
  EXPECT_FALSE(UiInput::click(pause));
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Pause"}));
}

TEST_F(ClickTest, ReplaysFindButtonsByPathAndClickTheirCentre) {
  engine::Object& mainMenu = makeBox(scene(), hud, "MainMenu", {640, 360}, {1280, 720}).object();
  auto& play = button(mainMenu, "Play", {1000, 600}, {120, 60});
  // The tilt must not shift the centre, which is still expected at (1000, 600) below.
  play.object().getComponent<engine::RectTransform>()->setRotation(30);
  frames(1);

  EXPECT_EQ(UiInput::findObject("HUD/MainMenu/Play"), &play.object());
  EXPECT_EQ(UiInput::findObject("Play"), &play.object()) << "a unique name will do";
  // A second Play makes the bare name ambiguous. It sits far from the first, so the click further
  // down still reaches only the one at the centre.
  button(hud, "Play", {100, 100});
  EXPECT_EQ(UiInput::findObject("Play"), nullptr) << "an ambiguous name finds nothing";
  EXPECT_EQ(UiInput::findObject("Nowhere"), nullptr);

  auto centre = UiInput::screenCenter(play.object());
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 1000.0f, 1e-3f);
  EXPECT_NEAR(centre->y, 600.0f, 1e-3f);
  EXPECT_TRUE(UiInput::clickAt(*centre));
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Play"}));
  // The menu's object was given no box on the screen, so it has no centre to return.
  EXPECT_FALSE(UiInput::screenCenter(menu.object()).has_value());
}

TEST_F(ClickTest, ClickOnASliderTakesTheValueUnderThePoint) {
  auto& rect = makeBox(scene(), hud, "musicSlider", {640, 200}, {400, 40});
  auto& slider = rect.object().addComponent<engine::Slider>();
  slider.setRange(0, 10);
  std::vector<float> values;
  slider.onValueChanged.addListener([&](float v) { values.push_back(v); });
  auto& handle = makeBox(scene(), rect.object(), "Handle", {0, 20}, {30, 40});
  handle.object().addComponent<engine::Image>();
  frames(1);

  // The track runs from x 440 to 840, so 540 is (540 - 440) / 400 = 0.25 of the way, or 2.5 in the
  // range 0 to 10.
  EXPECT_TRUE(UiInput::clickAt({540, 200}));  // a quarter along
  // The handle is centred on the track's start and spans 425 to 455. At 430 the click lands on it
  // but before the track, and the value stops at 0 instead of going negative.
  EXPECT_TRUE(UiInput::clickAt({430, 200}));  // on the handle, left of the track's start
  slider.setInteractable(false);
  EXPECT_FALSE(UiInput::clickAt({840, 200}));
  // Two values, not three: the click on the switched-off slider must not have been reported.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 2.5f, 1e-4f);
  EXPECT_FLOAT_EQ(values[1], 0.0f);
}

TEST_F(ClickTest, CopiedButtonCallsTheCopysOwnOperations) {
  // A level button template whose click calls an operation on the button itself.
  engine::Object& templ = engine::Engine::current().templates().add("LevelButton", [](engine::Object& root) {
    auto& rect = root.addComponent<engine::RectTransform>();
    rect.setAnchors({0, 0}, {0, 0});
    rect.setAnchoredPosition({300, 300});
    root.addComponent<Menu>();
    root.addComponent<engine::Image>();
    // The call is aimed at the template's own root. In a copy it has to be aimed at the copy's
    // root, or the click would land in the template's list, which must stay empty.
    root.addComponent<engine::Button>().onClick.addCall(root, "Play");
  });
  engine::Object& copy = engine::Templates::instantiate(templ, &hud);
  frames(1);
  EXPECT_TRUE(UiInput::clickAt({300, 300}));
  EXPECT_EQ(copy.getComponent<Menu>()->calls, (std::vector<std::string>{"Play"}));
  EXPECT_TRUE(templ.getComponent<Menu>()->calls.empty());
}

}  // namespace
