#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Mesh.h"

namespace engine {

// A surface of a model as its file describes it. Materials named "Paint" take the paint the game
// chooses (the store's appearances), "Glow" ones light themselves (engine glow, eyes, lamps); `pattern`
// names a procedural texture the renderer draws on the colour ("windows", "asphalt", "grass", ...).
struct ModelMaterial {
  std::string name;
  glm::vec4 colour{1.0f};
  float emission = 0.0f;
  std::string pattern;
};

// One part of a model's tree in the engine's own axes (left-handed, +Y up, +Z forward).
struct ModelNode {
  std::string name;
  int parent = -1;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::shared_ptr<const Mesh> mesh;
  int material = -1;
};

// Key frames of one node property, linearly interpolated (rotations by slerp).
struct ModelTrack {
  enum class Property { Position, Rotation, Scale };
  int node = 0;
  Property property = Property::Rotation;
  std::vector<float> times;
  // xyz for position and scale; xyzw for rotation.
  std::vector<glm::vec4> values;

  glm::vec4 sample(float time) const;
  // The same, starting the search for the keys around `time` at `key` (the earlier key of the pair
  // found last time, 0 to begin with), which it updates: a clip played forward finds them at once.
  glm::vec4 sample(float time, std::uint32_t& key) const;
  // Key times finite and never going back, as glTF requires and sample() relies on.
  bool keysInOrder() const;
  // Works out once, for a rotation track, what slerp needs between each pair of keys (the turn's angle
  // and its sine), which sampling would otherwise recompute for every node every frame. Samples are the
  // same, bit for bit. Call again after changing the keys.
  void prepare();

 private:
  struct Arc {
    glm::quat to;  // the later key, on the short way round from the earlier one
    float angle = 0.0f;
    float sine = 0.0f;
    bool linear = false;  // keys so close that slerp blends them linearly
  };
  std::vector<Arc> arcs_;
};

// Inline: the frame's posing calls it for every track of every model, and keeps what it returns in
// registers only when it sees the body.
inline glm::vec4 ModelTrack::sample(float time, std::uint32_t& key) const {
  if (times.empty() || values.empty()) return glm::vec4(0.0f);
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values[std::min(values.size(), times.size()) - 1];
  // The pair of keys with times[lo] <= time < times[hi]: the last key there would have been found by
  // a binary search, since the keys never go back.
  std::size_t hi = static_cast<std::size_t>(key) + 1;
  if (hi >= times.size() || !(times[hi - 1] <= time)) {
    hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  } else if (times[hi] <= time) {
    hi = static_cast<std::size_t>(std::upper_bound(times.begin() + static_cast<std::ptrdiff_t>(hi), times.end(), time) -
                                  times.begin());
  }
  // Only keys out of order (which loading refuses) find no later key here.
  if (hi == 0 || hi >= std::min(values.size(), times.size())) return values[std::min(values.size(), times.size()) - 1];
  key = static_cast<std::uint32_t>(hi - 1);
  std::size_t lo = hi - 1;
  float span = times[hi] - times[lo];
  float t = span > 0.0f ? (time - times[lo]) / span : 0.0f;
  if (property == Property::Rotation) {
    glm::quat a(values[lo].w, values[lo].x, values[lo].y, values[lo].z);
    glm::quat q;
    if (lo < arcs_.size()) {
      // glm::slerp's own steps, with what depends on the keys alone taken from prepare().
      const Arc& arc = arcs_[lo];
      if (arc.linear)
        q = glm::quat(glm::mix(a.w, arc.to.w, t), glm::mix(a.x, arc.to.x, t), glm::mix(a.y, arc.to.y, t),
                      glm::mix(a.z, arc.to.z, t));
      else
        q = (std::sin((1.0f - t) * arc.angle) * a + std::sin(t * arc.angle) * arc.to) / arc.sine;
    } else {
      q = glm::slerp(a, glm::quat(values[hi].w, values[hi].x, values[hi].y, values[hi].z), t);
    }
    return {q.x, q.y, q.z, q.w};
  }
  return glm::mix(values[lo], values[hi], t);
}

struct ModelClip {
  std::string name;
  float length = 0.0f;
  std::vector<ModelTrack> tracks;
};

// A model as loaded from a file: its nodes (parents before children), materials and clips. A stand-in
// (shown where a model file is missing or broken) is a single bright box that says so by its flag.
class Model {
 public:
  std::string name;
  std::vector<ModelNode> nodes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelClip> clips;
  bool standIn = false;

  const ModelClip* clip(std::string_view clipName) const;
  int findNode(std::string_view nodeName) const;

  // The visible box that replaces a model that cannot be loaded: magenta, so nobody takes it for art.
  static std::shared_ptr<const Model> makeStandIn(std::string name);
};

}  // namespace engine
