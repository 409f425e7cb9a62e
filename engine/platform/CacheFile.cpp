/*
 * Stores cache payloads behind a checked header, one file per kind and key. write() wraps the
 * payload, replaces the file atomically and then trims old ones. read() returns the raw file with
 * its header unchecked, so the caller must pass the bytes to unwrap() with the same kind and key
 * before using the payload.
 */
#include "engine/platform/CacheFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/platform/nrbf/SaveFile.h"

namespace engine {

namespace {

struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t layout;
  std::uint64_t key;
  std::uint64_t payloadSize;
  std::uint64_t checksum;
};
// The header is copied to and from files as raw memory. Its fields add up to 8 + 4 + 4 + 8 + 8 + 8
// = 40 bytes, which leaves no room for padding.
static_assert(sizeof(Header) == CacheFile::kHeaderBytes);

void trim(const std::filesystem::path& directory, const CacheFile::Kind& kind) {
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Files are told apart by name alone, so kinds sharing a directory need distinct prefixes or
    // suffixes, or they count towards each other's limit.
    if (!name.starts_with(kind.prefix) || !name.ends_with(kind.suffix) || !it->is_regular_file(ec)) continue;
    files.emplace_back(it->last_write_time(ec), it->path());
  }
  if (files.size() <= kind.keptFiles) return;
  // Newest first: with keptFiles 3 and five files, indexes 3 and 4 are removed. A failed removal
  // is ignored, and the file is considered again at the next write.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = kind.keptFiles; i < files.size(); ++i) std::filesystem::remove(files[i].second, ec);
}

}  // namespace

// Any change to this calculation makes unwrap() refuse the files already stored.
std::uint64_t CacheFile::checksum(std::span<const std::uint8_t> bytes) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full};
  std::size_t i = 0;
  // 100 bytes make three blocks of 32, and the last 4 bytes go to the tail loop.
  for (; i + 32 <= bytes.size(); i += 32) {
    for (int k = 0; k < 4; ++k) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i + 8 * k, 8);
      lanes[k] = (lanes[k] ^ word) * kPrime;
      // Multiplying carries changes only towards higher bits; the shift brings them back down.
      lanes[k] ^= lanes[k] >> 29;
    }
  }
  // The tail byte by byte (FNV-1a), then the length and the lanes.
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&h, kPrime](const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t j = 0; j < size; ++j) h = (h ^ p[j]) * kPrime;
  };
  add(bytes.data() + i, bytes.size() - i);
  const std::uint64_t size = bytes.size();
  add(&size, sizeof size);
  add(lanes, sizeof lanes);
  return h;
}

// Worked out once per process. If the link to the running program cannot be read, the stamp is 0.
std::uint32_t CacheFile::programStamp() {
  static const std::uint32_t stamp = [] {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return 0u;
    const std::uint64_t size = std::filesystem::file_size(self, ec);
    const auto time = std::filesystem::last_write_time(self, ec).time_since_epoch().count();
    const std::uint64_t parts[2] = {size, static_cast<std::uint64_t>(time)};
    const std::uint64_t h = checksum({reinterpret_cast<const std::uint8_t*>(parts), sizeof parts});
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }();
  return stamp;
}

std::filesystem::path CacheFile::fileFor(const std::filesystem::path& directory, const Kind& kind, std::uint64_t key) {
  char hex[17];
  // Zero-padded to a fixed width: key 0x2a becomes 000000000000002a, and the 17th char is the
  // terminator.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
  return directory / (std::string(kind.prefix) + hex + kind.suffix);
}

std::vector<std::uint8_t> CacheFile::wrap(const Kind& kind, std::uint64_t key, std::span<const std::uint8_t> payload) {
  Header header{};
  std::memcpy(header.magic, kind.magic, sizeof header.magic);
  header.version = kind.version;
  header.layout = kind.layout;
  header.key = key;
  header.payloadSize = payload.size();
  header.checksum = checksum(payload);
  std::vector<std::uint8_t> file(sizeof header + payload.size());
  std::memcpy(file.data(), &header, sizeof header);
  if (!payload.empty()) std::memcpy(file.data() + sizeof header, payload.data(), payload.size());
  return file;
}

// The cheap header checks come first and the checksum, which reads the whole payload, last. The
// returned span points into `file`, so those bytes must outlive it.
std::optional<std::span<const std::uint8_t>> CacheFile::unwrap(const Kind& kind, std::uint64_t key,
                                                               std::span<const std::uint8_t> file,
                                                               const char** problem) {
  auto refuse = [&](const char* why) {
    if (problem) *problem = why;
    return std::nullopt;
  };
  Header header;
  if (file.size() < sizeof header) return refuse("shorter than its header");
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.magic, kind.magic, sizeof header.magic) != 0) return refuse("not a file of this cache");
  if (header.version != kind.version || header.layout != kind.layout) return refuse("made by another version");
  if (header.key != key) return refuse("made for other input or settings");
  const std::span<const std::uint8_t> payload = file.subspan(sizeof header);
  if (header.payloadSize != payload.size()) return refuse("truncated or extended");
  if (header.checksum != checksum(payload)) return refuse("damaged (checksum)");
  return payload;
}

std::optional<std::vector<std::uint8_t>> CacheFile::read(const std::filesystem::path& directory, const Kind& kind,
                                                         std::uint64_t key, std::string* problem) {
  const std::filesystem::path path = fileFor(directory, kind, key);
  std::error_code ec;
  // A missing file leaves `problem` untouched, so the caller can tell a plain miss from a failed
  // read.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::string error;
  auto bytes = nrbf::readFileBytes(path, &error, kind.maxBytes);
  if (!bytes && problem) *problem = "cannot be read (" + error + ")";
  return bytes;
}

bool CacheFile::write(const std::filesystem::path& directory, const Kind& kind, std::uint64_t key,
                      std::span<const std::uint8_t> payload, std::string* error) {
  std::error_code ec;
  // The error is not checked here, since without the directory the write below fails and reports
  // it.
  std::filesystem::create_directories(directory, ec);
  if (!nrbf::writeFileAtomically(fileFor(directory, kind, key), wrap(kind, key, payload), error)) return false;
  trim(directory, kind);
  return true;
}

}  // namespace engine
