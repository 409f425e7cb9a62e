#include "game/sound/HitSounds.h"

#include "game/sound/AudioPlayer.h"
#include "game/sound/GlobalAudioPlayer.h"

namespace mechshift {

void HitSounds::awake() {
  registerOperation("RightPunch", [this] { RightPunch(); });
  registerOperation("LeftPunch", [this] { LeftPunch(); });
  registerOperation("Kick", [this] { Kick(); });
}

void HitSounds::RightPunch() { play(rightPunch); }
void HitSounds::LeftPunch() { play(leftPunch); }
void HitSounds::Kick() { play(kick); }

// A blow landing in a scene without a sound player stays silent.
void HitSounds::play(const std::string& name) {
  if (AudioPlayer* player = GlobalAudioPlayer::audioPlayer.get()) player->playSFX(name);
}

}  // namespace mechshift
