#pragma once

// Helpers shared by the fuzz targets.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace mechshift::fuzz {

// Stops the run with the broken promise on stderr; libFuzzer keeps the input that did it.
[[noreturn]] inline void broken(const char* target, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", target, what.c_str());
  std::abort();
}

// The input as a file, for loaders that take a path. It lives in memory (no disk traffic per run) and
// is gone when the object is.
class MemoryFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes) : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (fd_ < 0) broken("fuzz", "memfd_create failed");
    std::size_t done = 0;
    while (done < bytes.size()) {
      const auto written = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (written <= 0) broken("fuzz", "cannot fill the memory file");
      done += static_cast<std::size_t>(written);
    }
    ::lseek(fd_, 0, SEEK_SET);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

}  // namespace mechshift::fuzz
