// Ray, sphere and overlap queries of the physics world, and the sweeps behind the character controller.

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include "engine/core/ListPool.h"

namespace engine {

using detail::ColliderEntry;
using detail::toBt;
using detail::toGlm;

namespace {

// Bullet works in single precision; an endless ray is cut at a length far beyond any level.
constexpr float kLongestQuery = 100000.0f;

// A layer outside 0..31 counts as layer 0, since shifting by such an amount is undefined: layer 5
// gives 32, layer 40 gives 1.
std::uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 1u; }

// Judges in two stages: mayHit looks at a whole broadphase proxy before any exact test, accepts at
// the single collider an exact test has hit.
struct QueryFilter {
  int layerMask = Physics::kAllLayers;
  QueryTriggers triggers = QueryTriggers::Collide;

  bool accepts(const ColliderEntry* entry) const {
    if (!entry) return false;
    const Collider& collider = *entry->collider;
    if (triggers == QueryTriggers::Ignore && collider.isTrigger()) return false;
    // The mask is compared as unsigned, so kAllLayers (-1) has all 32 bits set and lets every
    // layer through.
    return (std::uint32_t(layerMask) & layerBit(collider.object().layer())) != 0;
  }
  // Bodies are let through whole; their colliders are judged one by one when hit.
  bool mayHit(const btBroadphaseProxy* proxy) const {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == detail::kColliderTag)
      return accepts(static_cast<const ColliderEntry*>(object->getUserPointer()));
    // Objects with neither tag have no entry behind their user pointer and are turned away.
    return object->getUserIndex() == detail::kBodyTag;
  }
};

// For a compound Bullet reports the child's index in m_triangleIndex; without shape info there is
// no child, which is -1.
int childOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// One hit as a fraction (0..1) of the query's length. A null entry means nothing was found.
struct Found {
  float fraction = 1.0f;
  glm::vec3 normal{0.0f};
  glm::vec3 point{0.0f};
  ColliderEntry* entry = nullptr;
};

// Lists of hits, kept from query to query: shots cast rays every frame.
ListPool<Found>& foundLists() {
  static ListPool<Found> lists;
  return lists;
}

// Works in two modes. For the nearest hit, each accepted hit shortens the ray and replaces the one
// before, so the list holds at most one. With collectAll the ray keeps its full length, so things
// behind the first hit are reported too.
struct RayCallback : btCollisionWorld::RayResultCallback {
  explicit RayCallback(std::vector<Found>& list) : hits(list) {}
  QueryFilter filter;
  bool collectAll = false;
  std::vector<Found>& hits;
  // Start and full length of the ray, read only by entersBefore. They must match what rayTest is
  // given, or the fractions compared there would be on different scales.
  btVector3 from{0.0f, 0.0f, 0.0f};
  btVector3 delta{0.0f, 0.0f, 0.0f};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.mayHit(proxy) && (collectAll || entersBefore(*proxy, m_closestHitFraction));
  }

  // Bullet visits every box the whole ray crosses; those whose box starts beyond the nearest hit so far
  // cannot hold a nearer one, which spares most of the exact shape tests in a crowded scene.
  bool entersBefore(const btBroadphaseProxy& proxy, btScalar fraction) const {
    // Narrows the stretch of the ray inside the box axis by axis. With a delta of 10 along x and a
    // box from 4 to 6 ahead, the stretch is 0.4 to 0.6; if the nearest hit is at 0.3, enter
    // exceeds leave and the box is skipped.
    btScalar enter = 0.0f, leave = fraction;
    for (int axis = 0; axis < 3; ++axis) {
      btScalar d = delta[axis];
      btScalar low = proxy.m_aabbMin[axis] - from[axis], high = proxy.m_aabbMax[axis] - from[axis];
      // The ray hardly moves along this axis, so dividing would give useless numbers. It can only
      // meet the box if its start already lies between the two sides.
      if (btFabs(d) < SIMD_EPSILON) {
        if (low > 0.0f || high < 0.0f) return false;
        continue;
      }
      btScalar t0 = low / d, t1 = high / d;
      // A ray running in the negative direction meets the high side first.
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      if (enter > leave) return false;
    }
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    ColliderEntry* entry = detail::entryOf(result.m_collisionObject, childOf(result.m_localShapeInfo));
    // Returning the unchanged fraction makes the ray pass through a refused collider, so one
    // behind it can still be found.
    if (!filter.accepts(entry)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace
                           ? result.m_hitNormalLocal
                           : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // The point stays zero here; the query works it out from the fraction once the ray is done.
    Found found{result.m_hitFraction, toGlm(normal.safeNormalize()), glm::vec3(0.0f), entry};
    if (collectAll) {
      hits.push_back(found);
      return m_closestHitFraction;
    }
    // Bullet reports only hits nearer than m_closestHitFraction, so the newest one replaces the
    // last without a comparison.
    hits.assign(1, found);
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    return result.m_hitFraction;
  }
};

