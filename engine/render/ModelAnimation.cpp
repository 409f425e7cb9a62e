#include "engine/render/ModelAnimation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/ModelPoses.h"

namespace engine {

namespace {

// Bit for bit: a -0 written over a 0 changes the replay's state hash. Compared in registers: going through
// memory would stall on the value just computed.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool same(glm::vec3 a, glm::vec3 b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(glm::quat a, glm::quat b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.w, b.w); }

}  // namespace

ModelAnimation::ModelAnimation(std::shared_ptr<const Model> model, std::vector<Handle<Object>> nodes)
    : model_(std::move(model)) {
  if (!model_) return;
  const std::size_t count = std::min(model_->nodes.size(), nodes.size());
  parts_.resize(count);
  before_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const ModelNode& n = model_->nodes[i];
    parts_[i].node = std::move(nodes[i]);
    parts_[i].now = before_[i] = {n.position, n.rotation, n.scale};
  }
  driven_.reserve(count);
  std::size_t tracks = 0;
  for (const ModelClip& clip : model_->clips) tracks = std::max(tracks, clip.tracks.size());
  keysNow_.assign(tracks, 0);
  keysBefore_.assign(tracks, 0);
}

void ModelAnimation::addDriven(const ModelClip& clip) {
  for (const ModelTrack& track : clip.tracks) {
    if (track.node < 0 || static_cast<std::size_t>(track.node) >= parts_.size()) continue;
    Part& part = parts_[static_cast<std::size_t>(track.node)];
    if (part.driven) continue;
    part.driven = true;
    driven_.push_back(track.node);
  }
  // In node order, the order the nodes' objects were made in: the frame's writes walk memory forward.
  std::sort(driven_.begin(), driven_.end());
}

bool ModelAnimation::play(std::string_view name, bool loop, float fadeSeconds) {
  if (!model_) return false;
  if (current_.clip && current_.name == name) {
    // Whether it loops decides the pose the clocks stand for: the nodes show it as it was.
    if (current_.loop != loop) pose();
    current_.loop = loop;
    return true;
  }
  const ModelClip* clip = model_->clip(name);
  if (!clip) return false;
  // The clip before is faded out of from the pose its clock is at now.
  pose();
  previous_ = current_;
  current_ = {clip, 0.0f, loop, std::string(name)};
  fadeLength_ = previous_.clip ? std::max(fadeSeconds, 0.0f) : 0.0f;
  fade_ = fadeLength_;
  // The clip before keeps its last pose to fade from; the new one starts from rest.
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const ModelNode& n = model_->nodes[i];
    before_[i] = parts_[i].now;
    parts_[i].now = {n.position, n.rotation, n.scale};
  }
  std::swap(keysNow_, keysBefore_);
  std::fill(keysNow_.begin(), keysNow_.end(), 0);
  // Nodes only the clip before moved stay written until they are back at rest.
  addDriven(*clip);
  pruneDriven_ = true;
  posedClip_ = nullptr;
  return true;
}

float ModelAnimation::clipTime(const Playing& playing) const {
  float t = playing.time;
  if (playing.clip->length > 0.0f)
    t = playing.loop ? std::fmod(t, playing.clip->length) : std::min(t, playing.clip->length);
  return t;
}

namespace {

// Sets `field` to what a track sampled, saying whether that changed it.
template <class T>
bool take(T& field, const T& value) {
  if (same(field, value)) return false;
  field = value;
  return true;
}

}  // namespace

bool ModelAnimation::put(Pose& pose, const ModelTrack& track, float time, std::uint32_t& key) {
  const glm::vec4 v = track.sample(time, key);
  switch (track.property) {
    case ModelTrack::Property::Position:
      return take(pose.position, glm::vec3(v));
    case ModelTrack::Property::Rotation:
      return take(pose.rotation, glm::normalize(glm::quat(v.w, v.x, v.y, v.z)));
    case ModelTrack::Property::Scale:
      return take(pose.scale, glm::vec3(v));
  }
  return false;
}

void ModelAnimation::sample(const Playing& playing, bool fadingOut) {
  const float t = clipTime(playing);
  std::vector<std::uint32_t>& keys = fadingOut ? keysBefore_ : keysNow_;
  const std::vector<ModelTrack>& tracks = playing.clip->tracks;
  for (std::size_t j = 0; j < tracks.size(); ++j) {
    const ModelTrack& track = tracks[j];
    if (track.node < 0 || static_cast<std::size_t>(track.node) >= parts_.size()) continue;
    const auto i = static_cast<std::size_t>(track.node);
    if (fadingOut)
      put(before_[i], track, t, keys[j]);
    else
      parts_[i].changed |= put(parts_[i].now, track, t, keys[j]);
  }
}

void ModelAnimation::apply() {
  if (!model_ || !current_.clip) return;
  const bool fading = fade_ > 0.0f && fadeLength_ > 0.0f;
  const float t = clipTime(current_);
  // A clip held on its last pose, or a vehicle standing still, poses its nodes the same as last frame.
  if (!fading && !pruneDriven_ && posedClip_ == current_.clip && same(posedTime_, t)) return;
  sample(current_, false);
  float weight = 1.0f;
  if (fading) {
    sample(previous_, true);
    weight = 1.0f - fade_ / fadeLength_;
  }
  // Fading, or just after a clip change, every driven node is written; otherwise only the ones that
  // moved (a held arm is not).
  const bool all = fading || pruneDriven_;
  for (int node : driven_) {
    const auto index = static_cast<std::size_t>(node);
    Part& part = parts_[index];
    if (!all && !part.changed) continue;
    part.changed = false;
    Pose p = part.now;
    if (weight < 1.0f) {
      const Pose& b = before_[index];
      p.position = glm::mix(b.position, p.position, weight);
      p.rotation = glm::slerp(b.rotation, p.rotation, weight);
      p.scale = glm::mix(b.scale, p.scale, weight);
    }
    if (Object* object = part.node.get()) object->transform().setLocalPose(p.position, p.rotation, p.scale);
  }
  if (pruneDriven_ && !fading) {
    // Every node the clips before moved has had its rest pose written: from now on only this clip's.
    for (int index : driven_) parts_[static_cast<std::size_t>(index)].driven = false;
    driven_.clear();
    addDriven(*current_.clip);
    pruneDriven_ = false;
  }
  posedClip_ = current_.clip;
  posedTime_ = t;
}

void ModelAnimation::pose() {
  if (!behind_) return;
  behind_ = false;
  apply();
}

void ModelAnimation::awake() {
  poses_ = &Engine::current().system<ModelPoses>();
  // A copy of a model that was behind is as far behind, but not yet in the list.
  listed_ = false;
  if (behind_) list();
}

void ModelAnimation::list() {
  listed_ = true;
  poses_->add(*this);
}

void ModelAnimation::update() {
  float dt = Time::deltaTime() * speed;
  current_.time += dt;
  if (fade_ > 0.0f) {
    previous_.time += dt;
    fade_ = std::max(0.0f, fade_ - Time::deltaTime());
  }
  if (posedEveryFrame || poses_->poseInUpdate) {
    behind_ = false;
    apply();
    return;
  }
  behind_ = true;
  if (!listed_) list();
}

}  // namespace engine
