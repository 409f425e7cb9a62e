/*
 * Plays the game's sounds on a fixed pool of OpenAL sources. Each mix() places the listener, tops
 * up streams, frees voices that have ended, brings the rest in line with their AudioSource, and
 * only then starts new sounds, so voices freed in a frame can be reused in it. Short clips share
 * cached buffers, while streamed clips cycle through a few buffers owned by their voice. When no
 * voice is free, priority decides whether a sounding one gives way. The OpenAL context has to be
 * current from construction to destruction.
 */
#include "engine/audio/AlMixer.h"

#include <AL/alext.h>

#include <algorithm>

#include "engine/audio/OpenAl.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// The engine is left-handed with +Z forward; OpenAL is right-handed with -Z forward.
glm::vec3 toAl(glm::vec3 v) { return {v.x, v.y, -v.z}; }

// The blend acts as a switch: 0.5 and above is placed in space, anything below plays at the
// listener.
bool positional(const AudioSource& source) { return source.spatialBlend >= 0.5f; }

// A source's own mixer wins over the fallback, and with neither the group counts as 1. Volume 0.8,
// scale 0.5 and group 0.5 give 0.2; a negative product becomes 0, as OpenAL rejects negative
// gains.
float gainOf(const AudioSource& source, float volumeScale, const AudioMixer* fallback) {
  const AudioMixer* mixer = source.outputMixer ? source.outputMixer.get() : fallback;
  float group = mixer ? mixer->groupGain(source.outputGroup) : 1.0f;
  return std::max(0.0f, source.volume * volumeScale * group);
}

}  // namespace

AlMixer::AlMixer(std::size_t voices) : al_(OpenAl::loaded()), voices_(voices) {
  // Our files are 22.05 kHz; the best resampler OpenAL offers (listed last) keeps the step up to the
  // device's rate from leaving images of every tone near the top of the band.
  ALint best = -1;
  // Indices start at 0, so with four resamplers the last is 3. Without the extension best stays -1
  // and the source keeps its default.
  if (al_.IsExtensionPresent("AL_SOFT_source_resampler")) best = al_.GetInteger(AL_NUM_RESAMPLERS_SOFT) - 1;
  for (Voice& voice : voices_) {
    al_.GenSources(1, &voice.id);
    al_.GenBuffers(kStreamBuffers, voice.streamBuffers.data());
    if (best >= 0) al_.Sourcei(voice.id, AL_SOURCE_RESAMPLER_SOFT, best);
  }
}

AlMixer::~AlMixer() {
  for (Voice& voice : voices_) {
    al_.SourceStop(voice.id);
    // OpenAL refuses to delete a buffer that is still attached to a source, so each source lets go
    // of its buffers first.
    al_.Sourcei(voice.id, AL_BUFFER, 0);
    al_.DeleteSources(1, &voice.id);
    al_.DeleteBuffers(kStreamBuffers, voice.streamBuffers.data());
  }
  for (auto& [key, entry] : buffers_) al_.DeleteBuffers(1, &entry.second);
}

std::size_t AlMixer::busyVoices() const {
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.busy; }));
}

bool AlMixer::hears(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.busy && v.owner.get() == &source; });
}

// Returns the clip's buffer, filling it on first use. The same clip can have two entries, one as
// recorded and one mixed down. For a mono clip the flag is cleared, so both requests share one
// buffer.
unsigned AlMixer::bufferFor(const std::shared_ptr<AudioClip>& clip, bool mono) {
  SoundFile::readSamples(*clip);
  // OpenAL places only mono sounds in space, so a stereo clip heard positionally gets a mixed-down copy.
  mono = mono && clip->channels == 2;
  auto key = std::make_pair(clip.get(), mono);
  if (auto it = buffers_.find(key); it != buffers_.end()) return it->second.second;
  ALuint buffer = 0;
  al_.GenBuffers(1, &buffer);
  if (mono) {
    std::vector<std::int16_t> down(clip->frames());
    // The two samples are added as int, so loud pairs cannot overflow: 30000 and 20000 give 25000.
    for (std::size_t i = 0; i < down.size(); ++i)
      down[i] = static_cast<std::int16_t>((clip->samples[2 * i] + clip->samples[2 * i + 1]) / 2);
    al_.BufferData(buffer, AL_FORMAT_MONO16, down.data(), static_cast<ALsizei>(down.size() * 2), clip->sampleRate);
  } else {
    al_.BufferData(buffer, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * 2), clip->sampleRate);
  }
  // The entry holds the clip as well as the buffer, so the address used as key cannot be reused by
  // another clip while it is cached.
  buffers_.emplace(key, std::make_pair(clip, buffer));
  return buffer;
}

