#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "engine/platform/nrbf/SaveFormat.h"
#include "game/progression/LevelManger.h"
#include "game/progression/LevelProgressFile.h"
#include "tests/support/TempDir.h"

namespace mechshift::testing {

// A fresh data directory and preferences, and an app that can be started again: restart() ends the
// running engine (and with it every surviving object) and starts a new one on the same data, the way
// the game starts again on a device.
class ProgressionTest : public ::testing::Test {
 protected:
  ProgressionTest() {
    engine::Prefs::close();
    engine::DataDirectory::set(dir.path());
    restart();
  }
  ~ProgressionTest() override {
    app.reset();
    engine::Prefs::close();
  }

  void restart() {
    app.reset();
    app = std::make_unique<engine::Engine>();
    engine::Random::seed(1);
    app->scenes().createScene("Boot");
  }
  engine::Engine& engine() { return *app; }
  engine::Scene& scene() { return app->scenes().activeScene(); }
  void frames(long n = 1) { app->runFrames(n); }
  void seconds(double s) { app->runSeconds(s); }

  std::filesystem::path levelFile() const { return dir / "LevelData.dat"; }
  std::optional<engine::nrbf::LevelDataRecord> savedProgress() const {
    const auto bytes = engine::nrbf::readFileBytes(levelFile());
    return bytes ? engine::nrbf::readLevelData(*bytes) : std::nullopt;
  }
  void writeProgress(const engine::nrbf::LevelDataRecord& record, std::string_view library = "Sentinel") {
    ASSERT_TRUE(engine::nrbf::writeFileAtomically(levelFile(), engine::nrbf::writeLevelData(record, library)));
  }
  std::vector<std::uint8_t> fileBytes() const { return engine::nrbf::readFileBytes(levelFile()).value_or(std::vector<std::uint8_t>{}); }

  TempDir dir;
  engine::LogCapture log;
  std::unique_ptr<engine::Engine> app;
};

inline std::vector<bool> unlockedFirst(int total, int open) {
  std::vector<bool> levels(static_cast<std::size_t>(total), false);
  for (int i = 0; i < open && i < total; ++i) levels[static_cast<std::size_t>(i)] = true;
  return levels;
}

}  // namespace mechshift::testing
