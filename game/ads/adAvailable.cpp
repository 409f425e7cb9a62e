#include "game/ads/adAvailable.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace mechshift {
namespace {

bool notReady(const std::string& status) { return status == "Failed" || status == "called"; }

}  // namespace

void adAvailable::update() {
  auto* button = object().getComponent<engine::Button>();
  if (!button) return;
  if (UnityRewardLoaded == "Loaded" || AdmobRewardLoaded == "Loaded" || FbRewardLoaded == "Loaded")
    button->setInteractable(true);
  // A Vungle video alone does not switch the button on, but it keeps it from being switched off.
  if (UnityRewardLoaded == "Failed" && notReady(AdmobRewardLoaded) && notReady(FbRewardLoaded) &&
      notReady(VungleRewardLoaded))
    button->setInteractable(false);
}

}  // namespace mechshift
