/*
 * Keeps one static handle to the current sound player and forwards play requests to it, resolving
 * the handle on each call instead of holding on to a raw pointer.
 */
#include "game/sound/GlobalAudioPlayer.h"

#include "game/sound/AudioPlayer.h"

namespace mechshift {

engine::Handle<AudioPlayer> GlobalAudioPlayer::audioPlayer;

void GlobalAudioPlayer::PlaySFX(std::string_view sfx) {
  if (AudioPlayer* player = audioPlayer.get(); player && !sfx.empty()) player->playSFX(sfx);
}

void GlobalAudioPlayer::PlaySFXAtPosition(std::string_view sfx, glm::vec3 position, engine::Transform* parent) {
  if (AudioPlayer* player = audioPlayer.get(); player && !sfx.empty()) player->playSFXAtPosition(sfx, position, parent);
}

}  // namespace mechshift
