#include "game/scenes/GameScenes.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/ReportRegistry.h"
#include "game/scenes/LevelPlayScenes.h"
#include "game/scenes/ProgressionScenes.h"
#include "game/scenes/SceneSound.h"
#include "game/sound/SoundTemplates.h"

namespace mechshift {

void registerGameScenes(engine::Engine& engine) {
  // Build index 0 is where the game starts. Each scene module adds its own line here.
  registerLevelPlayScenes(engine);
  registerProgressionScenes(engine);
  // The audio system counts what plays from the first frame, with or without a sound device.
  engine.system<engine::AudioSystem>();
  registerSoundTemplates(engine.templates());
  sceneSound::shareUiMixer(engine.templates());
  engine::ReportRegistry::add("sound", sceneSound::soundReport);
}

}  // namespace mechshift
