#include "engine/render/Model.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

glm::vec4 ModelTrack::sample(float time) const {
  std::uint32_t key = 0;
  return sample(time, key);
}

bool ModelTrack::keysInOrder() const {
  // Equal neighbours pass, so times 0, 1, 1 are in order; so is an empty list.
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
    // A quaternion and its negative are the same rotation. Flipping turns a cosine of -0.8 into
    // 0.8, an angle of about 37 degrees instead of 143.
    if (cosine < 0.0f) {
      arc.to = -arc.to;
      cosine = -cosine;
    }
    // For nearly equal keys the sine comes close to zero, and sample() would divide by it.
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
  // Raised by half its height, the unit box stands on the origin, from y = 0 to 1.
  node.position = {0.0f, 0.5f, 0.0f};
  node.mesh = box;
  node.material = 0;
  model->nodes.push_back(std::move(node));
  return model;
}

}  // namespace engine
