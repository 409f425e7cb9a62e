#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace mechshift {

// Marks the button that Escape (and a gamepad's back button, "Cancel") presses on the screen in front:
// the pause button during play, Resume on the pause panel, Back on level selection, a panel's close
// button. Of the marked buttons that are active and interactable, the one enabled last is the one in
// front. One press goes back one step, even when that step brings up another marked button.
class BackButton : public engine::Component {
 public:
  // The pause button of a level: the window presses it when it loses focus or is minimised.
  bool pausesPlay = false;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  // Presses the button in front, if any; true when one was pressed. At most once per frame.
  static bool goBack();
  // Presses the pause button if a level is being played (its pause button is in front); true if it did.
  static bool pauseIfPlaying();
  // Whether a level is being played: its pause button is the one in front.
  static bool playing();

 private:
  static BackButton* front();
  static std::vector<engine::Handle<BackButton>>& enabledButtons();
};

}  // namespace mechshift
