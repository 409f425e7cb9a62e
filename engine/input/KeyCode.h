#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Keyboard keys (and the keys on-screen controls stand in for). The front end maps its own key symbols
// onto these; replays and the command line name them with keyCodeName() spellings.
// clang-format off
enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Escape, Return, Backspace, Tab, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,
  Count  // not a key: the number of codes
};
// clang-format on

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "K", "Alpha1", "Space", "LeftShift", ... ("None" for KeyCode::None).
std::string_view keyCodeName(KeyCode code);
// Inverse of keyCodeName, ignoring case; a lone digit ("1") also names its Alpha key.
std::optional<KeyCode> keyCodeFromName(std::string_view name);

}  // namespace engine
