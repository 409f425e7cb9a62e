#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class TouchButton;
}  // namespace engine

namespace mechshift {

class AimAssist;

// One weapon slot of a launcher.
struct myProjectile {
  // A normal slot: the projectile spawned at every spawn point. A power-attack slot: the form's own
  // prepared object that is switched on and left standing in the world.
  engine::Handle<engine::Object> template_;
  std::vector<engine::Handle<engine::Object>> spawnPoints;
  // Radial recharge indicator; the touch button above it is the one that stops firing while it fills.
  engine::Handle<engine::Image> Fill_Image;
  float resetTime = 0.0f;
  bool useActive = false;
};

// The launcher of a form or an enemy: aims a slot's spawn points (the player's at the aim-assist target,
// an enemy's at the current form), spawns the slot's projectile at each of them and runs the slot's
// recharge. It never refuses a shot; the recharge only blocks the slot's touch button.
class ProjectileController : public engine::Component {
 public:
  static constexpr const char* kPlayerTag = "Player";
  static constexpr const char* kEnemyTag = "Enemy";

  std::vector<myProjectile> projectiles;
  std::string ShooterTag = kPlayerTag;
  bool Reset_Attack = false;
  std::vector<bool> resetting;
  engine::Handle<engine::Object> LootAtPoint;
  // Where enemies aim at this form.
  engine::Handle<engine::Object> ShootMeAt;
  engine::Handle<AimAssist> aim;
  engine::Handle<engine::Object> GunToBeActivated;
  // A power attack (or the humanoid's missile) is running: the form's health ignores damage.
  bool inPowerAttack = false;

  void awake() override;
  void start() override;
  void update() override;

  void Shoot(int index);
  void PowerAttack(int index);
  void DeactiveAttack(int index);
  void ActivateGun(int Active);

  // The touch button whose key a slot's recharge blocks, if the slot has one.
  engine::TouchButton* slotButton(int index) const;

 private:
  const myProjectile* slot(int index, const char* operation) const;
  void aimForPlayer(const myProjectile& s);
  void aimForEnemy(const myProjectile& s);
  void recharge(float dt);
  bool recharging(int index) const;
  void setFreezeMovement(bool frozen);

  // The local pose of each power-attack object when it was detached, so it comes back where it belongs.
  struct RestPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  std::vector<RestPose> restPoses_;
};

}  // namespace mechshift
