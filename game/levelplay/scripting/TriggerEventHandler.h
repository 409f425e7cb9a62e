#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace mechshift {

// Raises wired events when an object with the chosen tag enters, stays in or leaves this object's
// trigger volume, so designers can script doors, pickups and cues without code.
class TriggerEventHandler : public engine::Component {
 public:
  std::string tagToCompare = "Player";
  engine::WiredEvent Enter;
  engine::WiredEvent Exit;
  engine::WiredEvent Stay;

  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  bool matches(const engine::Collider& other) const;
};

}  // namespace mechshift
