/*
 * Walks an object over the navigation mesh. Each step first makes sure the agent stands on the
 * mesh it is given, then takes in moves others made to the transform, steers toward the next
 * corner and writes the transform back. The corridor holds the polygons and the target, and the
 * funnel turns them into corners and lengths. Planning and moving both start from the corridor's
 * first polygon, so the agent must be placed before either. A negative remainingCache_ means
 * unknown, and changes of position or path reset it.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

namespace {

constexpr int kSteerCorners = 8;
// How close to the stopping point counts as arrived.
constexpr float kArriveTolerance = 1e-3f;
// A hand-made move that the mesh stops this far short of where it was meant to go is taken as a teleport.
constexpr float kTeleportDistance = 1.0f;
// Transform read-backs differ from what was written by rounding through the parent chain.
constexpr float kMovedEpsilon = 1e-4f;

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
glm::vec3 up(float amount) { return {0.0f, amount, 0.0f}; }

}  // namespace

NavMeshAgent::NavMeshAgent()
    : filter_(std::make_unique<dtQueryFilter>(NavMeshData::makeFilter(areaMask_))),
      corridor_(NavMeshData::kMaxPathPolys) {}

// Takes the settings but not the mesh, place or path. The filter is a copy of its own because
// setAreaMask writes through the pointer, which would otherwise change both agents.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      speed_(other.speed_),
      angularSpeed_(other.angularSpeed_),
      acceleration_(other.acceleration_),
      stoppingDistance_(other.stoppingDistance_),
      baseOffset_(other.baseOffset_),
      autoBraking_(other.autoBraking_),
      updateRotation_(other.updateRotation_),
      stopped_(other.stopped_),
      areaMask_(other.areaMask_),
      filter_(std::make_unique<dtQueryFilter>(*other.filter_)),
      corridor_(NavMeshData::kMaxPathPolys) {}

NavMeshAgent::~NavMeshAgent() {
  // The system keeps a plain pointer; an agent deleted without being disabled must still leave it.
  if (Engine::exists())
    if (auto* system = Engine::current().findSystem<NavigationSystem>()) system->removeAgent(*this);
}

// True means refused, and the setter keeps its old value. Without this, std::max(0.0f, NaN) would
// quietly give 0 and infinity would pass through.
bool NavMeshAgent::rejectNonFinite(float value, const char* what) const {
  if (std::isfinite(value)) return false;
  Log::warning(std::string("NavMeshAgent.") + what + ": rejected a non-finite value");
  return true;
}

void NavMeshAgent::setSpeed(float v) {
  if (!rejectNonFinite(v, "speed")) speed_ = std::max(0.0f, v);
}
void NavMeshAgent::setAngularSpeed(float v) {
  if (!rejectNonFinite(v, "angularSpeed")) angularSpeed_ = std::max(0.0f, v);
}
void NavMeshAgent::setAcceleration(float v) {
  if (!rejectNonFinite(v, "acceleration")) acceleration_ = std::max(0.0f, v);
}
void NavMeshAgent::setStoppingDistance(float v) {
  if (!rejectNonFinite(v, "stoppingDistance")) stoppingDistance_ = std::max(0.0f, v);
}
// Not clamped at zero: a negative offset puts the object below its point on the mesh.
void NavMeshAgent::setBaseOffset(float v) {
  if (!rejectNonFinite(v, "baseOffset")) baseOffset_ = v;
}

// Plans nothing anew: a path in hand keeps its polygons, while the next move along it already uses
// the new filter.
void NavMeshAgent::setAreaMask(int mask) {
  areaMask_ = mask;
  *filter_ = NavMeshData::makeFilter(mask);
}

void NavMeshAgent::onEnable() { Engine::current().system<NavigationSystem>().addAgent(*this); }

void NavMeshAgent::onDisable() {
  if (Engine::exists())
    if (auto* system = Engine::current().findSystem<NavigationSystem>()) system->removeAgent(*this);
  // A re-enabled agent starts again from wherever its object is then.
  placed_ = false;
  // Must be false before the agent is enabled again: ensureOnMesh then sees a changed mesh and
  // would plan the old destination anew.
  hasPath_ = false;
  velocity_ = glm::vec3(0.0f);
  useMesh(nullptr);
}

// Swaps the mesh and drops the funnel's portals together; a polygon reference valid on both meshes
// would otherwise be answered with the old mesh's edges.
void NavMeshAgent::useMesh(const std::shared_ptr<NavMeshData>& mesh) {
  mesh_ = mesh;
  funnel_.clear();
}

bool NavMeshAgent::ensureOnMesh(const std::shared_ptr<NavMeshData>& mesh) {
  if (!mesh) return false;
  if (mesh != mesh_) {
    // A new scene or a rebuilt mesh: polygon references of the old one mean nothing here.
    const bool replan = hasPath_;
    useMesh(mesh);
    placed_ = false;
    // If placing fails below, the path stays dropped: mesh_ is already the new one, so later calls
    // only try to place the agent and do not plan again.
    hasPath_ = false;
    if (!placeAt(transform().position() - up(baseOffset_))) return false;
    if (replan) planPath(destination_);
    return true;
  }
  return placed_ || placeAt(transform().position() - up(baseOffset_));
}

// On failure the corridor and position_ stay as they were, which followExternalMove relies on. On
// success any old path in the corridor is gone, so callers that want it must plan again.
bool NavMeshAgent::placeAt(glm::vec3 point) {
  const dtQueryFilter& filter = *filter_;
  glm::vec3 nearest;
  const NavMeshData::PolyRef ref = mesh_->findNearest(point, mesh_->searchExtents(), filter, nearest);
  if (!ref) {
    placed_ = false;
    if (!warnedOffMesh_)
      Log::warning("NavMeshAgent on '" + object().name() + "' is not close enough to the navigation mesh");
    // One warning until the agent is placed again, since step retries every frame.
    warnedOffMesh_ = true;
    return false;
  }
  corridor_.reset(ref, &nearest.x);
  position_ = nearest;
  velocity_ = glm::vec3(0.0f);
  placed_ = true;
  warnedOffMesh_ = false;
  remainingCache_ = -1.0f;
  writeTransform();
  return true;
}

// Tells an outside move by comparing the transform with what writeTransform last read back. A move
// the mesh can follow keeps the velocity and path; a teleport places the agent again and plans
// anew.
void NavMeshAgent::followExternalMove() {
  const glm::vec3 now = transform().position();
  if (glm::all(glm::lessThanEqual(glm::abs(now - written_), glm::vec3(kMovedEpsilon)))) return;
  if (!finite(now)) {
    Log::warning("NavMeshAgent on '" + object().name() + "': ignored a non-finite position");
    writeTransform();
    return;
  }
  // The object was moved by something else (a chase step, physics): bring the agent along the mesh.
  const glm::vec3 wanted = now - up(baseOffset_);
  const dtQueryFilter& filter = *filter_;
  const bool moved = corridor_.movePosition(&wanted.x, *mesh_->query(), filter);
  const glm::vec3 reached(corridor_.position()[0], corridor_.position()[1], corridor_.position()[2]);
  // Only the horizontal shortfall counts, so lifting the object is no teleport. Pushed 3 units
  // into a wall that stops it after 1.5, it falls 1.5 short, more than 1, and is placed anew.
  if (moved && glm::length(flat(reached - wanted)) <= kTeleportDistance) {
    position_ = reached;
    remainingCache_ = -1.0f;
    writeTransform();
    return;
  }
  // Far from where the mesh let it go: a teleport, so start again at the new place if it is on the mesh.
  const bool replan = hasPath_;
  if (placeAt(wanted)) {
    if (replan) planPath(destination_);
    return;
  }
  if (!moved) return;  // the corridor is lost too; the next frame places the agent afresh
  // Pulled off the mesh: the agent stays at the last point the mesh allowed.
  placed_ = true;
  // movePosition has already brought the corridor to this point and the failed placeAt left it
  // there, so the two agree again and the path goes on.
  position_ = reached;
  remainingCache_ = -1.0f;
  writeTransform();
}

void NavMeshAgent::writeTransform() {
  transform().setPosition(position_ + up(baseOffset_));
  // Read back rather than computed, so that rounding in the parent chain is not taken for an
  // outside move.
  written_ = transform().position();
}

// Keeps the straight distance left for remainingDistance to report once the path is gone. It is
// measured to the corridor's target, which for a partial path is the path's end and not
// destination_.
void NavMeshAgent::arrive() {
  hasPath_ = false;
  velocity_ = glm::vec3(0.0f);
  const glm::vec3 target(corridor_.target()[0], corridor_.target()[1], corridor_.target()[2]);
  finalRemaining_ = glm::distance(position_, target);
  remainingCache_ = -1.0f;
}

// destination_ keeps the point asked for, even when the path ends short of it, so a later replan
// aims at the real goal. An invalid result leaves the old corridor in place but unused as a path.
bool NavMeshAgent::planPath(glm::vec3 target) {
  destination_ = target;
  remainingCache_ = -1.0f;
  const dtQueryFilter& filter = *filter_;
  NavMeshData::PolyPath path = mesh_->findPolyPath(corridor_.firstPoly(), position_, target, filter);
  pathStatus_ = path.status;
  if (path.status == NavMeshPathStatus::Invalid) {
    hasPath_ = false;
    return false;
  }
  corridor_.setCorridor(&path.end.x, path.polys, path.count);
  hasPath_ = true;
  return true;
}

bool NavMeshAgent::setDestination(glm::vec3 target) {
  if (!finite(target)) {
    Log::warning("NavMeshAgent.setDestination: rejected a non-finite destination");
    return false;
  }
  if (!isActiveAndEnabled() || !ensureOnMesh(Engine::current().system<NavigationSystem>().navMesh())) {
    Log::warning("NavMeshAgent on '" + object().name() +
                 "': setDestination needs an active agent on the navigation mesh");
    return false;
  }
  // Done before planning so that the path starts where the object is now.
  followExternalMove();
  return planPath(target);
}

void NavMeshAgent::resetPath() {
  hasPath_ = false;
  finalRemaining_ = 0.0f;
  remainingCache_ = -1.0f;
}

bool NavMeshAgent::warp(glm::vec3 position) {
  if (!finite(position)) {
    Log::warning("NavMeshAgent.warp: rejected a non-finite position");
    return false;
  }
  if (!isActiveAndEnabled()) return false;
  const std::shared_ptr<NavMeshData>& mesh = Engine::current().system<NavigationSystem>().navMesh();
  if (!mesh) return false;
  // Set directly rather than through ensureOnMesh, which would first place the agent at its old
  // transform and might plan the old path again.
  useMesh(mesh);
  hasPath_ = false;
  finalRemaining_ = 0.0f;
  return placeAt(position);
}

NavMeshPath NavMeshAgent::calculatePath(glm::vec3 target) const {
  NavMeshPath path;
  if (!finite(target)) {
    Log::warning("NavMeshAgent.calculatePath: rejected a non-finite target");
    return path;
  }
  if (!placed_ || !mesh_) return path;
  const dtQueryFilter& filter = *filter_;
  NavMeshData::PolyPath polys = mesh_->findPolyPath(corridor_.firstPoly(), position_, target, filter);
  if (polys.status == NavMeshPathStatus::Invalid) return path;
  // Does not use funnel_, whose kept portals would be replaced by those of a path the agent is not
  // walking.
  path.corners = mesh_->straightPath(position_, polys.end, polys.polys, polys.count);
  if (!path.corners.empty()) path.status = polys.status;
  return path;
}

std::vector<glm::vec3> NavMeshAgent::pathCorners() const {
  if (!hasPath_ || !mesh_) return {};
  std::vector<glm::vec3> corners;
  funnel_.straightPath(*mesh_->query(), &position_.x, corridor_.target(), corridor_.path(), corridor_.count(), corners,
                       corridor_.stamp());
  return corners;
}

// Measured along the corridor on the first call after a change and then kept, so repeated calls in
// a frame cost nothing.
float NavMeshAgent::remainingDistance() const {
  if (!hasPath_) return finalRemaining_;
  if (remainingCache_ < 0.0f)
    remainingCache_ = mesh_ ? funnel_.pathLength(*mesh_->query(), &position_.x, corridor_.target(), corridor_.path(),
                                                 corridor_.count(), corridor_.stamp())
                            : 0.0f;
  return remainingCache_;
}

void NavMeshAgent::turnToward(glm::vec3 direction, float dt) {
  // A zero direction would give an angle of 0 and turn the agent toward +z.
  if (glm::length(flat(direction)) < 1e-4f) return;
  const glm::vec3 forward = transform().forward();
  const float current = glm::degrees(std::atan2(forward.x, forward.z));
  const float wanted = glm::degrees(std::atan2(direction.x, direction.z));
  // Takes the short way round: from 170 to -170 the difference is -340, which becomes 20. At 120
  // degrees a second and dt 0.05 the turn is then cut to 6.
  float delta = std::remainder(wanted - current, 360.0f);
  const float most = angularSpeed_ * dt;
  delta = std::clamp(delta, -most, most);
  transform().setRotation(Transform::fromEuler({0.0f, current + delta, 0.0f}));
}

void NavMeshAgent::step(float dt, const std::shared_ptr<NavMeshData>& mesh) {
  if (!ensureOnMesh(mesh)) return;
  followExternalMove();
  // A zero dt must not get further, as the new velocity is divided by it.
  if (!placed_ || dt <= 0.0f) {
    writeTransform();
    return;
  }
  const dtQueryFilter& filter = *filter_;
  dtNavMeshQuery* query = mesh_->query();

  glm::vec3 desired(0.0f);
  bool endAhead = false;
  float toEnd = 0.0f;
  if (hasPath_ && !stopped_) {
    float corners[3 * kSteerCorners];
    unsigned char flags[kSteerCorners];
    dtPolyRef polys[kSteerCorners];
    const int n = funnel_.findCorners(*query, corridor_.position(), corridor_.target(), corridor_.path(),
                                      corridor_.count(), corners, flags, polys, kSteerCorners, corridor_.stamp());
    glm::vec3 previous = position_;
    for (int i = 0; i < n; ++i) {
      const glm::vec3 c(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
      toEnd += glm::distance(previous, c);
      previous = c;
    }
    // Without the end flag on the last corner, toEnd covers only the corners returned, so it must
    // not cause braking or arrival. No corners at all counts as being at the end.
    endAhead = n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END);
    if (endAhead && toEnd <= stoppingDistance_ + kArriveTolerance) {
      arrive();
    } else {
      // corners[0] is set here: with n == 0, toEnd is 0 and the branch above was taken.
      const glm::vec3 toCorner = flat(glm::vec3(corners[0], corners[1], corners[2]) - position_);
      const float length = glm::length(toCorner);
      // With acceleration 8 and 4 units left to the stopping point the limit is sqrt(64) = 8, and
      // with 1 unit left it is 4.
      float wantedSpeed = speed_;
      // Brake so that, decelerating at `acceleration`, the agent stops right at its stopping point.
      if (autoBraking_ && endAhead)
        wantedSpeed = std::min(wantedSpeed, std::sqrt(2.0f * acceleration_ * (toEnd - stoppingDistance_)));
      if (length > 1e-6f) desired = toCorner / length * wantedSpeed;
    }
  }

  glm::vec3 horizontal = flat(velocity_);
  glm::vec3 change = desired - horizontal;
  // With acceleration 8 and dt 0.05, velocity changes by at most 0.4 a step. Without a path, or
  // while stopped, desired is zero and the same limit slows the agent gradually.
  const float most = acceleration_ * dt;
  if (glm::length(change) > most) change *= most / glm::length(change);
  horizontal += change;
  glm::vec3 move = horizontal * dt;
  float moved = glm::length(move);
  if (hasPath_ && endAhead) {
    // Keeps the step from overshooting: with 2.3 to the end, stopping distance 2 and a move of
    // 0.5, room is 0.3 and the move is scaled by 0.6.
    const float room = std::max(0.0f, toEnd - stoppingDistance_);
    if (moved > room) {
      move *= moved > 0.0f ? room / moved : 0.0f;
      moved = room;
    }
  }

  if (moved > 0.0f) {
    const glm::vec3 wanted = position_ + move;
    if (!corridor_.movePosition(&wanted.x, *query, filter)) {
      // The polygon underfoot is no longer valid; the next step places the agent afresh from its
      // transform.
      placed_ = false;
      return;
    }
    const glm::vec3 reached(corridor_.position()[0], corridor_.position()[1], corridor_.position()[2]);
    // Taken from the way really covered, so an agent held back by a wall loses its speed.
    velocity_ = (reached - position_) / dt;
    position_ = reached;
    remainingCache_ = -1.0f;
  } else {
    velocity_ = glm::vec3(0.0f);
  }
  if (hasPath_ && !stopped_) {
    // Checked again after the move, so arrival shows in the same step. Turning still follows
    // desired, which arrive leaves alone.
    if (endAhead && toEnd - moved <= stoppingDistance_ + kArriveTolerance) arrive();
    if (updateRotation_) turnToward(desired, dt);
  }
  writeTransform();
}

}  // namespace engine
