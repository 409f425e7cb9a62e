#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside (a server's answer, a link, a file name) made fit for one log line: control bytes
// and bytes above 0x7e become \xNN escapes, and anything past `limit` bytes of the input is replaced by
// a note of how much was left out.
std::string logExcerpt(std::string_view text, std::size_t limit = 300);

}  // namespace engine
