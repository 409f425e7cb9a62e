/*
 * Translates SDL keyboard, mouse, touch and game controller events into the engine's buttons,
 * keys, axes and touches. handle() passes presses on at once through sets of holders, so several
 * devices can share one control, while movement, look and wheel input is only stored. beginFrame()
 * then turns the stored state into axis values and zeroes the movement sums, so it belongs once
 * per frame after that frame's events. Pointer presses are sorted by what they land on, and that
 * choice stays with the drag until release. releaseAll() drops the held state on both sides, here
 * and in the engine.
 */
#include "app/desktop/InputMapper.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTraversal.h"

namespace mechshift::app {

namespace {

using engine::KeyCode;

// Who holds a button or key: the device kind in the top byte, the device and its control below.
enum HolderKind : std::uint64_t { kKeyboard = 1, kMouse = 2, kPadButton = 3, kPadTrigger = 4 };

// The masks keep a wide or negative id from spilling into its neighbour's bits. Mouse button 1
// becomes 0x0200000000000001: kind 2 on top, device 0 in the middle 24 bits, control 1 in the low
// 32.
std::uint64_t holder(HolderKind kind, std::uint64_t device, std::uint64_t control) {
  return (static_cast<std::uint64_t>(kind) << 56) | ((device & 0xFFFFFF) << 32) | (control & 0xFFFFFFFF);
}

// The ranges work because letters, digits and F-keys are numbered consecutively: SDLK_c is SDLK_a
// + 2 and so maps to KeyCode::A + 2. A key with no counterpart gives None, which holdKey ignores.
KeyCode keyCodeOf(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// Named buttons come on top of key codes, so one key can feed both: Space holds KeyCode::Space and
// "Jump". Null means the key drives no button.
const char* buttonOfKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_SPACE:
      return "Jump";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return "Sprint";
    case SDLK_f:
      return "Fly";
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return "Fire1";
    case SDLK_TAB:
      return "Aim Shoulder";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "Submit";
    case SDLK_ESCAPE:
      return "Cancel";
    default:
      return nullptr;
  }
}

// These keys are also remembered in movementKeys_, from which beginFrame builds the two movement
// axes.
bool isMovementKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_w:
    case SDLK_a:
    case SDLK_s:
    case SDLK_d:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
      return true;
    default:
      return false;
  }
}

// Either half may be missing: a null button or KeyCode::None means there is nothing to hold on
// that side.
struct PadBinding {
  const char* button = nullptr;
  KeyCode key = KeyCode::None;
};

PadBinding padBinding(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return {"Jump"};
    case SDL_CONTROLLER_BUTTON_B:
      return {"Menu Back", KeyCode::H};
    case SDL_CONTROLLER_BUTTON_X:
      return {nullptr, KeyCode::K};
    case SDL_CONTROLLER_BUTTON_Y:
      return {nullptr, KeyCode::P};
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return {"Fly"};
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return {"Sprint"};
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return {"Aim Shoulder"};
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return {"Menu Up", KeyCode::U};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return {"Menu Down", KeyCode::I};
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return {"Menu Left"};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return {"Menu Right"};
    case SDL_CONTROLLER_BUTTON_START:
      return {"Cancel", KeyCode::Escape};
    case SDL_CONTROLLER_BUTTON_BACK:
      return {"Submit"};
    default:
      return {};
  }
}

// Stick values past the dead zone, rescaled so the zone's edge reads 0 and full deflection 1.
float stick(Sint16 raw) {
  // The raw range is lopsided: -32768 / 32767 falls just below -1, so it is clamped.
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  float magnitude = std::abs(v);
  if (magnitude < InputMapper::kStickDeadZone) return 0.0f;
  // With a zone of 0.2, for example, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. Subtracting the zone
  // avoids a jump at its edge, and copysign puts the direction back.
  return std::copysign((magnitude - InputMapper::kStickDeadZone) / (1.0f - InputMapper::kStickDeadZone), v);
}

// The larger deflection wins, whatever its sign, and a tie keeps a. Keys are passed first in
// beginFrame, so a full key press beats an equally full stick pushed the other way.
float stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

}  // namespace

InputMapper::~InputMapper() {
  for (auto& [id, pad] : openPads_) SDL_GameControllerClose(pad);
}

