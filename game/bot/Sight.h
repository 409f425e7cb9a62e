#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift::bot {

// An enemy on the radar, as its marker shows it.
struct Contact {
  // Ground offset (world x, z) from the form to the enemy, worked out from the marker's place on the
  // radar and, past the radar's full-scale range, from how faded it is.
  glm::vec2 offset{0.0f};
  float distance = 0.0f;
  // Walkers (robots) are red on the radar; vehicles (cars, tanks, jets) are orange.
  bool walker = true;
};

// One category of the level's targets, as its HUD counter reads ("2 / 3").
struct Tally {
  int killed = 0;
  int required = 0;
  bool done() const { return killed >= required; }
};

// What the screen shows the player in one frame: nothing else reaches the bot.
struct Sight {
  // The HUD is on screen (play is running).
  bool playing = false;
  std::vector<Contact> contacts;
  // The form's heading in degrees (0 is +z, 90 is +x), from the radar's arrow.
  float heading = 0.0f;
  // Where the aim assist's crosshair sits on an enemy, in canvas units from the screen's middle; empty
  // while it rests in the middle (no enemy locked).
  std::optional<glm::vec2> lock;
  Tally robots, cars, tanks, jets;
  // The health bar's fill, 0 to 1.
  float health = 1.0f;
  // The form whose own controls are on screen: 0 robot, 1 jet, 2 dragon; -1 unknown.
  int form = -1;
  // Which forms' switch buttons can be pressed now.
  bool canSwitch[3] = {false, false, false};
};

// Reads the HUD, the radar and the aim assist's crosshair off the UI, the way they are drawn.
class Eyes {
 public:
  // The radar's scale: full scale out to this distance, then markers sit on the rim, fading out to
  // kRadarFade (a player learns this from the game).
  static constexpr float kRadarRange = 60.0f;
  static constexpr float kRadarFade = 120.0f;

  Sight look();
  // A shown, clickable object by path or unique name, if it is on screen now.
  static engine::Object* shown(const std::string& pathOrName);

 private:
  engine::Object* find(engine::Handle<engine::Object>& cache, const char* name);
  void contacts(Sight& sight);

  const void* scene_ = nullptr;
  engine::Handle<engine::Object> markers_, arrow_, innerMap_, crosshair_, health_;
  engine::Handle<engine::Object> counters_[4];
  engine::Handle<engine::Object> switches_[3];
  engine::Handle<engine::Object> controls_[3];
};

}  // namespace mechshift::bot
