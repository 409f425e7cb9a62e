#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// Files a cache keeps so that the next start skips work done before (a level's navigation mesh, parsed
// models). A file is a fixed header (what kind of file it is, the format and data layout it was written
// in, a key for what it was made from, the payload's size and checksum) and the payload. Reading gives the
// payload only when all of that matches; writing replaces the file whole (a crash leaves the old file or
// the new one); only the newest files of a kind are kept.
class CacheFile {
 public:
  struct Kind {
    char magic[8];
    std::uint32_t version;  // of the payload's format
    std::uint32_t layout;   // of the in-memory structures a payload copies, when it copies any
    const char* prefix;     // file names are prefix + the key in 16 hex digits + suffix
    const char* suffix;
    std::size_t keptFiles;
    std::size_t maxBytes;
  };
  static constexpr std::size_t kHeaderBytes = 40;

  static std::filesystem::path fileFor(const std::filesystem::path& directory, const Kind& kind, std::uint64_t key);
  // Header and payload, as stored.
  static std::vector<std::uint8_t> wrap(const Kind& kind, std::uint64_t key, std::span<const std::uint8_t> payload);
  // The payload of a stored file, or nothing with `problem` saying why.
  static std::optional<std::span<const std::uint8_t>> unwrap(const Kind& kind, std::uint64_t key,
                                                             std::span<const std::uint8_t> file, const char** problem);
  // The whole file for `key`: nothing when there is none, or (with the reason in `problem`) when it cannot
  // be read.
  static std::optional<std::vector<std::uint8_t>> read(const std::filesystem::path& directory, const Kind& kind,
                                                       std::uint64_t key, std::string* problem);
  // Writes a wrapped file and removes the oldest of its kind beyond `keptFiles`. False, with the reason in
  // `error`, when it cannot be written.
  static bool write(const std::filesystem::path& directory, const Kind& kind, std::uint64_t key,
                    std::span<const std::uint8_t> payload, std::string* error);

  // Changes whenever the program is rebuilt (its file's size and time). Kinds fold it into their layout:
  // what a file holds was made by this program's code, which a key over the input alone cannot see.
  static std::uint32_t programStamp();

  // A payload put together from plain values (in this machine's byte order: caches stay where they were
  // written) and taken apart again, every read checked against what is left.
  class Writer {
   public:
    template <typename T>
    void put(const T& value) {
      static_assert(std::is_trivially_copyable_v<T>);
      const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
      bytes_.insert(bytes_.end(), p, p + sizeof(T));
    }
    void putBytes(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
    void putString(const std::string& text) {
      put(static_cast<std::uint32_t>(text.size()));
      putBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    template <typename T>
    void putVector(const std::vector<T>& values) {
      static_assert(std::is_trivially_copyable_v<T>);
      put(static_cast<std::uint32_t>(values.size()));
      putBytes(reinterpret_cast<const std::uint8_t*>(values.data()), values.size() * sizeof(T));
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

   private:
    std::vector<std::uint8_t> bytes_;
  };

  class Reader {
   public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    template <typename T>
    bool get(T& value) {
      static_assert(std::is_trivially_copyable_v<T>);
      if (bytes_.size() - at_ < sizeof(T)) return false;
      std::memcpy(&value, bytes_.data() + at_, sizeof(T));
      at_ += sizeof(T);
      return true;
    }
    const std::uint8_t* take(std::size_t size) {
      if (bytes_.size() - at_ < size) return nullptr;
      const std::uint8_t* p = bytes_.data() + at_;
      at_ += size;
      return p;
    }
    bool getString(std::string& text) {
      std::uint32_t size = 0;
      const std::uint8_t* p = get(size) ? take(size) : nullptr;
      if (!p) return false;
      text.assign(reinterpret_cast<const char*>(p), size);
      return true;
    }
    template <typename T>
    bool getVector(std::vector<T>& values) {
      std::uint32_t count = 0;
      if (!get(count) || (bytes_.size() - at_) / sizeof(T) < count) return false;
      values.resize(count);
      if (count) std::memcpy(values.data(), take(count * sizeof(T)), count * sizeof(T));
      return true;
    }
    bool atEnd() const { return at_ == bytes_.size(); }
    std::size_t left() const { return bytes_.size() - at_; }

   private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
  };

  // Four interleaved multiply-xor lanes over 8-byte words: several times faster than a byte-wise hash over
  // megabytes, and any changed, lost or added byte changes it.
  static std::uint64_t checksum(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
