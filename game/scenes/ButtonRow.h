#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace mechshift {

// Keeps a row of buttons centred on its panel whichever of them are shown: a result panel whose video
// offer is off shows its one remaining button in the middle, not off to one side.
class ButtonRow : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Object>> buttons;
  float gap = 40.0f;

  void lateUpdate() override;

 private:
  std::vector<engine::RectTransform*> shown_;  // kept from frame to frame, so laying out allocates nothing
};

}  // namespace mechshift
