#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"
#include "engine/ui/RectTransform.h"

namespace mechshift {

// Widens a UI container to its child's width plus a margin once the child's text has laid itself out.
class ContainerWiddth : public engine::Component {
 public:
  static constexpr float kMargin = 200.0f;
  static constexpr double kLayoutDelay = 1.0;

  engine::Handle<engine::RectTransform> Child;
  engine::Handle<engine::RectTransform> rect;

  void start() override;

 private:
  engine::Sequence Wait();
};

}  // namespace mechshift
