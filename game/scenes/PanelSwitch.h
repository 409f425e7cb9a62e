#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

// Lets wired events show and hide objects that are switched off (and so cannot register operations of
// their own): for every target it registers "Show <name>" and "Hide <name>" on its own object.
class PanelSwitch : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Object>> targets;

  void awake() override;
};

}  // namespace mechshift
