#pragma once

#include <cstdint>
#include <vector>

class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// The polygons an agent walks through to its target, with where it is and where it goes. Moves the way
// Detour's dtPathCorridor does, with the same results, but finds where a step rejoins the corridor
// without comparing every polygon of the corridor with every polygon the step crossed: a corridor that
// holds each polygon once (which a planned path does) is searched from its front and the search stops
// at the first match.
class AgentCorridor {
 public:
  using PolyRef = unsigned int;

  explicit AgentCorridor(int maxPolys);

  // A corridor of one polygon, with the target where the agent stands.
  void reset(PolyRef poly, const float* position);
  // At most the corridor's size of `path` is kept.
  void setCorridor(const float* target, const PolyRef* path, int count);
  // Walks toward `wanted` over the mesh surface, takes the polygons crossed into the corridor's front
  // and sits the agent on the surface of the polygon it ends in. False (nothing changed) when the
  // current polygon is no longer valid.
  bool movePosition(const float* wanted, const dtNavMeshQuery& query, const dtQueryFilter& filter);

  const float* position() const { return position_; }
  const float* target() const { return target_; }
  const PolyRef* path() const { return path_.read().data(); }
  int count() const { return static_cast<int>(path_.read().size()); }
  PolyRef firstPoly() const { return path_.read().empty() ? 0 : path_.read().front(); }
  // Names the polygons the corridor holds now. Every change to them takes a new stamp, never one any
  // corridor had before (one count serves them all), so a stamp seen again means the same polygons; a
  // copy of the corridor shares its stamp with its polygons. Never 0.
  std::uint64_t stamp() const { return path_.stamp(); }

 private:
  // Where the last polygon crossed that is also in the corridor lies in each: {corridor, crossed}.
  bool findRejoin(const PolyRef* crossed, int count, int& inPath, int& inCrossed) const;
  void takeCrossed(const PolyRef* crossed, int count);

  // The polygons, which can only be changed through `edit`, and edit takes a new stamp.
  class StampedPolys {
   public:
    StampedPolys() : stamp_(next()) {}
    const std::vector<PolyRef>& read() const { return polys_; }
    std::vector<PolyRef>& edit() {
      stamp_ = next();
      return polys_;
    }
    std::uint64_t stamp() const { return stamp_; }

   private:
    static std::uint64_t next();
    std::vector<PolyRef> polys_;
    std::uint64_t stamp_;
  };

  int maxPolys_;
  StampedPolys path_;
  float position_[3] = {0, 0, 0};
  float target_[3] = {0, 0, 0};
  bool distinct_ = true;  // no polygon twice in path_
};

}  // namespace engine
