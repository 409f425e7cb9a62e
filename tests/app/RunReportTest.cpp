/*
 * Builds a run report from a live engine and writes reports to disk, checking the exact JSON text
 * of both. The first test fills the preferences and the report registry, runs a few frames so the
 * header has a frame count, then reads the result as ordered keys and as dumped text. The second
 * needs no engine state: it writes twice to one path and looks at the file and the folder around
 * it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/session/RunReport.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ReportRegistry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace mechshift::app {
namespace {

class RunReportTest : public testing::EngineTest {
 protected:
  // The registry and the preferences are reached through static calls, not through the fixture's
  // engine, so what a test put there is taken out here. The names must match those passed to add.
  ~RunReportTest() override {
    engine::ReportRegistry::remove("zeta");
    engine::ReportRegistry::remove("alpha");
    engine::ReportRegistry::remove("quiet");
    engine::Prefs::close();
  }
};

TEST_F(RunReportTest, HeaderFieldsComeFirstThenPrefsThenSections) {
  engine::Prefs::setInt("Score", 12);
  engine::Prefs::setFloat("Music", 0.1f);
  engine::Prefs::setString("ImageName_0", "a.png");
  engine::ReportRegistry::add("zeta", [] { return nlohmann::json{{"speed", 0.3f}, {"count", 2}}; });
  engine::ReportRegistry::add("quiet", [] { return nlohmann::json(); });
  engine::ReportRegistry::add("alpha", [] { return nlohmann::json{{"on", true}}; });
  engine::Time::setTimeScale(0.00099f);
  frames(4);

  auto report = RunReport::build(engine);
  std::vector<std::string> keys;
  for (auto& [key, value] : report.items()) keys.push_back(key);
  ASSERT_GE(keys.size(), 5u);
  // Only the first five keys have a fixed place here; the sections after them are looked up by
  // name.
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5),
            (std::vector<std::string>{"activeScene", "frame", "timeScale", "stateHash", "prefs"}));
  EXPECT_EQ(report["stateHash"].get<std::string>().size(), 16u);
  EXPECT_EQ(report["activeScene"], "Test");
  EXPECT_EQ(report["frame"], 4);
  // The two searches agree only if the first timeScale key is followed at once by 0.00099 and a
  // comma. A float widened to double would print a long tail of digits and fail. Two failed
  // searches would also agree, but the key list above already requires timeScale.
  EXPECT_EQ(report.dump().find("\"timeScale\":0.00099,"), report.dump().find("\"timeScale\""));
  // The prefs come out sorted by name, though they were set as Score, Music, ImageName_0.
  EXPECT_EQ(report["prefs"].dump(), R"({"ImageName_0":"a.png","Music":0.1,"Score":12})");
  EXPECT_EQ(report["zeta"].dump(), R"({"count":2,"speed":0.3})");
  EXPECT_EQ(report["alpha"]["on"], true);
  EXPECT_FALSE(report.contains("quiet"));
}

TEST_F(RunReportTest, WriteReplacesTheFileWhole) {
  testing::TempDir dir;
  auto file = dir / "report.json";
  RunReport::write(file, nlohmann::ordered_json{{"b", 1}, {"a", 2}});
  RunReport::write(file, nlohmann::ordered_json{{"c", 3}});
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\n  \"c\": 3\n}\n");
  // One entry in the folder means that two writes left no temporary or backup file beside the
  // report.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
  EXPECT_THROW(RunReport::write(dir / "missing" / "r.json", {}), std::runtime_error);
}

}  // namespace
}  // namespace mechshift::app
