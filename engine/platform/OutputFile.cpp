/*
 * Writes a whole buffer to a path, by a route chosen from what already stands there: a regular
 * file or nothing goes to the atomic writer, a directory is refused, and the rest is written in
 * place.
 */
#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/nrbf/SaveFile.h"

namespace engine {

namespace {

// Reads errno, so it must run before another call can change it.
bool fail(std::string* error, const std::string& what, const std::filesystem::path& path) {
  if (error) *error = what + " " + path.string() + ": " + std::strerror(errno);
  return false;
}

bool writeThrough(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
  // O_TRUNC only matters for a link to a regular file; devices and FIFOs ignore it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(error, "cannot open", path);
  while (!bytes.empty()) {
    // A pipe may take only part: after 4 of 10 bytes, the loop goes on with the last 6.
    const auto written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      // close() may overwrite the errno that fail() reports.
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return fail(error, "cannot write", path);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0) return fail(error, "cannot close", path);
  return true;
}

}  // namespace

bool writeOutputFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
  struct stat info {};
  // lstat() does not follow a link, so even one to a regular file is written through.
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) {
      if (error) *error = path.string() + " is a directory";
      return false;
    }
    return writeThrough(path, bytes, error);
  }
  return nrbf::writeFileAtomically(path, bytes, error);
}

}  // namespace engine
