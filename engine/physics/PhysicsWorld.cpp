#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::toBt;
using detail::toGlm;

namespace {

// Bodies at rest fall asleep after 2 s below these speeds. Bullet's own defaults (0.8 m/s, 1 rad/s)
// stop slow rollers early; much lower values keep piles of boxes awake on their solver jitter.
constexpr float kSleepLinearSpeed = 0.3f;
constexpr float kSleepAngularSpeed = 0.3f;

// Below this, colliders go in one by one: a few hundred make a tree shallow enough, and are filed as they
// always were.
constexpr std::size_t kPlacementsPerBatch = 256;

int clampLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

// Bullet damps by (1 - d)^dt each step; our drag divides the velocity by (1 + drag * dt) instead.
float dampingFor(float drag) {
  if (drag <= 0.0f) return 0.0f;
  const float step = Time::kFixedDeltaTime;
  return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

bool nearlyEqual(const btTransform& a, const btTransform& b) {
  constexpr btScalar kTolerance = 1e-5f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kTolerance * kTolerance) return false;
  for (int row = 0; row < 3; ++row)
    if ((a.getBasis()[row] - b.getBasis()[row]).length2() > kTolerance * kTolerance) return false;
  return true;
}

// Visits `count` entries in order, `item(i)` being the i-th. The entries, and what each visit reads through
// them, lie all over the heap: the entry a few places on is loaded (its first `Lines` cache lines, where
// entries keep what most visits read), and `warm` starts the loads behind the one after it, so that they
// overlap with the visits before.
constexpr std::size_t kAhead = 4;
template <std::size_t Lines = 1, class Item, class Warm, class Visit>
void visitAhead(std::size_t count, Item item, Warm warm, Visit visit) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 2 * kAhead < count) prefetch(&item(i + 2 * kAhead), Lines);
    if (i + kAhead < count) warm(item(i + kAhead));
    visit(item(i));
  }
}

template <std::size_t Lines = 1, class Entry, class Warm, class Visit>
void visitAhead(std::vector<std::unique_ptr<Entry>>& list, Warm warm, Visit visit) {
  auto item = [&](std::size_t i) -> Entry& { return *list[i]; };
  visitAhead<Lines>(list.size(), item, warm, visit);
}

template <class T>
void eraseValue(std::vector<T>& list, T value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Bullet hooks

namespace detail {

btDefaultCollisionConstructionInfo BulletScene::pools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

BulletScene::BulletScene(const PhysicsWorld& owner) {
  filter.world = &owner;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Scenery that never moves keeps its boxes; moving objects are refreshed because they stay active.
  world.setForceUpdateAllAabbs(false);
  // A moving box is refiled in the broadphase only once it leaves its box grown by a twentieth of its size in
  // the direction it moves. Without that, every kinematic detection sphere is refiled every step and
  // asked about each of the hundred others it overlaps.
  broadphase.setVelocityPrediction(0.1f);
  broadphase.setPassiveTest(&PairFilter::passive);
  world.setGravity(btVector3(0.0f, PhysicsWorld::kDefaultGravity, 0.0f));
  gContactAddedCallback = &BulletScene::combineSurfaces;
  gCompoundChildShapePairCallback = &BulletScene::childShapesMeet;
}

BulletScene::~BulletScene() {
  for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
    world.removeCollisionObject(world.getCollisionObjectArray()[i]);
}

namespace {

bool simulated(const btCollisionObject& o) {
  return o.getUserIndex() == kBodyTag && !(o.getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
}

bool scenery(const btCollisionObject& o) {
  return o.getUserIndex() == kColliderTag && !(o.getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
}

bool sensing(const btCollisionObject& o) { return (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0; }

}  // namespace

bool BulletScene::PairFilter::passive(const btBroadphaseProxy& proxy) {
  const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
  return !simulated(object) && !sensing(object);
}

bool BulletScene::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  // Layer bits on the proxies turn most pairs away before their entries are looked at: a crowd of
  // overlapping detection spheres is asked about every step.
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
  // The motion rule, read first from the objects themselves (never allowing more than the full rule
  // below): an enemy that moves meets the ground each time it is refiled, and the entries behind such a
  // pair are then never looked at. A kinematic body also carries Bullet's static flag (it has no mass).
  if (sensing(*objectA) || sensing(*objectB)) {
    if (scenery(*objectA) && scenery(*objectB)) return false;
  } else if (!simulated(*objectA) && !simulated(*objectB)) {
    return false;
  }
  return world->shouldPair(objectA, objectB);
}

bool BulletScene::Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
  return btCollisionDispatcher::needsCollision(a, b);
}

bool BulletScene::childShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
  const ColliderEntry* ea = entryOfShape(a);
  const ColliderEntry* eb = entryOfShape(b);
  return !ea || !eb || ea->world->mayTouch(*ea, *eb);
}

bool BulletScene::combineSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                                  const btCollisionObjectWrapper* b, int, int indexB) {
  const ColliderEntry* ea = entryOf(a, indexA);
  const ColliderEntry* eb = entryOf(b, indexB);
  if (ea && eb) combine(point, *ea, *eb);
  return true;
}

void BulletScene::combine(btManifoldPoint& point, const ColliderEntry& a, const ColliderEntry& b) {
  // The materials as the sync before the step saw them: a step's contacts are all made after it.
  const PhysicMaterial& ma = a.material;
  const PhysicMaterial& mb = b.material;
  point.m_combinedFriction = std::max(0.0f, 0.5f * (ma.friction() + mb.friction()));
  point.m_combinedRestitution = std::clamp(0.5f * (ma.bounciness + mb.bounciness), 0.0f, 1.0f);
}

ColliderEntry* entryOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderTag) return static_cast<ColliderEntry*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyTag) return nullptr;
  auto* body = static_cast<BodyEntry*>(object->getUserPointer());
  if (!body->compound) return body->sole;
  if (childIndex < 0 || childIndex >= int(body->solids.size())) return nullptr;
  return body->solids[childIndex];
}

