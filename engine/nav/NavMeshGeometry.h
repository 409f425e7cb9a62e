#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The world-space triangles a navigation mesh is built from, each with the area it belongs to. Scenes are
// turned into this soup once per load; its hash (together with the build settings) keys the mesh cache.
class NavMeshGeometry {
 public:
  // Area 0 is plain walkable ground; area 1 carves out ground nobody may walk on; areas 2..15 are walkable
  // areas that queries can include or leave out through their area mask.
  static constexpr int kWalkableArea = 0;
  static constexpr int kNotWalkableArea = 1;
  static constexpr int kAreaCount = 16;

  // A solid box of `size` around `center`, in the space `toWorld` maps to the world. Only its outside
  // can be walked on: an upright box also clears the ground it stands on, so no agent is found inside.
  void addBox(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 size, int area = kWalkableArea);
  // A triangle list (three indices per triangle) in the space `toWorld` maps to the world. Meshes come
  // with either winding, so every triangle counts with its upper side: a ground mesh is walkable
  // whichever way it was made.
  void addTriangles(const glm::mat4& toWorld, const std::vector<glm::vec3>& vertices,
                    const std::vector<std::uint32_t>& indices, int area = kWalkableArea);

  // The inside of an upright solid: floors whose height lies in [minY, maxY] above `footprint` (a convex
  // polygon in x, z) are not walkable.
  struct SolidVolume {
    std::vector<glm::vec2> footprint;
    float minY = 0.0f;
    float maxY = 0.0f;
  };
  const std::vector<SolidVolume>& solids() const { return solids_; }

  bool empty() const { return indices_.empty(); }
  std::size_t triangleCount() const { return areas_.size(); }
  // Flat x, y, z triples and three indices per triangle, as the mesh builder reads them.
  const std::vector<float>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<std::uint8_t>& areas() const { return areas_; }
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }

  // Same triangles in the same order hash alike; used with the settings' hash as the cache key.
  std::uint64_t hash() const;

 private:
  int addVertex(glm::vec3 v);

  std::vector<float> vertices_;
  std::vector<int> indices_;
  std::vector<std::uint8_t> areas_;
  std::vector<SolidVolume> solids_;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
};

}  // namespace engine
