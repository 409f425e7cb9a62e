#include "app/replay/ReplayPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"

namespace mechshift::app {

namespace {

// Lets go of every entry whose last frame has come, in key order so runs stay identical.
template <class Map, class Release>
void releaseEnded(Map& until, long frame, Release release) {
  for (auto it = until.begin(); it != until.end();) {
    if (it->second > frame) {
      ++it;
      continue;
    }
    release(it->first);
    it = until.erase(it);
  }
}

}  // namespace

ReplayPlayer::ReplayPlayer(ReplayScript script, float frameStep) : script_(std::move(script)), frameStep_(frameStep) {}

long ReplayPlayer::framesFor(double seconds, double frameStep) {
  // The tolerance absorbs decimal times that are a whole number of frames ("0.5" at 1/60 s).
  const double frames = std::ceil(seconds / frameStep - 1e-6);
  // Checked as a double first: casting one beyond a long's range is undefined. NaN lands on 0.
  if (!(frames > 0)) return 0;
  return frames < static_cast<double>(kMaxFrames) ? static_cast<long>(frames) : kMaxFrames;
}

long ReplayPlayer::frameAt(double time) const { return std::max(1L, framesFor(time, frameStep_)); }

long ReplayPlayer::releaseFrame(const ReplayStep& step, long startFrame) const {
  // Counted from the start frame, so a step at time 0 (played in frame 1) lasts as long as any other.
  return startFrame + std::max(1L, framesFor(step.duration, frameStep_));
}

long ReplayPlayer::lastFrame() const {
  long last = 0;
  for (const auto& step : script_.steps()) last = std::max(last, step.action == ReplayStep::Action::End ? frameAt(step.time) : releaseFrame(step, frameAt(step.time)));
  return last;
}

std::optional<long> ReplayPlayer::endFrame() const {
  auto time = script_.endTime();
  if (!time) return std::nullopt;
  return frameAt(*time);
}

void ReplayPlayer::beginFrame(long frame) {
  const auto& steps = script_.steps();
  while (next_ < steps.size() && frameAt(steps[next_].time) <= frame) start(steps[next_++], frame);
  releaseDue(frame);
}

void ReplayPlayer::start(const ReplayStep& step, long frame) {
  auto& input = engine::InputSystem::get();
  long until = releaseFrame(step, frame);
  switch (step.action) {
    case ReplayStep::Action::Click:
      click(step);
      break;
    case ReplayStep::Action::End:
      // The runner stops at endFrame(); nothing to feed.
      break;
    case ReplayStep::Action::Press:
    case ReplayStep::Action::Hold: {
      long& held = buttonsUntil_[step.target];
      held = std::max(held, until);
      input.pressButton(step.target);
      break;
    }
    case ReplayStep::Action::Key: {
      long& held = keysUntil_[step.key];
      held = std::max(held, until);
      input.setKey(step.key, true);
      break;
    }
    case ReplayStep::Action::Axis:
      axesUntil_[step.target] = until;
      input.setAxis(step.target, step.value);
      break;
  }
}

void ReplayPlayer::click(const ReplayStep& step) const {
  engine::Object* target = engine::UiInput::findObject(step.target);
  std::string where = "Replay line " + std::to_string(step.line) + ": click target '" + step.target + "'";
  if (!target) {
    engine::Log::warning(where + " not found or not unique");
    return;
  }
  auto* button = target->getComponent<engine::Button>();
  if (!button) {
    engine::Log::warning(where + " has no button");
    return;
  }
  if (engine::UiInput::clickAsPointer(*button)) return;
  bool enabled = button->interactable() && button->isActiveAndEnabled();
  engine::Log::warning(where + (enabled ? " is hidden or covered" : " is not clickable now"));
}

void ReplayPlayer::releaseDue(long frame) {
  auto& input = engine::InputSystem::get();
  releaseEnded(buttonsUntil_, frame, [&](const std::string& name) { input.releaseButton(name); });
  releaseEnded(keysUntil_, frame, [&](engine::KeyCode key) { input.setKey(key, false); });
  releaseEnded(axesUntil_, frame, [&](const std::string& name) { input.setAxis(name, 0.0f); });
}

}  // namespace mechshift::app