ColliderEntry* entryOf(const btCollisionObjectWrapper* wrapper, int childIndex) {
  for (const btCollisionObjectWrapper* w = wrapper; w; w = w->m_parent)
    if (ColliderEntry* entry = entryOfShape(w->getCollisionShape())) return entry;
  return wrapper ? entryOf(wrapper->getCollisionObject(), childIndex) : nullptr;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------------------
// Life of the world

struct PhysicsWorld::Unit {
  const BodyEntry* body = nullptr;  // the body this object is, or the one it follows
  const ColliderEntry* single = nullptr;
  bool trigger = false;
  Motion motion = Motion::Static;
};

PhysicsWorld::PhysicsWorld()
    : bullet_(std::make_unique<detail::BulletScene>(*this)), contacts_(std::make_unique<detail::ContactTracker>()) {
  layerMatrix_.fill(0xFFFFFFFFu);
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the world goes; any still registered just lose their link.
  for (auto& entry : colliders_) {
    if (entry->object) bullet_->world.removeCollisionObject(entry->object.get());
    entry->collider->entry_ = nullptr;
    entry->collider->world_ = nullptr;
  }
  for (auto& body : bodies_) {
    takeOutOfWorld(*body);
    body->rigidbody->entry_ = nullptr;
    body->rigidbody->world_ = nullptr;
  }
}

PhysicsWorld& PhysicsWorld::current() { return Engine::current().system<PhysicsWorld>(); }

void PhysicsWorld::physicsStep(float step) {
  // The step itself files every awake object's box anew, so the sync need not.
  stepping_ = true;
  syncTransforms();
  stepping_ = false;
  // One step of exactly `step`: the engine already runs a fixed-step loop, so Bullet must not add its own.
  bullet_->world.stepSimulation(step, 0);
  writeBack();
  syncedFrame_ = Time::frameCount();

  contacts_->beginStep();
  collectTouches();
  contacts_->endStep();
}

void PhysicsWorld::setGravity(glm::vec3 gravity) {
  if (!detail::finite(gravity)) return;
  gravity_ = gravity;
  bullet_->world.setGravity(toBt(gravity));
  for (auto& body : bodies_) applyMotionSettings(*body);
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  a = clampLayer(a);
  b = clampLayer(b);
  if (ignore) {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  } else {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  }
  refreshAllPairs();
}

bool PhysicsWorld::layersCollide(int a, int b) const { return (layerMatrix_[clampLayer(a)] >> clampLayer(b)) & 1u; }

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  auto mark = [ignore](Collider& self, std::uint32_t other) {
    auto& list = self.ignored_;
    auto it = std::lower_bound(list.begin(), list.end(), other);
    bool listed = it != list.end() && *it == other;
    if (ignore && !listed) list.insert(it, other);
    if (!ignore && listed) list.erase(it);
  };
  mark(a, b.id_);
  mark(b, a.id_);
  if (a.entry_) a.entry_->ignoring = !a.ignored_.empty();
  if (b.entry_) b.entry_->ignoring = !b.ignored_.empty();
  if (a.entry_ && b.entry_) refreshPair(*a.entry_, *b.entry_);
}

std::size_t PhysicsWorld::contactPairCount() const { return contacts_->pairCount(); }

// ---------------------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::addCollider(Collider& collider) {
  if (collider.entry_) return;
  auto entry = std::make_unique<ColliderEntry>();
  entry->world = this;
  entry->collider = &collider;
  entry->owner = &collider.object();
  entry->material = collider.material_;
  entry->id = collider.id();
  entry->ignoring = !collider.ignored_.empty();
  entry->index = colliders_.size();
  entry->character = ComponentTypes::is<CharacterController>(collider);
  collider.entry_ = entry.get();
  collider.world_ = this;
  colliders_.push_back(std::move(entry));
  nonScenery_.append(true);
  ownObjects_.append(false);
  structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& collider, bool notify) {
  ColliderEntry* entry = collider.entry_;
  if (!entry) return;
  unplace(*entry);
  if (entry->materialTouched) eraseValue(touchedMaterials_, entry);
  std::size_t index = entry->index;
  colliders_[index] = std::move(colliders_.back());
  colliders_[index]->index = index;
  colliders_.pop_back();
  nonScenery_.moveLastTo(index);
  ownObjects_.moveLastTo(index);
  collider.entry_ = nullptr;
  collider.world_ = nullptr;
  // The world is consistent again before anyone hears about it.
  if (notify)
    contacts_->forget(collider);
  else
    contacts_->drop(collider);
}

