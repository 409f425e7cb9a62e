#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/input/KeyCode.h"

namespace engine {

class TouchControl;

// The virtual input of the game: named axes, named buttons and key codes, fed by the front end, a
// replay or a test, and read by game code through engine::Input.
//
// Buttons and keys: what is fed between two frames becomes visible at the start of the next frame
// (beginFrame), so every component of a frame reads the same state. A press and a release that both
// arrive before one frame are not lost: that frame reads pressed-this-frame, held and
// released-this-frame all at once, and the next frame reads nothing.
//
// Several sources can hold the same button, key or axis: the front end (pressButton/setAxis...) and any
// number of touch controls (the *FromSource calls). A button or key is held while any source holds it;
// an axis reads the source value of largest magnitude, so an idle keyboard never masks a touch stick.
//
// Axes: getAxisRaw is the fed value as is. getAxis is smoothed: it moves toward the raw value at a fixed
// rate of units per second of real (unscaled) time, 3 by default, so a full stroke from 0 to 1 takes a
// third of a second and a release glides back to 0 at the same rate. The smoothed value advances with
// the frame being played: read inside a frame it already includes that frame's step.
class InputSystem : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kInput;
  static constexpr float kDefaultSmoothing = 3.0f;

  // The current engine's input system (created on first use).
  static InputSystem& get();

  InputSystem();
  ~InputSystem() override;

  // Feeding, front end / replay / test side.
  void setAxis(std::string_view name, float value);
  // Rate in units per second at which getAxis follows the raw value; <= 0 makes it follow at once.
  void setAxisSmoothing(std::string_view name, float unitsPerSecond);
  void pressButton(std::string_view name);
  void releaseButton(std::string_view name);
  void setButton(std::string_view name, bool down);
  void setKey(KeyCode code, bool down);
  // Lets go of everything the front end holds (focus lost); touch sources are left alone.
  void releaseAll();

  // What every source together holds for the coming frame (a tap that came and went since the last
  // frame counts as held): what a replay must feed to give that frame the same input. Names in order.
  struct Held {
    std::vector<std::string> buttons;
    std::vector<KeyCode> keys;
    std::vector<std::pair<std::string, float>> axes;  // raw values other than 0
  };
  Held held() const;

  // Feeding from a touch control; `source` identifies the control (its address).
  void setAxisFromSource(std::string_view name, const void* source, float value);
  void setButtonFromSource(std::string_view name, const void* source, bool down);
  void setKeyFromSource(KeyCode code, const void* source, bool down);

  // Reads (what engine::Input forwards to).
  float axis(std::string_view name) const;
  float axisRaw(std::string_view name) const;
  bool button(std::string_view name) const;
  bool buttonDown(std::string_view name) const;
  bool buttonUp(std::string_view name) const;
  bool key(KeyCode code) const;
  bool keyDown(KeyCode code) const;
  bool keyUp(KeyCode code) const;

  // Touch events from the front end in screen pixels (origin bottom left, +y up). A touch that goes
  // down on a touch control (the topmost UI element under the point must belong to one) is captured by
  // it until it goes up; touchDown returns whether a control took it, so the front end can hand the
  // others to the UI as clicks.
  bool touchDown(int finger, glm::vec2 screenPoint);
  void touchMove(int finger, glm::vec2 screenPoint);
  void touchUp(int finger, glm::vec2 screenPoint);
  // Ends every touch as if its finger had been lifted.
  void cancelTouches();
  std::size_t activeTouchCount() const { return touches_.size(); }

  void beginFrame() override;
  void endFrame() override;

 private:
  // Held state of one button or key with the edges of the current frame.
  struct Edge {
    bool fed = false;
    std::vector<const void*> sources;
    bool pendingDown = false;
    bool pendingUp = false;
    bool held = false;
    bool down = false;
    bool up = false;

    bool physical() const { return fed || !sources.empty(); }
    void set(bool wasPhysical);
    void latch();
  };
  struct Axis {
    float fed = 0.0f;
    std::vector<std::pair<const void*, float>> sources;
    float smoothing = kDefaultSmoothing;
    float smoothed = 0.0f;  // as of the end of the last frame

    float raw() const;
  };
  struct Touch {
    int finger;
    Handle<TouchControl> control;
  };

  Axis& axisEntry(std::string_view name);
  const Axis* findAxis(std::string_view name) const;
  Edge& buttonEntry(std::string_view name);
  const Edge* findButton(std::string_view name) const;
  static void setFed(Edge& edge, bool down);
  static void setSource(Edge& edge, const void* source, bool down);
  float smoothedNow(const Axis& axis) const;
  void dropUnreachableTouches();

  std::map<std::string, Axis, std::less<>> axes_;
  std::map<std::string, Edge, std::less<>> buttons_;
  std::array<Edge, kKeyCodeCount> keys_{};
  std::vector<Touch> touches_;
  long lastEndedFrame_ = -1;
};

}  // namespace engine
