#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mechshift::sdk {

// Appends events, one JSON object per line, to a file in the persistent data directory. The name may
// come from outside the game, so only its plain file name is used; the directory is looked up at every
// write so a data directory chosen after start-up is honoured.
class AnalyticsEventFile {
 public:
  // False (and no file) when the name reduces to nothing; the reason is in the log.
  bool setName(std::string_view name);
  void clear() { name_.reset(); }
  bool configured() const { return name_.has_value(); }
  // Where the next line goes, or nothing when no file is configured.
  std::optional<std::filesystem::path> path() const;

  // Adds one line. A failed write is logged once, not once per event, until a write succeeds again.
  bool append(const nlohmann::ordered_json& line);

 private:
  std::optional<std::string> name_;
  bool failing_ = false;
};

}  // namespace mechshift::sdk
