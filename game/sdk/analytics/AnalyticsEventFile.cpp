/*
 * Keeps an optional file name and appends one JSON line per call, opening and closing the file
 * each time.
 */
#include "game/sdk/analytics/AnalyticsEventFile.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

namespace mechshift::sdk {

bool AnalyticsEventFile::setName(std::string_view name) {
  name_ = engine::DataDirectory::plainFileName(name);
  if (!name_) engine::Log::warning("Analytics event file name refused: " + nlohmann::json(std::string(name)).dump());
  // A new name starts with a clean record, so its first failed write is logged.
  failing_ = false;
  return name_.has_value();
}

std::optional<std::filesystem::path> AnalyticsEventFile::path() const {
  if (!name_) return std::nullopt;
  return engine::DataDirectory::fileFor(*name_);
}

bool AnalyticsEventFile::append(const nlohmann::ordered_json& line) {
  std::optional<std::filesystem::path> target = path();
  if (!target) return false;
  // dump() escapes line breaks inside strings, so one event stays one line whatever its texts hold.
  const std::string text = line.dump() + '\n';
  // Binary mode keeps the line end a single '\n' on Windows too.
  std::ofstream out(*target, std::ios::app | std::ios::binary);
  if (out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing pushes buffered text out now, so a failed write shows in the stream state tested
    // below.
    out.flush();
  }
  if (!out) {
    if (!failing_) engine::Log::warning("Analytics event file not writable: " + target->string());
    failing_ = true;
    return false;
  }
  failing_ = false;
  return true;
}

}  // namespace mechshift::sdk
