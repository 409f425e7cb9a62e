#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace mechshift {

// Gives every listed renderer one material drawn at random, so placed props and crowds vary.
class MaterialChanger : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Renderer>> Rend;
  std::vector<engine::MaterialPtr> materials;

  void start() override;
};

}  // namespace mechshift
