// The bot plays every level in the real binary, one after the other in one data directory, and its
// recorded run plays back to the same report.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using mechshift::testing::GameRun;
using mechshift::testing::readFile;
using mechshift::testing::runBinary;
using mechshift::testing::TempDir;

// Game seconds the bot may take per level, from the start of play to the result panel: twice the
// slowest win seen over the bot's seeds 1-12, 101-112 and 201-212, rounded up to 10 s, and at least
// 30 s. A level or bot change that makes a level much harder or the bot much weaker shows up here.
constexpr double kLimits[] = {30, 50, 30, 30, 140, 60, 280, 250, 70, 220, 350, 290};

struct Outcome {
  bool won = false;
  double seconds = 0.0;
  int shots = 0;
  double health = 0.0;
  double framesPerWallSecond = 0.0;
  json report;
  std::string log;
};

class AutoplayE2e : public ::testing::Test {
 protected:
  static std::size_t levelCount() {
    return json::parse(readFile(fs::path(MECHSHIFT_SOURCE_DIR) / "content" / "levels.json"))["levels"].size();
  }

  // The bot plays level `level` from the first screen, in `data` (a new player's first level starts with
  // the tutorial, which the bot reads through).
  Outcome play(int level, const fs::path& data, std::vector<std::string> extra = {}) {
    const fs::path report = tmp / ("report" + std::to_string(level) + ".json");
    const fs::path log = tmp / ("log" + std::to_string(level) + ".txt");
    std::vector<std::string> args{"--headless", "--autoplay", "--data-dir", data.string(), "--seed",
                                  std::to_string(level), "--pref", "CurrentLevel=" + std::to_string(level),
                                  "--report", report.string(), "--log", log.string(), "--hash-every", "60"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto started = std::chrono::steady_clock::now();
    GameRun run = runBinary(MECHSHIFT_BIN, args, tmp.path());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Outcome out;
    out.report = json::parse(readFile(report), nullptr, false);
    out.log = readFile(log);
    std::smatch m;
    const std::regex line("Autoplay: level \\d+ (won|lost) after ([0-9.]+) s, (\\d+) attack presses, health ([0-9.]+)");
    if (std::regex_search(out.log, m, line)) {
      out.won = m[1] == "won";
      out.seconds = std::stod(m[2]);
      out.shots = std::stoi(m[3]);
      out.health = std::stod(m[4]);
    }
    if (out.report.is_object() && wall > 0.0) out.framesPerWallSecond = out.report.value("frame", 0) / wall;
    return out;
  }

  static std::string hashLines(const std::string& log) {
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (line.find("stateHash frame") != std::string::npos) out += line + '\n';
    return out;
  }

  TempDir tmp;
};

TEST_F(AutoplayE2e, TheBotWinsEveryLevelInOneFreshDataDirectory) {
  const std::size_t levels = levelCount();
  ASSERT_EQ(levels, std::size(kLimits)) << "give the new level a time limit in kLimits";
  const fs::path data = tmp / "data";
  std::printf("level  result  game s  limit s  attack presses  health  frames/wall s\n");
  for (std::size_t i = 0; i < levels; ++i) {
    const int level = static_cast<int>(i + 1);
    SCOPED_TRACE("level " + std::to_string(level));
    Outcome out = play(level, data, {"--seconds", std::to_string(kLimits[i] + 60.0)});
    std::printf("%5d  %-6s  %6.1f  %7.0f  %14d  %6.2f  %13.0f\n", level, out.won ? "won" : "lost", out.seconds,
                kLimits[i], out.shots, out.health, out.framesPerWallSecond);
    EXPECT_TRUE(out.won) << out.log.substr(out.log.size() > 2000 ? out.log.size() - 2000 : 0);
    EXPECT_LE(out.seconds, kLimits[i]);
    // The run ends with the result panel still up.
    ASSERT_TRUE(out.report.is_object());
    EXPECT_EQ(out.report["activeScene"], "MainScene");
    const json& panels = out.report["level"]["panels"];
    EXPECT_TRUE(panels["levelCompletePanel"].get<bool>() || panels["ratingPanel"].get<bool>()) << panels.dump();
  }
  std::fflush(stdout);

  // Every level was gone on from like a player, so the progress file holds each one with its stars.
  const auto shown = runBinary(MECHSHIFT_SAVE_BIN, {"show", (data / "LevelData.dat").string()}, tmp.path());
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const json progress = json::parse(shown.out);
  EXPECT_EQ(progress["Levels"], json(std::vector<bool>(levels, true)));
  EXPECT_EQ(progress["Stars"], json(std::vector<int>(levels, 3)));
}

TEST_F(AutoplayE2e, TheBotsRecordedRunPlaysBackToTheSameReportAndHashes) {
  const fs::path recording = tmp / "level1.replay";
  Outcome bot = play(1, tmp / "bot", {"--record", recording.string()});
  ASSERT_TRUE(bot.won);
  const std::string text = readFile(recording);
  ASSERT_NE(text.find(" end\n"), std::string::npos) << text;

  // The same starting data and seed, the recorded input in place of the bot.
  const fs::path report = tmp / "replayed.json", log = tmp / "replayed.txt";
  GameRun run = runBinary(MECHSHIFT_BIN,
                          {"--headless", "--data-dir", (tmp / "replayed").string(), "--seed", "1", "--pref",
                           "CurrentLevel=1", "--replay", recording.string(), "--report", report.string(), "--log",
                           log.string(), "--hash-every", "60"},
                          tmp.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(json::parse(readFile(report)), bot.report);
  EXPECT_EQ(hashLines(readFile(log)), hashLines(bot.log));
}

}  // namespace
