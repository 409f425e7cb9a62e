#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/scenes/EnemyTemplates.h"

namespace mechshift {

// Enemies of one kind that a level places together.
struct EnemyGroup {
  enemyTemplates::Kind kind = enemyTemplates::Kind::Robot;
  // Ground positions (x, z), one per enemy.
  std::vector<glm::vec2> positions;
  // Closed patrol loop of a vehicle group (x, z); empty for walkers.
  std::vector<glm::vec2> route;
  // Flight height of jets above the ground.
  float hover = 0.0f;
  // Created from the kind's template as the level starts, rather than placed in the scene.
  bool spawn = false;
  // Switched on one at a time, every `every` seconds, instead of being there from the start.
  struct Activation {
    float every = 2.0f;
    bool random = false;
  };
  std::optional<Activation> activate;
};

struct LevelLayout {
  std::vector<EnemyGroup> groups;

  // Enemies of `kind` the layout places in all.
  int count(enemyTemplates::Kind kind) const;
};

struct TrafficLane {
  std::vector<glm::vec2> route;
  int cars = 0;
  float speed = 8.0f;
};

struct Walkway {
  glm::vec2 from{0.0f};
  glm::vec2 to{0.0f};
  float speed = 1.5f;
};

// content/layouts.json: where each level's enemies stand, patrol and come in, and the town's traffic
// and pedestrians, which every level shares.
struct Layouts {
  std::vector<TrafficLane> traffic;
  std::vector<Walkway> pedestrians;
  // By level number − 1; a level the file does not mention has an empty layout.
  std::vector<LevelLayout> levels;

  const LevelLayout* level(std::size_t number) const;
};

// Reads the layouts. Groups with an unknown kind, a missing or malformed place, or non-finite numbers
// are left out with a warning naming the level; a file that cannot be read gives no layouts (an error).
// With `problems`, each of those messages is also added there, and nothing goes to the log.
Layouts loadLayouts(const std::filesystem::path& file, std::vector<std::string>* problems = nullptr);

// Where the enemies of a group stand: `count` points of a list, spread over a disc, or along a route.
std::vector<glm::vec2> spreadInDisc(glm::vec2 centre, float radius, int count);

}  // namespace mechshift
