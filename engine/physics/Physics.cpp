/*
 * Forwards each static physics call to PhysicsWorld::current(), looked up afresh on every call, so
 * nothing is kept here in between. Both raycast forms and both linecast forms end in the same
 * world function and differ only in whether they hand over a place for the hit. The accessors at
 * the end lead from the collider in a collision or hit record to its object and transform.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask, QueryTriggers triggers) {
  return PhysicsWorld::current().raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
  return PhysicsWorld::current().raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<RaycastHit> Physics::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
  return PhysicsWorld::current().raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

void Physics::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                         QueryTriggers triggers, std::vector<RaycastHit>& hits) {
  PhysicsWorld::current().raycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
}

bool Physics::linecast(glm::vec3 start, glm::vec3 end, int layerMask, QueryTriggers triggers) {
  // The segment becomes a ray cut at its own length: from (0,0,0) to (0,3,4) the direction is
  // (0,3,4) and the distance 5. When both ends coincide, the world refuses the zero direction and
  // the answer is false.
  return PhysicsWorld::current().raycast(start, end - start, glm::length(end - start), layerMask, triggers, nullptr);
}

bool Physics::linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit, int layerMask, QueryTriggers triggers) {
  // The hit's distance counts from start, and hit keeps its old contents when nothing is met.
  return PhysicsWorld::current().raycast(start, end - start, glm::length(end - start), layerMask, triggers, &hit);
}

bool Physics::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggers triggers, const Object* caster) {
  return PhysicsWorld::current().sphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit, caster);
}

std::vector<Collider*> Physics::overlapSphere(glm::vec3 center, float radius, int layerMask, QueryTriggers triggers) {
  return PhysicsWorld::current().overlapSphere(center, radius, layerMask, triggers);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  PhysicsWorld::current().ignoreCollision(a, b, ignore);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  PhysicsWorld::current().ignoreLayerCollision(a, b, ignore);
}

// The world answers whether the two layers do collide, hence the negation.
bool Physics::getIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::current().layersCollide(a, b); }

glm::vec3 Physics::gravity() { return PhysicsWorld::current().gravity(); }

void Physics::setGravity(glm::vec3 gravity) { PhysicsWorld::current().setGravity(gravity); }

void Physics::syncTransforms() { PhysicsWorld::current().syncTransforms(); }

// The collider pointer is followed unchecked here and in the accessors below, so it must be set.
Object& Collision::object() const { return collider->object(); }

Transform& Collision::transform() const { return collider->transform(); }

Object& RaycastHit::object() const { return collider->object(); }

Transform& RaycastHit::transform() const { return collider->transform(); }

}  // namespace engine
