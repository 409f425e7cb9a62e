#include "engine/platform/nrbf/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine::nrbf {

namespace {

std::string describe(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::nullopt_t tooLarge(std::string* error, const std::filesystem::path& path, std::size_t maxBytes) {
  setError(error, path.string() + " holds more than the " + std::to_string(maxBytes) + " bytes a file of its kind may");
  return std::nullopt;
}

// Closes on every path out, so an early return cannot leak the descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Close reports late write errors (on some file systems the data only fails here).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable; without it a power cut can bring the old directory entry back.
void syncDirectory(const std::filesystem::path& directory) {
  FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::string* error,
                                                       std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for ever before the check below.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    setError(error, describe("cannot open", path));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    setError(error, describe("cannot inspect", path));
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    setError(error, path.string() + " is not a regular file");
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return tooLarge(error, path, maxBytes);
  // Read to the end rather than to the stated size: files under /proc state 0 and hold more (or fail).
  std::vector<std::uint8_t> bytes(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), maxBytes) + 1);
  std::size_t done = 0;
  while (true) {
    if (done == bytes.size()) {
      if (bytes.size() > maxBytes) return tooLarge(error, path, maxBytes);
      bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    const auto got = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      setError(error, describe("cannot read", path));
      return std::nullopt;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryRandom = 6;

// The file that writing `path` replaces, or nothing (with the reason) when it must not be replaced.
std::optional<std::filesystem::path> replaceableTarget(const std::filesystem::path& path, std::string* error) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return path;
    setError(error, describe("cannot inspect", path));
    return std::nullopt;
  }
  if (S_ISREG(info.st_mode)) return path;
  if (!S_ISLNK(info.st_mode)) {
    setError(error, path.string() + " is not a regular file; it is left as it is");
    return std::nullopt;
  }
  std::error_code ec;
  const auto resolved = std::filesystem::canonical(path, ec);
  const auto folder = std::filesystem::canonical(path.has_parent_path() ? path.parent_path() : ".", ec);
  if (ec || resolved.parent_path() != folder || !std::filesystem::is_regular_file(resolved, ec)) {
    setError(error, path.string() + " is a link that does not lead to a file in its own folder; it is left as it is");
    return std::nullopt;
  }
  return resolved;
}

}  // namespace

bool isTemporaryFileName(std::string_view name) {
  if (name.size() < 2 + kTemporaryMark.size() + kTemporaryRandom || name.front() != '.') return false;
  const auto mark = name.size() - kTemporaryRandom - kTemporaryMark.size();
  return name.substr(mark, kTemporaryMark.size()) == kTemporaryMark;
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
  const auto target = replaceableTarget(path, error);
  if (!target) return false;
  const auto directory = target->has_parent_path() ? target->parent_path() : std::filesystem::path(".");
  // A hidden name of our own beside the target: the rename must not cross file systems, and a start
  // after a crash recognises it (isTemporaryFileName) and removes it.
  std::string temporary =
      (directory / ("." + target->filename().string() + std::string(kTemporaryMark) + "XXXXXX")).string();
  FileDescriptor fd(::mkstemp(temporary.data()));
  if (!fd.valid()) {
    setError(error, describe("cannot create a temporary file in", directory));
    return false;
  }
  const auto fail = [&](const std::string& what) {
    setError(error, describe(what, *target));
    ::unlink(temporary.c_str());
    return false;
  };
  // mkstemp makes the file private; a save gets the old file's permissions, or the usual ones.
  struct stat old {};
  const mode_t mode = ::stat(target->c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  if (::fchmod(fd.get(), mode) != 0) return fail("cannot set the permissions of");
  if (!writeAll(fd.get(), bytes)) return fail("cannot write");
  if (::fsync(fd.get()) != 0) return fail("cannot flush");
  if (!fd.close()) return fail("cannot close");
  if (::rename(temporary.c_str(), target->c_str()) != 0) return fail("cannot replace");
  syncDirectory(directory);
  return true;
}

}  // namespace engine::nrbf
