#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::nrbf {

// The whole file, or nullopt with the system's reason in `error`.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::string* error = nullptr);

// Replaces `path` so that a crash at any moment leaves either the old file or the new one, never a mix:
// the bytes go to a temporary file beside it, are synced, and only then renamed over it. On failure the
// old file is untouched, no temporary remains, and `error` says why.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

}  // namespace engine::nrbf
