/*
 * Measures and loads 16-bit PCM WAVE files in two separate steps. `inspect` walks the file's
 * chunks through a `HeadReader` and returns where the samples lie and how they are laid out,
 * without reading them. `readSamples` takes that layout, opens the file afresh and reads the
 * samples in one go. Nothing stays open between the two calls, so a file that has become shorter
 * in the meantime makes the second one fail.
 */
#include "engine/audio/WavFile.h"

#include <array>
#include <bit>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;

// Each byte is widened before its shift: a plain byte would be promoted to a signed int, and one
// of 0x80 or more shifted by 24 would not fit in it.
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// A file read from its first bytes, kept from one read, and beyond them by reads at an offset.
class HeadReader {
 public:
  explicit HeadReader(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat info {};
    // Returning here leaves `size_` at 0, so `open()` answers false for a directory or a pipe too;
    // the destructor still closes the descriptor.
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return;
    size_ = static_cast<std::uint64_t>(info.st_size);
    const ssize_t got = ::pread(fd_, head_.data(), head_.size(), 0);
    // A failed first read only leaves the kept head empty, and every later `read` then goes to the
    // file.
    headBytes_ = got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  ~HeadReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeadReader(const HeadReader&) = delete;
  HeadReader& operator=(const HeadReader&) = delete;

  bool open() const { return fd_ >= 0 && size_ > 0; }
  std::uint64_t size() const { return size_; }
  bool read(std::uint64_t offset, unsigned char* out, std::size_t count) const {
    // A read that crosses the end of the kept bytes goes to the file whole: 8 bytes at offset 508
    // end at 516, past the 512 held.
    if (offset + count <= headBytes_) {
      std::memcpy(out, head_.data() + offset, count);
      return true;
    }
    // A short read counts as failure, so `out` is complete whenever this returns true.
    return ::pread(fd_, out, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
  std::array<unsigned char, 512> head_{};
  std::size_t headBytes_ = 0;
};

}  // namespace

std::optional<WavFile::Layout> WavFile::inspect(const std::filesystem::path& path) {
  // A start measures every sound the game has: one open, one stat and (for the usual header) one read each.
  const HeadReader file(path);
  if (!file.open()) return std::nullopt;
  const std::uint64_t fileSize = file.size();
  std::array<unsigned char, 12> riff{};
  if (!file.read(0, riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
      std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  Layout layout;
  bool formatSeen = false;
  std::uint64_t at = riff.size();
  // Fewer than 8 bytes left cannot hold a chunk header, so the walk ends. A 16-byte format chunk
  // at 12 puts the next chunk at 12 + 8 + 16 = 36.
  while (at + 8 <= fileSize) {
    std::array<unsigned char, 8> header{};
    if (!file.read(at, header.data(), header.size())) return std::nullopt;
    const std::uint64_t size = le32(header.data() + 4);
    const std::uint64_t body = at + header.size();
    if (std::memcmp(header.data(), "fmt ", 4) == 0) {
      // 26 bytes reach just past the sub-format's first two, at 24. A shorter chunk fills only its
      // own part, so bytes of the next chunk are never taken for format fields.
      std::array<unsigned char, 26> format{};
      if (size < 16 ||
          !file.read(body, format.data(), std::min<std::size_t>(static_cast<std::size_t>(size), format.size())))
        return std::nullopt;
      std::uint16_t code = le16(format.data());
      // An extensible header names the sample format in the first two bytes of its sub-format.
      if (code == kExtensible) code = size >= 26 ? le16(format.data() + 24) : 0;
      const int channels = le16(format.data() + 2);
      const auto rate = le32(format.data() + 4);
      const int blockAlign = le16(format.data() + 12);
      const int bits = le16(format.data() + 14);
      // The block size must match tightly packed samples, because the frame count below divides by
      // 2 * channels. The rate limit also keeps the cast to int exact.
      if (code != kPcm || bits != 16 || channels < 1 || channels > 2 || blockAlign != 2 * channels || rate == 0 ||
          rate > 1'000'000)
        return std::nullopt;
      layout.channels = channels;
      layout.sampleRate = static_cast<int>(rate);
      formatSeen = true;
    } else if (std::memcmp(header.data(), "data", 4) == 0) {
      // Without a format the channel count is still 0, and the division below would be by zero.
      if (!formatSeen) return std::nullopt;
      // The loop condition guarantees that `body` is at most `fileSize`, so the subtraction cannot
      // wrap.
      const std::uint64_t held = std::min<std::uint64_t>(size, fileSize - body);
      // Division drops an incomplete last frame: 401 stereo bytes give 401 / 4 = 100 frames.
      layout.frames = static_cast<std::size_t>(held / static_cast<std::uint64_t>(2 * layout.channels));
      layout.dataOffset = body;
      return layout;
    }
    // Chunks are padded to an even length.
    at = body + size + (size & 1u);
  }
  return std::nullopt;
}

bool WavFile::readSamples(const std::filesystem::path& path, const Layout& layout, std::vector<std::int16_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in.seekg(static_cast<std::streamoff>(layout.dataOffset))) return false;
  std::vector<std::int16_t> samples(layout.frames * static_cast<std::size_t>(layout.channels));
  // The samples go into a local vector first, so a failed read leaves the caller's `out` as it
  // was.
  if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2))) return false;
  if constexpr (std::endian::native == std::endian::big)
    for (std::int16_t& s : samples) s = static_cast<std::int16_t>(le16(reinterpret_cast<const unsigned char*>(&s)));
  out = std::move(samples);
  return true;
}

}  // namespace engine