void PhysicsWorld::colliderChanged(Collider& collider) {
  if (!collider.entry_) return;
  collider.entry_->shapeDirty = true;
  markPlacement(*collider.entry_);
}

void PhysicsWorld::materialTouched(Collider& collider) {
  ColliderEntry* entry = collider.entry_;
  if (!entry || entry->materialTouched) return;
  entry->materialTouched = true;
  touchedMaterials_.push_back(entry);
}

bool PhysicsWorld::colliderInWorld(const Collider& collider) {
  const ColliderEntry* entry = collider.entry_;
  if (!entry) return false;
  flush();
  return entry->object || (entry->body && entry->body->inWorld);
}

void PhysicsWorld::addBody(Rigidbody& rigidbody) {
  if (rigidbody.entry_) return;
  auto entry = std::make_unique<BodyEntry>();
  entry->world = this;
  entry->rigidbody = &rigidbody;
  entry->transform = &rigidbody.transform();
  entry->index = bodies_.size();
  btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass_, nullptr, &entry->empty);
  entry->body = std::make_unique<btRigidBody>(info);
  entry->body->setUserPointer(entry.get());
  entry->body->setUserIndex(detail::kBodyTag);
  entry->body->setLinearVelocity(toBt(rigidbody.velocity_));
  entry->body->setAngularVelocity(toBt(rigidbody.angularVelocity_));
  rigidbody.entry_ = entry.get();
  rigidbody.world_ = this;
  bodies_.push_back(std::move(entry));
  simulated_.append(false);
  structureDirty_ = true;
  // Colliders already below it now belong to it.
  for (Collider* collider : rigidbody.object().getComponentsInChildren<Collider>())
    if (collider->entry_) markPlacement(*collider->entry_);
}

void PhysicsWorld::removeBody(Rigidbody& rigidbody) {
  BodyEntry* entry = rigidbody.entry_;
  if (!entry) return;
  rigidbody.velocity_ = toGlm(entry->body->getLinearVelocity());
  rigidbody.angularVelocity_ = toGlm(entry->body->getAngularVelocity());
  takeOutOfWorld(*entry);
  for (ColliderEntry* solid : entry->solids) {
    solid->body = nullptr;
    solid->childIndex = -1;
    markPlacement(*solid);
  }
  for (ColliderEntry* trigger : entry->triggers) {
    if (trigger->object) bullet_->world.removeCollisionObject(trigger->object.get());
    trigger->object.reset();
    markScenery(*trigger, false);
    trigger->body = nullptr;
    markPlacement(*trigger);
  }
  std::size_t index = entry->index;
  bodies_[index] = std::move(bodies_.back());
  bodies_[index]->index = index;
  bodies_.pop_back();
  simulated_.moveLastTo(index);
  rigidbody.entry_ = nullptr;
  rigidbody.world_ = nullptr;
}

void PhysicsWorld::bodyChanged(Rigidbody& rigidbody) {
  if (!rigidbody.entry_) return;
  rigidbody.entry_->dirty = true;
  structureDirty_ = true;
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& rigidbody) {
  if (rigidbody.entry_) applyMotionSettings(*rigidbody.entry_);
}

// ---------------------------------------------------------------------------------------------------------
// Building Bullet objects

void PhysicsWorld::markPlacement(ColliderEntry& entry) {
  entry.placementDirty = true;
  structureDirty_ = true;
}

void PhysicsWorld::flush() {
  if (!structureDirty_) return;
  structureDirty_ = false;
  std::size_t due = 0;
  for (const auto& entry : colliders_) due += entry->placementDirty;
  // Many colliders at once (a level's content switched on) go into the broadphase as one batch.
  const bool batch = due >= kPlacementsPerBatch;
  if (batch) bullet_->broadphase.beginBatch();
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]->placementDirty) place(*colliders_[i]);
  if (batch) bullet_->broadphase.endBatch();
  for (auto& body : bodies_)
    if (body->dirty) rebuild(*body);
}

BodyEntry* PhysicsWorld::ownerOf(const Collider& collider) const {
  for (const Object* o = &collider.object(); o; o = o->parent())
    if (Rigidbody* rigidbody = o->getComponent<Rigidbody>(); rigidbody && rigidbody->entry_) return rigidbody->entry_;
  return nullptr;
}

void PhysicsWorld::reject(ColliderEntry& entry, const std::string& problem) {
  Log::warning(std::string("Physics: ") + entry.collider->typeName() + " on '" + entry.collider->object().name() +
               "' rejected: " + problem);
}

void PhysicsWorld::warnPose(bool& warned, const std::string& what, const Object& object) {
  if (warned) return;
  warned = true;
  Log::warning("Physics: " + what + " on '" + object.name() + "' ignored a position or rotation that is not finite");
}

