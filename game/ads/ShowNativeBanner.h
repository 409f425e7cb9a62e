#pragma once

#include "engine/core/Component.h"

namespace mechshift {

// A screen that carries a banner and the cross-promotion pop-up while it is active.
class ShowNativeBanner : public engine::Component {
 public:
  // Kept for the screens that set it; nothing reads it.
  int Nativeargu = 0;
  // The banner kind asked for: 0 or 1.
  int BanerArgue = 0;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace mechshift
