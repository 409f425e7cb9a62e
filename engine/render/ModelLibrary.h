#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Model.h"

namespace engine {

// The game's models by name. A model called "Robot" is read from "models/Robot.gltf" in the data
// directory when the player put one there (a replacement of their own), else from content/models. A
// model that is missing or cannot be read is reported once by name and replaced by a visible stand-in,
// so the game never stops for a bad file. Loaded models are kept for the life of the process.
class ModelLibrary {
 public:
  static std::shared_ptr<const Model> get(std::string_view name);
  // Where get() looks for `name`, the player's folder first; the first that exists is used.
  static std::filesystem::path userFile(std::string_view name);
  static std::filesystem::path contentFile(std::string_view name);
  // Forgets every loaded model (tests, and after the player changed a file).
  static void clear();
  // Where the game's own models are kept parsed between runs (the data directory); none parses them on
  // every start. Player replacements are always read from their files.
  static void setCacheDirectory(std::optional<std::filesystem::path> directory);

 private:
  static std::map<std::string, std::shared_ptr<const Model>, std::less<>>& cache();
};

}  // namespace engine
