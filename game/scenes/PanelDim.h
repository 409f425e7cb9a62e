#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace mechshift {

// Darkens the whole screen behind whichever of its panels is up (pause, results, instructions), so the
// panel reads clearly over the level and the controls left on screen behind it recede.
class PanelDim : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Object>> panels;
  engine::Handle<engine::Image> shade;

  void lateUpdate() override;
};

}  // namespace mechshift
