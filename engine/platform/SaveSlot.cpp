#include "engine/platform/SaveSlot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/nrbf/SaveFile.h"

namespace engine {

namespace {

enum class Kind { Missing, Regular, Other };

// What this run has already reported: a failure that repeats at every save is one line, not hundreds.
std::set<std::string>& reported() {
  static std::set<std::string> keys;
  return keys;
}
const ProcessState::Registration kReset{[] { reported().clear(); }};

// The log's warnings also reach stderr, where the player sees them.
void warnOnce(const std::string& key, const std::string& text) {
  if (reported().insert(key).second) Log::warning(text);
}

// What is at the path, without following a link: a link is "Other" unless it leads to a regular file in
// its own folder, which is what writeFileAtomically would replace.
Kind kindOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Kind::Missing : Kind::Other;
  if (S_ISREG(info.st_mode)) return Kind::Regular;
  if (!S_ISLNK(info.st_mode)) return Kind::Other;
  std::error_code ec;
  const auto resolved = std::filesystem::canonical(path, ec);
  const auto folder = std::filesystem::canonical(path.parent_path(), ec);
  if (ec || resolved.parent_path() != folder || !std::filesystem::is_regular_file(resolved, ec)) return Kind::Other;
  return Kind::Regular;
}

void refuseNonRegular(const std::filesystem::path& path) {
  warnOnce("not-regular:" + path.string(), "Save file " + path.string() +
                                                       " is not a regular file; it is left alone and the game "
                                                       "will not save there");
}

}  // namespace

SaveSlot::SaveSlot(std::filesystem::path file, Check isGood) : file_(std::move(file)), isGood_(std::move(isGood)) {}

std::filesystem::path SaveSlot::backup() const { return std::filesystem::path(file_.string() + kBackupSuffix); }

std::optional<std::vector<std::uint8_t>> SaveSlot::goodBytes(const std::filesystem::path& path,
                                                              std::string* why) const {
  auto bytes = nrbf::readFileBytes(path, why);
  if (!bytes) return std::nullopt;
  if (!isGood_(*bytes, why)) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::uint8_t>> SaveSlot::load() const {
  switch (kindOf(file_)) {
    case Kind::Missing:
      return std::nullopt;
    case Kind::Other:
      refuseNonRegular(file_);
      return std::nullopt;
    case Kind::Regular:
      break;
  }
  std::string why;
  if (auto bytes = goodBytes(file_, &why)) return bytes;
  const auto aside = moveDamagedFile(file_);
  if (aside.empty()) {
    // Left where it is, so the next save replaces it; the backup is kept for a later start.
    Log::warning("Save file " + file_.string() + " is damaged (" + why + ") and could not be moved aside");
    return std::nullopt;
  }
  auto restored = restoreBackup();
  Log::warning("Save file " + file_.string() + " is damaged (" + why + "); moved it to " + aside.string() +
               (restored ? " and restored the backup" : "; no good backup, starting afresh"));
  return restored;
}

std::optional<std::vector<std::uint8_t>> SaveSlot::restoreBackup() const {
  if (kindOf(backup()) != Kind::Regular) return std::nullopt;
  std::string why;
  auto bytes = goodBytes(backup(), &why);
  if (!bytes) return std::nullopt;
  std::string error;
  // Even when the copy cannot be written, the game goes on with the restored progress in memory.
  if (!nrbf::writeFileAtomically(file_, *bytes, &error)) Log::error("Backup not restored to the save file: " + error);
  return bytes;
}

bool SaveSlot::save(std::span<const std::uint8_t> bytes, std::string* error) const {
  if (kindOf(file_) == Kind::Other) {
    refuseNonRegular(file_);
    if (error) *error = file_.string() + " is not a regular file";
    return false;
  }
  // The file about to be replaced becomes the backup when it is good; a damaged one must not push out
  // the last good backup.
  std::string why;
  const auto previous = kindOf(file_) == Kind::Regular && kindOf(backup()) != Kind::Other
                            ? goodBytes(file_, &why)
                            : std::nullopt;
  // A second name for it, made before and moved over the old backup only after the new file is in
  // place: no bytes are copied, a failed save keeps both files as they were, and a crash in between
  // leaves the older backup (the name is one of the temporaries a start removes).
  const auto link = backup().parent_path() / ("." + backup().filename().string() + ".tmp-linked");
  ::unlink(link.c_str());
  const bool linked =
      previous && ::linkat(AT_FDCWD, file_.c_str(), AT_FDCWD, link.c_str(), AT_SYMLINK_FOLLOW) == 0;
  std::string reason;
  if (!nrbf::writeFileAtomically(file_, bytes, &reason)) {
    if (linked) ::unlink(link.c_str());
    warnOnce("save-failed:" + file_.parent_path().string(),
                     "Cannot save in " + file_.parent_path().string() + " (" + reason +
                         "); play goes on and the saved files stay as they were");
    if (error) *error = reason;
    return false;
  }
  if (linked && ::rename(link.c_str(), backup().c_str()) == 0) return true;
  if (linked) ::unlink(link.c_str());
  // Where hard links are not to be had, the bytes are copied.
  std::string backupError;
  if (previous && !nrbf::writeFileAtomically(backup(), *previous, &backupError))
    Log::warning("Save backup not written: " + backupError);
  return true;
}

std::filesystem::path moveDamagedFile(const std::filesystem::path& file) {
  for (int n = 1; n < 1000; ++n) {
    const std::filesystem::path target(file.string() + ".damaged-" + std::to_string(n));
    struct stat taken {};
    if (::lstat(target.c_str(), &taken) == 0 || errno != ENOENT) continue;
    return ::rename(file.c_str(), target.c_str()) == 0 ? target : std::filesystem::path();
  }
  return {};
}

}  // namespace engine
