/*
 * Checks the round trip from live input to a replay file and back. run() steps the scene while a
 * feed sets the input, and FrameProbe and the button's listener add what they notice to one text
 * per frame in seen. Twelve frames run first with live input and a ReplayRecorder, then with a
 * ReplayPlayer reading the recorded file, and the two maps must be equal. Both runs share one
 * InputSystem, so it has to be cleared in between.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace mechshift::app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Everything game code can read from the input in one frame, as one line.
struct FrameProbe : engine::Component {
  std::map<long, std::string>* seen = nullptr;
  long* frame = nullptr;

  void update() override {
    std::string line;
    // v, # and ^ mark down this frame, held and up this frame, so a tap reads "Jumpv#" and then
    // "Jump^".
    for (const char* button : {"Jump", "Aim Shoulder"})
      line += std::string(button) + (engine::Input::getButtonDown(button) ? "v" : "") +
              (engine::Input::getButton(button) ? "#" : "") + (engine::Input::getButtonUp(button) ? "^" : "") + " ";
    line += engine::Input::getKey(engine::KeyCode::K) ? "K " : "";
    for (const char* axis : {"Vertical", "Mouse X"}) line += std::to_string(engine::Input::getAxisRaw(axis)) + " ";
    (*seen)[*frame] += line;
  }
};

class ReplayRecorderTest : public testing::EngineTest {
 protected:
  ReplayRecorderTest() {
    auto& canvas = make("Canvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::RectTransform>();
    auto& go = make("btnGo", &canvas);
    go.addComponent<engine::RectTransform>();
    // Appends to the frame's text, as the probe does, so neither wipes out what the other wrote.
    go.addComponent<engine::Button>().onClick.addListener([this] { seen[frame] += "click"; });
    auto& probe = make("Probe").addComponent<FrameProbe>();
    probe.seen = &seen;
    probe.frame = &frame;
  }

  // Plays `feed(frame)` for `frames` frames, recording when `record` names a file.
  template <class Feed>
  std::map<long, std::string> run(long frames, Feed feed, const std::filesystem::path* record = nullptr) {
    seen.clear();
    std::optional<ReplayRecorder> recorder;
    if (record) recorder.emplace(*record, kStep);
    for (frame = 1; frame <= frames; ++frame) {
      // The order matters: input is set, the recorder looks at it, then the engine steps. A
      // recorder that looked before the feed would note each change a frame late.
      feed(frame);
      if (recorder) recorder->beginFrame(frame);
      engine.step(kStep);
    }
    // Comes before the file is read back, and passes the last frame because Jump is still down
    // then.
    if (recorder) recorder->finish(frames);
    return seen;
  }

  testing::TempDir dir;
  long frame = 0;
  std::map<long, std::string> seen;
};

TEST_F(ReplayRecorderTest, ARecordingFeedsTheSameInputFrameByFrame) {
  auto& input = engine::InputSystem::get();
  // Taps, holds, a name with a space, an axis that changes value without going back to 0, a key, a click.
  auto live = [&](long f) {
    if (f == 2) input.pressButton("Jump");
    if (f == 3) input.releaseButton("Jump");
    if (f == 5) input.pressButton("Aim Shoulder");
    if (f == 9) input.releaseButton("Aim Shoulder");
    if (f == 4) input.setAxis("Vertical", 0.25f);
    if (f == 6) input.setAxis("Vertical", -1.0f);
    if (f == 8) input.setAxis("Vertical", 0.0f);
    if (f == 6) input.setAxis("Mouse X", 0.1f);
    if (f == 7) input.setAxis("Mouse X", 0.0f);
    if (f == 3) input.setKey(engine::KeyCode::K, true);
    if (f == 10) input.setKey(engine::KeyCode::K, false);
    if (f == 7) engine::UiInput::clickAsPointer(*scene().find("Canvas/btnGo")->getComponent<engine::Button>());
    // Still held when the run ends.
    if (f == 11) input.pressButton("Jump");
  };
  const auto file = dir / "run.replay";
  const auto original = run(12, live, &file);
  // Jump is still down from frame 11, so it is released, and one step lets that release pass
  // before the replay starts. The probe files that step under frame 13, which the next run()
  // clears.
  input.releaseAll();
  frames(1);

  const std::string text = testing::readFile(file);
  ReplayPlayer player(ReplayScript::parse(text, "run.replay"), kStep);
  // The recording carries its own end, at the length of the live run.
  ASSERT_EQ(player.endFrame(), 12) << text;
  const auto replayed = run(12, [&](long f) { player.beginFrame(f); });
  EXPECT_EQ(replayed, original) << text;
  // Two runs without a click would also be equal, so the click is checked by itself.
  EXPECT_NE(original.at(7).find("click"), std::string::npos);
}

}  // namespace
}  // namespace mechshift::app
