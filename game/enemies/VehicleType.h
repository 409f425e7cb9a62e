#pragma once

namespace mechshift {

// Which kill target an enemy vehicle counts for; NPC vehicles count for none.
enum class VehicleType { NPC = 0, Car = 1, Tank = 2, Jet = 3 };

}  // namespace mechshift
