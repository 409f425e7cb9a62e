#include "engine/platform/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/nrbf/SaveFile.h"

namespace engine {

namespace {

constexpr const char* kAppFolder = "mechshift";
constexpr std::string_view kProbePrefix = ".write-test-";
constexpr std::size_t kMaxFileName = 255;

std::optional<std::filesystem::path>& chosen() {
  static std::optional<std::filesystem::path> directory;
  return directory;
}

const ProcessState::Registration kReset{[] { chosen().reset(); }};

std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path DataDirectory::defaultPath() {
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / kAppFolder;
  return homeDirectory() / ".local" / "share" / kAppFolder;
}

std::filesystem::path DataDirectory::path() {
  auto& directory = chosen();
  if (!directory) directory = defaultPath();
  return *directory;
}

void DataDirectory::set(const std::filesystem::path& directory) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(directory, ec);
  chosen() = ec ? directory : absolute;
}

bool DataDirectory::prepare(const std::filesystem::path& directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec || !std::filesystem::is_directory(directory)) {
    std::string reason = ec ? ec.message() : "not a directory";
    Log::error("Data directory " + directory.string() + " cannot be used: " + reason);
    return false;
  }
  // access() would say yes to root on a read-only mount point's permissions, so try a real file: an
  // unnamed one where the file system makes them (nothing to remove, nothing left behind by a crash),
  // else a named one.
  int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    std::filesystem::path probe = directory / (std::string(kProbePrefix) + std::to_string(getpid()));
    fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::unlink(probe.c_str());
  }
  if (fd < 0) {
    Log::error("Data directory " + directory.string() + " is not writable: " + std::strerror(errno));
    return false;
  }
  ::close(fd);
  return true;
}

int DataDirectory::removeStrayFiles(const std::filesystem::path& directory) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!nrbf::isTemporaryFileName(name) && !name.starts_with(kProbePrefix)) continue;
    // Only files: a folder or a link of that name is not one of ours.
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  if (removed > 0)
    Log::warning("Removed " + std::to_string(removed) + " temporary file(s) left in " + directory.string() +
                 " by an interrupted run");
  return removed;
}

std::optional<std::string> DataDirectory::plainFileName(std::string_view name) {
  std::size_t slash = name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (base.empty() || base == "." || base == ".." || base.size() > kMaxFileName) return std::nullopt;
  for (char c : base) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
  }
  // A downloaded name must not replace the preference store or its journal.
  if (base.substr(0, std::strlen(PreferenceStore::kFileName)) == PreferenceStore::kFileName) return std::nullopt;
  return std::string(base);
}

std::optional<std::filesystem::path> DataDirectory::fileFor(std::string_view name) {
  auto plain = plainFileName(name);
  if (!plain) return std::nullopt;
  return path() / *plain;
}

}  // namespace engine
