#pragma once

#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace mechshift {

// The single entry point of advertising. Its networks, placement orders and show operations belong to
// the advertising module; what the rest of the game relies on already is the announcement of a
// rewarded video watched to the end.
class AdsSequence : public engine::Component {
 public:
  static inline engine::StaticEvent onRewardedVideoAdCompletedEvent;
};

}  // namespace mechshift
