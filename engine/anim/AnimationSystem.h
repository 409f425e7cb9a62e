#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/SlotList.h"

namespace engine {

// Advances every enabled animator and clip animation once a frame, after the per-frame steps and
// sequences, in the order they were first enabled.
class AnimationSystem : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kAnimation;
  void add(Animator& animator);
  void add(ClipAnimation& animation);
  // From their destructors: until then disabled ones keep their places.
  void remove(Animator& animator);
  void remove(ClipAnimation& animation);
  void afterUpdate() override;

 private:
  SlotList<Animator, &Animator::systemSlot_> animators_;
  SlotList<ClipAnimation, &ClipAnimation::systemSlot_> clips_;
};

}  // namespace engine
