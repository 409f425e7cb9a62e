/*
 * Goes through levels.json and layouts.json and returns a list of problem lines instead of
 * stopping at the first one. checkLevelData reads the level table, has checkLevel test each record
 * through LevelFields, then loads the layouts and compares the enemies they place with the targets
 * that passed. One problems vector is handed by reference through these steps, so its lines come
 * out in that order. An unreadable or empty level table ends the check early, as there is nothing
 * to hold the layouts against.
 */
#include "game/scenes/LevelDataCheck.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonFile.h"
#include "game/scenes/LevelLayout.h"

namespace mechshift {

namespace {

using nlohmann::json;
using enemyTemplates::Kind;

// Ties a field under "targets" to the enemy kind counted in the layouts. Kind::Animal has no row,
// so animals are not compared here.
struct Category {
  const char* target;  // field under "targets"
  Kind kind;
  const char* plural;
};
// Targets holds pointers to these rows; they stay valid after checkLevel returns because the array
// lives as long as the program.
constexpr Category kCategories[] = {{"robots", Kind::Robot, "robots"},
                                    {"cars", Kind::Car, "cars"},
                                    {"tanks", Kind::Tank, "tanks"},
                                    {"jets", Kind::Jet, "jets"}};

// Keeps a problem on one short line: 40 characters pass whole, 41 or more become 37 plus three
// dots, again 40.
std::string shown(const json& value) {
  std::string text = value.dump();
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Checks the fields of one level record, adding a line per problem.
class LevelFields {
 public:
  // Keeps references to the record and the problem list, so both must outlive this object.
  LevelFields(const json& level, std::size_t number, std::vector<std::string>& problems)
      : level_(level), where_("levels.json: level " + std::to_string(number) + ": "), problems_(problems) {}

  // A null `got` means the field is absent and words the line as "is missing"; otherwise the value
  // found is quoted.
  void wrong(const std::string& field, const std::string& expected, const json* got) {
    problems_.push_back(where_ + "field \"" + field + "\" " +
                        (got ? "is " + shown(*got) + ", expected " : "is missing, expected ") + expected);
  }

  // The value at a dotted path, or null (and a problem) when it is absent and required.
  const json* find(const std::string& path, bool required, const std::string& expected) {
    // Walks one key per round: "start.position" steps into "start", moves `from` past the dot to
    // 6, then looks up "position" and returns because no dot is left.
    const json* at = &level_;
    std::size_t from = 0;
    while (true) {
      std::size_t dot = path.find('.', from);
      std::string key = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
      // The test has to come before the lookup below: operator[] on a const json must not be given
      // a key that is absent.
      if (!at->is_object() || !at->contains(key)) {
        if (required) wrong(path, expected, nullptr);
        return nullptr;
      }
      at = &(*at)[key];
      if (dot == std::string::npos) return at;
      from = dot + 1;
    }
  }

  std::optional<int> wholeNumber(const std::string& path, int min, int max, const std::string& expected) {
    const json* value = find(path, true, expected);
    if (!value) return std::nullopt;
    // Compared as long long, so 3000000000 is seen as too large instead of being narrowed to an
    // int first. A fraction such as 2.0 is refused too.
    if (!value->is_number_integer() || value->get<long long>() < min || value->get<long long>() > max) {
      wrong(path, expected, value);
      return std::nullopt;
    }
    return value->get<int>();
  }

  // The path only labels the problem here and is not looked up, so it may carry an index such as
  // "start.position[1]".
  void finiteNumber(const std::string& path, const json* value) {
    if (!value || !value->is_number() || !std::isfinite(value->get<double>())) wrong(path, "a number", value);
  }

  void optionalText(const std::string& path) {
    const json* value = find(path, false, "");
    if (value && !value->is_string()) wrong(path, "a text", value);
  }

 private:
  const json& level_;
  std::string where_;
  std::vector<std::string>& problems_;
};

// The targets of one level, by category; a target that is itself wrong is left out.
using Targets = std::vector<std::pair<const Category*, int>>;

// Adds the record's problems to the shared list and returns the target counts that could be read,
// for the later comparison with the layout.
Targets checkLevel(const json& level, std::size_t number, int formCount, std::vector<std::string>& problems) {
  LevelFields fields(level, number, problems);
  Targets targets;
  // A record that is no object gets this single line instead of one "is missing" line per required
  // field.
  if (!level.is_object()) {
    problems.push_back("levels.json: level " + std::to_string(number) + ": is " + shown(level) +
                       ", expected an object with playerNo, start and targets");
    return targets;
  }
  fields.optionalText("desc");
  fields.optionalText("instruction");
  fields.wholeNumber("playerNo", 0, formCount - 1, "a form index from 0 to " + std::to_string(formCount - 1));
  if (const json* start = fields.find("start", true, "an object with position and yaw")) {
    if (!start->is_object()) {
      fields.wrong("start", "an object with position and yaw", start);
    } else {
      const json* position = fields.find("start.position", true, "[x, y, z]");
      if (position && (!position->is_array() || position->size() != 3)) {
        fields.wrong("start.position", "[x, y, z]", position);
      } else if (position) {
        for (std::size_t i = 0; i < 3; ++i) fields.finiteNumber("start.position[" + std::to_string(i) + "]", &(*position)[i]);
      }
      if (const json* yaw = fields.find("start.yaw", true, "a number")) fields.finiteNumber("start.yaw", yaw);
    }
  }
  const json* table = fields.find("targets", true, "an object with robots, cars, tanks and jets");
  if (table && !table->is_object()) {
    fields.wrong("targets", "an object with robots, cars, tanks and jets", table);
    return targets;
  }
  if (!table) return targets;
  for (const Category& category : kCategories) {
    auto count = fields.wholeNumber(std::string("targets.") + category.target, 0, 1000, "a whole number from 0 to 1000");
    // A count that failed its check is already reported; leaving it out avoids a second complaint
    // based on a bad number.
    if (count) targets.emplace_back(&category, *count);
  }
  return targets;
}

// Returns null after adding one problem, with separate wording for a file that did not open and
// one that opened but did not parse.
std::shared_ptr<const engine::JsonFile> readJson(const std::filesystem::path& file, const std::string& name,
                                                std::vector<std::string>& problems) {
  std::shared_ptr<const engine::JsonFile> read = engine::JsonFile::read(file);
  if (!read->opened) {
    problems.push_back(name + ": cannot be read");
    return nullptr;
  }
  if (read->value.is_discarded()) {
    problems.push_back(name + ": is not JSON (" + read->error + ")");
    return nullptr;
  }
  return read;
}

}  // namespace

std::vector<std::string> checkLevelData(const std::filesystem::path& contentFolder, int formCount) {
  std::vector<std::string> problems;
  const auto read = readJson(contentFolder / "levels.json", "levels.json", problems);
  if (!read) return problems;
  const json* table = &read->value;
  // The level list may be the whole document or sit under "levels"; anything else fails the array
  // test below.
  const json* levels = table->is_object() && table->contains("levels") ? &(*table)["levels"] : table;
  if (!levels->is_array() || levels->empty()) {
    problems.push_back("levels.json: field \"levels\" is missing or empty, expected a list of levels");
    return problems;
  }
  std::vector<Targets> targets;
  // Adds an entry for each record, even a wrong one, so that targets[i] belongs to level i + 1.
  for (std::size_t i = 0; i < levels->size(); ++i) targets.push_back(checkLevel((*levels)[i], i + 1, formCount, problems));

  std::vector<std::string> layoutProblems;
  // Passing a list sends the loader's complaints here instead of to the log; they get their file
  // name in the next line.
  const Layouts layouts = loadLayouts(contentFolder / "layouts.json", &layoutProblems);
  for (const std::string& problem : layoutProblems) problems.push_back("layouts.json: " + problem);
  if (layouts.levels.size() > levels->size())
    problems.push_back("layouts.json: level " + std::to_string(layouts.levels.size()) +
                       ": has a layout, but levels.json has only " + std::to_string(levels->size()) + " levels");

  for (std::size_t i = 0; i < targets.size(); ++i) {
    const LevelLayout* layout = layouts.level(i + 1);
    for (const auto& [category, wanted] : targets[i]) {
      // A level beyond the end of the layouts has a null layout and counts as 0 placed. Groups the
      // loader left out are not counted either, so a malformed group can cause a second problem
      // here.
      const int placed = layout ? layout->count(category->kind) : 0;
      // More enemies than the target is fine: 5 placed for 3 wanted passes, 2 placed for 3 is
      // reported.
      if (placed >= wanted) continue;
      problems.push_back("levels.json: level " + std::to_string(i + 1) + ": field \"targets." + category->target +
                         "\" asks for " + std::to_string(wanted) + " " + category->plural + ", but layouts.json places " +
                         std::to_string(placed) + ", so the level cannot be won");
    }
  }
  return problems;
}

}  // namespace mechshift