void PhysicsWorld::place(ColliderEntry& entry) {
  unplace(entry);
  entry.placementDirty = false;
  entry.shapeRejected = false;
  entry.poseRejected = false;
  Collider& collider = *entry.collider;

  glm::vec3 scale = collider.transform().lossyScale();
  if (entry.shapeDirty || scale != entry.builtScale) {
    entry.shape.shape.reset();  // before the mesh data it may read
    entry.shape = collider.buildShape(scale);
    entry.builtScale = scale;
    entry.shapeDirty = false;
    if (entry.shape.shape) entry.shape.shape->setUserPointer(&entry);
  }
  if (!entry.shape.shape) {
    entry.shapeRejected = true;
    reject(entry, entry.shape.problem);
    return;
  }
  btTransform pose;
  if (!detail::shapePoseOf(collider, pose)) {
    entry.poseRejected = true;
    posesRefused_ = true;
    reject(entry, "its position or rotation is not finite");
    return;
  }
  entry.layer = collider.object().layer();
  entry.parent = collider.object().parent();

  BodyEntry* owner = entry.character ? nullptr : ownerOf(collider);
  if (owner && !collider.isTrigger()) {
    if (ComponentTypes::is<MeshCollider>(collider)) {
      entry.shapeRejected = true;
      reject(entry, "a triangle mesh cannot be part of a Rigidbody");
      return;
    }
    takeOutOfWorld(*owner);
    owner->solids.push_back(&entry);
    entry.body = owner;
    return;
  }

  entry.center = collider.shapeCenter();
  entry.followsRotation = collider.followsRotation();
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(entry.shape.shape.get());
  object->setWorldTransform(pose);
  object->setInterpolationWorldTransform(pose);
  object->setUserPointer(&entry);
  object->setUserIndex(detail::kColliderTag);
  bool kinematic = entry.character || owner || entry.moving;
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (collider.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  object->setCollisionFlags(flags);
  object->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  entry.pose = pose;
  if (owner) {
    entry.body = owner;
    owner->triggers.push_back(&entry);
  }
  Filter filter = filterOf(*object);
  bullet_->world.addCollisionObject(object.get(), filter.group, filter.mask);
  if (collider.isTrigger()) ++triggerObjects_;
  entry.object = std::move(object);
  markScenery(entry, !kinematic);
  if (!kinematic) {
    sceneryDue_ = true;
    collider.transform().watch();
  }
}

void PhysicsWorld::unplace(ColliderEntry& entry) {
  if (entry.object) {
    if (entry.object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) --triggerObjects_;
    bullet_->world.removeCollisionObject(entry.object.get());
    entry.object.reset();
  }
  markScenery(entry, false);
  if (BodyEntry* body = entry.body) {
    if (std::find(body->solids.begin(), body->solids.end(), &entry) != body->solids.end()) {
      // The body's shape points at this collider's: it leaves the world before that shape can go.
      takeOutOfWorld(*body);
      eraseValue(body->solids, &entry);
    } else {
      eraseValue(body->triggers, &entry);
    }
    entry.body = nullptr;
    entry.childIndex = -1;
  }
}

void PhysicsWorld::takeOutOfWorld(BodyEntry& body) {
  if (body.inWorld) bullet_->world.removeRigidBody(body.body.get());
  body.inWorld = false;
  simulated_.set(body.index, false);
  body.sole = nullptr;
  body.dirty = true;
  structureDirty_ = true;
}

void PhysicsWorld::rebuild(BodyEntry& entry) {
  takeOutOfWorld(entry);
  entry.dirty = false;
  Rigidbody& rigidbody = *entry.rigidbody;
  btTransform pose;
  if (!detail::poseOf(rigidbody.transform(), pose)) {
    entry.poseRejected = true;
    warnPose(entry.poseWarned, "Rigidbody", rigidbody.object());
    return;
  }
  entry.poseRejected = false;
  entry.poseWarned = false;

  btRigidBody& body = *entry.body;
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = &entry.empty;
  const ColliderEntry* only = entry.solids.size() == 1 ? entry.solids.front() : nullptr;
  if (only && &only->collider->object() == &rigidbody.object() && only->collider->shapeCenter() == glm::vec3(0.0f)) {
    shape = only->shape.shape.get();
    entry.solids.front()->childIndex = 0;
  } else if (!entry.solids.empty()) {
    compound = std::make_unique<btCompoundShape>(true, int(entry.solids.size()));
    btTransform inverse = pose.inverse();
    for (std::size_t i = 0; i < entry.solids.size(); ++i) {
      ColliderEntry& solid = *entry.solids[i];
      btTransform childPose;
      if (!detail::shapePoseOf(*solid.collider, childPose)) childPose = pose;
      compound->addChildShape(inverse * childPose, solid.shape.shape.get());
      solid.childIndex = int(i);
    }
    shape = compound.get();
  }
  body.setCollisionShape(shape);
  entry.solidsElsewhere = std::any_of(entry.solids.begin(), entry.solids.end(), [&](const ColliderEntry* solid) {
    return solid->owner != &rigidbody.object();
  });
  entry.compound = std::move(compound);
  entry.sole = !entry.compound && !entry.solids.empty() ? entry.solids.front() : nullptr;
  body.setCenterOfMassTransform(pose);
  entry.written = pose;
  entry.seen = Transform::now();
  applyBodyType(entry);
  Filter filter = filterOf(body);
  bullet_->world.addRigidBody(&body, filter.group, filter.mask);
  entry.inWorld = true;
  simulated_.set(entry.index, !entry.kinematic);
}

void PhysicsWorld::applyBodyType(BodyEntry& entry) {
  btRigidBody& body = *entry.body;
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  entry.kinematic = entry.rigidbody->isKinematic_;
  if (entry.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (entry.rigidbody->isKinematic_) {
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0.0f);
  }
  body.setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
  applyMotionSettings(entry);

  // Continuous collision for fast small things (projectiles): Bullet sweeps a sphere inside the shape
  // whenever a step moves the body further than half its thinnest size.
  float thinnest = 0.0f;
  if (!entry.rigidbody->isKinematic_ && !entry.solids.empty()) {
    btVector3 low, high;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    btVector3 size = high - low;
    thinnest = 0.5f * std::min({size.x(), size.y(), size.z()});
  }
  body.setCcdMotionThreshold(thinnest * 0.5f);
  body.setCcdSweptSphereRadius(thinnest * 0.8f);
}

void PhysicsWorld::applyMotionSettings(BodyEntry& entry) {
  Rigidbody& rigidbody = *entry.rigidbody;
  btRigidBody& body = *entry.body;
  bool kinematic = rigidbody.isKinematic_;
  // The shape may be waiting for a rebuild (which calls this again); inertia needs a current one.
  if (!entry.dirty) {
    float mass = kinematic ? 0.0f : rigidbody.mass_;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (mass > 0.0f) {
      if (entry.solids.empty())
        inertia.setValue(mass * 0.1f, mass * 0.1f, mass * 0.1f);
      else
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
  }
  body.setDamping(dampingFor(rigidbody.drag_), dampingFor(rigidbody.angularDrag_));
  body.setGravity(rigidbody.useGravity_ && !kinematic ? toBt(gravity_) : btVector3(0.0f, 0.0f, 0.0f));
  body.setAngularFactor(rigidbody.freezeRotation_ ? 0.0f : 1.0f);
  if (rigidbody.freezeRotation_) body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  if (!kinematic && body.getActivationState() == ISLAND_SLEEPING) body.activate(true);
}

// ---------------------------------------------------------------------------------------------------------
// Transforms in and out

void PhysicsWorld::prepareQueries() {
  if (syncedFrame_ != Time::frameCount())
    syncTransforms();
  else
    flush();
}

void PhysicsWorld::syncTransforms() {
  bool materialsChanged = false;
  for (ColliderEntry* entry : touchedMaterials_) {
    entry->materialTouched = false;
    const PhysicMaterial& material = std::as_const(*entry->collider).material();
    if (!(material == entry->material)) {
      entry->material = material;
      materialsChanged = true;
    }
  }
  touchedMaterials_.clear();
  // Static scenery (a town's hundreds of boxes) is looked at only when something it hangs from was
  // changed; looking at it otherwise finds nothing to do.
  const std::uint64_t looked = Transform::now();
  bool sceneryDue = sceneryDue_ || Transform::lastWatchedChange() > sceneryLooked_;
  sceneryDue_ = false;
  sceneryLooked_ = looked;
  // A collider needs a new shape, body or pair rules only after a scale, parent or layer changed, or while
  // its pose is refused; short of those, looking at each one finds nothing to do.
  if (sceneryDue || posesRefused_ || Transform::placementEpoch() != placementLooked_) {
    placementLooked_ = Transform::placementEpoch();
    posesRefused_ = false;
    visitColliders(sceneryDue, nonScenery_, [&](ColliderEntry& entry) {
      checkPlacement(entry);
      posesRefused_ = posesRefused_ || entry.poseRejected;
    });
  }
  flush();
  auto warmBody = [](const BodyEntry& entry) {
    prefetch(&entry.transform->object());
    prefetch(&entry.body->getLinearVelocity());
  };
  visitAhead(bodies_, warmBody, [&](BodyEntry& entry) { syncBody(entry); });
  sceneryDue = sceneryDue || sceneryDue_ || Transform::lastWatchedChange() > looked;
  visitColliders(sceneryDue, ownObjects_, [&](ColliderEntry& entry) { syncOwnObject(entry); });
  if (materialsChanged) refreshSurfaces();
  syncedFrame_ = Time::frameCount();
}

template <class Visit>
void PhysicsWorld::visitColliders(bool withScenery, detail::IndexSubset& others, Visit visit) {
  auto warm = [](const ColliderEntry& entry) { prefetch(entry.owner); };
  if (withScenery) {
    visitAhead(colliders_, warm, visit);
    return;
  }
  const std::vector<std::uint32_t>& places = others.members();
  auto item = [&](std::size_t i) -> ColliderEntry& { return *colliders_[places[i]]; };
  visitAhead(places.size(), item, warm, visit);
}

void PhysicsWorld::markScenery(ColliderEntry& entry, bool scenery) {
  nonScenery_.set(entry.index, !scenery);
  // The parts of bodies have no poses of their own to sync.
  ownObjects_.set(entry.index, !scenery && entry.object);
}

void PhysicsWorld::checkPlacement(ColliderEntry& entry) {
  if (entry.placementDirty) return;
  const Object& owner = *entry.owner;
  if (entry.poseRejected) {
    btTransform pose;
    if (detail::shapePoseOf(*entry.collider, pose)) markPlacement(entry);
    return;
  }
  if (owner.transform().changedSince(entry.seen) && owner.transform().lossyScale() != entry.builtScale) {
    entry.shapeDirty = true;
    markPlacement(entry);
    return;
  }
  if (owner.parent() != entry.parent) {
    markPlacement(entry);
    return;
  }
  // Layers first, so the broadphase filters are current before anything moves below.
  if ((entry.object || entry.body) && owner.layer() != entry.layer) {
    entry.layer = owner.layer();
    refreshPairs(entry);
  }
  // A collider with its own object is looked at again when its pose is synced.
  if (!entry.object) entry.seen = Transform::now();
}

void PhysicsWorld::refreshSurfaces() {
  // Bullet combines surfaces when a contact point is made; points kept from earlier steps are redone.
  btDispatcher& dispatcher = bullet_->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      btManifoldPoint& point = manifold->getContactPoint(p);
      const ColliderEntry* a = detail::entryOf(manifold->getBody0(), point.m_index0);
      const ColliderEntry* b = detail::entryOf(manifold->getBody1(), point.m_index1);
      if (a && b) detail::BulletScene::combine(point, *a, *b);
    }
  }
}

