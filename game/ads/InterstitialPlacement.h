#pragma once

#include <optional>

#include "engine/core/Component.h"

namespace mechshift {

// Where the game's own flow asks for an interstitial: when a level's result is shown and when the
// player leaves a level for the menu — never while a level is being played. At most one goes on screen
// per minute of the run (real time, so a pause does not shorten it), so a quick retry after a failure
// is not met by a second advert.
//
// Operations (for the UI manager's wired events and buttons): "InterstitialOnSuccess" (placement slot 1),
// "InterstitialOnFailure" (slot 2), "InterstitialOnLeave" (slot 0, the main menu's).
class InterstitialPlacement : public engine::Component {
 public:
  static constexpr double kMinimumGapSeconds = 60.0;
  static constexpr int kMainMenuSlot = 0;
  static constexpr int kSuccessSlot = 1;
  static constexpr int kFailureSlot = 2;

  void awake() override;
  // Asks the sequencer for the slot's interstitial unless one was shown less than a minute ago; true
  // when one went on screen.
  bool request(int slot);

 private:
  std::optional<double> lastShownAt_;
};

}  // namespace mechshift