// Serves both sphere casts and character sweeps: mover is null for the first, and caster is set
// only by them. The nearest accepted hit ends up in best. PenetrationCallback borrows the same
// rules without sweeping anything.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  // The character's own collision object, which would otherwise stop its sweep at the start.
  const btCollisionObject* self = nullptr;
  const ColliderEntry* mover = nullptr;  // a character controller, whose own rules apply
  const Object* caster = nullptr;        // left out with everything below it
  btVector3 direction{0.0f, 0.0f, 0.0f};
  Found best;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == self) return false;
    // The climb through the parents comes last, and only when there is a caster.
    return filter.mayHit(proxy) && !(caster && ofCaster(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  }

  // A body counts as the caster's when the body's object is the caster or below it; so does a collider
  // with its own collision object on such an object.
  bool ofCaster(const btCollisionObject* object) const {
    const Object* owner = nullptr;
    if (object->getUserIndex() == detail::kBodyTag)
      owner = &static_cast<const detail::BodyEntry*>(object->getUserPointer())->rigidbody->object();
    else if (object->getUserIndex() == detail::kColliderTag)
      owner = &static_cast<const ColliderEntry*>(object->getUserPointer())->collider->object();
    // With a caster at the root, a collider on a hand is left out because hand, arm and root are
    // visited in turn. An object with neither tag has no owner and is not the caster's.
    for (const Object* o = owner; o; o = o->parent())
      if (o == caster) return true;
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    ColliderEntry* entry = detail::entryOf(result.m_hitCollisionObject, childOf(result.m_localShapeInfo));
    // First the mask and trigger setting, then the character's own rules. A refused hit does not
    // shorten the sweep.
    if (!filter.accepts(entry) || !accepts(*entry)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace
                           ? result.m_hitNormalLocal
                           : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // A sweep leaving a surface it touches is not stopped by it. A sphere cast starting inside something
    // does not report it; a character starting against a wall is stopped by it.
    if (normal.dot(direction) >= 0.0f) return m_closestHitFraction;
    if (result.m_hitFraction <= 0.0f && !mover) return m_closestHitFraction;
    // Despite its name, m_hitPointLocal is in world space for a convex sweep, so unlike the normal
    // it needs no rotation.
    best = {result.m_hitFraction, toGlm(normal.safeNormalize()), toGlm(result.m_hitPointLocal), entry};
    m_closestHitFraction = result.m_hitFraction;
    return result.m_hitFraction;
  }

  // The rules of a character: triggers, layers set not to collide, ignored colliders and its own
  // parts do not block it. A sphere cast has no mover and accepts everything here.
  bool accepts(const ColliderEntry& entry) const {
    if (!mover) return true;
    if (&entry == mover || entry.collider->isTrigger() ||
        !mover->world->layersCollide(mover->collider->object().layer(), entry.collider->object().layer()))
      return false;
    if (mover->collider->ignores(*entry.collider)) return false;
    // Colliders on the character itself (hit boxes on its children) never block it.
    for (const Object* o = &entry.collider->object(); o; o = o->parent())
      if (o == &mover->collider->object()) return false;
    return true;
  }
};

// Colliders a probe object touches or overlaps.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.mayHit(proxy); }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    // Bullet may also report points that are still a small gap apart; a positive distance is such
    // a gap, zero is touching.
    if (point.getDistance() > 0.0f) return 0.0f;
    // Bullet may hand over the probe on either side, so the collider found is on the other one.
    bool probeIsA = a->getCollisionObject() == probe;
    ColliderEntry* entry = probeIsA ? detail::entryOf(b, indexB) : detail::entryOf(a, indexA);
    if (!filter.accepts(entry)) return 0.0f;
    // One collider can yield several contact points but is listed once.
    if (std::find(found.begin(), found.end(), entry->collider) == found.end()) found.push_back(entry->collider);
    return 0.0f;
  }
};

