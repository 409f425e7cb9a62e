#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class SphereCollider;
}

namespace mechshift {

// An area blast: a large sphere trigger that deals one heavy blow to every opponent that enters it, for
// as long as its owner keeps it.
class AreaDamage : public engine::Component {
 public:
  static constexpr int kBlastDamage = 500;

  std::string OpponentTag = "Enemy";
  float DamageRadius = 50.0f;
  engine::Handle<engine::SphereCollider> destroyer;

  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace mechshift
