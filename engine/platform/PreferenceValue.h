#pragma once

#include <string>
#include <variant>

namespace engine {

// One stored preference: a 32-bit integer, a float or a string. The type is part of the value, so a key
// read as another type than it was written with reads as the caller's default.
using PreferenceValue = std::variant<int, float, std::string>;

}  // namespace engine
