#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::nrbf {

// Saves are a few hundred bytes; anything far larger is not one of ours and is not read into memory.
inline constexpr std::size_t kMaxSaveFileBytes = 1 << 20;

// The whole file, or nullopt with the reason in `error` (missing, unreadable, not a regular file, or
// larger than `maxBytes`). The file is opened without blocking and checked before anything is read, so
// a FIFO or a device at the path is refused at once instead of hanging the game.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::string* error = nullptr,
                                                       std::size_t maxBytes = kMaxSaveFileBytes);

// Replaces `path` so that a crash at any moment leaves either the old file or the new one, never a mix:
// the bytes go to a temporary file beside it, are flushed to the disk, and only then renamed over it. On
// failure the old file is untouched, no temporary remains, and `error` says why.
// Only regular files are replaced: a device, FIFO, directory or socket at `path` is refused, and so is a
// symbolic link, unless it leads to a regular file in the same directory (that file is replaced and the
// link kept).
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

// Whether a file name is one of the temporary files writeFileAtomically makes (".NAME.tmp-XXXXXX"); one
// that is left over was abandoned by a process that was killed mid-write.
bool isTemporaryFileName(std::string_view name);

}  // namespace engine::nrbf
