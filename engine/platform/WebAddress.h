#pragma once

#include <string_view>

namespace engine {

// An absolute http or https address with a host and no whitespace or control characters: the only
// kind of address the game fetches or opens, since addresses arrive from the remote configuration.
bool isWebAddress(std::string_view url);

}  // namespace engine
