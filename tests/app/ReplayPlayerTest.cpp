/*
 * Feeds replay text to a ReplayPlayer and checks, by frame number, what game code and buttons then
 * experience. play() advances the fixture's frame counter, lets the player set the input in
 * beginFrame() and only then steps the engine, so InputProbe and the button's listener log under
 * the frame being played. The fixture sets up a canvas with one button and the probe; tests add
 * objects or switch things off to make a click fail.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/replay/ReplayPlayer.h"
#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace mechshift::app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Writes down, frame by frame, what game code reads from the input.
struct InputProbe : engine::Component {
  // Points at the fixture's counter and has to be set before the first update, which dereferences
  // it.
  long* frame = nullptr;
  std::set<long> jumpDown, jumpHeld, jumpUp, sprintHeld, keyHeld, keyDown;
  std::map<long, float> vertical;

  void update() override {
    if (engine::Input::getButtonDown("Jump")) jumpDown.insert(*frame);
    if (engine::Input::getButton("Jump")) jumpHeld.insert(*frame);
    if (engine::Input::getButtonUp("Jump")) jumpUp.insert(*frame);
    if (engine::Input::getButton("Sprint")) sprintHeld.insert(*frame);
    if (engine::Input::getKey(engine::KeyCode::K)) keyHeld.insert(*frame);
    if (engine::Input::getKeyDown(engine::KeyCode::K)) keyDown.insert(*frame);
    vertical[*frame] = engine::Input::getAxisRaw("Vertical");
  }
};

// Both ends are included: span(12, 41) holds 30 frames.
std::set<long> span(long first, long last) {
  std::set<long> out;
  for (long f = first; f <= last; ++f) out.insert(f);
  return out;
}

class ReplayPlayerTest : public testing::EngineTest {
 protected:
  ReplayPlayerTest() {
    auto& canvas = make("Canvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::RectTransform>();
    auto& menu = make("Menu", &canvas);
    menu.addComponent<engine::RectTransform>();
    auto& go = make("btnGo", &menu);
    go.addComponent<engine::RectTransform>();
    go.addComponent<engine::Button>().onClick.addListener([this] { clicks.push_back(frame); });
    probe = &make("Probe").addComponent<InputProbe>();
    probe->frame = &frame;
  }

  void play(const std::string& text, long frames) {
    // Each call starts with a fresh player and counts from frame 1 again, while the engine and its
    // scene carry on.
    ReplayPlayer player(ReplayScript::parse(text, "test"), kStep);
    for (frame = 1; frame <= frames; ++frame) {
      player.beginFrame(frame);
      engine.step(kStep);
    }
  }

  long frame = 0;
  std::vector<long> clicks;
  InputProbe* probe = nullptr;
};

TEST_F(ReplayPlayerTest, StepsLandInTheFrameWhoseTimeReachesThem) {
  // The steps are not written in time order; the script sorts them, so the press at 0.1 s still
  // comes before the click at 0.5 s.
  play("0.5 click Canvas/Menu/btnGo\n"
       "0.1 press Jump\n"
       "0.2 hold Sprint 0.5\n"
       "0.25 axis Vertical 1.0 0.25\n"
       "1.0 key K 0.1\n"
       "2.0 click btnGo\n",
       130);
  // 0.5 s is the end of frame 30; 2.0 s the end of frame 120.
  EXPECT_EQ(clicks, (std::vector<long>{30, 120}));
  // A press lasts one frame: 0.1 s x 60 is frame 6, and the release shows in frame 7.
  EXPECT_EQ(probe->jumpDown, std::set<long>{6});
  EXPECT_EQ(probe->jumpHeld, std::set<long>{6});
  EXPECT_EQ(probe->jumpUp, std::set<long>{7});
  // 0.5 s of holding from frame 12 is 30 frames.
  EXPECT_EQ(probe->sprintHeld, span(12, 41));
  EXPECT_EQ(probe->keyHeld, span(60, 65));
  EXPECT_EQ(probe->keyDown, std::set<long>{60});
  // The axis starts at 0.25 s, frame 15, and 0.25 s is 15 frames, so frame 29 is its last and
  // frame 30 reads 0.
  EXPECT_FLOAT_EQ(probe->vertical[14], 0.0f);
  EXPECT_FLOAT_EQ(probe->vertical[15], 1.0f);
  EXPECT_FLOAT_EQ(probe->vertical[29], 1.0f);
  EXPECT_FLOAT_EQ(probe->vertical[30], 0.0f);
  EXPECT_FALSE(log.containsPrefix("Replay"));
}

TEST_F(ReplayPlayerTest, OverlapsKeepTheLongestHoldAndTheLatestAxis) {
  play("0 hold Sprint 0.5\n"
       "0.1 press Sprint\n"
       "0.2 hold Sprint 0.1\n"
       "0 axis Vertical 1 1\n"
       "0.5 axis Vertical -0.5 0.1\n"
       "1 press Jump\n"
       "1.01 press Jump\n",
       80);
  // Time 0 lands in frame 1. The press in frame 6 and the short hold over frames 12 to 17 end
  // inside the long hold and must not release it early.
  EXPECT_EQ(probe->sprintHeld, span(1, 30));
  // The second axis step starts in frame 30 and takes over for 6 frames, up to 35, though the
  // first would have run to frame 60.
  EXPECT_FLOAT_EQ(probe->vertical[29], 1.0f);
  EXPECT_FLOAT_EQ(probe->vertical[30], -0.5f);
  EXPECT_FLOAT_EQ(probe->vertical[35], -0.5f);
  // The later step ended the axis: it does not fall back to the earlier one, whose end has nothing
  // left to undo.
  EXPECT_FLOAT_EQ(probe->vertical[36], 0.0f);
  EXPECT_FLOAT_EQ(probe->vertical[50], 0.0f);
  EXPECT_FLOAT_EQ(probe->vertical[61], 0.0f);
  // Presses in back-to-back frames read as one press held over both.
  EXPECT_EQ(probe->jumpDown, std::set<long>{60});
  EXPECT_EQ(probe->jumpHeld, span(60, 61));
}

TEST_F(ReplayPlayerTest, ClicksThatFindNoSingleButtonAreLoggedAndSkipped) {
  // A second btnGo makes the bare name ambiguous, and Label exists but carries no button.
  auto& other = make("Other");
  make("btnGo", &other).addComponent<engine::Button>();
  make("Label");
  play("0.1 click nowhere\n"
       "0.2 click btnGo\n"
       "0.3 click Label\n",
       20);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(log.containsPrefix("Replay line 1: click target 'nowhere'"));
  EXPECT_TRUE(log.containsPrefix("Replay line 2: click target 'btnGo'"));
  EXPECT_TRUE(log.contains("Replay line 3: click target 'Label' has no button"));
}

TEST_F(ReplayPlayerTest, AClickOnADisabledButtonIsRefused) {
  scene().find("Canvas/Menu/btnGo")->getComponent<engine::Button>()->setInteractable(false);
  play("0 click Canvas/Menu/btnGo\n", 3);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(log.contains("Replay line 1: click target 'Canvas/Menu/btnGo' is not clickable now"));
}

TEST_F(ReplayPlayerTest, AClickGoesThroughThePointersHitTest) {
  // A panel drawn over the button takes the click, as it would a pointer's.
  auto& cover = make("Cover", scene().find("Canvas"));
  // Cover joined the canvas after Menu, so it is drawn later and lies on top.
  cover.addComponent<engine::RectTransform>();
  cover.addComponent<engine::Image>();
  play("0 click btnGo\n", 2);
  cover.setActive(false);
  play("0 click btnGo\n", 2);
  // Only the second play() clicked, and its counter had started again at 1.
  EXPECT_EQ(clicks, (std::vector<long>{1}));
  EXPECT_TRUE(log.contains("Replay line 1: click target 'btnGo' is hidden or covered"));

  // A button on a canvas that is switched off is not on screen at all.
  clicks.clear();
  scene().find("Canvas")->getComponent<engine::Canvas>()->setEnabled(false);
  play("0 click btnGo\n", 2);
  EXPECT_TRUE(clicks.empty());
}

TEST(ReplayPlayer, LastFrameCoversTheLongestStep) {
  EXPECT_EQ(ReplayPlayer(ReplayScript::parse(""), kStep).lastFrame(), 0);
  // The press in frame 60 needs frame 61 for its release.
  EXPECT_EQ(ReplayPlayer(ReplayScript::parse("1 press A\n"), kStep).lastFrame(), 61);
  // The hold begins in frame 30 and lasts 60 frames, so its release in frame 90 comes after the
  // press has ended.
  EXPECT_EQ(ReplayPlayer(ReplayScript::parse("0.5 hold A 1\n1 press B\n"), kStep).lastFrame(), 90);
}

}  // namespace
}  // namespace mechshift::app
