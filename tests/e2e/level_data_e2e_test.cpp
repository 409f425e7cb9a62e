// A damaged level table stops the game at start-up with a message naming the level and the field, before
// anything is written into the data directory.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using mechshift::testing::readFile;
using mechshift::testing::runBinary;
using mechshift::testing::TempDir;
using mechshift::testing::writeFile;

TEST(LevelDataE2e, ADamagedLevelTableIsRefusedBeforeAnythingIsWritten) {
  const fs::path shipped = fs::path(MECHSHIFT_SOURCE_DIR) / "content";
  struct Case {
    const char* what;
    std::function<void(json&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"missing field", [](json& t) { t["levels"][2].erase("start"); },
       "levels.json: level 3: field \"start\" is missing"},
      {"wrong type", [](json& t) { t["levels"][0]["playerNo"] = "robot"; },
       "levels.json: level 1: field \"playerNo\" is \"robot\", expected a form index"},
      {"too few enemies", [](json& t) { t["levels"][1]["targets"]["cars"] = 40; },
       "levels.json: level 2: field \"targets.cars\" asks for 40 cars"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    // The shipped content, with a damaged copy of the level table in place of the real one.
    const fs::path content = tmp / "content";
    fs::create_directory(content);
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "levels.json") fs::create_symlink(entry.path(), content / entry.path().filename());
    json table = json::parse(readFile(shipped / "levels.json"));
    c.damage(table);
    writeFile(content / "levels.json", table.dump());

    const fs::path data = tmp / "data";
    auto run = runBinary(MECHSHIFT_BIN,
                         {"--headless", "--frames", "5", "--data-dir", data.string(), "--report", (tmp / "r.json").string()},
                         tmp.path(), {"MECHSHIFT_CONTENT_DIR=" + content.string()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(data));
    EXPECT_FALSE(fs::exists(tmp / "r.json"));
  }
}

}  // namespace
