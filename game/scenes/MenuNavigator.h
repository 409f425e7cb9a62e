#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Object;
}  // namespace engine

namespace mechshift {

// Menus without a pointer: outside play, the D-pad ("Menu Up/Down/Left/Right") or the left stick and
// the arrow keys ("Horizontal"/"Vertical") move a highlighted focus to the nearest button in that
// direction, A ("Jump") or Enter ("Submit") presses it, and B ("Menu Back") goes back as Escape does.
// Only buttons the pointer could reach are candidates, so a panel in front keeps the focus to itself.
// During play (the level's pause button in front) it does nothing and shows no focus.
class MenuNavigator : public engine::Component {
 public:
  // The highlight drawn around the focused button (thin bars, never a click target).
  engine::Handle<engine::Object> frame;

  void update() override;
  engine::Button* focused() const { return focused_.get(); }

  // Builds the highlight under `uiRoot` (a canvas over every screen) and returns it, hidden.
  static engine::Object& buildFrame(engine::Object& uiRoot);

 private:
  void move(int dx, int dy);
  void showFrame();

  engine::Handle<engine::Button> focused_;
  bool stickHeld_ = false;
};

}  // namespace mechshift