// At least one pixel each way, so a window of size zero cannot cause a division by zero in the
// scale.
void InputMapper::setScreen(glm::vec2 windowSize, glm::vec2 drawableSize) {
  windowSize_ = glm::max(windowSize, glm::vec2(1.0f));
  drawableSize_ = glm::max(drawableSize, glm::vec2(1.0f));
}

// Half a pixel is added to aim at the pixel's centre. With an 800x600 window on a 1600x1200
// drawable the scale is 2, so window pixel (0, 0) becomes (1, 1199).
glm::vec2 InputMapper::toScreen(float windowX, float windowY) const {
  glm::vec2 scale = drawableSize_ / windowSize_;
  // Window rows count down from the top; the engine's screen counts up from the bottom.
  return {(windowX + 0.5f) * scale.x, drawableSize_.y - (windowY + 0.5f) * scale.y};
}

// SDL reports fingers as fractions of the window from 0 to 1, so the drawable size alone is
// enough; y is flipped as in toScreen.
glm::vec2 InputMapper::fingerToScreen(float x, float y) const {
  return {x * drawableSize_.x, (1.0f - y) * drawableSize_.y};
}

namespace {
// A control is down while any device holds it; only the first press and the last release are passed on.
template <class Key, class Holder>
bool updateHolders(std::map<Key, std::set<Holder>>& holders, const Key& key, Holder who, bool down) {
  auto& set = holders[key];
  bool was = !set.empty();
  if (down)
    set.insert(who);
  else
    set.erase(who);
  // True only when the set turns from empty to held or back. If Space and a pad both hold "Jump",
  // the second press and the first release return false. Releasing something that was not held
  // also returns false, so callers may release without checking.
  return was != !set.empty();
}
}  // namespace

void InputMapper::holdButton(const std::string& name, Holder who, bool down) {
  if (updateHolders(buttonHolders_, name, who, down)) engine::InputSystem::get().setButton(name, down);
}

void InputMapper::holdKey(KeyCode key, Holder who, bool down) {
  if (key == KeyCode::None) return;
  if (updateHolders(keyHolders_, key, who, down)) engine::InputSystem::get().setKey(key, down);
}

// The first value for a name is sent even when it is 0, because there is no entry yet to compare
// with.
void InputMapper::setAxisIfChanged(const std::string& name, float value) {
  auto it = lastAxes_.find(name);
  if (it != lastAxes_.end() && it->second == value) return;
  lastAxes_[name] = value;
  engine::InputSystem::get().setAxis(name, value);
}

// A known finger keeps its number for as long as it is down. With 0 and 2 in use, a new finger
// gets 1.
int InputMapper::fingerIndex(SDL_FingerID id) {
  auto it = fingers_.find(id);
  if (it != fingers_.end()) return it->second;
  // Small numbers, reused once free, so the engine sees fingers 0, 1, 2 as a phone would report them.
  int index = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == index; })) ++index;
  fingers_.emplace(id, index);
  return index;
}

void InputMapper::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      onKey(event.key);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches are handled as touches; SDL's mouse copies of them would click twice.
      if (event.button.which != SDL_TOUCH_MOUSEID) onMouseButton(event.button);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID) onMouseMotion(event.motion);
      break;
    case SDL_MOUSEWHEEL:
      if (event.wheel.which != SDL_TOUCH_MOUSEID)
        wheel_ += static_cast<float>(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      onFinger(event.tfinger);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // Opening a pad is what makes SDL send its events; one opened twice would be counted twice.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        // Keyed by instance id because the removal event carries that id, whereas the added event
        // carries a device index.
        if (!openPads_.emplace(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)), pad).second)
          SDL_GameControllerClose(pad);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_JoystickID id = event.cdevice.which;
      // Sends a release for each button through the normal path, so a pad that is gone holds
      // nothing; buttons it did not hold change nothing.
      for (Uint8 b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        SDL_ControllerButtonEvent up{};
        up.which = id;
        up.button = b;
        up.state = SDL_RELEASED;
        onPadButton(up);
      }
      // The holder must be built exactly as in onPadAxis, with control 0, or the trigger's hold
      // would not be found.
      holdKey(KeyCode::K, holder(kPadTrigger, static_cast<std::uint64_t>(id), 0), false);
      holdButton("Fire1", holder(kPadTrigger, static_cast<std::uint64_t>(id), 0), false);
      // Otherwise the pad's last stick position would keep feeding the axes in beginFrame.
      pads_.erase(id);
      if (auto it = openPads_.find(id); it != openPads_.end()) {
        SDL_GameControllerClose(it->second);
        openPads_.erase(it);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      onPadButton(event.cbutton);
      break;
    case SDL_CONTROLLERAXISMOTION:
      onPadAxis(event.caxis);
      break;
    default:
      break;
  }
}

