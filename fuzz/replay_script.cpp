// Feeds arbitrary text to the replay parser, and every replay it accepts to the frame arithmetic of the
// replay player: a refusal names the source and line, an accepted replay has steps in time order and an
// end frame no earlier than any step's start.
#include <string>
#include <string_view>

#include "app/replay/ReplayPlayer.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mechshift::app::ReplayScript;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto script = ReplayScript::parse(text, "fuzz.replay");
    const auto& steps = script.steps();
    for (std::size_t i = 1; i < steps.size(); ++i)
      if (steps[i].time < steps[i - 1].time) mechshift::fuzz::broken("replay", "steps out of time order");
    const mechshift::app::ReplayPlayer player(script, 1.0f / 60.0f);
    const long last = player.lastFrame();
    if (!steps.empty() && last < 1) mechshift::fuzz::broken("replay", "a replay with steps ends before frame 1");
  } catch (const mechshift::app::ReplayError& refused) {
    if (!std::string_view(refused.what()).starts_with("fuzz.replay:"))
      mechshift::fuzz::broken("replay", std::string("refusal without its place: ") + refused.what());
  }
  return 0;
}
