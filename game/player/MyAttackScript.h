#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Animator;
}

namespace mechshift {

class ProjectileController;

// A form's attack input: K fires the main weapon every resetAtk seconds while held, H fires the
// vehicle's second weapon or starts the humanoid's missile animation, P starts the humanoid's power
// attack. The animations fire their shots through their events. A slot recharging behind a touch button
// holds that button's key back, from any device. Nothing is read while the level is
// stopped (pause, before play, the level's end) or after the form has died.
class MyAttackScript : public engine::Component {
 public:
  static constexpr const char* kWaterTag = "Water";

  bool inAttack = false;
  float AtkTime = 0.0f;
  float resetAtk = 2.0f;
  bool isVehicle = false;
  engine::Handle<engine::Animator> Anim;
  engine::Handle<ProjectileController> PC;
  std::vector<engine::Handle<engine::Object>> WaterEffects;

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  bool canAttack() const;
  // The key is down (or held), and no recharging slot blocks it.
  bool pressed(engine::KeyCode key, bool held) const;
  void startAnimatedAttack(const char* trigger);
  void showWaterEffects(bool shown);
};

}  // namespace mechshift
