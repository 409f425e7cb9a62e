/*
 * Plays one sound from start, at the object's position and with its transform as parent.
 */
#include "game/sound/PlaySFXOnStart.h"

#include "engine/core/Object.h"
#include "game/sound/GlobalAudioPlayer.h"

namespace mechshift {

void PlaySFXOnStart::start() { GlobalAudioPlayer::PlaySFXAtPosition(sfx, transform().position(), &transform()); }

}  // namespace mechshift
