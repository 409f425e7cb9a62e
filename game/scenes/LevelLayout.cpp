/*
 * Turns layouts.json into Layouts, dropping malformed pieces one by one so that the rest of the
 * file still loads. loadLayouts gets the parsed document and, when it differs from the one last
 * used for that path, has readLayouts parse the ambient part and then the levels, group by group.
 * The helpers throw on bad data, and the loops around them catch this and record a complaint.
 * Results and complaints are kept per path, and the complaints are told again on each load, to the
 * log or to the caller's list.
 */
#include "game/scenes/LevelLayout.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/JsonFile.h"

namespace mechshift {

namespace {

using enemyTemplates::Kind;
using nlohmann::json;

// Where the loader's complaints go: the log, or the list of a caller that checks the file.
// Or kept, each marked true for an error, to be told again later.
class Complaints {
 public:
  using Record = std::vector<std::pair<bool, std::string>>;

  // A null list is allowed and means the log.
  explicit Complaints(std::vector<std::string>* list) : list_(list) {}
  explicit Complaints(Record& record) : record_(&record) {}
  void warning(const std::string& text) const { say(false, text); }
  void error(const std::string& text) const { say(true, text); }
  // The record comes first, then the list, then the log. Only the record and the log keep errors
  // apart from warnings; a list gets the bare text.
  void say(bool error, const std::string& text) const {
    if (record_)
      record_->emplace_back(error, text);
    else if (list_)
      list_->push_back(text);
    else if (error)
      engine::Log::error(text);
    else
      engine::Log::warning(text);
  }

