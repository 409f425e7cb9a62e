/*
 * Carries a shot from launch to its single end. start sets the speed, builds the target list and
 * applies the launch force; update then ages the shot, steers a seeker and, when the launch force
 * is zero, moves it. Both ways out, age and collision, go through end, and ended_ keeps that from
 * happening twice.
 */
#include "game/player/Projectile.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Find.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace mechshift {

void Projectile::start() {
  if (UseRandomSpeed) speed = engine::Random::range(speed, speed + 5.0f);
  refreshTargets();
  if (engine::Rigidbody* body = object().getComponent<engine::Rigidbody>())
    body->addForce(transform().forward() * initialForce);
}

void Projectile::refreshTargets() {
  targetListUpdateTimer = 0.0f;
  enemyList.clear();
  if (FollowSpecific && SpecifitTarget) {
    enemyList.emplace_back(*SpecifitTarget);
    return;
  }
  // Also reached when the followed target is gone: from then on the shot hunts by tag.
  FollowSpecific = false;
  // One list for every seeker's lookup: they refresh one after another, and each keeps handles only.
  static std::vector<engine::Object*> found;
  engine::Find::allWithTag(seekTag, found);
  for (engine::Object* candidate : found) enemyList.emplace_back(*candidate);
}

void Projectile::update() {
  if (ended_) return;
  float dt = engine::Time::deltaTime();
  lifeTimer += dt;
  if (lifeTimer >= lifetime) {
    end(transform().position(), nullptr);
    return;
  }
  // Steering comes before movement, so this frame already flies along the new heading.
  if (projectileType == ProjectileType::Seeker) seek(dt);
  if (initialForce == 0.0f) {
    if (engine::Rigidbody* body = object().getComponent<engine::Rigidbody>())
      body->setVelocity(transform().forward() * speed);
    else
      transform().setPosition(transform().position() + transform().forward() * speed * dt);
  }
}

void Projectile::seek(float dt) {
  targetListUpdateTimer += dt;
  if (targetListUpdateTimer >= targetListUpdateRate) refreshTargets();
  glm::vec3 position = transform().position();
  glm::vec3 forward = transform().forward();
  // With nothing to chase (every candidate gone) the shot keeps its own line.
  glm::vec3 aimPoint = position + forward * kStraightAhead;
  float best = -1.0f;
  // The score is the cosine of the angle off the shot's line: 1 straight ahead, 0.5 at 60 degrees,
  // -1 directly behind. Distance does not count, and a target directly behind cannot beat the
  // starting -1.
  for (const engine::Handle<engine::Object>& candidate : enemyList) {
    engine::Object* target = candidate.get();
    if (!target) continue;
    glm::vec3 to = target->transform().position() - position;
    if (glm::dot(to, to) <= 0.0f) continue;
    float score = glm::dot(glm::normalize(to), forward);
    // The candidate most in front of the shot wins.
    if (score > best) {
      best = score;
      aimPoint = target->transform().position();
    }
  }
  glm::vec3 toAim = aimPoint - position;
  if (glm::dot(toAim, toAim) <= 0.0f) return;
  glm::quat look = engine::Transform::lookRotation(glm::normalize(toAim));
  // With a seekRate of 1 and a frame of 0.02 s the blend goes 2 percent of the way; the clamp
  // keeps a long frame from overshooting.
  float t = glm::clamp(dt * seekRate, 0.0f, 1.0f);
  glm::quat current = transform().rotation();
  // Take the short way round, then blend as a rotation lerp does.
  if (glm::dot(current, look) < 0.0f) look = -look;
  // A linear blend shortens the quaternion, so it is normalized back to a pure rotation.
  transform().setRotation(glm::normalize(glm::lerp(current, look, t)));
}

void Projectile::onCollisionEnter(const engine::Collision& collision) {
  if (ended_) return;
  glm::vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
  end(point, &collision.object());
}

void Projectile::end(glm::vec3 point, engine::Object* hit) {
  // Set first, because a further contact before the object is gone would otherwise leave a second
  // explosion.
  ended_ = true;
  if (engine::Object* blast = explosion.get())
    engine::Templates::instantiate(*blast, point, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), hit);
  if (projectileType == ProjectileType::ClusterBomb) {
    if (engine::Object* bomblet = clusterBomb.get()) {
      // Bomblets start from the shot's own pose, while the explosion goes to the contact point.
      glm::vec3 at = transform().position();
      glm::quat rotation = transform().rotation();
      for (int i = 0; i <= clusterBombNum; ++i) engine::Templates::instantiate(*bomblet, at, rotation);
    }
  }
  engine::Object::destroy(&object());
}

}  // namespace mechshift
