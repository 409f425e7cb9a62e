/*
 * Game code reads a stable per-frame view of buttons, keys and axes, while feeds and touches may
 * arrive at any moment. Feeding a button or key changes its physical state and marks pending
 * edges, which beginFrame turns into the flags that the reads return. Axis feeds are visible at
 * once in the raw value, and endFrame commits one smoothing step. Touches are hit-tested when they
 * land, then follow the control that took them, and that control feeds its output back through the
 * FromSource calls.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/TouchControl.h"
#include "engine/ui/UiTraversal.h"

namespace engine {

namespace {

// Lands exactly on the target once it is within one step, so the value cannot overshoot and
// oscillate around it.
float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Guards the indexing of keys_: None, negative values and Count itself are refused, so feeding
// them does nothing and reading them gives false.
bool validKey(KeyCode code) {
  int index = static_cast<int>(code);
  return code != KeyCode::None && index > 0 && index < kKeyCodeCount;
}

// The touch control that handles a pointer at `hit`, if the handler there is one and can be reached.
TouchControl* touchControlFor(Object* hit) {
  auto* control = dynamic_cast<TouchControl*>(UiTraversal::pointerHandlerFor(hit));
  return control && control->reachable() ? control : nullptr;
}

}  // namespace

InputSystem& InputSystem::get() { return Engine::current().system<InputSystem>(); }

// Starting from the present frame count makes that frame look already ended, so smoothed reads
// return the stored value until the count moves on.
InputSystem::InputSystem() : lastEndedFrame_(Engine::current().clock().frameCount) {}

InputSystem::~InputSystem() = default;

// The caller samples physical() before its change and passes it here, so an edge is marked only
// when the combined state flips. A second source pressing a button that is already held adds no
// new press.
void InputSystem::Edge::set(bool wasPhysical) {
  bool now = physical();
  if (!wasPhysical && now) pendingDown = true;
  if (wasPhysical && !now) pendingUp = true;
}

void InputSystem::Edge::latch() {
  down = pendingDown;
  up = pendingUp;
  // A tap that came and went between two frames still reads as held for its one frame.
  held = physical() || pendingDown;
  // Clearing both marks gives each edge exactly one frame; the next latch reports only what was
  // fed after this one.
  pendingDown = pendingUp = false;
}

// The comparison is strict, so on equal magnitudes the fed value wins, then the earlier source.
// With 0.3 fed and a source at -0.8 the result is -0.8.
float InputSystem::Axis::raw() const {
  float value = fed;
  for (const auto& [source, v] : sources)
    if (std::fabs(v) > std::fabs(value)) value = v;
  return value;
}

InputSystem::Axis& InputSystem::axisEntry(std::string_view name) {
  auto it = axes_.find(name);
  // Feeding creates the entry on first use. Reads go through findAxis instead, so asking for an
  // unknown name leaves the map unchanged.
  if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
  return it->second;
}

const InputSystem::Axis* InputSystem::findAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : &it->second;
}

InputSystem::Edge& InputSystem::buttonEntry(std::string_view name) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Edge{}).first;
  return it->second;
}

const InputSystem::Edge* InputSystem::findButton(std::string_view name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : &it->second;
}

void InputSystem::setFed(Edge& edge, bool down) {
  bool was = edge.physical();
  edge.fed = down;
  edge.set(was);
}

// A source is listed at most once, so repeated presses from one control need just one release, and
// a release from a source that holds nothing changes nothing.
void InputSystem::setSource(Edge& edge, const void* source, bool down) {
  bool was = edge.physical();
  auto it = std::find(edge.sources.begin(), edge.sources.end(), source);
  if (down && it == edge.sources.end()) edge.sources.push_back(source);
  if (!down && it != edge.sources.end()) edge.sources.erase(it);
  edge.set(was);
}

void InputSystem::setAxis(std::string_view name, float value) {
  // A NaN stored here would win in raw(), because every magnitude comparison against it is false.
  axisEntry(name).fed = std::isfinite(value) ? value : 0.0f;
}

void InputSystem::setAxisSmoothing(std::string_view name, float unitsPerSecond) {
  axisEntry(name).smoothing = unitsPerSecond;
}

void InputSystem::pressButton(std::string_view name) { setFed(buttonEntry(name), true); }
void InputSystem::releaseButton(std::string_view name) { setFed(buttonEntry(name), false); }
void InputSystem::setButton(std::string_view name, bool down) { setFed(buttonEntry(name), down); }

void InputSystem::setKey(KeyCode code, bool down) {
  if (validKey(code)) setFed(keys_[static_cast<int>(code)], down);
}

// Going through setFed marks the release edges, so the next frame reports these buttons and keys
// as up unless a touch source still holds them. Axes lose only their fed part, and a smoothed one
// glides back from where it stands.
void InputSystem::releaseAll() {
  for (auto& [name, edge] : buttons_) setFed(edge, false);
  for (auto& edge : keys_) setFed(edge, false);
  for (auto& [name, axis] : axes_) axis.fed = 0.0f;
}

InputSystem::Held InputSystem::held() const {
  Held out;
  for (const auto& [name, edge] : buttons_)
    if (edge.physical() || edge.pendingDown) out.buttons.push_back(name);
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].physical() || keys_[i].pendingDown) out.keys.push_back(static_cast<KeyCode>(i));
  for (const auto& [name, axis] : axes_)
    if (float raw = axis.raw(); raw != 0.0f) out.axes.emplace_back(name, raw);
  return out;
}

void InputSystem::setAxisFromSource(std::string_view name, const void* source, float value) {
  auto& sources = axisEntry(name).sources;
  auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.first == source; });
  // Zero means the source lets go, so its entry is removed and the list holds only finite values
  // other than 0.
  if (value == 0.0f || !std::isfinite(value)) {
    if (it != sources.end()) sources.erase(it);
  } else if (it != sources.end()) {
    it->second = value;
  } else {
    sources.emplace_back(source, value);
  }
}

void InputSystem::setButtonFromSource(std::string_view name, const void* source, bool down) {
  setSource(buttonEntry(name), source, down);
}

void InputSystem::setKeyFromSource(KeyCode code, const void* source, bool down) {
  if (validKey(code)) setSource(keys_[static_cast<int>(code)], source, down);
}

// Computes the step without storing it, so repeated reads in a frame agree as long as the raw
// value stays the same. At 3 units per second and a 0.1 s frame, a stored 0 with raw 1 reads as
// 0.3.
float InputSystem::smoothedNow(const Axis& axis) const {
  const Clock& clock = Engine::current().clock();
  float raw = axis.raw();
  if (axis.smoothing <= 0.0f) return raw;
  // Between frames the value stands where the last frame left it; inside one it includes this step.
  if (clock.frameCount == lastEndedFrame_) return axis.smoothed;
  return moveTowards(axis.smoothed, raw, axis.smoothing * clock.unscaledDeltaTime);
}

float InputSystem::axis(std::string_view name) const {
  const Axis* a = findAxis(name);
  return a ? smoothedNow(*a) : 0.0f;
}

float InputSystem::axisRaw(std::string_view name) const {
  const Axis* a = findAxis(name);
  return a ? a->raw() : 0.0f;
}

bool InputSystem::button(std::string_view name) const {
  const Edge* e = findButton(name);
  return e && e->held;
}

bool InputSystem::buttonDown(std::string_view name) const {
  const Edge* e = findButton(name);
  return e && e->down;
}

bool InputSystem::buttonUp(std::string_view name) const {
  const Edge* e = findButton(name);
  return e && e->up;
}

bool InputSystem::key(KeyCode code) const { return validKey(code) && keys_[static_cast<int>(code)].held; }
bool InputSystem::keyDown(KeyCode code) const { return validKey(code) && keys_[static_cast<int>(code)].down; }
bool InputSystem::keyUp(KeyCode code) const { return validKey(code) && keys_[static_cast<int>(code)].up; }

bool InputSystem::touchDown(int finger, glm::vec2 screenPoint) {
  // A finger that never reported its lift is taken as lifted before it lands again.
  auto stale = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == finger; });
  if (stale != touches_.end()) {
    if (TouchControl* control = stale->control.get()) control->onTouchCancel(finger);
    touches_.erase(stale);
  }
  // The hit test runs after a stale touch has been cancelled, and a touch that finds no control is
  // not recorded, so its later moves and lift are ignored.
  TouchControl* control = touchControlFor(UiTraversal::topmostTargetAt(screenPoint));
  if (!control) return false;
  touches_.push_back({finger, Handle<TouchControl>(control)});
  control->onTouchDown(finger, screenPoint);
  return true;
}

// No new hit test is made: the control that captured the finger keeps getting its moves even when
// the finger slides off it.
void InputSystem::touchMove(int finger, glm::vec2 screenPoint) {
  for (auto& t : touches_)
    if (t.finger == finger)
      if (TouchControl* control = t.control.get()) control->onTouchMove(finger, screenPoint);
}

void InputSystem::touchUp(int finger, glm::vec2 screenPoint) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == finger; });
  if (it == touches_.end()) return;
  // The handle is copied out and the entry erased before the callback, so the control is told of
  // the lift when the finger is no longer tracked.
  Handle<TouchControl> control = it->control;
  touches_.erase(it);
  if (control) control->onTouchUp(finger, screenPoint);
}

void InputSystem::cancelTouches() {
  // The list is moved to a local first, so the loop does not walk touches_ while callbacks run.
  // The clear() is needed because a moved-from vector has no guaranteed content.
  auto touches = std::move(touches_);
  touches_.clear();
  for (auto& t : touches)
    if (TouchControl* control = t.control.get()) control->onTouchCancel(t.finger);
}

void InputSystem::dropUnreachableTouches() {
  // A control hidden under a finger (its canvas switched off, its object deactivated) lets go.
  for (std::size_t i = 0; i < touches_.size();) {
    TouchControl* control = touches_[i].control.get();
    if (control && control->reachable()) {
      ++i;
      continue;
    }
    // The finger number is saved because the erase destroys its entry. The index then stays put,
    // since the next touch slides into this slot.
    int finger = touches_[i].finger;
    touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
    if (control) control->onTouchCancel(finger);
  }
}

void InputSystem::beginFrame() {
  // This comes before the latching so that releases caused by cancelled touches show up in this
  // same frame.
  dropUnreachableTouches();
  for (auto& [name, edge] : buttons_) edge.latch();
  for (auto& edge : keys_) edge.latch();
}

void InputSystem::endFrame() {
  // The step must be committed before the frame number is recorded; the other way round,
  // smoothedNow would take the frame as ended and return the old value, and smoothed axes would
  // stand still.
  for (auto& [name, axis] : axes_) axis.smoothed = smoothedNow(axis);
  lastEndedFrame_ = Engine::current().clock().frameCount;
}

}  // namespace engine
