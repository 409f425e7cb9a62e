// Feeds arbitrary text to the save tool's JSON reader. Whatever it accepts must print back to JSON that
// it accepts again as the same record, and a refusal must say why.
#include <string>

#include "engine/platform/nrbf/SaveFormat.h"
#include "fuzz/FuzzInput.h"
#include "tools/save/SaveJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = nlohmann::json::parse(data, data + size, nullptr, false);
  if (input.is_discarded()) return 0;
  std::string error;
  const auto record = mechshift::save::fromJson(input, &error);
  if (!record) {
    if (error.empty()) mechshift::fuzz::broken("save json", "refused without a reason");
    return 0;
  }
  const auto printed = mechshift::save::toJson(*record).dump();
  const auto again = mechshift::save::fromJson(nlohmann::json::parse(printed), &error);
  if (!again) mechshift::fuzz::broken("save json", "its own output was refused: " + error);
  // Compared as written bytes, so a NaN stamina counts as equal to itself.
  if (engine::nrbf::writeSaveRecord(*again) != engine::nrbf::writeSaveRecord(*record))
    mechshift::fuzz::broken("save json", "a print and read changed the record");
  return 0;
}
