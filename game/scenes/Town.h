#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Scene;
}

namespace mechshift {

struct LevelSpec;

namespace town {

// Ground the town must leave open: every level's start, and every enemy position, spawn area, patrol
// route and pedestrian walk the level layouts name, each with a margin.
class Clearance {
 public:
  Clearance();
  void addDisc(glm::vec2 centre, float radius);
  void addPath(const std::vector<glm::vec2>& points, bool closed);
  void addSegment(glm::vec2 a, glm::vec2 b);
  // Whether a footprint (centre, half size on x/z) comes closer than `margin` to anything kept open.
  bool blocks(glm::vec2 centre, glm::vec2 halfSize, float margin) const;

 private:
  // A route's leg, checked at points one unit apart; its bounds let a footprint far from it skip them.
  struct Segment {
    glm::vec2 a, b;
    glm::vec2 boundsCentre, boundsHalf;
    int steps;
  };
  // What lies near each cell of a coarse grid over the ground, so that a footprint looks only at the
  // discs and legs whose bounds reach the cells it spans, not at every one the layouts name.
  struct Cell {
    std::vector<int> discs, segments;
  };
  // The grid's cells in one direction, as a range clamped to the grid (ground beyond it shares the edge
  // cells).
  static std::pair<int, int> cellRange(float lo, float hi);
  // The first and last of a leg's checked points that may lie within `reach` of `centre` on both axes
  // (first > last: none). The others cannot block a footprint of that centre.
  static std::pair<int, int> stepsWithin(const Segment& s, glm::vec2 centre, glm::vec2 reach);
  // Calls `visit` with each cell a box spans; `Cells` is the grid, const or not.
  template <typename Cells, typename Visit>
  static void forCells(Cells& cells, glm::vec2 lo, glm::vec2 hi, Visit&& visit);

  std::vector<std::pair<glm::vec2, float>> discs_;
  std::vector<Segment> segments_;
  std::vector<Cell> cells_;
};

// Open ground around each level's start, so the form has room and enemies ahead of it are seen.
constexpr float kStartPlaza = 24.0f;
// Distance buildings keep from enemy placements, routes and walks.
constexpr float kMargin = 6.0f;

// The clearance from the level table and the layout file (content/layouts.json, which may be absent).
Clearance clearanceFor(const std::vector<LevelSpec>& levels, const std::filesystem::path& layouts);

// Streets and crossings on a 40-unit grid, sidewalks, blocks of windowed buildings of varied height (solid,
// so walkers, cars and the navigation mesh go around them), trees, street lights, a park and a lake where
// the ground is open, and a wall around the edge of the world. The same ground always gives the same town.
void build(engine::Scene& scene, const Clearance& clearance);

}  // namespace town
}  // namespace mechshift
