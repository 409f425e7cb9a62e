#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/Model.h"

namespace engine {

// Models as the loader made them, kept on disk: parsing a glTF file's text costs about as much as the
// rest of a level's start together. A file is keyed by the bytes of the glTF file and of every file its
// "uri" strings name, and by the program that wrote it (CacheFile), so a changed model or a rebuilt game
// parses its files again. Anything that does not check out is ignored (and logged) and the model is read
// from its file.
class ModelCache {
 public:
  static constexpr std::size_t kKeptFiles = 64;
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  explicit ModelCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // Nothing when the file (or one it names) cannot be read: such a model is not cached.
  static std::optional<std::uint64_t> keyFor(const std::filesystem::path& gltf);

  std::shared_ptr<Model> load(std::uint64_t key) const;
  bool store(std::uint64_t key, const Model& model) const;

  static std::vector<std::uint8_t> serialize(std::uint64_t key, const Model& model);
  static std::shared_ptr<Model> deserialize(std::span<const std::uint8_t> file, std::uint64_t key,
                                            const char** problem = nullptr);
  // The model in a payload whose header checked out: its own checks, for bytes that came through whole
  // but were not made by serialize().
  static std::shared_ptr<Model> readPayload(std::span<const std::uint8_t> payload, const char** problem = nullptr);

 private:
  std::filesystem::path directory_;
};

}  // namespace engine
