#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/nrbf/Records.h"

namespace engine::nrbf {

// The assembly the original game's save classes were compiled into; the formatter names it in every file.
inline constexpr std::string_view kDefaultLibraryName = "GameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Each reader returns nullopt for anything but a well-formed stream whose root is the expected class with
// exactly the expected members; `error`, when given, then receives a one-line reason.
std::optional<LevelDataRecord> readLevelData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::optional<PlayerDataRecord> readPlayerData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// Either record, picked by the class the file names.
std::optional<SaveRecord> readSaveRecord(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The same bytes the platform's formatter writes for these values and library name.
std::vector<std::uint8_t> writeLevelData(const LevelDataRecord& record,
                                         std::string_view libraryName = kDefaultLibraryName);
std::vector<std::uint8_t> writePlayerData(const PlayerDataRecord& record,
                                          std::string_view libraryName = kDefaultLibraryName);
std::vector<std::uint8_t> writeSaveRecord(const SaveRecord& record, std::string_view libraryName = kDefaultLibraryName);

}  // namespace engine::nrbf
