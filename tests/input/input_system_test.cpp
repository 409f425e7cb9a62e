#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Input;
using engine::InputSystem;
using engine::KeyCode;
using mechshift::testing::EngineTest;

struct Reading {
  bool held, down, up;
  bool operator==(const Reading&) const = default;
};

Reading jump() { return {Input::getButton("Jump"), Input::getButtonDown("Jump"), Input::getButtonUp("Jump")}; }
Reading keyK() { return {Input::getKey(KeyCode::K), Input::getKeyDown(KeyCode::K), Input::getKeyUp(KeyCode::K)}; }

// Records what game code sees of "Jump" in its per-frame step, and can feed input from inside a frame.
class JumpProbe : public engine::Component {
 public:
  std::vector<Reading> seen;
  bool pressDuringUpdate = false;
  void update() override {
    seen.push_back(jump());
    if (pressDuringUpdate) {
      InputSystem::get().pressButton("Jump");
      pressDuringUpdate = false;
    }
  }
};

TEST_F(EngineTest, ButtonEdgesFollowFramesAndKeepOneFrameTaps) {
  auto& input = InputSystem::get();
  // held, down, up after each step of feeding
  const Reading none{false, false, false};

  input.pressButton("Jump");
  EXPECT_EQ(jump(), none) << "fed input waits for the next frame";
  frames(1);
  EXPECT_EQ(jump(), (Reading{true, true, false}));
  input.pressButton("Jump");  // a second press of a held button is no new edge
  frames(1);
  EXPECT_EQ(jump(), (Reading{true, false, false}));
  input.releaseButton("Jump");
  frames(1);
  EXPECT_EQ(jump(), (Reading{false, false, true}));
  frames(1);
  EXPECT_EQ(jump(), none);

  // Press and release between two frames: one frame of down, held and up together, then nothing.
  input.pressButton("Jump");
  input.releaseButton("Jump");
  frames(1);
  EXPECT_EQ(jump(), (Reading{true, true, true}));
  frames(1);
  EXPECT_EQ(jump(), none);

  // Release and press again while held: both edges, still held.
  input.pressButton("Jump");
  frames(1);
  input.releaseButton("Jump");
  input.pressButton("Jump");
  frames(1);
  EXPECT_EQ(jump(), (Reading{true, true, true}));
  frames(1);
  EXPECT_EQ(jump(), (Reading{true, false, false}));
  EXPECT_FALSE(Input::getButton("NeverFed"));
}

TEST_F(EngineTest, ComponentsSeeTheEdgeInTheFrameAfterItWasFed) {
  auto& probe = make("probe").addComponent<JumpProbe>();
  frames(1);
  probe.pressDuringUpdate = true;  // fed in the middle of frame 2: frame 2 must not change its mind
  frames(1);
  frames(2);
  ASSERT_EQ(probe.seen.size(), 4u);
  EXPECT_EQ(probe.seen[1], (Reading{false, false, false}));
  EXPECT_EQ(probe.seen[2], (Reading{true, true, false}));
  EXPECT_EQ(probe.seen[3], (Reading{true, false, false}));
}

TEST_F(EngineTest, KeysHaveTheSameEdgesAndNamesRoundTrip) {
  auto& input = InputSystem::get();
  input.setKey(KeyCode::K, true);
  frames(1);
  EXPECT_EQ(keyK(), (Reading{true, true, false}));
  EXPECT_FALSE(Input::getKey(KeyCode::H));
  input.setKey(KeyCode::K, false);
  frames(1);
  EXPECT_EQ(keyK(), (Reading{false, false, true}));
  input.setKey(KeyCode::None, true);  // not a key: ignored
  frames(1);
  EXPECT_FALSE(Input::getKey(KeyCode::None));

  for (int i = 1; i < engine::kKeyCodeCount; ++i) {
    auto code = static_cast<KeyCode>(i);
    EXPECT_EQ(engine::keyCodeFromName(engine::keyCodeName(code)), code) << engine::keyCodeName(code);
  }
  EXPECT_EQ(engine::keyCodeFromName("space"), KeyCode::Space);
  EXPECT_EQ(engine::keyCodeFromName("7"), KeyCode::Alpha7);
  EXPECT_EQ(engine::keyCodeFromName("Jump"), std::nullopt);
}