// The deepest overlap of a character's capsule with solid things.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  // Used only for its filter, self and mover; its best and direction are not read here.
  SweepCallback rules;
  float deepest = 0.0f;
  btVector3 push{0.0f, 0.0f, 0.0f};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The character's own object shares the probe's shape and would otherwise be found as an
    // overlap.
    return proxy->m_clientObject != rules.self && rules.filter.mayHit(proxy);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    bool probeIsA = a->getCollisionObject() == probe;
    ColliderEntry* entry = probeIsA ? detail::entryOf(b, indexB) : detail::entryOf(a, indexA);
    if (!entry || !rules.accepts(*entry)) return 0.0f;
    // The distance is negative inside: -0.05 is a depth of 0.05. Gaps give a negative depth and
    // fall out below, as deepest starts at 0.
    float depth = -point.getDistance();
    if (depth <= deepest) return 0.0f;
    deepest = depth;
    // The normal points from b towards a; the probe is pushed away from the other side.
    push = (probeIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB) * depth;
    return 0.0f;
  }
};

// Needs a found entry and a point already filled in. The length must be the one the query ran
// with: fraction 0.25 of 40 gives a distance of 10.
RaycastHit toHit(const Found& found, float length) {
  RaycastHit hit;
  hit.point = found.point;
  hit.normal = found.normal;
  hit.distance = found.fraction * length;
  hit.collider = found.entry->collider;
  hit.rigidbody = found.entry->collider->attachedRigidbody();
  return hit;
}

// An infinite distance is allowed, as the queries cut it, but NaN is not. Directions shorter than
// about 1e-6 are refused because they cannot be normalized reliably.
bool usable(glm::vec3 origin, glm::vec3 direction, float maxDistance) {
  return detail::finite(origin) && detail::finite(direction) && !std::isnan(maxDistance) && maxDistance > 0.0f &&
         glm::dot(direction, direction) > 1e-12f;
}

}  // namespace

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                           QueryTriggers triggers, RaycastHit* hit) {
  if (!usable(origin, direction, maxDistance)) return false;
  prepareQueries();
  // Without this cut, an infinite distance would give an end point that is not finite.
  float length = std::min(maxDistance, kLongestQuery);
  glm::vec3 end = origin + glm::normalize(direction) * length;
  // The callback keeps a reference to this list, so the list has to be borrowed first and held
  // until the hit has been read.
  auto found = foundLists().borrow();
  RayCallback callback(*found);
  callback.filter = {layerMask, triggers};
  callback.from = toBt(origin);
  callback.delta = toBt(end - origin);
  bullet_->world.rayTest(toBt(origin), toBt(end), callback);
  if (callback.hits.empty()) return false;
  Found& nearest = callback.hits.front();
  nearest.point = origin + (end - origin) * nearest.fraction;
  if (hit) *hit = toHit(nearest, length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 int layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  raycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
  return hits;
}

void PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                              QueryTriggers triggers, std::vector<RaycastHit>& hits) {
  // Cleared before the inputs are checked, so a refused ray leaves no hits from the previous call.
  hits.clear();
  if (!usable(origin, direction, maxDistance)) return;
  prepareQueries();
  float length = std::min(maxDistance, kLongestQuery);
  glm::vec3 end = origin + glm::normalize(direction) * length;
  auto found = foundLists().borrow();
  RayCallback callback(*found);
  callback.filter = {layerMask, triggers};
  // from and delta can stay zero, since the box test is skipped when all hits are wanted.
  callback.collectAll = true;
  bullet_->world.rayTest(toBt(origin), toBt(end), callback);
  for (Found& each : callback.hits) {
    each.point = origin + (end - origin) * each.fraction;
    hits.push_back(toHit(each, length));
  }
  // Nearest first, equal distances in the order Bullet found them. A ray meets a few things, and sorting
  // them in place takes no buffer from the heap as a merge sort would.
  for (std::size_t i = 1; i < hits.size(); ++i)
    for (std::size_t j = i; j > 0 && hits[j].distance < hits[j - 1].distance; --j) std::swap(hits[j], hits[j - 1]);
}

