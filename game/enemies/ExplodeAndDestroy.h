#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {
class Rigidbody;
}

namespace mechshift {

// Turns a destroyed vehicle into a wreck: the explosion shows, cars are thrown, the paint burns, a plain
// destructible pays its wreck bonus, and the wreck is cleared away after DestroyTime seconds.
class ExplodeAndDestroy : public engine::Component {
 public:
  static constexpr float kBlastRadius = 20.0f;
  static constexpr int kMinWreckBonus = 50;
  static constexpr int kMaxWreckBonus = 99;

  // Spelled as the designers spell it; its position is the centre of the blast.
  engine::Handle<engine::Object> ExplossionEffect;
  float Force = 0.0f;
  float DestroyTime = 5.0f;
  engine::Handle<engine::Rigidbody> RB;
  engine::MaterialPtr DestroyedMat;

  void ExplodeVehicle();

  void awake() override;
  void start() override;

 private:
  void blast();
  void burn();

  bool exploded_ = false;
};

}  // namespace mechshift
