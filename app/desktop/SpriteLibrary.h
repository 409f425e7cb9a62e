#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Bitmap;
}

namespace mechshift::app {

// The game's UI icons, drawn by the game itself: white shapes on transparent ground that the image's
// colour tints. Known names: star, star_empty, lock, coin, heart, bolt, robot, car, tank, jet, dragon,
// arrow, crosshair, pause, play, missile, fire, jump, sprint, power, switch, radar, current_level, radar_enemy.
// Other names have no icon.
class SpriteLibrary {
 public:
  // The icon of that name (made on first use), or null.
  const std::shared_ptr<const engine::Bitmap>& picture(std::string_view name);
  static bool known(std::string_view name);

 private:
  std::map<std::string, std::shared_ptr<const engine::Bitmap>, std::less<>> made_;
};

}  // namespace mechshift::app
