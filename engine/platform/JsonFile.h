#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// A JSON file of the content, parsed once for all its readers: a level start reads the level table and
// the layouts in several places. A file whose size or time changed since is parsed again, and a new
// run (ProcessState::reset) starts with none kept.
struct JsonFile {
  // False when the file cannot be opened (missing, a folder, no permission).
  bool opened = false;
  // The file's value; discarded when it is not JSON.
  nlohmann::json value;
  // The parser's message when it is not.
  std::string error;

  static std::shared_ptr<const JsonFile> read(const std::filesystem::path& file);
};

}  // namespace engine
