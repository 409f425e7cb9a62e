#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

enum class ProjectileType { Standard = 0, Seeker = 1, ClusterBomb = 2 };

// A launched shot that flies straight or seeks, and at its first contact or the end of its life leaves
// its explosion (which carries whatever damage the shot does) and, for a cluster bomb, its bomblets.
// The launcher rewrites the seeking settings of the template before each shot.
class Projectile : public engine::Component {
 public:
  // Distance ahead of the shot that it steers to when it has nothing to chase.
  static constexpr float kStraightAhead = 1000.0f;

  ProjectileType projectileType = ProjectileType::Standard;
  bool UseRandomSpeed = false;
  float speed = 10.0f;
  // Pushed once along the shot's forward axis at start; 0 flies at a constant `speed` instead.
  float initialForce = 1000.0f;
  float lifetime = 30.0f;
  float seekRate = 1.0f;
  std::string seekTag = "Enemy";
  engine::Handle<engine::Object> explosion;
  float targetListUpdateRate = 1.0f;
  engine::Handle<engine::Object> clusterBomb;
  int clusterBombNum = 6;
  float lifeTimer = 0.0f;
  float targetListUpdateTimer = 0.0f;
  std::vector<engine::Handle<engine::Object>> enemyList;
  bool FollowSpecific = false;
  engine::Handle<engine::Object> SpecifitTarget;

  void start() override;
  void update() override;
  void onCollisionEnter(const engine::Collision& collision) override;

  bool ended() const { return ended_; }

 private:
  void refreshTargets();
  void seek(float dt);
  // Leaves the explosion (under `hit`, when there is one) and the cluster, then removes the shot.
  void end(glm::vec3 point, engine::Object* hit);

  bool ended_ = false;
};

}  // namespace mechshift
