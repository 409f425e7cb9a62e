#include "engine/render/ModelAnimation.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

ModelAnimation::ModelAnimation(std::shared_ptr<const Model> model, std::vector<Handle<Object>> nodes)
    : model_(std::move(model)), nodes_(std::move(nodes)) {}

bool ModelAnimation::play(std::string_view name, bool loop, float fadeSeconds) {
  if (!model_) return false;
  if (current_.clip && current_.name == name) {
    current_.loop = loop;
    return true;
  }
  const ModelClip* clip = model_->clip(name);
  if (!clip) return false;
  previous_ = current_;
  current_ = {std::string(name), clip, 0.0f, loop};
  fadeLength_ = previous_.clip ? std::max(fadeSeconds, 0.0f) : 0.0f;
  fade_ = fadeLength_;
  return true;
}

void ModelAnimation::pose(const Playing& playing, std::vector<Pose>& out) const {
  out.resize(model_->nodes.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const ModelNode& n = model_->nodes[i];
    out[i] = {n.position, n.rotation, n.scale};
  }
  if (!playing.clip) return;
  float t = playing.time;
  if (playing.clip->length > 0.0f)
    t = playing.loop ? std::fmod(t, playing.clip->length) : std::min(t, playing.clip->length);
  for (const ModelTrack& track : playing.clip->tracks) {
    if (track.node < 0 || static_cast<std::size_t>(track.node) >= out.size()) continue;
    glm::vec4 v = track.sample(t);
    Pose& p = out[static_cast<std::size_t>(track.node)];
    switch (track.property) {
      case ModelTrack::Property::Position:
        p.position = glm::vec3(v);
        break;
      case ModelTrack::Property::Rotation:
        p.rotation = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
        break;
      case ModelTrack::Property::Scale:
        p.scale = glm::vec3(v);
        break;
    }
  }
}

void ModelAnimation::apply() {
  if (!model_) return;
  pose(current_, a_);
  float weight = 1.0f;
  if (fade_ > 0.0f && fadeLength_ > 0.0f) {
    pose(previous_, b_);
    weight = 1.0f - fade_ / fadeLength_;
  }
  for (std::size_t i = 0; i < a_.size() && i < nodes_.size(); ++i) {
    Object* node = nodes_[i].get();
    if (!node) continue;
    Pose p = a_[i];
    if (weight < 1.0f) {
      p.position = glm::mix(b_[i].position, p.position, weight);
      p.rotation = glm::slerp(b_[i].rotation, p.rotation, weight);
      p.scale = glm::mix(b_[i].scale, p.scale, weight);
    }
    node->transform().setLocalPosition(p.position);
    node->transform().setLocalRotation(p.rotation);
    node->transform().setLocalScale(p.scale);
  }
}

void ModelAnimation::update() {
  float dt = Time::deltaTime() * speed;
  current_.time += dt;
  if (fade_ > 0.0f) {
    previous_.time += dt;
    fade_ = std::max(0.0f, fade_ - Time::deltaTime());
  }
  apply();
}

}  // namespace engine
