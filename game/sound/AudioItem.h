#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace mechshift {

// One named sound of the sound player's list, as the designer sets it up.
struct AudioItem {
  std::string name;
  float volume = 1.0f;
  // Game seconds that must pass between two positional plays of this entry.
  float MinTimeBetweenCall = 0.0f;
  bool loop = false;
  // Alternatives: effects draw one per play, music always takes the first.
  std::vector<std::shared_ptr<engine::AudioClip>> clip;
  // Game time of the last positional play; kept at run time.
  float lastTimePlayed = 0.0f;
  // Without this a sound could not play in the first MinTimeBetweenCall seconds of the game, because
  // lastTimePlayed starts at 0 as if it had just played.
  bool playedBefore = false;
};

}  // namespace mechshift
