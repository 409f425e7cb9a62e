/*
 * Polls four process-wide status strings on each update and switches this object's button to
 * match; a process-state reset puts them all back to "Failed".
 */
#include "game/ads/adAvailable.h"

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/Button.h"

namespace mechshift {

std::string adAvailable::UnityRewardLoaded = "Failed";
std::string adAvailable::AdmobRewardLoaded = "Failed";
std::string adAvailable::FbRewardLoaded = "Failed";
std::string adAvailable::VungleRewardLoaded = "Failed";

namespace {

const engine::ProcessState::Registration kReset{[] {
  for (std::string* status : {&adAvailable::UnityRewardLoaded, &adAvailable::AdmobRewardLoaded,
                              &adAvailable::FbRewardLoaded, &adAvailable::VungleRewardLoaded})
    *status = "Failed";
}};

bool notReady(const std::string& status) { return status == "Failed" || status == "called"; }

}  // namespace

void adAvailable::update() {
  auto* button = object().getComponent<engine::Button>();
  if (!button) return;
  // When neither test matches, the button keeps the state it had. With Unity at "called" and the
  // others at "Failed", this test fails and so does the next, which needs Unity to be exactly
  // "Failed".
  if (UnityRewardLoaded == "Loaded" || AdmobRewardLoaded == "Loaded" || FbRewardLoaded == "Loaded")
    button->setInteractable(true);
  // A Vungle video alone does not switch the button on, but it keeps it from being switched off.
  if (UnityRewardLoaded == "Failed" && notReady(AdmobRewardLoaded) && notReady(FbRewardLoaded) &&
      notReady(VungleRewardLoaded))
    button->setInteractable(false);
}

}  // namespace mechshift
