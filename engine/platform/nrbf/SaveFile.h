#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::nrbf {

// Saves are a few hundred bytes; anything far larger is not one of ours and is not read into memory.
inline constexpr std::size_t kMaxSaveFileBytes = 1 << 20;

// The whole file, or nullopt with the reason in `error` (missing, unreadable, not a regular file, or
// larger than `maxBytes`).
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::string* error = nullptr,
                                                       std::size_t maxBytes = kMaxSaveFileBytes);

// Replaces `path` so that a crash at any moment leaves either the old file or the new one, never a mix:
// the bytes go to a temporary file beside it, are flushed to the disk, and only then renamed over it. On
// failure the old file is untouched, no temporary remains, and `error` says why.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

}  // namespace engine::nrbf
