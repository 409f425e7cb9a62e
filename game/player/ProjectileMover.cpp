/*
 * Flies a projectile and ends it once. Contact is found in two ways, by the ray update casts along
 * each frame's step and by the physics collision callback. Both go through hit, which sets
 * hasHit_, and both return early once it is set, so damage and effect come only once.
 */
#include "game/player/ProjectileMover.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/player/DamageController.h"

namespace mechshift {

void ProjectileMover::start() {
  if (accuracyOffset <= 0.0f) return;
  // The z angle stays zero because roll does not change where the shot goes.
  glm::vec3 deviation(engine::Random::range(-accuracyOffset, accuracyOffset),
                      engine::Random::range(-accuracyOffset, accuracyOffset), 0.0f);
  // Multiplying on the right turns the shot about its own axes, so the spread is around the aimed
  // direction whatever way it faces.
  transform().setRotation(transform().rotation() * glm::quat(glm::radians(deviation)));
}

bool ProjectileMover::isOwnPart(const engine::Object& other) const {
  // Walks up the parents, so a collider on a child of the projectile also counts as its own.
  for (const engine::Object* o = &other; o; o = o->parent())
    if (o == &object()) return true;
  return false;
}

void ProjectileMover::update() {
  if (hasHit_) return;
  float distance = speed * engine::Time::deltaTime();
  if (distance <= 0.0f) return;
  glm::vec3 from = transform().position();
  glm::vec3 direction = transform().forward();
  // One list for every shot's ray: the shots move one after another.
  static std::vector<engine::RaycastHit> hits;
  engine::Physics::raycastAll(from, direction, distance, engine::Physics::kDefaultRaycastLayers,
                              engine::QueryTriggers::Ignore, hits);
  for (const engine::RaycastHit& found : hits) {
    engine::Object& other = found.object();
    // Skipped hits do not end the search: what lies behind them in the list can still be struck,
    // which is why the cast collects a list.
    if (isOwnPart(other) || other.compareTag(kBulletTag)) continue;
    transform().setPosition(found.point);
    hit(found.transform(), found.point, found.normal);
    return;
  }
  transform().setPosition(from + direction * distance);
}

void ProjectileMover::onCollisionEnter(const engine::Collision& collision) {
  if (hasHit_ || collision.object().compareTag(kBulletTag)) return;
  glm::vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
  // Without contacts the effect faces back along the flight path.
  glm::vec3 normal = collision.contacts.empty() ? -transform().forward() : collision.contacts.front().normal;
  hit(collision.transform(), point, normal);
}

void ProjectileMover::hit(engine::Transform& other, glm::vec3 point, glm::vec3 normal) {
  hasHit_ = true;
  if (engine::Object* effect = hitPrefab.get()) {
    engine::Object& shown = engine::Templates::instantiate(*effect, point, engine::Transform::lookRotation(normal));
    engine::Object::destroy(&shown, hitLifetime);
  }
  if (DamageController* volume = object().getComponent<DamageController>()) volume->ApplyDamage(other);
  engine::Object::destroy(&object());
}

}  // namespace mechshift
