// Feeds arbitrary bytes to the save reader. Besides crashes and sanitizer reports it checks two promises:
// a refusal always says why, and whatever the reader accepts is written and read back to the same record.
// tests/platform/nrbf_corpus_test.cpp includes this file to replay the committed corpus without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/platform/nrbf/SaveFormat.h"

namespace {

// Empty when the reader kept its promises for this input, else what it broke.
std::string checkNrbfInput(std::span<const std::uint8_t> bytes) {
  std::string error;
  const auto record = engine::nrbf::readSaveRecord(bytes, &error);
  const bool levelRead = engine::nrbf::readLevelData(bytes).has_value();
  const bool playerRead = engine::nrbf::readPlayerData(bytes).has_value();
  if (!record) {
    if (error.empty()) return "refused without a reason";
    if (levelRead || playerRead) return "a typed reader accepted what the generic one refused";
    return {};
  }
  const bool isLevel = std::holds_alternative<engine::nrbf::LevelDataRecord>(*record);
  if (levelRead != isLevel || playerRead == isLevel) return "the typed readers disagree with the generic one";
  // Bytes are compared rather than records so that a NaN stamina counts as the same value.
  const auto written = engine::nrbf::writeSaveRecord(*record);
  const auto again = engine::nrbf::readSaveRecord(written, &error);
  if (!again) return "its own output was refused: " + error;
  if (engine::nrbf::writeSaveRecord(*again) != written) return "a write and read changed the record";
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto problem = checkNrbfInput(std::span<const std::uint8_t>(data, size));
  if (!problem.empty()) {
    std::fprintf(stderr, "nrbf reader: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
