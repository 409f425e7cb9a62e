#pragma once

namespace engine {

// Size of the game's drawing area in pixels. The window sets it when it opens or is resized; headless
// runs keep the landscape default.
class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  static int width();
  static int height();
  // Sizes below one pixel are logged and ignored.
  static void setSize(int width, int height);
};

}  // namespace engine