void PhysicsWorld::syncBody(BodyEntry& entry) {
  Rigidbody& rigidbody = *entry.rigidbody;
  Transform& transform = *entry.transform;
  // Contacts of the step report the velocities bodies went in with; taken here, while the entry is at hand.
  auto keepVelocity = [&] {
    if (stepping_ && entry.inWorld) entry.preStepVelocity = toGlm(entry.body->getLinearVelocity());
  };
  if (!entry.inWorld) {
    btTransform pose;
    if (entry.poseRejected && detail::poseOf(transform, pose)) rebuild(entry);
    keepVelocity();
    return;
  }
  keepVelocity();
  btRigidBody& body = *entry.body;
  if (entry.targetPosition) transform.setPosition(*entry.targetPosition);
  if (entry.targetRotation) transform.setRotation(*entry.targetRotation);
  entry.targetPosition.reset();
  entry.targetRotation.reset();
  // A body nothing has moved since it was last written keeps its pose and its children's.
  if (!transform.changedSince(entry.seen) && !compoundChildMoved(entry)) return;

  btTransform pose;
  if (!detail::poseOf(transform, pose)) {
    warnPose(entry.poseWarned, "Rigidbody", rigidbody.object());
    // Keep the simulation clean and put the object back where its body is.
    transform.setPosition(toGlm(body.getWorldTransform().getOrigin()));
    transform.setRotation(toGlm(body.getWorldTransform().getRotation()));
    detail::poseOf(transform, entry.written);
    entry.seen = Transform::now();
    return;
  }
  entry.poseWarned = false;
  entry.seen = Transform::now();
  if (!(pose == entry.written)) {
    // Kinematic bodies get their velocity from this move; dynamic ones are teleported.
    body.setWorldTransform(pose);
    if (!entry.kinematic) {
      body.setInterpolationWorldTransform(pose);
      body.activate(true);
    }
    refile(body);
    entry.written = pose;
  }
  if (entry.solidsElsewhere) {
    bool changed = false;
    btTransform inverse = pose.inverse();
    for (std::size_t i = 0; i < entry.solids.size(); ++i) {
      // A collider on the body's own object sits where its centre puts it; a new centre rebuilds the body.
      if (entry.solids[i]->owner == &rigidbody.object()) continue;
      btTransform childPose;
      if (!detail::shapePoseOf(*entry.solids[i]->collider, childPose)) continue;
      btTransform relative = inverse * childPose;
      if (nearlyEqual(relative, entry.compound->getChildTransform(int(i)))) continue;
      entry.compound->updateChildTransform(int(i), relative, false);
      changed = true;
    }
    if (changed) {
      entry.compound->recalculateLocalAabb();
      refile(body);
    }
  }
}

