#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/bot/Sight.h"

namespace mechshift::bot {

// How the bot's level went, as it saw it.
struct LevelStats {
  bool won = false;
  bool lost = false;
  // Game seconds from the start of play to the result panel.
  double seconds = 0.0;
  // Presses of the attack keys (shot, missile, power).
  int shots = 0;
  // The health bar's fill when the result panel showed.
  float health = 0.0f;
};

// Plays like a player: it looks at the screen (Eyes) and answers through the same input as the keyboard,
// the touch controls and replays (axes, buttons, keys and clicks through the pointer's hit test). It
// never calls into the game's components and draws nothing from the game's random generator: its own
// choices come from a generator seeded from the run's seed.
//
// In the menus it clicks Play and the level's button, reads a new player's tutorial through with its Next
// button, confirms the instruction, then fights: it steers
// towards the nearest enemy the radar shows that the level still needs, fires while the aim assist has
// one locked, sends missiles and power attacks, turns to a flying form when only jets are left and back
// to the robot for ground targets, and backs off when its health runs low. Two seconds after the result
// panel shows it is done.
class AutoPlayer {
 public:
  static constexpr double kLingerSeconds = 2.0;

  AutoPlayer(std::uint64_t seed, int level);

  // Looks at the screen and feeds the coming frame's input.
  void beforeFrame();
  bool finished() const { return finished_; }
  // After the run's last frame: goes on from a won level's panel (Next), as a player would, so the
  // level is recorded as completed.
  void leave();
  const LevelStats& stats() const { return stats_; }
  int level() const { return level_; }

 private:
  enum class Phase { Menus, Playing, Result };

  double random();  // [0, 1)
  bool clickShown(const std::string& pathOrName);
  void menus(double now);
  void fight(const Sight& sight, double now);
  void steer(const Sight& sight, const Contact* target, double now);
  void attack(const Sight& sight, const Contact* target, double now);
  bool switchForm(const Sight& sight, int wanted, double now);
  void release();
  void pulse(int key, double now, double& last, double every);

  std::uint64_t state_;
  int level_;
  Eyes eyes_;
  Phase phase_ = Phase::Menus;
  LevelStats stats_;
  bool finished_ = false;
  double nextClick_ = 0.0;
  double playStart_ = -1.0;
  double resultAt_ = -1.0;
  double lastShot_ = -10.0, lastMissile_ = -10.0, lastPower_ = -10.0, lastSwitch_ = -10.0;
  double retreatUntil_ = -1.0;
  bool aimHigh_ = false;
  bool backingOff_ = false;
  double fleeSince_ = -1.0;
  float wander_ = 0.0f;
  float health_ = 1.0f;
};

}  // namespace mechshift::bot
