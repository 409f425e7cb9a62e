#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Animation events may enable further animators: they join the list and run from the next frame.
template <class T>
void advance(T& item) {
  if (item.isActiveAndEnabled()) item.evaluate(item.unscaledTime() ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace

void AnimationSystem::add(Animator& animator) { animators_.add(animator); }

void AnimationSystem::add(ClipAnimation& animation) { clips_.add(animation); }

void AnimationSystem::remove(Animator& animator) { animators_.remove(animator); }

void AnimationSystem::remove(ClipAnimation& animation) { clips_.remove(animation); }

void AnimationSystem::afterUpdate() {
  animators_.visitAll(Animator::kHotLines, advance<Animator>);
  clips_.visitAll(1, advance<ClipAnimation>);
}

}  // namespace engine
