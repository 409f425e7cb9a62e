#pragma once

namespace engine {
class Templates;
}

namespace mechshift {

// Stores the settings asset ("GameSettings") and the sound player template ("AudioPlayer") that
// LevelInit creates in scenes without a sound player of their own.
void registerSoundTemplates(engine::Templates& templates);

}  // namespace mechshift
