#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class NavMeshAgent;
}

namespace mechshift {

// Drives a vehicle round a closed route of waypoints: over the navigation mesh through its agent when it
// has one that stands on the mesh, otherwise straight from point to point at its own height. An
// interrupted patrol holds still until it is resumed, and then heads for the waypoint it was going to.
class WaypointPatrol : public engine::Component {
 public:
  // What every frame's update reads (these and the first private fields) shares one cache line.
  bool isInterrupted = false;
  // A waypoint counts as reached this close (horizontally).
  float reachDistance = 2.0f;
  std::vector<glm::vec3> waypoints;
  float speed = 8.0f;
  // Degrees per second the vehicle turns toward its next waypoint when it moves itself.
  float turnSpeed = 180.0f;

  void Interrupt();
  void ResetPatrol();
  int nextWaypoint() const { return next_; }

  void start() override;
  void update() override;
  void onEnable() override;

 private:
  void headForNext();
  void moveByItself(float dt);
  bool reached() const;

  bool useAgent_ = false;
  int next_ = 0;
  engine::Handle<engine::NavMeshAgent> agent_;
};

}  // namespace mechshift
