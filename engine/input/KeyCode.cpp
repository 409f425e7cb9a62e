/*
 * Translates key codes to their spellings and back through one table indexed by the enumerator's
 * value. The table must therefore keep the order of the enum, and both directions rely on it.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Escape", "Return", "Backspace", "Tab", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Mouse0", "Mouse1", "Mouse2",
};
// clang-format on

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter because std::tolower is undefined for negative char values.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view keyCodeName(KeyCode code) {
  int index = static_cast<int>(code);
  // Count and anything else outside the table reads as "None", which keeps the index in bounds.
  if (index < 0 || index >= kKeyCodeCount) return "None";
  return kNames[index];
}

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
  // The digit codes are consecutive, so "7" becomes Alpha0 + 7, which is Alpha7. The name "None"
  // yields KeyCode::None, while an unknown name yields an empty optional.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  for (int i = 0; i < kKeyCodeCount; ++i)
    if (equalsIgnoringCase(kNames[i], name)) return static_cast<KeyCode>(i);
  return std::nullopt;
}

}  // namespace engine
