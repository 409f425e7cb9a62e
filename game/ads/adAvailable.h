#pragma once

#include <string>

#include "engine/core/Component.h"

namespace mechshift {

// Whether each rewarded network has a video ready: "Failed" until it is asked, "called" while it loads,
// "Loaded" when a video waits. The rewarded-video button reads them.
class adAvailable : public engine::Component {
 public:
  // Live for the whole process; defined beside their reset in the source file.
  static std::string UnityRewardLoaded;
  static std::string AdmobRewardLoaded;
  static std::string FbRewardLoaded;
  static std::string VungleRewardLoaded;

  // Keeps this object's button interactable only while a rewarded video can be shown.
  void update() override;
};

}  // namespace mechshift
