#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/nrbf/Records.h"

namespace mechshift::save {

// {"class":"LevelData","Stars":[...],"highScore":0,"Levels":[...],"IsGameStartedFirstTime":false} or
// {"class":"PlayerData","level":3,"health":40,"xp":10,"stamina":50.0}; an absent array is null. Members
// keep the file's order, so the output reads like the record. A float that is NaN or infinite is the
// string "NaN", "Infinity" or "-Infinity".
nlohmann::ordered_json toJson(const engine::nrbf::SaveRecord& record);

// The inverse of toJson, strictly: the class and exactly its members, each of its own type and range.
// nullopt, with the reason in `error`, for anything else.
std::optional<engine::nrbf::SaveRecord> fromJson(const nlohmann::json& value, std::string* error = nullptr);

}  // namespace mechshift::save
