#include "game/levelplay/scripting/ContainerWiddth.h"

#include "engine/core/Object.h"

namespace mechshift {

void ContainerWiddth::start() {
  rect = object().getComponent<engine::RectTransform>();
  startSequence(Wait());
}

engine::Sequence ContainerWiddth::Wait() {
  co_await engine::WaitSeconds(kLayoutDelay);
  engine::RectTransform* own = rect.get();
  engine::RectTransform* child = Child.get();
  if (!own || !child) co_return;
  // Sized through setSize so a container stretched by its anchors ends up exactly this wide and keeps
  // its height; for fixed anchors this is the same as writing the size delta.
  own->setSize({child->rect().width() + kMargin, own->rect().height()});
}

}  // namespace mechshift