bool PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance, int layerMask,
                              QueryTriggers triggers, RaycastHit* hit, const Object* caster) {
  // On a refusal or a miss hit is left as it was.
  if (!usable(origin, direction, maxDistance) || !std::isfinite(radius) || !(radius > 0.0f)) return false;
  prepareQueries();
  float length = std::min(maxDistance, kLongestQuery);
  glm::vec3 end = origin + glm::normalize(direction) * length;
  btSphereShape sphere(radius);
  SweepCallback callback;
  callback.filter = {layerMask, triggers};
  callback.caster = caster;
  // Only the sign of its dot product with a normal is used, so it need not have unit length.
  callback.direction = toBt(end - origin);
  btTransform from(btQuaternion::getIdentity(), toBt(origin));
  btTransform to(btQuaternion::getIdentity(), toBt(end));
  bullet_->world.convexSweepTest(&sphere, from, to, callback);
  if (!callback.best.entry) return false;
  if (hit) *hit = toHit(callback.best, length);
  return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(glm::vec3 center, float radius, int layerMask,
                                                   QueryTriggers triggers) {
  if (!detail::finite(center) || !std::isfinite(radius) || !(radius > 0.0f)) return {};
  prepareQueries();
  btSphereShape sphere(radius);
  // The probe is a local object that is not added to the world; contactTest runs it against the
  // world's objects, and the callback knows it by its address.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapCallback callback;
  callback.filter = {layerMask, triggers};
  callback.probe = &probe;
  bullet_->world.contactTest(&probe, callback);
  return callback.found;
}

// Sweeps the capsule's centre from one point to the other without turning it, and reports the
// first blocking collider. Unlike the queries above it does not call prepareQueries, so it works
// on the world as it stands.
bool PhysicsWorld::sweepCharacter(const CharacterController& controller, glm::vec3 from, glm::vec3 to, SweepHit& hit) {
  const ColliderEntry* entry = controller.entry_;
  // Without movement there is no direction to judge normals against.
  if (!entry || !entry->shape.shape || from == to) return false;
  SweepCallback callback;
  callback.filter = {Physics::kAllLayers, QueryTriggers::Ignore};
  callback.self = entry->object.get();
  callback.mover = entry;
  callback.direction = toBt(to - from);
  // The cast is unchecked: a controller's shape must be convex.
  auto* shape = static_cast<const btConvexShape*>(entry->shape.shape.get());
  bullet_->world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), toBt(from)),
                                 btTransform(btQuaternion::getIdentity(), toBt(to)), callback);
  if (!callback.best.entry) return false;
  // A move of 2 stopped at fraction 0.25 gives 0.5, the way the character can go before contact.
  hit.distance = callback.best.fraction * glm::length(to - from);
  hit.point = callback.best.point;
  hit.normal = callback.best.normal;
  return true;
}

// Returns a centre moved out of the solids it overlaps; neither the transform nor the character's
// collision object is changed. A controller without a shape gets its centre back as it came.
glm::vec3 PhysicsWorld::depenetrateCharacter(const CharacterController& controller, glm::vec3 center, float clearance) {
  const ColliderEntry* entry = controller.entry_;
  if (!entry || !entry->shape.shape) return center;
  btCollisionObject probe;
  probe.setCollisionShape(entry->shape.shape.get());
  constexpr int kPasses = 4;
  // Each pass resolves only the deepest overlap, and leaving one wall may push the capsule into
  // another, as in a corner. The passes are bounded, so some overlap can remain after the last.
  for (int pass = 0; pass < kPasses; ++pass) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    // Made anew each pass so that the depth starts at zero again for the new centre.
    PenetrationCallback callback;
    callback.probe = &probe;
    callback.rules.filter = {Physics::kAllLayers, QueryTriggers::Ignore};
    callback.rules.self = entry->object.get();
    callback.rules.mover = entry;
    bullet_->world.contactTest(&probe, callback);
    if (callback.deepest <= 0.0f) break;
    // The push is as long as the overlap is deep; the factor adds the clearance to it. A depth of
    // 0.05 with a clearance of 0.01 gives 1.2, a move of 0.06. The break above keeps the divisor
    // positive.
    center += toGlm(callback.push) * ((callback.deepest + clearance) / callback.deepest);
  }
  return center;
}

void PhysicsWorld::placeCharacter(CharacterController& controller) {
  ColliderEntry* entry = controller.entry_;
  // A controller without an entry or a collision object has nothing to place.
  if (!entry || !entry->object) return;
  syncOwnObject(*entry);
}

}  // namespace engine
