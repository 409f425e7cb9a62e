#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;

enum class Space { World, Self };

// Position, rotation and scale of an object relative to its parent. Left-handed, +Y up, +Z forward;
// Euler angles are degrees applied roll, then pitch, then yaw (q = yaw * pitch * roll).
class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}

  glm::vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    touch();
  }
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    touch();
  }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(glm::vec3 s) {
    if (s != localScale_) ++placementEpoch_;
    localScale_ = s;
    touch();
  }
  // All three at once, as one change (animation poses many nodes a frame).
  void setLocalPose(glm::vec3 p, glm::quat q, glm::vec3 s) {
    if (s != localScale_) ++placementEpoch_;
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    localScale_ = s;
    touch();
  }
  glm::vec3 localEulerAngles() const { return toEuler(localRotation_); }
  void setLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = fromEuler(degrees);
    touch();
  }

  glm::vec3 position() const;
  void setPosition(glm::vec3 world);
  glm::quat rotation() const;
  void setRotation(glm::quat world);
  glm::vec3 eulerAngles() const { return toEuler(rotation()); }
  void setEulerAngles(glm::vec3 degrees) { setRotation(fromEuler(degrees)); }
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::vec3 transformPoint(glm::vec3 local) const;
  glm::vec3 inverseTransformPoint(glm::vec3 world) const;
  glm::vec3 transformDirection(glm::vec3 local) const { return rotation() * local; }
  glm::vec3 inverseTransformDirection(glm::vec3 world) const { return glm::inverse(rotation()) * world; }
  glm::mat4 localToWorld() const;
  // Position, rotation and scale relative to the parent: localToWorld() is the parent's times this.
  glm::mat4 localMatrix() const;

  void translate(glm::vec3 delta, Space space = Space::Self);
  void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
  void lookAt(glm::vec3 worldTarget, glm::vec3 worldUp = glm::vec3(0, 1, 0));

  Object& object() const { return *owner_; }

  // Change stamps: every change to any transform (or to an object's parent) takes the next one. A pose
  // seen at stamp `now()` is still the same while `changedSince` that stamp reads false, which lets
  // systems skip the objects that did not move.
  static std::uint64_t now() { return clock_; }
  bool changedSince(std::uint64_t stamp) const;
  void touch() {
    changed_ = ++clock_;
    if (watched_) watchedChange_ = changed_;
  }

  // Marks this transform and its parents as ones something rarely moving depends on (static scenery's
  // pose is worked out from them). A change to any marked transform, or to its object's layer or parent,
  // takes the stamp `lastWatchedChange`, so that while it stands still such things need not be looked at.
  void watch();
  static std::uint64_t lastWatchedChange() { return watchedChange_; }

  // Counts changes of any object's scale, parent or layer (poses alone do not count): what was worked out
  // from those only, such as the shapes physics built, is still right while this count stands.
  static std::uint64_t placementEpoch() { return placementEpoch_; }

  static glm::quat fromEuler(glm::vec3 degrees);
  // Each angle in [0, 360).
  static glm::vec3 toEuler(glm::quat q);
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));

 private:
  friend class Object;
  friend class TemplateCopier;
  const Transform* parentTransform() const;
  void noteWatchedChange() {
    if (watched_) watchedChange_ = ++clock_;
  }

  // Owner and stamp first: the physics sync reads them (and the parent's) for every collider each step.
  Object* owner_;
  std::uint64_t changed_ = ++clock_;
  bool watched_ = false;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  static inline std::uint64_t clock_ = 0;
  static inline std::uint64_t watchedChange_ = 0;
  static inline std::uint64_t placementEpoch_ = 0;
};

}  // namespace engine