void PhysicsWorld::refile(btCollisionObject& object) {
  if (!stepping_ || !object.isActive()) bullet_->world.updateSingleAabb(&object);
}

bool PhysicsWorld::compoundChildMoved(const BodyEntry& entry) const {
  if (!entry.solidsElsewhere) return false;
  const Object& own = entry.transform->object();
  for (const ColliderEntry* solid : entry.solids)
    if (solid->owner != &own && solid->owner->transform().changedSince(entry.seen)) return true;
  return false;
}

void PhysicsWorld::syncOwnObject(ColliderEntry& entry) {
  if (!entry.object) return;
  const Object& owner = *entry.owner;
  if (owner.layer() != entry.layer) {
    entry.layer = owner.layer();
    refreshPairs(entry);
  }
  // Scenery that has not moved since it was last looked at is skipped before any pose is worked out.
  if (!owner.transform().changedSince(entry.seen)) return;
  btTransform pose;
  if (!detail::shapePoseOf(owner.transform(), entry.center, entry.followsRotation, pose)) {
    warnPose(entry.poseWarned, entry.collider->typeName(), owner);
    return;
  }
  entry.poseWarned = false;
  entry.seen = Transform::now();
  if (pose == entry.pose) return;
  btCollisionObject& object = *entry.object;
  if (!entry.moving && (object.getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT)) {
    // Scenery that moves once will likely move again: as a kinematic object it wakes what it touches.
    entry.moving = true;
    markScenery(entry, false);
    object.setCollisionFlags((object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    object.forceActivationState(DISABLE_DEACTIVATION);
  }
  object.setWorldTransform(pose);
  object.setInterpolationWorldTransform(pose);
  refile(object);
  entry.pose = pose;
}

void PhysicsWorld::writeBack() {
  // Kinematic bodies (a level's enemies) are not looked at: the step moved none of them.
  const std::vector<std::uint32_t>& places = simulated_.members();
  auto item = [&](std::size_t i) -> BodyEntry& { return *bodies_[places[i]]; };
  auto warm = [](const BodyEntry& entry) { prefetch(entry.body.get(), 4); };
  visitAhead<4>(places.size(), item, warm, [&](BodyEntry& entry) { writeBack(entry); });
}

void PhysicsWorld::writeBack(BodyEntry& entry) {
  if (!entry.body->isActive()) return;
  const btTransform& pose = entry.body->getWorldTransform();
  glm::vec3 position = toGlm(pose.getOrigin());
  glm::quat rotation = toGlm(pose.getRotation());
  if (!detail::finite(position) || !detail::finite(rotation)) return;
  Transform& transform = *entry.transform;
  transform.setPosition(position);
  transform.setRotation(rotation);
  detail::poseOf(transform, entry.written);
  entry.seen = Transform::now();
  // Triggers on the body follow it before their overlaps are tested.
  for (ColliderEntry* trigger : entry.triggers) syncOwnObject(*trigger);
}

// ---------------------------------------------------------------------------------------------------------
// Pair rules

bool PhysicsWorld::mayTouch(const ColliderEntry& a, const ColliderEntry& b) const {
  return layersCollide(a.collider->object().layer(), b.collider->object().layer()) && !a.collider->ignores(*b.collider);
}

bool PhysicsWorld::mayTouchInStep(const ColliderEntry& a, const ColliderEntry& b) const {
  // The sync before the step left every entry in the world with its object's layer.
  return layersCollide(a.layer, b.layer) && !(a.ignoring && a.collider->ignores(*b.collider));
}

PhysicsWorld::Unit PhysicsWorld::unitOf(const btCollisionObject* object) const {
  Unit unit;
  if (object->getUserIndex() == detail::kBodyTag) {
    unit.body = static_cast<const BodyEntry*>(object->getUserPointer());
    unit.motion = unit.body->rigidbody->isKinematic_ ? Motion::Kinematic : Motion::Dynamic;
  } else if (object->getUserIndex() == detail::kColliderTag) {
    unit.single = static_cast<const ColliderEntry*>(object->getUserPointer());
    unit.trigger = unit.single->collider->isTrigger();
    unit.body = unit.single->body;
    if (unit.single->character)
      unit.motion = Motion::Kinematic;
    else if (unit.body)
      unit.motion = unit.body->rigidbody->isKinematic_ ? Motion::Kinematic : Motion::Dynamic;
  }
  return unit;
}

bool PhysicsWorld::shouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
  Unit ua = unitOf(a);
  Unit ub = unitOf(b);
  if (ua.body && ua.body == ub.body) return false;
  // Triggers need something that moves on one side; solid contacts need a simulated body on one side.
  if (ua.trigger || ub.trigger) {
    if (ua.motion == Motion::Static && ub.motion == Motion::Static) return false;
  } else if (ua.motion != Motion::Dynamic && ub.motion != Motion::Dynamic) {
    return false;
  }
  auto members = [](const Unit& unit) {
    return unit.single ? std::span<const ColliderEntry* const>(&unit.single, 1)
                       : std::span<const ColliderEntry* const>(unit.body->solids.data(), unit.body->solids.size());
  };
  for (const ColliderEntry* ca : members(ua))
    for (const ColliderEntry* cb : members(ub))
      if (mayTouch(*ca, *cb)) return true;
  return false;
}

PhysicsWorld::Filter PhysicsWorld::filterOf(const btCollisionObject& object) const {
  Filter filter;
  auto addLayer = [&](int layer) {
    layer = clampLayer(layer);
    filter.group |= int(1u << layer);
    filter.mask |= int(layerMatrix_[layer]);
  };
  if (object.getUserIndex() == detail::kColliderTag) {
    addLayer(static_cast<const ColliderEntry*>(object.getUserPointer())->layer);
  } else if (object.getUserIndex() == detail::kBodyTag) {
    for (const ColliderEntry* solid : static_cast<const BodyEntry*>(object.getUserPointer())->solids)
      addLayer(solid->layer);
  }
  return filter;
}

void PhysicsWorld::refresh(btCollisionObject& object) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  // Bullet carries the filter over to the proxy it makes anew.
  Filter filter = filterOf(object);
  proxy->m_collisionFilterGroup = filter.group;
  proxy->m_collisionFilterMask = filter.mask;
  bullet_->world.refreshBroadphaseProxy(&object);
}

