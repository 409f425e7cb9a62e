#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace mechshift {

// A short message at the bottom of the screen that goes away by itself: what the player needs to know
// when something they asked for did not happen (no browser for a link, a form switch refused). It lives
// on the UI manager, so every screen has it; showing a new message replaces the current one.
class Notice : public engine::Component {
 public:
  static constexpr float kSeconds = 4.0f;

  engine::Handle<engine::Text> text;

  // Shows the translation of `term` on the live notice (logged when there is none, e.g. in a test scene).
  static void show(const std::string& term);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  static engine::Handle<Notice>& live();
  void display(const std::string& term);

  double hideAt_ = 0.0;
  engine::StaticEvent::Token linkFailed_ = 0;
};

}  // namespace mechshift
