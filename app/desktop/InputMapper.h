#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Slider;
}

namespace mechshift::app {

// Turns the window's keyboard, mouse, touch and gamepad events into the engine's virtual input
// (engine::InputSystem) and UI clicks (engine::UiInput). Events are handled as they arrive; per-frame
// values (pointer motion, wheel, stick positions) are handed over in beginFrame, just before the engine
// steps, and only when they change, so a replay feeding the same names is not overwritten by an idle
// device.
//
// Keyboard
//   every key                 -> its engine::KeyCode (letters, digits, arrows, F1-F12, ...): the attack
//                                keys K (shot), H (missile), P (power), U / I (climb / dive) and so on
//   W/S, Up/Down              -> axis "Vertical" (+1 / -1)
//   D/A, Right/Left           -> axis "Horizontal" (+1 / -1)
//   Space                     -> button "Jump"
//   Left/Right Shift          -> button "Sprint"
//   F                         -> button "Fly"
//   Left/Right Ctrl           -> button "Fire1" and KeyCode K (shot)
//   Tab                       -> button "Aim Shoulder"
//   Return, keypad Enter      -> button "Submit"
//   Escape                    -> button "Cancel" (and KeyCode Escape: back / pause)
// Mouse (positions are flipped to the engine's bottom-left origin and scaled to drawable pixels)
//   left press on an on-screen touch control -> a touch on it (finger kMouseFinger) until release
//   left press on other UI    -> engine::UiInput::clickAt; dragging a slider moves its value
//   left press elsewhere      -> button "Fire1", KeyCode Mouse0 and KeyCode K (shot) while held
//   right button              -> axis "Aim" = 1 and KeyCode Mouse1 while held
//   middle button             -> KeyCode Mouse2
//   moving with right or middle held -> axes "Mouse X" / "Mouse Y" (0.1 per pixel this frame, up is +);
//                                a drag that starts over the world captures the pointer until release
//   look axes (mouse and right stick) are scaled by the camera sensitivity, Y turned by "invert look"
//   wheel                     -> axis "Mouse ScrollWheel" (0.1 per notch this frame)
// Touch
//   a finger on a touch control drives it (engine::InputSystem::touchDown/Move/Up); a finger elsewhere
//   clicks the UI under it, and dragging it off the UI looks around like the mouse ("Mouse X"/"Mouse Y")
// Gamepad (any number; the strongest stick wins)
//   left stick                -> axes "Horizontal" / "Vertical"
//   right stick               -> axes "Analog X" / "Analog Y" (the orbit camera's stick axes)
//   left trigger              -> axis "Aim"
//   right trigger             -> KeyCode K (shot) and button "Fire1"
//   A -> "Jump", B -> KeyCode H (missile) and "Menu Back", X -> KeyCode K (shot), Y -> KeyCode P (power)
//   left shoulder -> "Fly", right shoulder and left stick click -> "Sprint"
//   D-pad up / down -> KeyCode U / I (climb / dive) and "Menu Up" / "Menu Down", D-pad left / right ->
//   "Menu Left" / "Menu Right" (menus: see MenuNavigator), right stick click -> "Aim Shoulder"
//   Start -> KeyCode Escape and "Cancel", Back -> "Submit"
class InputMapper {
 public:
  static constexpr int kMouseFinger = 1000;
  static constexpr float kPointerAxisPerPixel = 0.1f;
  static constexpr float kWheelAxisPerNotch = 0.1f;
  static constexpr float kStickDeadZone = 0.2f;
  static constexpr float kTriggerThreshold = 0.5f;

  // Window coordinates (mouse events) and drawable pixels (the engine's screen) can differ on dense
  // displays.
  void setScreen(glm::vec2 windowSize, glm::vec2 drawableSize);
  void handle(const SDL_Event& event);
  // Hands the per-frame values to the engine's input; call once before each engine step.
  void beginFrame();
  // Lets go of everything (the window lost focus): nothing stays held while the player is away.
  void releaseAll();
  // The player's look settings: every look axis (mouse, right stick) is scaled by `sensitivity`, and
  // the vertical ones turned round when `invert` is set.
  void setLook(float sensitivity, bool invert);
  // Whether the pointer is held by the window (while a right or middle drag steers the camera).
  bool pointerCaptured() const { return captured_; }
  // Closes the gamepads opened for their events.
  ~InputMapper();

 private:
  using Holder = std::uint64_t;
  struct Pad {
    glm::vec2 left{0.0f};
    glm::vec2 right{0.0f};
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
  };
  enum class Drag { None, TouchControl, Slider, World };

  glm::vec2 toScreen(float windowX, float windowY) const;
  glm::vec2 fingerToScreen(float x, float y) const;
  void holdButton(const std::string& name, Holder holder, bool down);
  void holdKey(engine::KeyCode key, Holder holder, bool down);
  void onKey(const SDL_KeyboardEvent& key);
  void onMouseButton(const SDL_MouseButtonEvent& button);
  void onMouseMotion(const SDL_MouseMotionEvent& motion);
  void steer(Uint8 button, bool down, glm::vec2 point);
  void capturePointer(bool on);
  void onFinger(const SDL_TouchFingerEvent& finger);
  void onPadButton(const SDL_ControllerButtonEvent& button);
  void onPadAxis(const SDL_ControllerAxisEvent& axis);
  // Starts a pointer press at a screen point: a touch control, a UI click, or nothing (the world).
  Drag pressPointer(int finger, glm::vec2 point);
  void dragSlider(glm::vec2 point);
  void setAxisIfChanged(const std::string& name, float value);
  int fingerIndex(SDL_FingerID id);

  glm::vec2 windowSize_{1280.0f, 720.0f};
  glm::vec2 drawableSize_{1280.0f, 720.0f};
  std::map<std::string, std::set<Holder>> buttonHolders_;
  std::map<engine::KeyCode, std::set<Holder>> keyHolders_;
  std::set<SDL_Keycode> movementKeys_;
  std::unordered_map<SDL_JoystickID, Pad> pads_;
  std::unordered_map<SDL_JoystickID, SDL_GameController*> openPads_;
  Drag mouseDrag_ = Drag::None;
  engine::Handle<engine::Slider> slider_;
  bool aimHeld_ = false;
  glm::vec2 look_{0.0f};
  float wheel_ = 0.0f;
  std::unordered_map<SDL_FingerID, int> fingers_;
  std::unordered_map<int, Drag> fingerDrags_;
  std::map<std::string, float> lastAxes_;
  std::set<Uint8> steeringButtons_;
  bool captured_ = false;
  float lookSensitivity_ = 1.0f;
  bool invertLook_ = false;
};

}  // namespace mechshift::app
