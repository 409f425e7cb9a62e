/*
 * Registers the progression scenes under fixed build indices, after the level button template, and
 * counts the entries of the level table. The count is at least 1, even when the file is missing or
 * malformed.
 */
#include "game/scenes/ProgressionScenes.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace mechshift {

void registerLevelButtonTemplate(engine::Engine& engine);

void registerProgressionScenes(engine::Engine& engine) {
  registerLevelButtonTemplate(engine);
  auto& scenes = engine.scenes();
  scenes.registerScene("LevelSelection", 2, buildLevelSelectionScene);
  scenes.registerScene("Loading", 3, buildLoadingScene);
  scenes.registerScene("Store", 5, buildStoreScene);
}

int levelCount() {
  // Read when level selection is built, not at start-up, so the table can change between visits.
  const auto path = engine::Paths::content() / "levels.json";
  std::ifstream in(path);
  // With exceptions off, unreadable or invalid input yields a discarded value, which is not an
  // array and so reaches the one-level fallback.
  const auto table = nlohmann::json::parse(in, nullptr, false);
  const nlohmann::json* levels = &table;
  // The table may be a bare array or an object holding it under "levels".
  if (table.is_object() && table.contains("levels")) levels = &table["levels"];
  if (!levels->is_array() || levels->empty()) {
    engine::Log::warning("No level table in " + path.string() + "; level selection shows one level");
    return 1;
  }
  return static_cast<int>(levels->size());
}

}  // namespace mechshift
