#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

// Writes a file the user named on the command line (a report, a recording, a screenshot). A regular
// file, or a new one, is replaced whole through a temporary file (a crash leaves the old or the new one).
// Anything else at the path is the user's to keep: a device (/dev/stdout, /dev/null), a FIFO or a link
// is opened and written through in place, never replaced. False, with the reason in `error`, on failure.
bool writeOutputFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string* error = nullptr);

}  // namespace engine
