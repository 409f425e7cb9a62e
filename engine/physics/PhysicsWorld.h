#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/physics/IndexSubset.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btTransform;

namespace engine {

class CharacterController;
class Collider;
class Object;
class Rigidbody;
class Transform;

namespace detail {
struct BodyEntry;
struct BulletScene;
struct ColliderEntry;
class ContactTracker;
}  // namespace detail

// The engine's Bullet world. Each physics step it brings Bullet up to date with the transforms (moved
// scenery, kinematic bodies, teleported dynamic bodies), advances the simulation by exactly one step,
// writes dynamic bodies back to their transforms and raises the trigger and contact callbacks. Colliders
// and bodies register themselves while enabled; the Bullet objects behind them are (re)built lazily before
// the next step or query.
class PhysicsWorld : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kPhysics;
  static constexpr float kDefaultGravity = -9.81f;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The running engine's world, created on first use.
  static PhysicsWorld& current();

  void physicsStep(float step) override;

  glm::vec3 gravity() const { return gravity_; }
  void setGravity(glm::vec3 gravity);
  void ignoreLayerCollision(int a, int b, bool ignore);
  bool layersCollide(int a, int b) const;
  void ignoreCollision(Collider& a, Collider& b, bool ignore);
  void syncTransforms();

  bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask, QueryTriggers triggers,
               RaycastHit* hit);
  std::vector<RaycastHit> raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                                     QueryTriggers triggers);
  void raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask, QueryTriggers triggers,
                  std::vector<RaycastHit>& hits);
  bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance, int layerMask,
                  QueryTriggers triggers, RaycastHit* hit, const Object* caster = nullptr);
  std::vector<Collider*> overlapSphere(glm::vec3 center, float radius, int layerMask, QueryTriggers triggers);

  std::size_t colliderCount() const { return colliders_.size(); }
  std::size_t bodyCount() const { return bodies_.size(); }
  // Pairs of colliders touching or overlapping as of the last step.
  std::size_t contactPairCount() const;

  // Registration, from the components.
  void addCollider(Collider& collider);
  // `notify` false skips the exit callbacks (for a collider torn down without being disabled first).
  void removeCollider(Collider& collider, bool notify = true);
  void colliderChanged(Collider& collider);
  // The collider's material may change before the next step.
  void materialTouched(Collider& collider);
  void addBody(Rigidbody& body);
  void removeBody(Rigidbody& body);
  // Kinematic flag changed: the Bullet body is rebuilt before the next step.
  void bodyChanged(Rigidbody& body);
  // Mass, drag, gravity or rotation freeze changed: applied at once.
  void bodySettingsChanged(Rigidbody& body);
  bool colliderInWorld(const Collider& collider);

  // Character controller support: the first solid the controller's capsule meets going from `from` to
  // `to` (capsule centres), skipping itself, triggers and surfaces it is moving away from.
  struct SweepHit {
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
  };
  bool sweepCharacter(const CharacterController& controller, glm::vec3 from, glm::vec3 to, SweepHit& hit);
  // Pushes a capsule centre out of the solids it overlaps, `clearance` beyond touching; returns the
  // corrected centre.
  glm::vec3 depenetrateCharacter(const CharacterController& controller, glm::vec3 center, float clearance);
  // Puts the controller's collision object where its transform now is.
  void placeCharacter(CharacterController& controller);
  // Brings the Bullet objects up to date if this frame has not done so yet.
  void prepareQueries();

 private:
  friend struct detail::BulletScene;

  enum class Motion { Static, Kinematic, Dynamic };
  struct Unit;

  void flush();
  void place(detail::ColliderEntry& entry);
  void unplace(detail::ColliderEntry& entry);
  void reject(detail::ColliderEntry& entry, const std::string& problem);
  void markPlacement(detail::ColliderEntry& entry);
  void rebuild(detail::BodyEntry& body);
  void takeOutOfWorld(detail::BodyEntry& body);
  void applyBodyType(detail::BodyEntry& body);
  void applyMotionSettings(detail::BodyEntry& body);
  detail::BodyEntry* ownerOf(const Collider& collider) const;

  // Every collider in order, or only those in `others` (which holds no scenery).
  template <class Visit>
  void visitColliders(bool withScenery, detail::IndexSubset& others, Visit visit);
  void markScenery(detail::ColliderEntry& entry, bool scenery);
  // Placement, shape scale and layer of a collider, ahead of any pose.
  void checkPlacement(detail::ColliderEntry& entry);
  void syncBody(detail::BodyEntry& body);
  bool compoundChildMoved(const detail::BodyEntry& body) const;
  // Brings the object's broadphase box up to date with its pose, unless the step about to run does.
  void refile(btCollisionObject& object);
  void syncOwnObject(detail::ColliderEntry& entry);
  void writeBack();
  void writeBack(detail::BodyEntry& body);
  void refreshSurfaces();
  void collectTouches();
  // mayTouch for the step, from what the sync left in the entries.
  bool mayTouchInStep(const detail::ColliderEntry& a, const detail::ColliderEntry& b) const;
  glm::vec3 velocityOf(const detail::ColliderEntry& entry) const;

  // Filters shared by the simulation and the callbacks.
  bool mayTouch(const detail::ColliderEntry& a, const detail::ColliderEntry& b) const;
  bool shouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
  Unit unitOf(const btCollisionObject* object) const;
  // Layer bits every pair must share before its entries are looked at (an entry's layer as last synced).
  struct Filter {
    int group = 0;
    int mask = 0;
  };
  Filter filterOf(const btCollisionObject& object) const;
  void refresh(btCollisionObject& object);
  void refreshPairs(detail::ColliderEntry& entry);
  void refreshPair(detail::ColliderEntry& a, detail::ColliderEntry& b);
  btCollisionObject* objectOf(detail::ColliderEntry& entry);
  void refreshAllPairs();
  void warnPose(bool& warned, const std::string& what, const Object& object);

  std::unique_ptr<detail::BulletScene> bullet_;
  std::unique_ptr<detail::ContactTracker> contacts_;
  std::vector<std::unique_ptr<detail::ColliderEntry>> colliders_;
  std::vector<std::unique_ptr<detail::BodyEntry>> bodies_;
  std::vector<detail::ColliderEntry*> touchedMaterials_;
  // Places in `colliders_` of all but the static scenery, which the syncs leave alone while nothing it
  // hangs from changes.
  detail::IndexSubset nonScenery_;
  detail::IndexSubset ownObjects_;  // of those, the ones with collision objects of their own
  // Places in `bodies_` of the simulated bodies in the world: the only ones whose poses a step moves.
  detail::IndexSubset simulated_;
  bool sceneryDue_ = false;  // scenery was placed since the last sync
  std::uint64_t sceneryLooked_ = 0;
  // Transform::placementEpoch at the last look at every collider's placement, and whether a pose refused
  // then (or since) is to be tried again.
  std::uint64_t placementLooked_ = ~std::uint64_t(0);
  bool posesRefused_ = false;
  std::array<std::uint32_t, 32> layerMatrix_;
  glm::vec3 gravity_{0.0f, kDefaultGravity, 0.0f};
  std::size_t triggerObjects_ = 0;  // triggers with collision objects of their own, in the world
  bool structureDirty_ = false;
  bool stepping_ = false;  // syncing for a step rather than for queries
  long syncedFrame_ = -1;
};

}  // namespace engine