TEST_F(EngineTest, ButtonIsHeldWhileAnySourceHoldsIt) {
  auto& input = InputSystem::get();
  int touchA = 0, touchB = 0;
  input.pressButton("Sprint");
  input.setButtonFromSource("Sprint", &touchA, true);
  frames(1);
  input.releaseButton("Sprint");  // the keyboard lets go, the touch still holds
  input.setButtonFromSource("Sprint", &touchB, true);
  frames(1);
  EXPECT_TRUE(Input::getButton("Sprint"));
  EXPECT_FALSE(Input::getButtonUp("Sprint"));
  input.setButtonFromSource("Sprint", &touchA, false);
  input.setButtonFromSource("Sprint", &touchB, false);
  frames(1);
  EXPECT_FALSE(Input::getButton("Sprint"));
  EXPECT_TRUE(Input::getButtonUp("Sprint"));

  input.setButtonFromSource("Sprint", &touchA, true);
  input.releaseAll();  // focus lost: only the front end's own input goes
  frames(1);
  EXPECT_TRUE(Input::getButton("Sprint"));
}

TEST_F(EngineTest, RawAxisIsImmediateAndSmoothedAxisMovesThreeUnitsPerSecond) {
  auto& input = InputSystem::get();
  input.setAxis("Vertical", 1.0f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.0f);
  frames(10);  // 1/6 s at 3 units/s
  EXPECT_NEAR(Input::getAxis("Vertical"), 0.5f, 1e-4f);
  frames(20);
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.0f) << "never overshoots the raw value";

  input.setAxis("Vertical", -1.0f);
  frames(20);  // 1/3 s: from 1 down to 0
  EXPECT_NEAR(Input::getAxis("Vertical"), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), -1.0f);

  // Real time drives the smoothing, so a stopped game still eases the stick.
  engine::Time::setTimeScale(0.0f);
  frames(10);
  EXPECT_NEAR(Input::getAxis("Vertical"), -0.5f, 1e-4f);
  engine::Time::setTimeScale(1.0f);

  input.setAxisSmoothing("Mouse X", 0.0f);
  input.setAxis("Mouse X", 0.7f);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.7f);
  EXPECT_FLOAT_EQ(Input::getAxis("NeverFed"), 0.0f);
}

// Reads the smoothed axis inside the frame, as game code does.
class AxisProbe : public engine::Component {
 public:
  std::vector<float> seen;
  void update() override { seen.push_back(Input::getAxis("Horizontal")); }
};

TEST_F(EngineTest, SmoothedAxisReadInAFrameIncludesThatFramesStep) {
  auto& probe = make("probe").addComponent<AxisProbe>();
  InputSystem::get().setAxis("Horizontal", 1.0f);
  frames(2);
  ASSERT_EQ(probe.seen.size(), 2u);
  EXPECT_NEAR(probe.seen[0], 0.05f, 1e-5f);
  EXPECT_NEAR(probe.seen[1], 0.10f, 1e-5f);
  EXPECT_NEAR(Input::getAxis("Horizontal"), 0.10f, 1e-5f) << "between frames: where the last frame left it";
}

TEST_F(EngineTest, AxisReadsTheStrongestSource) {
  auto& input = InputSystem::get();
  int stick = 0;
  input.setAxis("Horizontal", 0.0f);  // an idle keyboard
  input.setAxisFromSource("Horizontal", &stick, -0.6f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -0.6f);
  input.setAxis("Horizontal", 1.0f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
  input.setAxis("Horizontal", 0.0f);
  input.setAxisFromSource("Horizontal", &stick, 0.0f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
}

}  // namespace
