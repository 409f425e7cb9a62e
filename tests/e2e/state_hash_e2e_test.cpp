// Runs that repeat: the same replay, seed and starting data give the same state hash, frame by frame,
// and a run recorded with --record plays back to the same report.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mechshift::testing::GameRun;
using mechshift::testing::readFile;
using mechshift::testing::runBinary;
using mechshift::testing::TempDir;

// The state hash at the end of the golden replay. It changes whenever what the game simulates changes
// (movement, attacks, enemies, level content, preferences). When such a change is on purpose, run this
// test, check that the replay still plays as its comments say, and set the value to the one it prints.
constexpr const char* kGoldenHash = "a8c4afc8608d71aa";

const fs::path kGoldenReplay = fs::path(MECHSHIFT_SOURCE_DIR) / "tests" / "e2e" / "replays" / "golden_level1.replay";

struct Played {
  std::string report;
  std::string hash;
  std::string hashLines;
};

class StateHashE2e : public ::testing::Test {
 protected:
  // One headless run of `replay` in a data directory of its own, which starts fresh.
  Played play(const fs::path& replay, const std::string& name, std::vector<std::string> extra = {}) {
    const fs::path report = tmp / (name + ".json"), log = tmp / (name + ".log");
    std::vector<std::string> args{"--headless", "--data-dir", (tmp / name).string(), "--pref",       "Tutorial=1",
                                  "--replay",   replay.string(), "--report",        report.string(), "--log",
                                  log.string(), "--hash-every", "30"};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun run = runBinary(MECHSHIFT_BIN, args, tmp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Played out;
    out.report = readFile(report);
    out.hash = nlohmann::json::parse(out.report, nullptr, false).value("stateHash", "");
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);)
      if (line.find("stateHash frame") != std::string::npos) out.hashLines += line + '\n';
    return out;
  }

  TempDir tmp;
};

TEST_F(StateHashE2e, TheGoldenReplayEndsInItsPinnedHash) {
  Played run = play(kGoldenReplay, "golden");
  EXPECT_EQ(run.hash, kGoldenHash) << "The simulated state at the end of " << kGoldenReplay.filename()
                                   << " changed. If that is on purpose, set kGoldenHash in " << __FILE__
                                   << " to \"" << run.hash << "\".";
  // The replay's end step ends the run: 22 s of 1/60 s frames.
  EXPECT_NE(run.report.find("\"frame\": 1320,"), std::string::npos);
}

TEST_F(StateHashE2e, TwoRunsOfOneReplayAgreeOnEveryLoggedHash) {
  Played first = play(kGoldenReplay, "first");
  Played second = play(kGoldenReplay, "second");
  ASSERT_FALSE(first.hashLines.empty());
  EXPECT_EQ(first.hashLines, second.hashLines);
  EXPECT_EQ(first.report, second.report);
  // Another seed plays another game.
  Played reseeded = play(kGoldenReplay, "reseeded", {"--seed", "7"});
  EXPECT_NE(reseeded.hashLines, first.hashLines);
}

TEST_F(StateHashE2e, TheMeshAndModelsKeptInTheDataDirectoryPlayTheSameGame) {
  Played built = play(kGoldenReplay, "built");
  int meshes = 0, models = 0;
  fs::create_directories(tmp / "kept");
  for (const auto& entry : fs::directory_iterator(tmp / "built")) {
    if (entry.path().extension() != ".cache") continue;
    fs::copy_file(entry.path(), tmp / "kept" / entry.path().filename());
    ++(entry.path().filename().string().starts_with("navmesh-") ? meshes : models);
  }
  ASSERT_EQ(meshes, 1) << "the level's navigation mesh was kept";
  ASSERT_GT(models, 5) << "and the models it shows";
  Played loaded = play(kGoldenReplay, "kept");
  const std::string log = readFile(tmp / "kept.log");
  EXPECT_NE(log.find("Navigation: cached mesh navmesh-"), std::string::npos);
  EXPECT_EQ(log.find("built mesh kept"), std::string::npos) << "nothing was built";
  EXPECT_NE(log.find("Models: cached model model-"), std::string::npos);
  EXPECT_EQ(log.find("Models: cannot"), std::string::npos);
  ASSERT_FALSE(built.hashLines.empty());
  EXPECT_EQ(loaded.hashLines, built.hashLines);
  EXPECT_EQ(loaded.report, built.report);
}

TEST_F(StateHashE2e, ARecordedRunPlaysBackToTheSameReportAndHashes) {
  const fs::path recording = tmp / "recorded.replay";
  Played original = play(kGoldenReplay, "original", {"--record", recording.string()});
  const std::string text = readFile(recording);
  ASSERT_NE(text.find(" end\n"), std::string::npos) << text;
  Played replayed = play(recording, "replayed");
  EXPECT_EQ(replayed.hashLines, original.hashLines);
  EXPECT_EQ(replayed.report, original.report);
}

}  // namespace