void InputMapper::onKey(const SDL_KeyboardEvent& key) {
  if (key.repeat) return;
  bool down = key.state == SDL_PRESSED;
  SDL_Keycode sym = key.keysym.sym;
  // The key itself is the holder, so left and right Shift hold "Sprint" separately and letting go
  // of one keeps it down.
  Holder who = holder(kKeyboard, 0, static_cast<std::uint64_t>(static_cast<std::uint32_t>(sym)));
  holdKey(keyCodeOf(sym), who, down);
  if (const char* button = buttonOfKey(sym)) holdButton(button, who, down);
  // Ctrl fires like the shot key.
  if (sym == SDLK_LCTRL || sym == SDLK_RCTRL) holdKey(KeyCode::K, who, down);
  if (isMovementKey(sym)) {
    if (down)
      movementKeys_.insert(sym);
    else
      movementKeys_.erase(sym);
  }
}

// On-screen touch controls get the first chance, then the UI, and only a press that neither takes
// belongs to the world. The caller stores the result and uses it to route later moves and the
// release.
InputMapper::Drag InputMapper::pressPointer(int finger, glm::vec2 point) {
  if (engine::InputSystem::get().touchDown(finger, point)) return Drag::TouchControl;
  engine::Object* hit = engine::UiTraversal::topmostTargetAt(point);
  if (!hit) return Drag::World;
  // The UI click happens on the press, not on the release.
  engine::UiInput::clickAt(point);
  // The topmost target may be a part nested inside a slider, so the parents are searched as well.
  auto* slider = hit->getComponentInParent<engine::Slider>();
  if (slider && slider->interactable()) {
    slider_ = slider;
    return Drag::Slider;
  }
  return Drag::None;
}

void InputMapper::dragSlider(glm::vec2 point) {
  engine::Slider* slider = slider_.get();
  // Checked again on each move, since the slider may go away or be disabled during the drag.
  if (!slider || !slider->interactable() || !slider->isActiveAndEnabled()) return;
  auto* rect = slider->object().getComponent<engine::RectTransform>();
  auto local = rect ? rect->screenToLocal(point) : std::nullopt;
  if (!local) return;
  // With a rect from -100 to 100, a local x of 50 gives (50 + 100) / 200 = 0.75.
  engine::UiRect r = rect->rect();
  // Past either end the value stays at that end, so a quick drag still reaches the limits.
  if (r.width() > 0.0f) slider->setNormalizedValue(std::clamp((local->x - r.min.x) / r.width(), 0.0f, 1.0f));
}

void InputMapper::onMouseButton(const SDL_MouseButtonEvent& button) {
  bool down = button.state == SDL_PRESSED;
  glm::vec2 point = toScreen(static_cast<float>(button.x), static_cast<float>(button.y));
  Holder who = holder(kMouse, 0, button.button);
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      if (down) {
        // A press during an open drag is ignored, so the drag keeps its kind until the release.
        if (mouseDrag_ != Drag::None) break;
        mouseDrag_ = pressPointer(kMouseFinger, point);
        // Only a press on the world fires; one on a touch control or the UI must not shoot as
        // well.
        if (mouseDrag_ == Drag::World) {
          holdButton("Fire1", who, true);
          holdKey(KeyCode::Mouse0, who, true);
          holdKey(KeyCode::K, who, true);
        }
      } else {
        // touchUp goes out only if the press was taken by a touch control. The holds below are
        // released whatever the press hit, which does nothing if none was taken.
        if (mouseDrag_ == Drag::TouchControl) engine::InputSystem::get().touchUp(kMouseFinger, point);
        holdButton("Fire1", who, false);
        holdKey(KeyCode::Mouse0, who, false);
        holdKey(KeyCode::K, who, false);
        mouseDrag_ = Drag::None;
        slider_ = nullptr;
      }
      break;
    case SDL_BUTTON_RIGHT:
      holdKey(KeyCode::Mouse1, who, down);
      // Aiming follows the button wherever the press lands; only steering looks at what is under
      // the pointer.
      aimHeld_ = down;
      steer(button.button, down, point);
      break;
    case SDL_BUTTON_MIDDLE:
      holdKey(KeyCode::Mouse2, who, down);
      steer(button.button, down, point);
      break;
    default:
      break;
  }
}

