#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

#include "engine/platform/nrbf/Records.h"

namespace engine::nrbf {

// One member of a save record: its name in the file and where it lives in the C++ struct.
template <typename Record, typename T>
struct Field {
  using Type = T;
  std::string_view name;
  T Record::*member;
};

template <typename Record, typename T>
constexpr Field<Record, T> field(std::string_view name, T Record::*member) {
  return {name, member};
}

// Class name and members in file order. Reader, writer and the save tool's JSON all walk these tables, so a
// member is named in exactly one place.
template <typename Record>
struct RecordLayout;

template <>
struct RecordLayout<LevelDataRecord> {
  static constexpr std::string_view className = "LevelData";
  static constexpr auto fields =
      std::make_tuple(field("Stars", &LevelDataRecord::Stars), field("highScore", &LevelDataRecord::highScore),
                      field("Levels", &LevelDataRecord::Levels),
                      field("IsGameStartedFirstTime", &LevelDataRecord::IsGameStartedFirstTime));
};

template <>
struct RecordLayout<PlayerDataRecord> {
  static constexpr std::string_view className = "PlayerData";
  static constexpr auto fields =
      std::make_tuple(field("level", &PlayerDataRecord::level), field("health", &PlayerDataRecord::health),
                      field("xp", &PlayerDataRecord::xp), field("stamina", &PlayerDataRecord::stamina));
};

// Calls visitor(field) for each member of Record's layout, in file order.
template <typename Record, typename Visitor>
void forEachField(Visitor&& visitor) {
  std::apply([&](const auto&... fields) { (visitor(fields), ...); }, RecordLayout<Record>::fields);
}

// Calls visitor(std::type_identity<Record>{}) for the SaveRecord alternative whose class is `className`;
// returns false when no save record has that class.
template <typename Visitor>
bool visitRecordType(std::string_view className, Visitor&& visitor) {
  return [&]<typename... Records>(std::type_identity<std::variant<Records...>>) {
    return ((RecordLayout<Records>::className == className && (visitor(std::type_identity<Records>{}), true)) || ...);
  }(std::type_identity<SaveRecord>{});
}

}  // namespace engine::nrbf
