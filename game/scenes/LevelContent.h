#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

#include "game/scenes/LevelLayout.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace mechshift {

class GameManager;
struct LevelSpec;

// Builds what content/layouts.json puts in the level scene: each level's enemies (placed, switched on
// over time, or spawned as the level starts), and the traffic and pedestrians every level shares.
class LevelContent {
 public:
  // Reads the layouts and stores the enemy templates the content is copied from.
  explicit LevelContent(const std::filesystem::path& layoutFile);

  const Layouts& layouts() const { return layouts_; }

  // Traffic and pedestrians, handed to the game manager, which switches them on when a level starts.
  void buildAmbient(engine::Scene& scene, GameManager& manager) const;

  // One level's own object, inactive until the level it belongs to starts, with the check of every place
  // its enemies start from or patrol through.
  engine::Object& buildLevel(engine::Scene& scene, const LevelSpec& spec, std::size_t number) const;
  // What fills that object with the level's enemies, placed, switched on over time or spawned as the
  // level starts. Called for the level about to be played only: a start builds one level's enemies, not
  // every level's.
  std::function<void()> enemiesOf(engine::Scene& scene, engine::Object& item, const LevelSpec& spec,
                                  std::size_t number) const;

 private:
  Layouts layouts_;
};

}  // namespace mechshift
