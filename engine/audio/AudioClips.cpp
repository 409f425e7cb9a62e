/*
 * Resolves a sound name to one shared clip and decides which file fills it. load() returns the
 * cached clip, or makes a silent one, reads it if folders are set and caches it whatever the
 * outcome. setFolders() then runs read() over the whole cache, overwriting the clip objects and
 * not the pointers, so sources that already hold a clip see the new contents.
 */
#include "engine/audio/AudioClips.h"

#include <system_error>

#include "engine/audio/SoundFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Tried in this order inside one folder; an .ogg in an earlier folder still beats a .wav in a
// later one.
constexpr const char* kExtensions[] = {".wav", ".ogg"};

}  // namespace

void AudioClips::setFolders(std::vector<std::filesystem::path> folders) {
  folders_ = std::move(folders);
  present_.clear();
  for (const auto& folder : folders_) {
    std::error_code missing;
    if (std::filesystem::is_directory(folder, missing)) present_.push_back(folder);
  }
  for (auto& [name, clip] : cache_) read(*clip);
}

std::shared_ptr<AudioClip> AudioClips::load(std::string_view name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  auto clip = AudioClip::make(std::string(name), kSilentLength);
  // Without folders the read is skipped, so a placeholder gives no missing-file warning.
  if (!folders_.empty()) read(*clip);
  cache_.emplace(std::string(name), clip);
  return clip;
}

void AudioClips::read(AudioClip& clip) const {
  const std::string name = clip.name;
  for (const auto& folder : present_) {
    for (const char* extension : kExtensions) {
      const std::filesystem::path path = folder / (name + extension);
      std::error_code missing;
      if (!std::filesystem::is_regular_file(path, missing)) continue;
      std::string error;
      if (auto loaded = SoundFile::read(path, name, &error, streamAbove_)) {
        clip = std::move(*loaded);
        return;
      }
      // A broken replacement does not fall back to the game's own sound: the player sees which file
      // to mend instead of wondering why the change did nothing.
      Log::warning("Sound file " + path.string() + " cannot be read (" + error + "); \"" + name + "\" stays silent");
      clip = std::move(*AudioClip::make(name, kSilentLength));
      return;
    }
  }
  Log::warning("No sound file for \"" + name + "\"; it stays silent");
  clip = std::move(*AudioClip::make(name, kSilentLength));
}

std::shared_ptr<AudioClip> AudioClips::get(std::string_view name) {
  return Engine::current().system<AudioClips>().load(name);
}

}  // namespace engine
