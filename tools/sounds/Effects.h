#pragma once

#include <string>
#include <vector>

#include "tools/sounds/Synth.h"

namespace mechshift::sounds {

struct NamedTrack {
  std::string name;
  Track track;
};

// Every sound effect of the game, by file name (without extension).
std::vector<NamedTrack> effects();
// The two music loops.
std::vector<NamedTrack> music();

}  // namespace mechshift::sounds
