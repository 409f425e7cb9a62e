#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/nrbf/Records.h"

namespace engine::nrbf {

// The library name our saves carry in their BinaryLibrary record. Readers accept any name; writing this
// one keeps our files byte for byte the same as the reference saves.
inline constexpr std::string_view kDefaultLibraryName = "GameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Each reader returns nullopt for anything but a well-formed stream whose root is the expected class with
// exactly the expected members; `error`, when given, then receives a one-line reason.
std::optional<LevelDataRecord> readLevelData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::optional<PlayerDataRecord> readPlayerData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// Either record, picked by the class the file names.
std::optional<SaveRecord> readSaveRecord(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The stream for these values: object ids in order of first appearance (the record 1, the library 2, then
// each present array), as the platform's formatter numbers them. Throws std::length_error for an array
// longer than the format can count.
std::vector<std::uint8_t> writeLevelData(const LevelDataRecord& record,
                                         std::string_view libraryName = kDefaultLibraryName);
std::vector<std::uint8_t> writePlayerData(const PlayerDataRecord& record,
                                          std::string_view libraryName = kDefaultLibraryName);
std::vector<std::uint8_t> writeSaveRecord(const SaveRecord& record, std::string_view libraryName = kDefaultLibraryName);

}  // namespace engine::nrbf
