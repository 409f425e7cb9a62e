#include "engine/nav/NavMeshGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/nav/Fnv1a.h"

namespace engine {

namespace {

std::uint8_t clampArea(int area) {
  return static_cast<std::uint8_t>(std::clamp(area, 0, NavMeshGeometry::kAreaCount - 1));
}

bool mirrors(const glm::mat4& m) { return glm::determinant(glm::mat3(m)) < 0.0f; }

}  // namespace

int NavMeshGeometry::addVertex(glm::vec3 v) {
  if (vertices_.empty()) {
    boundsMin_ = boundsMax_ = v;
  } else {
    boundsMin_ = glm::min(boundsMin_, v);
    boundsMax_ = glm::max(boundsMax_, v);
  }
  vertices_.push_back(v.x);
  vertices_.push_back(v.y);
  vertices_.push_back(v.z);
  return static_cast<int>(vertices_.size() / 3 - 1);
}

void NavMeshGeometry::addBox(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 size, int area) {
  glm::vec3 h = glm::abs(size) * 0.5f;
  int base = static_cast<int>(vertices_.size() / 3);
  for (int i = 0; i < 8; ++i) {
    glm::vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    addVertex(glm::vec3(toWorld * glm::vec4(center + corner, 1.0f)));
  }
  // Corner i has x from bit 0, y from bit 1, z from bit 2; each face winds clockwise seen from outside.
  static constexpr std::array<std::array<int, 3>, 12> kFaces{{
      {2, 6, 7},
      {2, 7, 3},  // top (+y)
      {0, 1, 5},
      {0, 5, 4},  // bottom (-y)
      {1, 3, 7},
      {1, 7, 5},  // +x
      {0, 4, 6},
      {0, 6, 2},  // -x
      {4, 5, 7},
      {4, 7, 6},  // +z
      {0, 2, 3},
      {0, 3, 1},  // -z
  }};
  bool flip = mirrors(toWorld);
  for (const auto& f : kFaces) {
    indices_.push_back(base + f[0]);
    indices_.push_back(base + (flip ? f[2] : f[1]));
    indices_.push_back(base + (flip ? f[1] : f[2]));
  }
  areas_.insert(areas_.end(), kFaces.size(), clampArea(area));

  // Voxels only see surfaces, so the ground under a building would count as a room inside it. For a box
  // standing upright (turned about the vertical only), clear that inside up to just under its roof.
  glm::vec3 up = glm::vec3(toWorld * glm::vec4(0, 1, 0, 0));
  if (glm::length(up) <= 0.0f || std::abs(glm::normalize(up).y) < 0.9999f) return;
  SolidVolume solid;
  float lowest = INFINITY, highest = -INFINITY;
  for (int i = 0; i < 8; ++i) {
    const float* v = &vertices_[3 * (base + i)];
    lowest = std::min(lowest, v[1]);
    highest = std::max(highest, v[1]);
  }
  solid.footprint.reserve(4);
  for (int corner : {0, 1, 5, 4}) {  // the bottom face, in order round it
    const float* v = &vertices_[3 * (base + corner)];
    solid.footprint.emplace_back(v[0], v[2]);
  }
  solid.minY = lowest;
  solid.maxY = highest;
  solids_.push_back(std::move(solid));
}

void NavMeshGeometry::addTriangles(const glm::mat4& toWorld, const std::vector<glm::vec3>& vertices,
                                   const std::vector<std::uint32_t>& indices, int area) {
  int base = static_cast<int>(vertices_.size() / 3);
  for (glm::vec3 v : vertices) addVertex(glm::vec3(toWorld * glm::vec4(v, 1.0f)));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A bad index drops its triangle rather than reading past the vertices.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Recast walks on the side (v1 - v0) x (v2 - v0) points to; make that the upper side.
    auto at = [&](std::uint32_t i) {
      const float* v = &vertices_[3 * (base + i)];
      return glm::vec3(v[0], v[1], v[2]);
    };
    if (glm::cross(at(b) - at(a), at(c) - at(a)).y < 0.0f) std::swap(b, c);
    indices_.push_back(base + int(a));
    indices_.push_back(base + int(b));
    indices_.push_back(base + int(c));
    areas_.push_back(clampArea(area));
  }
}

std::uint64_t NavMeshGeometry::hash() const {
  Fnv1a h;
  for (float f : vertices_) h.addFloat(f);
  h.add(indices_.data(), indices_.size() * sizeof(int));
  h.add(areas_.data(), areas_.size());
  for (const SolidVolume& s : solids_) {
    for (glm::vec2 p : s.footprint) {
      h.addFloat(p.x);
      h.addFloat(p.y);
    }
    h.addFloat(s.minY);
    h.addFloat(s.maxY);
  }
  return h.value();
}

}  // namespace engine
