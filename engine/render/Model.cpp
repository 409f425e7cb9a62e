#include "engine/render/Model.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

glm::vec4 ModelTrack::sample(float time) const {
  std::uint32_t key = 0;
  return sample(time, key);
}

glm::vec4 ModelTrack::sample(float time, std::uint32_t& key) const {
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

bool ModelTrack::keysInOrder() const {
  for (std::size_t i = 0; i < times.size(); ++i)
    if (!std::isfinite(times[i]) || (i > 0 && times[i] < times[i - 1])) return false;
  return true;
}

void ModelTrack::prepare() {
  arcs_.clear();
  if (property != Property::Rotation) return;
  const std::size_t keys = std::min(values.size(), times.size());
  for (std::size_t i = 0; i + 1 < keys; ++i) {
    const glm::quat a(values[i].w, values[i].x, values[i].y, values[i].z);
    Arc arc;
    arc.to = glm::quat(values[i + 1].w, values[i + 1].x, values[i + 1].y, values[i + 1].z);
    float cosine = glm::dot(a, arc.to);
    if (cosine < 0.0f) {
      arc.to = -arc.to;
      cosine = -cosine;
    }
    arc.linear = cosine > 1.0f - glm::epsilon<float>();
    if (!arc.linear) {
      arc.angle = std::acos(cosine);
      arc.sine = std::sin(arc.angle);
    }
    arcs_.push_back(arc);
  }
}

const ModelClip* Model::clip(std::string_view clipName) const {
  for (const ModelClip& c : clips)
    if (c.name == clipName) return &c;
  return nullptr;
}

int Model::findNode(std::string_view nodeName) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == nodeName) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const Model> Model::makeStandIn(std::string name) {
  static const auto box = std::make_shared<const Mesh>(Mesh::box(glm::vec3(1.0f)));
  auto model = std::make_shared<Model>();
  model->name = std::move(name);
  model->standIn = true;
  model->materials.push_back({"StandIn", {1.0f, 0.0f, 1.0f, 1.0f}, 0.6f, ""});
  ModelNode node;
  node.name = "StandIn";
  node.position = {0.0f, 0.5f, 0.0f};
  node.mesh = box;
  node.material = 0;
  model->nodes.push_back(std::move(node));
  return model;
}

}  // namespace engine
