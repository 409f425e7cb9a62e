#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Visits by index so that animation events may enable further animators (they join the list and run
// from the next frame); destroyed ones are dropped afterwards.
template <class T>
void advanceAll(std::vector<Handle<T>>& list) {
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    T* item = list[i].get();
    if (!item || !item->isActiveAndEnabled()) continue;
    item->evaluate(item->unscaledTime() ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  std::erase_if(list, [](const Handle<T>& h) { return !h; });
}

}  // namespace

void AnimationSystem::add(Animator& animator) { animators_.emplace_back(animator); }

void AnimationSystem::add(ClipAnimation& animation) { clips_.emplace_back(animation); }

void AnimationSystem::afterUpdate() {
  advanceAll(animators_);
  advanceAll(clips_);
}

}  // namespace engine
