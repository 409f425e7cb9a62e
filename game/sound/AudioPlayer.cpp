#include "game/sound/AudioPlayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/TimeToLive.h"

namespace mechshift {

namespace {

constexpr float kPositionalMinDistance = 4.0f;

// An entry without clips has nothing to play; it is skipped rather than indexed.
bool playable(const AudioItem& item) { return !item.clip.empty(); }

}  // namespace

void AudioPlayer::awake() {
  GlobalAudioPlayer::audioPlayer = this;
  source = object().getComponent<engine::AudioSource>();
  settings = GameSettings::load();
  if (settings) {
    musicVolume = settings->MusicVolume;
    sfxVolume = settings->SFXVolume;
  }
}

void AudioPlayer::update() {
  // Flat effects raise the source's volume to their own for the frame they start in; this brings it back.
  if (source && settings) source->volume = settings->SFXVolume;
}

void AudioPlayer::logMissing(std::string_view name) {
  engine::Log::debug("no sfx found with name: " + std::string(name));
}

const std::shared_ptr<engine::AudioClip>& AudioPlayer::drawClip(const AudioItem& item) {
  return item.clip[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(item.clip.size())))];
}

void AudioPlayer::playSFX(std::string_view name) {
  bool found = false;
  for (const AudioItem& item : AudioList) {
    if (item.name != name) continue;
    found = true;
    if (!playable(item) || !source) continue;
    source->playOneShot(drawClip(item));
    source->volume = item.volume * sfxVolume;
    source->loop = item.loop;
  }
  if (!found) logMissing(name);
}

void AudioPlayer::playSFXAtPosition(std::string_view name, glm::vec3 position, engine::Transform* parent) {
  bool found = false;
  const double now = engine::Time::time();
  for (AudioItem& item : AudioList) {
    if (item.name != name) continue;
    found = true;
    if (item.playedBefore && now - item.lastTimePlayed < item.MinTimeBetweenCall) return;
    if (!playable(item)) continue;
    item.lastTimePlayed = static_cast<float>(now);
    item.playedBefore = true;
    spawnPositional(item, position, parent);
  }
  if (!found) logMissing(name);
}

void AudioPlayer::playSFXAtPosition(std::string_view name, glm::vec3 position) {
  playSFXAtPosition(name, position, &object().root().transform());
}

void AudioPlayer::spawnPositional(AudioItem& item, glm::vec3 position, engine::Transform* parent) {
  const std::shared_ptr<engine::AudioClip>& clip = drawClip(item);
  engine::Scene& scene = parent ? parent->object().scene() : object().scene();
  engine::Object& sound = scene.createObject(item.name);
  if (parent) sound.setParent(&parent->object(), true);
  sound.transform().setPosition(position);

  auto& speaker = sound.addComponent<engine::AudioSource>();
  speaker.clip = clip;
  speaker.spatialBlend = 1.0f;
  speaker.minDistance = kPositionalMinDistance;
  speaker.volume = item.volume * sfxVolume;
  if (source) speaker.outputMixer = source->outputMixer;
  speaker.loop = item.loop;
  speaker.play();

  // A looping sound stays with its parent. A one-shot goes when it has played; one whose clip is
  // missing has nothing to play and goes at once instead of lingering forever.
  if (!item.loop) sound.addComponent<TimeToLive>().LifeTime = clip ? clip->length : 0.0f;
}

void AudioPlayer::playMusic(std::string_view name) {
  engine::Object& track = object().scene().createObject("Music");
  auto& speaker = track.addComponent<engine::AudioSource>();
  // Music goes through the same mixer as the effects, into its own group, so the music slider reaches
  // it; it keeps playing under the pause menu and never gives way to effects.
  if (source) speaker.outputMixer = source->outputMixer;
  speaker.outputGroup = kMusicGroup;
  speaker.priority = kMusicPriority;
  speaker.ignoreListenerPause = true;
  music = &track;
  for (const AudioItem& item : AudioList) {
    if (item.name != name || !playable(item)) continue;
    speaker.clip = item.clip.front();
    speaker.loop = true;
    speaker.volume = item.volume * musicVolume;
    speaker.play();
  }
}

}  // namespace mechshift
