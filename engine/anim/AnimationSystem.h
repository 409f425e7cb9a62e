#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace engine {

class Animator;
class ClipAnimation;

// Advances every enabled animator and clip animation once a frame, after the per-frame steps and
// sequences, in the order they were first enabled.
class AnimationSystem : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kAnimation;
  void add(Animator& animator);
  void add(ClipAnimation& animation);
  void afterUpdate() override;

 private:
  std::vector<Handle<Animator>> animators_;
  std::vector<Handle<ClipAnimation>> clips_;
};

}  // namespace engine