// A larger number means less important. If the busy voices have priorities 128, 200 and 200, the
// older 200 is the candidate: a request at 200 or lower takes it over, while one at 201 gets
// nullptr.
AlMixer::Voice* AlMixer::voiceFor(int priority) {
  Voice* weakest = nullptr;
  for (Voice& voice : voices_) {
    if (!voice.busy) return &voice;
    if (!weakest || voice.priority > weakest->priority ||
        (voice.priority == weakest->priority && voice.order < weakest->order))
      weakest = &voice;
  }
  if (!weakest || weakest->priority < priority) return nullptr;
  release(*weakest);
  return weakest;
}

void AlMixer::release(Voice& voice) {
  al_.SourceStop(voice.id);
  // Also takes every queued stream buffer off the source.
  al_.Sourcei(voice.id, AL_BUFFER, 0);
  voice.busy = false;
  voice.owner = nullptr;
  voice.clip.reset();
  voice.stream.reset();
}

// Reads the next block of the stream into one buffer. False means there was no more data, and the
// buffer must then stay off the queue.
bool AlMixer::refill(Voice& voice, unsigned buffer) {
  SoundStream& stream = *voice.stream;
  const int channels = stream.channels();
  scratch_.resize(static_cast<std::size_t>(kStreamFrames * channels));
  const int frames = stream.read(scratch_.data(), kStreamFrames, voice.looping);
  if (frames <= 0) return false;
  const bool mono = voice.streamMono && channels == 2;
  // Mixing down in place works because frame i is written at index i and read from 2i and 2i + 1,
  // so no unread sample is overwritten.
  if (mono)
    for (int i = 0; i < frames; ++i)
      scratch_[static_cast<std::size_t>(i)] =
          static_cast<std::int16_t>((scratch_[2 * static_cast<std::size_t>(i)] + scratch_[2 * static_cast<std::size_t>(i) + 1]) / 2);
  const int outChannels = mono ? 1 : channels;
  al_.BufferData(buffer, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch_.data(),
               static_cast<ALsizei>(frames * outChannels * 2), stream.sampleRate());
  return true;
}

bool AlMixer::startStream(Voice& voice, const AudioClip& clip, bool mono) {
  voice.stream = SoundStream::open(clip.streamFrom);
  if (!voice.stream) return false;
  voice.streamMono = mono;
  al_.Sourcei(voice.id, AL_BUFFER, 0);
  int queued = 0;
  // A short sound may end before the buffers are all filled; it then starts with those it has, and
  // only an empty queue counts as failure.
  for (unsigned buffer : voice.streamBuffers) {
    if (!refill(voice, buffer)) break;
    al_.SourceQueueBuffers(voice.id, 1, &buffer);
    ++queued;
  }
  return queued > 0;
}

// Refills the buffers the source has finished with and puts them back in the queue. At the end of
// the file they stay off, so the queue shrinks until it is empty, and only then is the stream
// over.
bool AlMixer::serviceStream(Voice& voice) {
  ALint processed = 0;
  al_.GetSourcei(voice.id, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    al_.SourceUnqueueBuffers(voice.id, 1, &buffer);
    if (refill(voice, buffer)) al_.SourceQueueBuffers(voice.id, 1, &buffer);
  }
  ALint queued = 0, state = AL_STOPPED;
  al_.GetSourcei(voice.id, AL_BUFFERS_QUEUED, &queued);
  al_.GetSourcei(voice.id, AL_SOURCE_STATE, &state);
  if (queued == 0) return false;
  // A frame slower than the queue lets the source run dry; it carries on where the data is.
  if (state == AL_STOPPED && !voice.heldByPause) al_.SourcePlay(voice.id);
  return true;
}

