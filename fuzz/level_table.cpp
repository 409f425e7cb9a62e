// Feeds arbitrary text to the level table loader as its file. Whatever it reads, every level it hands
// on starts with a form the character has and counts no negative target.
#include "engine/core/Log.h"
#include "fuzz/FuzzInput.h"
#include "game/scenes/LevelTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int quiet = engine::Log::addSink([](const engine::LogEntry&) {});
  (void)quiet;
  constexpr int kForms = 3;
  const mechshift::fuzz::MemoryFile file({data, size});
  for (const auto& level : mechshift::loadLevelTable(file.path(), kForms)) {
    if (level.playerNo < 0 || level.playerNo >= kForms) mechshift::fuzz::broken("level table", "form out of range");
    if (level.robots < 0 || level.cars < 0 || level.tanks < 0 || level.jets < 0)
      mechshift::fuzz::broken("level table", "a negative target");
  }
  return 0;
}