 private:
  std::vector<std::string>* list_ = nullptr;
  Record* record_ = nullptr;
};

// Thrown for a group that cannot be placed; its message completes "Level N: group M ...".
struct BadGroup : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws instead of returning a fallback, so one bad number drops the whole group, lane or walkway
// it belongs to.
float finite(const json& value, const char* what) {
  if (!value.is_number()) throw BadGroup(std::string(what) + " is not a number");
  float f = value.get<float>();
  if (!std::isfinite(f)) throw BadGroup(std::string(what) + " is not finite");
  return f;
}

glm::vec2 point(const json& value) {
  if (!value.is_array() || value.size() != 2) throw BadGroup("has a point that is not [x, z]");
  return {finite(value[0], "x"), finite(value[1], "z")};
}

// An empty list is refused as well, so a route that was read has at least one point, which the
// modulo in parseGroup relies on.
std::vector<glm::vec2> points(const json& value, const char* what) {
  if (!value.is_array() || value.empty()) throw BadGroup(std::string(what) + " is not a list of [x, z] points");
  std::vector<glm::vec2> out;
  for (const json& p : value) out.push_back(point(p));
  return out;
}

Kind kindOf(const json& value) {
  // A missing or non-text kind becomes an empty name, matches nothing below and is reported as
  // unknown. The names are case-sensitive.
  const std::string name = value.is_string() ? value.get<std::string>() : "";
  if (name == "robot") return Kind::Robot;
  if (name == "animal") return Kind::Animal;
  if (name == "car") return Kind::Car;
  if (name == "tank") return Kind::Tank;
  if (name == "jet") return Kind::Jet;
  throw BadGroup("has an unknown kind \"" + name + "\"");
}

bool isVehicle(Kind kind) { return kind == Kind::Car || kind == Kind::Tank || kind == Kind::Jet; }

// Builds one group or throws. Places come from "positions" first, then "area", then the route;
// when both "positions" and "area" are given, the area is ignored.
EnemyGroup parseGroup(const json& entry) {
  if (!entry.is_object()) throw BadGroup("is not an object");
  EnemyGroup group;
  // A missing field is read as a null json here and below, so the type checks catch absent and
  // wrong values alike.
  group.kind = kindOf(entry.value("kind", json()));
  const json countValue = entry.value("count", json());
  if (!countValue.is_number_integer() || countValue.get<int>() < 0) throw BadGroup("has no count of 0 or more");
  const int count = countValue.get<int>();
  if (entry.contains("positions")) {
    group.positions = points(entry["positions"], "positions");
    // The count must agree with the list, since LevelLayout::count later goes by the number of
    // positions.
    if (static_cast<int>(group.positions.size()) != count)
      throw BadGroup("lists a different number of positions than its count");
  } else if (entry.contains("area")) {
    const json& area = entry["area"];
    if (!area.is_object()) throw BadGroup("has an area that is not an object");
    float radius = finite(area.value("radius", json()), "area radius");
    if (radius < 0.0f) throw BadGroup("has a negative area radius");
    group.positions = spreadInDisc(point(area.value("center", json())), radius, count);
  } else if (!entry.contains("route")) {
    throw BadGroup("has no positions, area or route");
  }
  if (entry.contains("route")) {
    if (!isVehicle(group.kind)) throw BadGroup("gives a route to walkers");
    group.route = points(entry["route"], "route");
    // Without places of their own, vehicles start on the route points in turn: 5 vehicles on a
    // route of 3 points take points 0, 1, 2, 0, 1. A route given along with positions or an area
    // leaves those places as they are.
    if (group.positions.empty())
      for (int i = 0; i < count; ++i) group.positions.push_back(group.route[i % group.route.size()]);
  }
  // Jets without a "hover" fly at 30; for other kinds the field is not read and stays 0.
  if (group.kind == Kind::Jet) group.hover = entry.contains("hover") ? finite(entry["hover"], "hover") : 30.0f;
  group.spawn = entry.value("spawn", false);
  if (entry.contains("activate")) {
    const json& a = entry["activate"];
    if (!a.is_object()) throw BadGroup("has an activate that is not an object");
    EnemyGroup::Activation activation;
    activation.every = finite(a.value("every", json(2.0)), "activate every");
    // An interval of zero or less is refused; an "activate" without "every" gets 2 seconds.
    if (activation.every <= 0.0f) throw BadGroup("activates at an interval that is not positive");
    activation.random = a.value("random", false);
    group.activate = activation;
  }
  if (group.spawn && group.activate) throw BadGroup("is both spawned and activated over time");
  if (group.spawn && isVehicle(group.kind)) throw BadGroup("spawns vehicles, which need their route set in the level");
  return group;
}

// Returns the groups that parsed, in file order. Complaints number groups from 1 by their place in
// the file, so a dropped group does not shift the numbers of later ones.
LevelLayout parseLevel(const json& groups, std::size_t number, const Complaints& complaints) {
  LevelLayout layout;
  if (!groups.is_array()) {
    complaints.warning("Level " + std::to_string(number) + ": groups is not a list; no enemies placed");
    return layout;
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    try {
      layout.groups.push_back(parseGroup(groups[g]));
    } catch (const std::exception& e) {
      complaints.warning("Level " + std::to_string(number) + ": group " + std::to_string(g + 1) + " " + e.what() +
                         "; left out");
    }
  }
  return layout;
}

void parseAmbient(const json& ambient, Layouts& out, const Complaints& complaints) {
  // The ambient part is optional, so its absence gives no complaint.
  if (!ambient.is_object()) return;
  for (const json& lane : ambient.value("traffic", json::array())) {
    try {
      TrafficLane t;
      t.route = points(lane.value("route", json()), "route");
      // A negative number of cars is taken as 0 and the lane is kept.
      t.cars = std::max(0, lane.value("cars", 0));
      t.speed = lane.contains("speed") ? finite(lane["speed"], "speed") : t.speed;
      // Added only once all its fields are read, so a lane that throws leaves nothing half-filled
      // behind.
      out.traffic.push_back(std::move(t));
    } catch (const std::exception& e) {
      complaints.warning(std::string("Traffic lane left out: ") + e.what());
    }
  }
  for (const json& way : ambient.value("pedestrians", json::array())) {
    try {
      Walkway w;
      w.from = point(way.value("from", json()));
      w.to = point(way.value("to", json()));
      w.speed = way.contains("speed") ? finite(way["speed"], "speed") : w.speed;
      out.pedestrians.push_back(w);
    } catch (const std::exception& e) {
      complaints.warning(std::string("Pedestrian left out: ") + e.what());
    }
  }
}

}  // namespace

// Counts positions, whether the enemies are placed, spawned or activated over time. Vehicles given
// only a route are included, as parseGroup gave them positions.
int LevelLayout::count(Kind kind) const {
  int n = 0;
  for (const EnemyGroup& g : groups)
    if (g.kind == kind) n += static_cast<int>(g.positions.size());
  return n;
}

// Levels count from 1: number 1 gives levels[0], while 0 or a number past the end gives null. The
// pointer goes into this object's vector, so it must not outlive it.
const LevelLayout* Layouts::level(std::size_t number) const {
  return number >= 1 && number <= levels.size() ? &levels[number - 1] : nullptr;
}

std::vector<glm::vec2> spreadInDisc(glm::vec2 centre, float radius, int count) {
  // Sunflower spiral: even cover of the disc, the same every run.
  constexpr float kGoldenAngle = 2.39996323f;
  std::vector<glm::vec2> out;
  for (int i = 0; i < count; ++i) {
    // The square root gives each point an equal share of the area. With radius 10 and 4 points the
    // distances run from 10 * sqrt(0.125) = 3.5 to 10 * sqrt(0.875) = 9.4, so none reaches the
    // rim. A count of 0 skips the loop and with it the division.
    float r = radius * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
    float a = kGoldenAngle * static_cast<float>(i);
    out.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * r);
  }
  return out;
}

