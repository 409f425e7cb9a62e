/*
 * Turns the input held before each frame into replay text. A button, key or axis that appears in
 * the held input reserves a line stamped with its start frame, and the line gets its action and
 * length once the run ends, so lines stand in order of start. Clicks arrive through an observer
 * and are written complete at once. Frames must be noted in rising order, and finish() comes last
 * because it closes open runs and writes the file.
 */
#include "app/replay/ReplayRecorder.h"

#include <cstdio>
#include <set>
#include <stdexcept>

#include "app/replay/ReplayTargets.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/OutputFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"

namespace mechshift::app {

namespace {

// Ends the runs that the frame's input no longer continues; `still(key, run)` says whether it does.
template <class Map, class Still, class Close>
void closeEnded(Map& open, Still still, Close close) {
  // The iterator moves on through erase's result, since erasing invalidates the one it was given.
  for (auto it = open.begin(); it != open.end();) {
    if (still(it->first, it->second)) {
      ++it;
      continue;
    }
    close(it->first, it->second);
    it = open.erase(it);
  }
}

}  // namespace

ReplayRecorder::ReplayRecorder(std::filesystem::path file, float frameStep)
    : file_(std::move(file)), frameStep_(frameStep) {
  // The observer captures this, so the recorder must stay at one address and unhook itself before
  // it goes.
  engine::UiInput::setClickObserver([this](engine::Button& button) { clicked(ReplayTargets::pathOf(button.object())); });
}

ReplayRecorder::~ReplayRecorder() { engine::UiInput::setClickObserver(nullptr); }

std::string ReplayRecorder::time(long frame) const {
  char text[32];
  // Frame 3 at 1/60 s gives 2.5 / 60 = "0.0417"; read back, 0.0417 * 60 = 2.502 rounds up to 3
  // again.
  std::snprintf(text, sizeof text, "%.4f", (static_cast<double>(frame) - 0.5) * frameStep_);
  return text;
}

std::string ReplayRecorder::duration(long frames) const { return time(frames); }

// Returns an index, not a reference, because lines_ may reallocate while the run is still open.
std::size_t ReplayRecorder::reserveLine(long frame) {
  lines_.push_back(time(frame));
  return lines_.size() - 1;
}

void ReplayRecorder::clicked(const std::string& path) {
  // A click comes between two frames, so it belongs to the next one to be stepped.
  lines_[reserveLine(frame_ + 1)] += " click " + path;
}

// `end` is the first frame without the input: held in 10 to 12 and gone in 13, a run lasts 13 - 10
// = 3 frames.
void ReplayRecorder::close(Open& run, long end, const std::string& what) {
  lines_[run.line] += " " + what + " " + duration(end - run.start);
}

void ReplayRecorder::beginFrame(long frame) { note(frame, engine::InputSystem::get().held()); }

void ReplayRecorder::note(long frame, const engine::InputSystem::Held& held) {
  // Clicks made while this frame was being fed still saw the previous number, which is why
  // clicked() adds one.
  frame_ = frame;

  const std::set<std::string> buttons(held.buttons.begin(), held.buttons.end());
  closeEnded(
      buttons_, [&](const std::string& name, const Open&) { return buttons.count(name) > 0; },
      [&](const std::string& name, Open& run) {
        if (frame - run.start == 1)
          lines_[run.line] += " press " + name;
        else
          close(run, frame, "hold " + name);
      });
  for (const auto& name : held.buttons)
    if (!buttons_.count(name)) buttons_.emplace(name, Open{frame, reserveLine(frame)});

  const std::set<engine::KeyCode> keys(held.keys.begin(), held.keys.end());
  closeEnded(
      keys_, [&](engine::KeyCode key, const Open&) { return keys.count(key) > 0; },
      [&](engine::KeyCode key, Open& run) { close(run, frame, "key " + std::string(engine::keyCodeName(key))); });
  for (engine::KeyCode key : held.keys)
    if (!keys_.count(key)) keys_.emplace(key, Open{frame, reserveLine(frame)});

  // A changed value ends the axis run, and closing comes before opening so that the same frame can
  // start a new run under that name.
  const std::map<std::string, float> axes(held.axes.begin(), held.axes.end());
  closeEnded(
      axes_,
      [&](const std::string& name, const Open& run) {
        auto it = axes.find(name);
        return it != axes.end() && it->second == run.value;
      },
      [&](const std::string& name, Open& run) {
        char value[32];
        // Nine significant digits bring back the same float when the text is parsed.
        std::snprintf(value, sizeof value, "%.9g", static_cast<double>(run.value));
        close(run, frame, "axis " + name + " " + value);
      });
  for (const auto& [name, value] : held.axes)
    if (!axes_.count(name)) axes_.emplace(name, Open{frame, reserveLine(frame), value});
}

void ReplayRecorder::finish(long lastFrame) {
  // Whatever is still held lasts through the last frame.
  note(lastFrame + 1, {});
  std::string text = "# Recorded by mechshift --record: one step per line, times in seconds of run time.\n";
  for (const auto& line : lines_) text += line + '\n';
  text += time(lastFrame) + " end\n";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::string error;
  // A recording named as /dev/stdout, a FIFO or a link is written through, not replaced.
  if (!engine::writeOutputFile(file_, {bytes, text.size()}, &error))
    throw std::runtime_error("cannot write the recorded replay " + file_.string() + ": " + error);
}

}  // namespace mechshift::app
