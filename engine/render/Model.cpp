#include "engine/render/Model.h"

#include <algorithm>

namespace engine {

glm::vec4 ModelTrack::sample(float time) const {
  if (times.empty() || values.empty()) return glm::vec4(0.0f);
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values[std::min(values.size(), times.size()) - 1];
  auto upper = std::upper_bound(times.begin(), times.end(), time);
  std::size_t hi = static_cast<std::size_t>(upper - times.begin());
  std::size_t lo = hi - 1;
  float span = times[hi] - times[lo];
  float t = span > 0.0f ? (time - times[lo]) / span : 0.0f;
  if (property == Property::Rotation) {
    glm::quat a(values[lo].w, values[lo].x, values[lo].y, values[lo].z);
    glm::quat b(values[hi].w, values[hi].x, values[hi].y, values[hi].z);
    glm::quat q = glm::slerp(a, b, t);
    return {q.x, q.y, q.z, q.w};
  }
  return glm::mix(values[lo], values[hi], t);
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