namespace {

// What one reading of a file gave: its layouts and, in order, its complaints (true for an error).
struct Reading {
  // The document the layouts came from. Holding it keeps its address from being reused, so
  // comparing pointers in loadLayouts is reliable.
  std::shared_ptr<const engine::JsonFile> source;
  Layouts layouts;
  Complaints::Record complaints;
};

// The last reading of each file. A start reads the layouts twice (the level check, then the level's
// content) from the one parsed document, and they come out the same.
std::map<std::string, Reading>& readings() {
  static std::map<std::string, Reading> kept;
  return kept;
}

// Gives ProcessState a callback that forgets the kept readings; once it has run, the next load
// parses the layouts again.
const engine::ProcessState::Registration kReset{[] { readings().clear(); }};

Layouts readLayouts(const std::filesystem::path& file, const json& doc, const Complaints& complaints) {
  Layouts out;
  // A file that could not be read or parsed also ends here, as its value is not an object.
  if (!doc.is_object()) {
    complaints.error("No level layouts in " + file.filename().string());
    return out;
  }
  const json none, noLevels = json::array();
  const auto ambient = doc.find("ambient");
  parseAmbient(ambient != doc.end() ? *ambient : none, out, complaints);
  const auto levels = doc.find("levels");
  for (const json& entry : levels != doc.end() ? *levels : noLevels) {
    if (!entry.is_object() || !entry.value("level", json()).is_number_integer() || entry["level"].get<int>() < 1) {
      complaints.warning("A level layout without a level number of 1 or more is left out");
      continue;
    }
    const std::size_t number = entry["level"].get<std::size_t>();
    // Entries may come in any order: if level 5 comes first, the list grows to 5 and levels 1 to 4
    // stay empty until their entries are read. When a number appears twice, the later entry
    // replaces the earlier one.
    if (out.levels.size() < number) out.levels.resize(number);
    out.levels[number - 1] = parseLevel(entry.value("groups", json()), number, complaints);
  }
  return out;
}

}  // namespace

Layouts loadLayouts(const std::filesystem::path& file, std::vector<std::string>* problems) {
  std::shared_ptr<const engine::JsonFile> read = engine::JsonFile::read(file);
  Reading& reading = readings()[file.string()];
  // The same pointer means the same parsed document, so the kept layouts still hold. A first
  // reading has a null source and is parsed.
  if (reading.source != read) {
    reading.complaints.clear();
    reading.layouts = readLayouts(file, read->value, Complaints(reading.complaints));
    // Set last, because `read` is still needed above and a parse that throws must not mark the
    // reading as done.
    reading.source = std::move(read);
  }
  const Complaints complaints(problems);
  // Repeated on each call, so a caller with its own list gets the full set even when an earlier
  // load did the parsing.
  for (const auto& [error, text] : reading.complaints) complaints.say(error, text);
  return reading.layouts;
}

}  // namespace mechshift
