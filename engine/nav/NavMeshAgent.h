#pragma once

#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/nav/AgentCorridor.h"
#include "engine/nav/CorridorFunnel.h"
#include "engine/nav/NavMeshPath.h"

class dtQueryFilter;

namespace engine {

class NavMeshData;

// Walks its object over the navigation mesh toward a destination: accelerates up to `speed`, turns at
// `angularSpeed`, brakes to stop `stoppingDistance` short of the end, and keeps the object on the mesh
// surface raised by `baseOffset` (the hover height of flying enemies). Paths are found at once, so a
// path is never pending. Moving the object by hand moves the agent with it, along the mesh; `warp`
// teleports. Agents move in the navigation system's step after the per-frame updates.
class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  // A copy (template instantiation) takes the settings, not the path or the place on the mesh.
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  // Settings. Non-finite or negative values are refused with a log line.
  float speed() const { return speed_; }
  void setSpeed(float unitsPerSecond);
  float angularSpeed() const { return angularSpeed_; }
  void setAngularSpeed(float degreesPerSecond);
  float acceleration() const { return acceleration_; }
  void setAcceleration(float unitsPerSecondSquared);
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float distance);
  // Height of the object above the mesh surface; may be negative.
  float baseOffset() const { return baseOffset_; }
  void setBaseOffset(float offset);
  bool autoBraking() const { return autoBraking_; }
  void setAutoBraking(bool on) { autoBraking_ = on; }
  bool updateRotation() const { return updateRotation_; }
  void setUpdateRotation(bool on) { updateRotation_ = on; }
  int areaMask() const { return areaMask_; }
  void setAreaMask(int mask);

  // A stopped agent brakes and stays put, keeping its path for when it is resumed.
  bool isStopped() const { return stopped_; }
  void setStopped(bool stopped) { stopped_ = stopped; }

  // Plans a path to `target` at once. False (and no path) when the agent is not on the mesh, the target
  // is not finite or nothing on the mesh leads toward it; an unreachable target gives a partial path.
  bool setDestination(glm::vec3 target);
  glm::vec3 destination() const { return destination_; }
  void resetPath();
  // Moves the agent to the mesh point nearest `position`, dropping its path. False when there is none.
  bool warp(glm::vec3 position);
  // A path from the agent's place on the mesh, without following it.
  NavMeshPath calculatePath(glm::vec3 target) const;

  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }
  NavMeshPathStatus pathStatus() const { return pathStatus_; }
  // Distance along the path to its end; after arriving, what was left (at most the stopping distance).
  float remainingDistance() const;
  // The corners still ahead, from the agent's place to the end of the path.
  std::vector<glm::vec3> pathCorners() const;
  glm::vec3 velocity() const { return velocity_; }
  // The agent's place on the mesh surface (the object sits `baseOffset` above it).
  glm::vec3 nextPosition() const { return position_; }
  bool isOnNavMesh() const { return placed_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavigationSystem;
  static constexpr std::size_t kHotLines = 4;

  // One frame of movement, from the navigation system.
  // `mesh` is the navigation system's current mesh.
  void step(float dt, const std::shared_ptr<NavMeshData>& mesh);
  bool ensureOnMesh(const std::shared_ptr<NavMeshData>& mesh);
  void useMesh(const std::shared_ptr<NavMeshData>& mesh);
  bool placeAt(glm::vec3 point);
  void followExternalMove();
  void turnToward(glm::vec3 direction, float dt);
  void writeTransform();
  void arrive();
  bool planPath(glm::vec3 target);
  bool rejectNonFinite(float value, const char* what) const;

  // What a frame's step reads comes first, so that it spans the fewest cache lines (kHotLines with the
  // component's own); the funnel is read only while following a path, the rest only by queries.
  float speed_ = 3.5f;
  float angularSpeed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0.0f;
  float baseOffset_ = 0.0f;
  bool autoBraking_ = true;
  bool updateRotation_ = true;
  bool stopped_ = false;
  bool placed_ = false;
  bool hasPath_ = false;
  bool warnedOffMesh_ = false;
  mutable float remainingCache_ = -1.0f;
  int areaMask_ = -1;
  std::unique_ptr<dtQueryFilter> filter_;  // made from the area mask, for every query of the agent
  std::shared_ptr<NavMeshData> mesh_;
  glm::vec3 position_{0.0f};
  glm::vec3 velocity_{0.0f};
  glm::vec3 written_{std::numeric_limits<float>::quiet_NaN()};
  AgentCorridor corridor_;

  mutable CorridorFunnel funnel_;  // portals of the corridor, kept between frames
  glm::vec3 destination_{0.0f};
  NavMeshPathStatus pathStatus_ = NavMeshPathStatus::Invalid;
  float finalRemaining_ = 0.0f;
  std::size_t systemSlot_ = 0;  // where the navigation system keeps it while enabled
};

}  // namespace engine
