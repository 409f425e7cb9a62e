/*
 * Moves a vehicle through its waypoints in order and then back to the first. headForNext chooses
 * how the current leg is driven and records it in useAgent_; update then leaves the driving to the
 * agent or calls moveByItself, and advances next_ on arrival.
 */
#include "game/enemies/WaypointPatrol.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace mechshift {

void WaypointPatrol::start() {
  agent_ = object().getComponent<engine::NavMeshAgent>();
  headForNext();
}

void WaypointPatrol::onEnable() {
  // The handle is filled in start, so an enable before that does nothing here.
  if (agent_) headForNext();
}

void WaypointPatrol::Interrupt() {
  isInterrupted = true;
  if (engine::NavMeshAgent* agent = agent_.get()) agent->setStopped(true);
}

void WaypointPatrol::ResetPatrol() {
  isInterrupted = false;
  headForNext();
}

void WaypointPatrol::headForNext() {
  if (waypoints.empty()) return;
  engine::NavMeshAgent* agent = agent_.get();
  // A refused destination also clears useAgent_, and moveByItself then drives this leg.
  useAgent_ = agent && agent->isActiveAndEnabled() && agent->setDestination(waypoints[next_]);
  if (useAgent_) {
    agent->setSpeed(speed);
    agent->setStopped(isInterrupted);
  }
}

bool WaypointPatrol::reached() const {
  glm::vec3 at = transform().position();
  glm::vec3 goal = waypoints[next_];
  glm::vec2 gap(goal.x - at.x, goal.z - at.z);
  return glm::dot(gap, gap) <= reachDistance * reachDistance;
}

void WaypointPatrol::update() {
  if (isInterrupted || waypoints.empty()) return;
  if (reached()) {
    next_ = (next_ + 1) % static_cast<int>(waypoints.size());
    headForNext();
    return;
  }
  if (!useAgent_) moveByItself(engine::Time::deltaTime());
}

void WaypointPatrol::moveByItself(float dt) {
  glm::vec3 at = transform().position();
  glm::vec3 to(waypoints[next_].x - at.x, 0.0f, waypoints[next_].z - at.z);
  float gap = glm::length(to);
  if (gap <= 0.0f) return;
  glm::quat facing = engine::Transform::lookRotation(to / gap);
  glm::quat between = transform().rotation() * glm::inverse(facing);
  // The min keeps a rounding error above 1 out of acos; fabs picks the shorter arc, since q and -q
  // are the same rotation.
  float turn = glm::degrees(2.0f * std::acos(glm::min(1.0f, std::fabs(between.w))));
  float step = turnSpeed * dt;
  // At 180 degrees per second and a dt of 0.02 the step is 3.6, so a 90 degree turn covers 0.04 of
  // the way. The first branch also keeps a zero turn out of the division.
  transform().setRotation(turn <= step ? facing : glm::slerp(transform().rotation(), facing, step / turn));
  transform().setPosition(at + to / gap * glm::min(speed * dt, gap));
}

}  // namespace mechshift
