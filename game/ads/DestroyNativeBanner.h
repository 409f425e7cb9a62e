#pragma once

#include "engine/core/Component.h"
#include "game/ads/ClickListener.h"

namespace mechshift {

// A button that closes the banner and the cross-promotion pop-up.
class DestroyNativeBanner : public engine::Component {
 public:
  void onEnable() override;
  void onDisable() override;
  void OnButtonClick();

 private:
  ClickListener click_;
};

}  // namespace mechshift