btCollisionObject* PhysicsWorld::objectOf(ColliderEntry& entry) {
  if (entry.object) return entry.object.get();
  return entry.body && entry.body->inWorld ? entry.body->body.get() : nullptr;
}

void PhysicsWorld::refreshPairs(ColliderEntry& entry) {
  if (btCollisionObject* object = objectOf(entry)) refresh(*object);
}

void PhysicsWorld::refreshPair(ColliderEntry& a, ColliderEntry& b) {
  btCollisionObject* objectA = objectOf(a);
  btCollisionObject* objectB = objectOf(b);
  if (!objectA || !objectB || objectA == objectB) return;
  btBroadphaseProxy* proxyA = objectA->getBroadphaseHandle();
  btBroadphaseProxy* proxyB = objectB->getBroadphaseHandle();
  if (!proxyA || !proxyB) return;
  // Only this pair is looked at again: refiling either object would ask the broadphase about everything it
  // overlaps, and a detector that ignores the ground would refile the ground against the whole level.
  btOverlappingPairCache& pairs = *bullet_->world.getPairCache();
  if (!bullet_->filter.needBroadphaseCollision(proxyA, proxyB))
    pairs.removeOverlappingPair(proxyA, proxyB, &bullet_->dispatcher);
  else if (detail::LayeredBroadphase::filedBoxesOverlap(*proxyA, *proxyB))
    pairs.addOverlappingPair(proxyA, proxyB);
}

