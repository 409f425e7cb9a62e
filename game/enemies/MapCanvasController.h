#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// The HUD radar. It is centred on the object it is given; the game manager hands it the current form.
class MapCanvasController : public engine::Component {
 public:
  engine::Handle<engine::Object> playerTransform;
};

}  // namespace mechshift
