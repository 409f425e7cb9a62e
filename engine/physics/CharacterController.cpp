#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Gap kept between the capsule and what it rests against, so the next sweep starts clear of it.
constexpr float kSkin = 0.01f;
// How far below the capsule ground still counts as touched.
constexpr float kGroundProbe = 2.0f * kSkin;
constexpr float kSmallestMove = 1e-5f;
constexpr int kSlideIterations = 4;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

struct Travel {
  glm::vec3 position{0.0f};
  int flags = CollisionNone;
  bool landed = false;
  float groundHeight = 0.0f;  // height of the point the capsule landed on
};

// One try at a move from capsule centre `from`: up (the rise plus `stepUp`), along (sliding over what is
// met) and down (undoing the step, applying the fall and landing).
Travel travel(PhysicsWorld& physics, const CharacterController& controller, glm::vec3 from, glm::vec3 motion,
              float stepUp) {
  Travel out;
  glm::vec3 position = from;

  // Moves the capsule centre along `delta` until something is in the way, stopping a skin short of it.
  // The sweep looks a skin further than the move so a move never ends exactly against a surface.
  auto advance = [&](glm::vec3 delta, PhysicsWorld::SweepHit* touched) {
    float length = glm::length(delta);
    glm::vec3 direction = delta / length;
    PhysicsWorld::SweepHit hit;
    if (!physics.sweepCharacter(controller, position, position + direction * (length + kSkin), hit)) {
      position += delta;
      return false;
    }
    position += direction * std::clamp(hit.distance - kSkin, 0.0f, length);
    if (touched) *touched = hit;
    return true;
  };

  float vertical = glm::dot(motion, kUp);
  glm::vec3 horizontal = motion - kUp * vertical;

  float rise = stepUp + std::max(vertical, 0.0f);
  float stepTaken = stepUp;
  if (rise > kSmallestMove) {
    glm::vec3 before = position;
    if (advance(kUp * rise, nullptr)) {
      stepTaken = std::min(stepUp, std::max(0.0f, position.y - before.y));
      if (vertical > 0.0f) out.flags |= CollisionAbove;
    }
  }

  // Walkable slopes are climbed; steeper faces are walls, slid along level so they cannot be climbed.
  float walkableCos = std::cos(glm::radians(controller.slopeLimit()));
  glm::vec3 remaining = horizontal;
  for (int i = 0; i < kSlideIterations && glm::length(remaining) > kSmallestMove; ++i) {
    glm::vec3 before = position;
    PhysicsWorld::SweepHit hit;
    if (!advance(remaining, &hit)) break;
    glm::vec3 direction = glm::normalize(remaining);
    glm::vec3 left = remaining - direction * glm::max(0.0f, glm::dot(position - before, direction));
    glm::vec3 normal = hit.normal;
    if (normal.y < walkableCos) {
      out.flags |= CollisionSides;
      normal.y = 0.0f;
      if (glm::length(normal) < 1e-4f) break;
      normal = glm::normalize(normal);
    }
    remaining = left - normal * glm::dot(left, normal);
    if (glm::dot(remaining, horizontal) <= 0.0f) break;
  }

  // A little further than the drop still tells whether the capsule stands on something.
  float drop = stepTaken + std::max(-vertical, 0.0f);
  PhysicsWorld::SweepHit ground;
  if (physics.sweepCharacter(controller, position, position - kUp * (drop + kGroundProbe), ground)) {
    position -= kUp * std::clamp(ground.distance - kSkin, 0.0f, drop);
    if (ground.normal.y > 0.0f) out.flags |= CollisionBelow;
    out.landed = true;
    out.groundHeight = ground.point.y;
  } else {
    position -= kUp * drop;
  }
  out.position = position;
  return out;
}

}  // namespace

CharacterController::CharacterController(const CharacterController& other)
    : Collider(other),
      radius_(other.radius_),
      height_(other.height_),
      center_(other.center_),
      slopeLimit_(other.slopeLimit_),
      stepOffset_(other.stepOffset_) {}

void CharacterController::setRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

void CharacterController::setHeight(float height) {
  if (height == height_) return;
  height_ = height;
  shapeChanged();
}

void CharacterController::setCenter(glm::vec3 center) {
  if (center == center_) return;
  center_ = center;
  shapeChanged();
}

detail::ShapeBuild CharacterController::buildShape(glm::vec3 scale) const {
  glm::vec3 s = glm::abs(scale);
  float radius = radius_ * std::max(s.x, s.z);
  float height = height_ * s.y;
  if (!std::isfinite(radius) || !(radius > 0.0f))
    return detail::ShapeBuild::refuse("radius must be positive and finite");
  if (!std::isfinite(height) || height < 0.0f)
    return detail::ShapeBuild::refuse("height must be finite and not negative");
  if (!detail::finite(center_)) return detail::ShapeBuild::refuse("center must be finite");
  detail::ShapeBuild build;
  build.shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2.0f * radius));
  return build;
}

int CharacterController::move(glm::vec3 motion) {
  flags_ = CollisionNone;
  if (!detail::finite(motion)) {
    Log::warning("Physics: CharacterController on '" + object().name() + "' refused a move that is not finite");
    return flags_;
  }
  PhysicsWorld* physics = world();
  if (!physics || !inWorld()) return flags_;
  physics->prepareQueries();

  Transform& t = transform();
  glm::vec3 scale = glm::abs(t.lossyScale());
  glm::vec3 offset = t.rotation() * (center_ * t.lossyScale());
  glm::vec3 start = t.position() + offset;
  glm::vec3 from = physics->depenetrateCharacter(*this, start, kSkin);
  float bottom = from.y - 0.5f * std::max(height_ * scale.y, 2.0f * radius_ * std::max(scale.x, scale.z));

  float vertical = glm::dot(motion, kUp);
  bool walking = glm::length(motion - kUp * vertical) > kSmallestMove;
  Travel result = travel(*physics, *this, from, motion, walking ? stepOffset_ : 0.0f);
  // Stepping up let the capsule's round bottom settle on an edge higher than a step: that ledge is a
  // wall, so the move is made again without the step.
  if (walking && result.landed && result.groundHeight - bottom > stepOffset_ + kSkin)
    result = travel(*physics, *this, from, motion, 0.0f);

  flags_ = result.flags;
  t.setPosition(result.position - offset);
  float dt = Time::deltaTime();
  velocity_ = dt > 0.0f ? (result.position - start) / dt : glm::vec3(0.0f);
  physics->placeCharacter(*this);
  return flags_;
}

}  // namespace engine