void AlMixer::start(const StartedSound& sound, bool gamePaused) {
  AudioSource* source = sound.source.get();
  const std::shared_ptr<AudioClip>& clip = sound.start.clip;
  if (!source || !clip || !clip->audible()) return;
  // A new play of the source's own clip replaces the previous one; one-shots overlap.
  if (!sound.start.oneShot)
    for (Voice& voice : voices_)
      if (voice.busy && !voice.oneShot && voice.owner.get() == source) release(voice);
  Voice* voice = voiceFor(source->priority);
  if (!voice) return;
  voice->busy = true;
  voice->owner = sound.source;
  voice->clip = clip;
  voice->volumeScale = sound.start.volumeScale;
  voice->oneShot = sound.start.oneShot;
  // One-shots never loop, even when their source is set to.
  voice->looping = !sound.start.oneShot && source->loop;
  voice->pausable = !source->ignoreListenerPause;
  voice->heldByPause = false;
  voice->priority = source->priority;
  // The count is remembered so that follow() can tell a later stop from the state at the start,
  // which also ends one-shots.
  voice->stopCount = source->stopCount();
  voice->order = nextOrder_++;

  const bool spatial = positional(*source);
  if (clip->streamed()) {
    if (!startStream(*voice, *clip, spatial)) {
      // The voice was already claimed, so it has to be given back.
      release(*voice);
      return;
    }
  } else {
    al_.Sourcei(voice->id, AL_BUFFER, static_cast<ALint>(bufferFor(clip, spatial)));
  }
  // A sound that is not positional sits at the origin relative to the listener, with no rolloff,
  // so it stays equally loud wherever the listener goes.
  al_.Sourcei(voice->id, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
  al_.Sourcef(voice->id, AL_REFERENCE_DISTANCE, std::max(source->minDistance, 0.01f));
  al_.Sourcef(voice->id, AL_MAX_DISTANCE, std::max(source->maxDistance, source->minDistance));
  al_.Sourcef(voice->id, AL_ROLLOFF_FACTOR, spatial ? 1.0f : 0.0f);
  al_.Source3f(voice->id, AL_POSITION, 0.0f, 0.0f, 0.0f);
  // Gain, pitch, looping and position are set before the first sample is heard. This call may also
  // release the voice or hold it for a pause, hence the check before playing.
  follow(*voice, gamePaused);
  if (voice->busy && !voice->heldByPause) al_.SourcePlay(voice->id);
}

// Brings a busy voice in line with its source, or releases it when the source was stopped,
// disabled or, for its own clip, is no longer playing. Pausing is handled last, so it also covers
// sounds whose object has gone.
void AlMixer::follow(Voice& voice, bool gamePaused) {
  AudioSource* owner = voice.owner.get();
  if (!owner) {
    // The object went: a sound that ends by itself plays out where it was, a loop ends with it.
    if (voice.looping) release(voice);
  } else if (owner->stopCount() != voice.stopCount || !owner->isActiveAndEnabled() ||
             (!voice.oneShot && !owner->isPlaying())) {
    release(voice);
  } else {
    // Set again on each call, so changes to volume or mixer groups reach sounds that are already
    // playing.
    al_.Sourcef(voice.id, AL_GAIN, gainOf(*owner, voice.volumeScale, fallback_));
    al_.Sourcef(voice.id, AL_PITCH, std::clamp(owner->pitch, 0.05f, 4.0f));
    if (!voice.oneShot) voice.looping = owner->loop;
    // A stream loops by reading its file again; the source itself only ever plays its queue once.
    al_.Sourcei(voice.id, AL_LOOPING, voice.looping && !voice.stream ? AL_TRUE : AL_FALSE);
    if (positional(*owner)) {
      glm::vec3 p = toAl(owner->transform().position());
      al_.Source3f(voice.id, AL_POSITION, p.x, p.y, p.z);
    }
  }
  if (!voice.busy) return;
  const bool hold = gamePaused && voice.pausable;
  if (hold && !voice.heldByPause) {
    // A sound started during a pause has not played yet and only gets the mark; lifting the pause
    // then plays it for the first time.
    ALint state = AL_INITIAL;
    al_.GetSourcei(voice.id, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) al_.SourcePause(voice.id);
    voice.heldByPause = true;
  } else if (!hold && voice.heldByPause) {
    voice.heldByPause = false;
    al_.SourcePlay(voice.id);
  }
}

void AlMixer::mix(const std::vector<StartedSound>& started, const ListenerPose& listener, bool gamePaused,
                  const AudioMixer* fallback) {
  fallback_ = fallback;
  glm::vec3 position = toAl(listener.position);
  glm::vec3 forward = toAl(listener.forward), up = toAl(listener.up);
  // OpenAL expects the forward vector first and the up vector after it.
  const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  al_.Listener3f(AL_POSITION, position.x, position.y, position.z);
  al_.Listenerfv(AL_ORIENTATION, orientation);

  for (Voice& voice : voices_) {
    if (!voice.busy) continue;
    // A stream is judged by its queue, because a source that merely ran dry also reports itself
    // stopped.
    if (voice.stream) {
      if (!serviceStream(voice)) {
        release(voice);
        continue;
      }
    } else if (!voice.heldByPause) {
      ALint state = AL_STOPPED;
      al_.GetSourcei(voice.id, AL_SOURCE_STATE, &state);
      if (state == AL_STOPPED) {
        release(voice);
        continue;
      }
    }
    follow(voice, gamePaused);
  }
  for (const StartedSound& sound : started) start(sound, gamePaused);
}

}  // namespace engine
