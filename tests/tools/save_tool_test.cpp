/*
 * Runs the save tool inside the test process, with string streams in place of the standard ones,
 * and checks its status, its output and the files it leaves. "show" turns a save file into a line
 * of JSON and "write" turns such JSON back into a file, so the tests hold them to the reference
 * files, to each other and to bad input. Status 0 means done, 1 a refused file or record, 2 a
 * wrong command line. Files are written to a temporary directory, never among the fixtures.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/nrbf/SaveFile.h"
#include "engine/platform/nrbf/SaveFormat.h"
#include "tests/platform/nrbf_test_data.h"
#include "tests/support/TempDir.h"
#include "tools/save/SaveTool.h"

namespace {

using mechshift::save::runSaveTool;
using mechshift::testing::nrbfFixturesDir;
using mechshift::testing::readBytes;
using mechshift::testing::TempDir;

struct Run {
  int status;
  std::string out;
  std::string err;
};

Run run(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = runSaveTool(args, in, out, err);
  return {status, out.str(), err.str()};
}

// The keys of the table are file names in the fixtures directory, and callers open each one.
// "_about" names no file, so it has to go before they loop.
nlohmann::json expectedTable() {
  std::ifstream in(nrbfFixturesDir() / "expected.json");
  auto table = nlohmann::json::parse(in);
  table.erase("_about");
  return table;
}

TEST(SaveTool, ShowPrintsEveryReferenceFileAsItsExpectedObject) {
  const auto table = expectedTable();
  for (const auto& [file, expected] : table.items()) {
    SCOPED_TRACE(file);
    const auto result = run({"show", (nrbfFixturesDir() / file).string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.back(), '\n');
    // With the check above, one newline in all means the whole object stands on a single line.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1);
    EXPECT_EQ(nlohmann::json::parse(result.out), expected);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The parsed comparison above ignores the order of keys; this one pins "class" as the
    // first in the text.
    EXPECT_EQ(result.out.rfind("{\"class\":", 0), 0u) << result.out;
  }
}

TEST(SaveTool, WriteFromTheExpectedObjectGivesTheReferenceBytes) {
  TempDir dir;
  const auto table = expectedTable();
  for (const auto& [file, expected] : table.items()) {
    SCOPED_TRACE(file);
    const auto target = dir / file;
    const auto result = run({"write", target.string()}, expected.dump());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readBytes(target), readBytes(nrbfFixturesDir() / file));
  }
}

TEST(SaveTool, ShowRefusesFilesThatAreNoSave) {
  TempDir dir;
  const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return (dir / name).string();
  };
  // Half of a real save begins like a good one and then breaks off, which a check of the first
  // bytes alone would miss.
  auto cut = readBytes(nrbfFixturesDir() / "level_progress.dat");
  cut.resize(cut.size() / 2);
  // The last two entries are not written here: one path does not exist and the other is the
  // directory itself.
  const std::string files[] = {write("empty.dat", {}), write("cut.dat", cut), write("text.dat", {'h', 'i'}),
                               (dir / "missing.dat").string(), dir.path().string()};
  for (const auto& file : files) {
    const auto result = run({"show", file});
    EXPECT_EQ(result.status, 1) << file;
    EXPECT_TRUE(result.out.empty()) << file;
    EXPECT_NE(result.err.find(file), std::string::npos) << result.err;
  }
}

TEST(SaveTool, WriteRefusesInputThatIsNoRecordAndKeepsTheFile) {
  TempDir dir;
  const auto target = dir / "player.dat";
  // A good record goes in first, so that there are bytes to compare once the refusals are over.
  ASSERT_EQ(run({"write", target.string()}, R"({"class":"PlayerData","level":3,"health":40,"xp":10,"stamina":50})").status, 0);
  const auto before = readBytes(target);

  // Most entries differ from a good record in one point. 2147483648 and -2147483649 lie one step
  // outside the 32-bit range, and 1e39 is beyond the largest float, about 3.4e38. An extra field
  // is refused just like a missing one, and the last entry has a second value after a complete
  // record.
  const char* inputs[] = {
      "",
      "not json",
      "[1,2]",
      R"({"level":3,"health":40,"xp":10,"stamina":50})",
      R"({"class":"Inventory","level":3})",
      R"({"class":"PlayerData","level":3,"health":40,"xp":10})",
      R"({"class":"PlayerData","level":3,"health":40,"xp":10,"stamina":50,"gold":1})",
      R"({"class":"PlayerData","level":3.5,"health":40,"xp":10,"stamina":50})",
      R"({"class":"PlayerData","level":2147483648,"health":40,"xp":10,"stamina":50})",
      R"({"class":"PlayerData","level":-2147483649,"health":40,"xp":10,"stamina":50})",
      R"({"class":"PlayerData","level":3,"health":40,"xp":10,"stamina":1e39})",
      R"({"class":"PlayerData","level":3,"health":40,"xp":10,"stamina":"50"})",
      R"({"class":"LevelData","Stars":[0,1.5],"highScore":0,"Levels":null,"IsGameStartedFirstTime":false})",
      R"({"class":"LevelData","Stars":null,"highScore":0,"Levels":[1,0],"IsGameStartedFirstTime":false})",
      R"({"class":"LevelData","Stars":null,"highScore":0,"Levels":true,"IsGameStartedFirstTime":false})",
      R"({"class":"LevelData","Stars":null,"highScore":0,"Levels":null,"IsGameStartedFirstTime":0})",
      R"({"class":"PlayerData","level":3,"health":40,"xp":10,"stamina":50} {})",
  };
  for (const char* input : inputs) {
    const auto result = run({"write", target.string()}, input);
    EXPECT_EQ(result.status, 1) << input;
    EXPECT_FALSE(result.err.empty()) << input;
  }
  EXPECT_EQ(readBytes(target), before);
}

TEST(SaveTool, ExtremeValuesSurviveARoundTrip) {
  TempDir dir;
  const auto target = (dir / "LevelData.dat").string();
  // Stars holds both ends of the 32-bit range, and the empty Levels has to come back as an empty
  // array, not as null. dump() sorts the keys, so "class" reaches the tool after "Stars": write
  // must not rely on it coming first.
  const auto record = nlohmann::json::parse(
      R"({"class":"LevelData","Stars":[-2147483648,2147483647],"highScore":-1,"Levels":[],"IsGameStartedFirstTime":true})");
  ASSERT_EQ(run({"write", target}, record.dump()).status, 0);
  const auto shown = run({"show", target});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(nlohmann::json::parse(shown.out), record);
}

// JSON has no number for NaN or the infinities, so show gives them as strings, which write must
// take back. The bytes are compared because NaN is not equal even to itself.
TEST(SaveTool, NanAndInfiniteStaminaSurviveShowAndWrite) {
  TempDir dir;
  const auto file = dir / "player.dat";
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
  for (const float stamina : specials) {
    SCOPED_TRACE(stamina);
    const auto original = engine::nrbf::writePlayerData({3, 40, 10, stamina});
    ASSERT_TRUE(engine::nrbf::writeFileAtomically(file, original));
    const auto shown = run({"show", file.string()});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(nlohmann::json::parse(shown.out)["stamina"].is_string()) << shown.out;
    // Without this, the comparison below could pass on the bytes put there before show, even if
    // write had done nothing.
    std::filesystem::remove(file);
    const auto written = run({"write", file.string()}, shown.out);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(readBytes(file), original);
  }
  // Accepting strings for stamina does not mean accepting any string: "nan" in lower case is
  // refused.
  EXPECT_NE(run({"write", file.string()}, R"({"class":"PlayerData","level":1,"health":1,"xp":1,"stamina":"nan"})").status, 0);
}

// Nobody holds the other end of the fifo, so a plain blocking open would hang the test. Reading
// /dev/null would look like an empty file, hence the check of the message as well as the status.
TEST(SaveTool, DevicesAndFifosAreNeitherReplacedNorWaitedOn) {
  TempDir dir;
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string record = R"({"class":"PlayerData","level":3,"health":40,"xp":10,"stamina":50.0})";
  for (const std::string& path : {std::string("/dev/null"), fifo.string()}) {
    const auto type = std::filesystem::status(path).type();
    const auto written = run({"write", path}, record);
    EXPECT_EQ(written.status, 1) << path;
    EXPECT_NE(written.err.find("is not a regular file"), std::string::npos) << written.err;
    // A tool that renames a finished file over its target would leave a regular file here, so the
    // type must be what it was before.
    EXPECT_EQ(std::filesystem::status(path).type(), type) << path;
    const auto shown = run({"show", path});
    EXPECT_EQ(shown.status, 1) << path;
    EXPECT_NE(shown.err.find("is not a regular file"), std::string::npos) << shown.err;
  }
}

TEST(SaveTool, WrongCommandLinesPrintUsage) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"show"}, {"dump", "x"}, {"show", "a", "b"}}) {
    const auto result = run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("usage"), std::string::npos);
  }
  // Asking for help is no mistake, so it ends with 0 where the wrong command lines above give 2.
  EXPECT_EQ(run({"--help"}).status, 0);
}

}  // namespace