void InputMapper::steer(Uint8 button, bool down, glm::vec2 point) {
  // Only a drag that starts over the world steers the camera; one that starts on the UI leaves the
  // pointer free.
  if (down && !engine::UiTraversal::topmostTargetAt(point))
    steeringButtons_.insert(button);
  else if (!down)
    steeringButtons_.erase(button);
  // Right and middle can steer together, so the capture lasts until both have left the set.
  capturePointer(!steeringButtons_.empty());
}

void InputMapper::capturePointer(bool on) {
  // steer calls this on each press and release, so SDL hears only of real changes.
  if (on == captured_) return;
  captured_ = on;
  // The pointer stays put and hidden while it steers, so it cannot leave the window mid-turn.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Takes effect at the next beginFrame. Sensitivity scales both pad and pointer look, while invert
// flips only the vertical axes.
void InputMapper::setLook(float sensitivity, bool invert) {
  lookSensitivity_ = sensitivity;
  invertLook_ = invert;
}

void InputMapper::onMouseMotion(const SDL_MouseMotionEvent& motion) {
  glm::vec2 point = toScreen(static_cast<float>(motion.x), static_cast<float>(motion.y));
  if (mouseDrag_ == Drag::TouchControl) engine::InputSystem::get().touchMove(kMouseFinger, point);
  if (mouseDrag_ == Drag::Slider) dragSlider(point);
  if (motion.state & (SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) {
    glm::vec2 scale = drawableSize_ / windowSize_;
    // Uses relative motion because a captured pointer's position does not move. Several events can
    // arrive in one frame, so they add up, scaled to drawable pixels and with y turned to count
    // upwards.
    look_ += glm::vec2(static_cast<float>(motion.xrel) * scale.x, -static_cast<float>(motion.yrel) * scale.y);
  }
}

void InputMapper::onFinger(const SDL_TouchFingerEvent& finger) {
  int index = fingerIndex(finger.fingerId);
  glm::vec2 point = fingerToScreen(finger.x, finger.y);
  switch (finger.type) {
    case SDL_FINGERDOWN:
      fingerDrags_[index] = pressPointer(index, point);
      break;
    case SDL_FINGERMOTION: {
      // A finger with no recorded press, as after releaseAll, moves nothing until it is lifted and
      // put down again.
      Drag drag = fingerDrags_.count(index) ? fingerDrags_[index] : Drag::None;
      if (drag == Drag::TouchControl) engine::InputSystem::get().touchMove(index, point);
      // dx and dy are fractions of the window: 0.1 on a drawable 1920 wide adds 192 pixels.
      if (drag == Drag::World) look_ += glm::vec2(finger.dx * drawableSize_.x, -finger.dy * drawableSize_.y);
      break;
    }
    case SDL_FINGERUP:
      if (fingerDrags_.count(index) && fingerDrags_[index] == Drag::TouchControl)
        engine::InputSystem::get().touchUp(index, point);
      // Both records go together, so the number is free for the next finger and does not inherit
      // this drag.
      fingerDrags_.erase(index);
      fingers_.erase(finger.fingerId);
      break;
    default:
      break;
  }
}

void InputMapper::onPadButton(const SDL_ControllerButtonEvent& button) {
  PadBinding binding = padBinding(button.button);
  // Pad and button are both part of the holder, so the right shoulder and left stick click can
  // share "Sprint", and so can two pads.
  Holder who = holder(kPadButton, static_cast<std::uint64_t>(button.which), button.button);
  bool down = button.state == SDL_PRESSED;
  if (binding.button) holdButton(binding.button, who, down);
  holdKey(binding.key, who, down);
}

void InputMapper::onPadAxis(const SDL_ControllerAxisEvent& axis) {
  // The first axis event from a pad creates its entry, and axes it has not reported yet keep their
  // defaults.
  Pad& pad = pads_[axis.which];
  float trigger = std::clamp(static_cast<float>(axis.value) / 32767.0f, 0.0f, 1.0f);
  switch (axis.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      pad.left.x = stick(axis.value);
      break;
    // Stick rows count down; forward on the stick is up in the game.
    case SDL_CONTROLLER_AXIS_LEFTY:
      pad.left.y = -stick(axis.value);
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      pad.right.x = stick(axis.value);
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      pad.right.y = -stick(axis.value);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      pad.leftTrigger = trigger;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      pad.rightTrigger = trigger;
      Holder who = holder(kPadTrigger, static_cast<std::uint64_t>(axis.which), 0);
      // Each motion event repeats the hold or release, but updateHolders lets only a crossing of
      // the threshold through.
      bool pulled = trigger >= kTriggerThreshold;
      holdKey(KeyCode::K, who, pulled);
      holdButton("Fire1", who, pulled);
      break;
    }
    default:
      break;
  }
}

void InputMapper::beginFrame() {
  // Either key of a pair counts once, so W with Up is still 1, while opposite keys cancel: D with
  // A gives 1 - 1 = 0.
  auto held = [&](SDL_Keycode a, SDL_Keycode b) { return movementKeys_.count(a) || movementKeys_.count(b); };
  float keysH = (held(SDLK_d, SDLK_RIGHT) ? 1.0f : 0.0f) - (held(SDLK_a, SDLK_LEFT) ? 1.0f : 0.0f);
  float keysV = (held(SDLK_w, SDLK_UP) ? 1.0f : 0.0f) - (held(SDLK_s, SDLK_DOWN) ? 1.0f : 0.0f);
  glm::vec2 left(0.0f), right(0.0f);
  float aim = aimHeld_ ? 1.0f : 0.0f;
  // Pads are merged by the stronger deflection on each axis instead of being summed: 0.3 on one
  // and -0.8 on another give -0.8, and the result cannot exceed full deflection.
  for (const auto& [id, pad] : pads_) {
    left = {stronger(left.x, pad.left.x), stronger(left.y, pad.left.y)};
    right = {stronger(right.x, pad.right.x), stronger(right.y, pad.right.y)};
    aim = std::max(aim, pad.leftTrigger);
  }
  setAxisIfChanged("Horizontal", stronger(keysH, left.x));
  setAxisIfChanged("Vertical", stronger(keysV, left.y));
  // The sign sits in the factor, so pad and pointer invert alike.
  const float lookY = invertLook_ ? -lookSensitivity_ : lookSensitivity_;
  setAxisIfChanged("Analog X", right.x * lookSensitivity_);
  setAxisIfChanged("Analog Y", right.y * lookY);
  setAxisIfChanged("Aim", aim);

  // Pointer axes are this frame's movement, read as they are.
  auto& input = engine::InputSystem::get();
  for (const char* name : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"}) input.setAxisSmoothing(name, 0.0f);
  setAxisIfChanged("Mouse X", look_.x * kPointerAxisPerPixel * lookSensitivity_);
  setAxisIfChanged("Mouse Y", look_.y * kPointerAxisPerPixel * lookY);
  setAxisIfChanged("Mouse ScrollWheel", wheel_ * kWheelAxisPerNotch);
  // Zeroed once sent, so a frame without movement sends 0; otherwise the view would keep turning.
  look_ = glm::vec2(0.0f);
  wheel_ = 0.0f;
  // A paused game gives the pointer back, even while the steering button is still held.
  if (captured_ && engine::Time::timeScale() < 0.01f) {
    // Emptying the set means the button has to be pressed again after the pause before it steers.
    steeringButtons_.clear();
    capturePointer(false);
  }
}

// Controls still physically held count as up until pressed again, and their late releases find no
// holder and are not passed on.
void InputMapper::releaseAll() {
  steeringButtons_.clear();
  capturePointer(false);
  auto& input = engine::InputSystem::get();
  input.releaseAll();
  input.cancelTouches();
  buttonHolders_.clear();
  keyHolders_.clear();
  movementKeys_.clear();
  // Entries stay but read as centred until the pad's next axis event.
  for (auto& [id, pad] : pads_) pad = Pad{};
  mouseDrag_ = Drag::None;
  slider_ = nullptr;
  aimHeld_ = false;
  look_ = glm::vec2(0.0f);
  wheel_ = 0.0f;
  fingers_.clear();
  fingerDrags_.clear();
  // releaseAll zeroed every axis the front end fed; forget what was sent so the next frame resends.
  lastAxes_.clear();
}

}  // namespace mechshift::app
