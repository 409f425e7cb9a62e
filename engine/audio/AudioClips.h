#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/EngineSystem.h"

namespace engine {

// The engine's sound library: clips by name, each read from its file once and shared by every source
// that plays it. A clip is the file <name>.wav or <name>.ogg in the first folder that holds one, so a
// folder placed before the game's own (the player's data directory) replaces any sound by name. A
// missing or unreadable file gives one warning naming it and a silent clip.
//
// Clips asked for before any folder is set (templates are built before the data directory is known)
// are silent placeholders that are read in place once the folders are set, so every holder of the
// clip hears the file.
class AudioClips : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kAudioClips;
  static constexpr float kSilentLength = 0.0f;
  // Files longer than this many seconds (music) are streamed while they play, not kept in memory.
  static constexpr float kStreamAbove = 8.0f;

  void setStreamAbove(float seconds) { streamAbove_ = seconds; }

  // Folders searched in order; every clip handed out so far is read again from them. A folder that is
  // not there now is not searched (most players have no sounds of their own), until the next call.
  void setFolders(std::vector<std::filesystem::path> folders);
  const std::vector<std::filesystem::path>& folders() const { return folders_; }
  std::shared_ptr<AudioClip> load(std::string_view name);

  // The current engine's clip of that name.
  static std::shared_ptr<AudioClip> get(std::string_view name);

 private:
  void read(AudioClip& clip) const;

  std::vector<std::filesystem::path> folders_;
  std::vector<std::filesystem::path> present_;  // those of folders_ that are folders
  float streamAbove_ = kStreamAbove;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache_;
};

}  // namespace engine
