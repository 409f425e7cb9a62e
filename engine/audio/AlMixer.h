#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFile.h"

namespace engine {

struct OpenAl;

// Plays what the audio sources start through the current OpenAL context: one OpenAL source (a voice) per
// sound, following its object and its source's volume, pitch and mixer group, positional sources heard
// from the listener. Voices are few; when all are busy the least important sound (highest priority
// number, then the oldest) gives way, and a new sound less important than every playing one is dropped,
// so a fight full of explosions never cuts the music. Streamed clips play from a short queue of buffers
// refilled every frame, the file wrapping to its start for a loop, so long music costs little memory and
// still loops without a gap.
class AlMixer {
 public:
  static constexpr std::size_t kDefaultVoices = 32;
  static constexpr int kStreamBuffers = 4;
  // Frames per stream buffer: four of them hold about 1.5 s at 22 kHz, more than a slow frame needs.
  static constexpr int kStreamFrames = 8192;

  explicit AlMixer(std::size_t voices = kDefaultVoices);
  ~AlMixer();
  AlMixer(const AlMixer&) = delete;
  AlMixer& operator=(const AlMixer&) = delete;

  // `fallback` is the mixer of sources that name none (may be null).
  void mix(const std::vector<StartedSound>& started, const ListenerPose& listener, bool gamePaused,
           const AudioMixer* fallback = nullptr);
  std::size_t busyVoices() const;
  // Whether a voice is playing (or held by the pause) for that source.
  bool hears(const AudioSource& source) const;

 private:
  struct Voice {
    unsigned id = 0;
    Handle<AudioSource> owner;
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1.0f;
    bool oneShot = false;
    bool looping = false;
    bool pausable = true;
    bool heldByPause = false;
    int priority = AudioSource::kDefaultPriority;
    int stopCount = 0;
    std::uint64_t order = 0;
    bool busy = false;
    std::unique_ptr<SoundStream> stream;
    bool streamMono = false;
    std::array<unsigned, kStreamBuffers> streamBuffers{};
  };

  void start(const StartedSound& sound, bool gamePaused);
  Voice* voiceFor(int priority);
  void follow(Voice& voice, bool gamePaused);
  void release(Voice& voice);
  bool startStream(Voice& voice, const AudioClip& clip, bool mono);
  bool refill(Voice& voice, unsigned buffer);
  // Requeues what the voice has played; false once a stream that does not loop has run out.
  bool serviceStream(Voice& voice);
  unsigned bufferFor(const std::shared_ptr<AudioClip>& clip, bool mono);

  const OpenAl& al_;
  std::vector<Voice> voices_;
  std::map<std::pair<const AudioClip*, bool>, std::pair<std::shared_ptr<AudioClip>, unsigned>> buffers_;
  std::uint64_t nextOrder_ = 0;
  const AudioMixer* fallback_ = nullptr;
  std::vector<std::int16_t> scratch_;
};

}  // namespace engine