void PhysicsWorld::refreshAllPairs() {
  btCollisionObjectArray& objects = bullet_->world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) refresh(*objects[i]);
}

// ---------------------------------------------------------------------------------------------------------
// Contacts of the step

glm::vec3 PhysicsWorld::velocityOf(const ColliderEntry& entry) const {
  if (entry.body && entry.body->inWorld) return entry.body->preStepVelocity;
  if (entry.character) return static_cast<const CharacterController*>(entry.collider)->velocity();
  return glm::vec3(0.0f);
}

void PhysicsWorld::collectTouches() {
  auto contactOf = [](const btManifoldPoint& point) {
    ContactPoint contact;
    contact.point = toGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    contact.normal = toGlm(point.m_normalWorldOnB);  // from body 1 towards body 0
    contact.separation = point.getDistance();
    return contact;
  };
  // Only compound bodies have a collider per point; for the rest the pair is the manifold's.
  auto single = [](const btCollisionObject* object) {
    return object->getUserIndex() != detail::kBodyTag ||
           !static_cast<const BodyEntry*>(object->getUserPointer())->compound;
  };
  btDispatcher& dispatcher = bullet_->dispatcher;
  std::array<ContactPoint, MANIFOLD_CACHE_SIZE> points;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    // Bullet leaves the manifolds of sleeping bodies as they were; like their poses, their contacts are
    // not reported again until something wakes them.
    const bool resting = !manifold->getBody0()->isActive() && !manifold->getBody1()->isActive();
    if (single(manifold->getBody0()) && single(manifold->getBody1())) {
      ColliderEntry* a = detail::entryOf(manifold->getBody0(), -1);
      ColliderEntry* b = detail::entryOf(manifold->getBody1(), -1);
      if (!a || !b || a == b) continue;
      // A pair reported before still may touch: ignoring it or moving a side to another layer ends its
      // broadphase pair and with it the manifold.
      if (resting && contacts_->keepResting(*a, *b)) continue;
      if (!mayTouchInStep(*a, *b)) continue;
      for (int p = 0; p < count; ++p) points[p] = contactOf(manifold->getContactPoint(p));
      contacts_->touch(*a, *b, false, points.data(), std::size_t(count), velocityOf(*a), velocityOf(*b));
      continue;
    }
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      ColliderEntry* a = detail::entryOf(manifold->getBody0(), point.m_index0);
      ColliderEntry* b = detail::entryOf(manifold->getBody1(), point.m_index1);
      if (!a || !b || a == b || !mayTouchInStep(*a, *b)) continue;
      if (resting && contacts_->keepResting(*a, *b)) continue;
      ContactPoint contact = contactOf(point);
      contacts_->touch(*a, *b, false, &contact, 1, velocityOf(*a), velocityOf(*b));
    }
  }

  // Overlaps are tested only for pairs with a trigger; without one the pairs need not be looked at.
  if (triggerObjects_ == 0) return;
  btBroadphasePairArray& pairs = bullet_->world.getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (!((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
    for (auto [ea, eb] : bullet_->overlaps.run(*a, *b, bullet_->world.getDispatchInfo())) {
      if (!ea->collider->isTrigger() && !eb->collider->isTrigger()) continue;
      if (!mayTouchInStep(*ea, *eb)) continue;
      contacts_->touch(*ea, *eb, true, nullptr, 0, velocityOf(*ea), velocityOf(*eb));
    }
  }
}

}  // namespace engine
