#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class ClipAnimation;
}

namespace mechshift {

// A walker that heads straight for a point and stops for good once it touches an enemy.
class MoveTowards : public engine::Component {
 public:
  engine::Handle<engine::Object> target;
  float speed = 0.0f;
  engine::Handle<engine::ClipAnimation> anim;
  bool Trig = false;

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace mechshift
