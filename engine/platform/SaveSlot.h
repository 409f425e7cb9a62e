#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// One save file and the backup kept beside it ("NAME.backup"), so that no earned progress is lost to a
// damaged file.
//
// Every save that replaces a good file first keeps that file as the backup. A load that finds the file
// damaged or unreadable moves it aside to "NAME.damaged-N" (first free N, as the preference store does),
// says so in a warning (the log's warnings reach stderr) and restores the backup when it is good. A path
// that is not a regular file (device, FIFO, directory, a link out of the folder) is never read, replaced
// or moved: it is reported once and the game goes on with what it has in memory. A save that fails (disk
// full, read-only directory) leaves the files as they were and is reported once a run.
class SaveSlot {
 public:
  // Whether bytes hold a record of this slot; when not, `why` says what is wrong.
  using Check = std::function<bool(std::span<const std::uint8_t> bytes, std::string* why)>;

  SaveSlot(std::filesystem::path file, Check isGood);

  // The good bytes of the file or, when it was damaged, of the restored backup. Nothing when there is
  // no file or no good copy of it.
  std::optional<std::vector<std::uint8_t>> load() const;
  // True when the file now holds `bytes`; otherwise the reason is in `error` and nothing was changed.
  bool save(std::span<const std::uint8_t> bytes, std::string* error = nullptr) const;

  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path backup() const;

  static constexpr const char* kBackupSuffix = ".backup";

 private:
  std::optional<std::vector<std::uint8_t>> goodBytes(const std::filesystem::path& path, std::string* why) const;
  std::optional<std::vector<std::uint8_t>> restoreBackup() const;

  std::filesystem::path file_;
  Check isGood_;
};

// Renames a damaged file to "<file>.damaged-<n>" with the first free n; returns the new name, or an
// empty path when it could not be moved.
std::filesystem::path moveDamagedFile(const std::filesystem::path& file);

}  // namespace engine
