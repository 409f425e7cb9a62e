#pragma once

#include "engine/core/Component.h"
#include "game/ads/ClickListener.h"

namespace mechshift {

// A button that asks the ad sequencer for a rewarded video on its placement slot.
class Rewarded_ad : public engine::Component {
 public:
  int argu = 0;

  void onEnable() override;
  void onDisable() override;
  void OnButtonClick();

 private:
  ClickListener click_;
};

}  // namespace mechshift
