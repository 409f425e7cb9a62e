#pragma once

#include <nlohmann/json.hpp>

namespace mechshift {

// The "level" section of the run report: the game manager's counters and flags, the HUD texts and which
// panels are shown. Null outside a level.
nlohmann::json levelReport();

}  // namespace mechshift
