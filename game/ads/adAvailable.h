#pragma once

#include <string>

#include "engine/core/Component.h"

namespace mechshift {

// Whether each rewarded network has a video ready: "Failed" until it is asked, "called" while it loads,
// "Loaded" when a video waits. The rewarded-video button reads them.
class adAvailable : public engine::Component {
 public:
  static inline std::string UnityRewardLoaded = "Failed";
  static inline std::string AdmobRewardLoaded = "Failed";
  static inline std::string FbRewardLoaded = "Failed";
  static inline std::string VungleRewardLoaded = "Failed";

  // Keeps this object's button interactable only while a rewarded video can be shown.
  void update() override;
};

}  // namespace mechshift
