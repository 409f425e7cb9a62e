#pragma once

namespace mechshift {

// Per-instance state of a component that a copy (a template instance) must not take over: what one
// instance registered is its own to remove.
template <class T>
struct Unshared {
  T value{};
  Unshared() = default;
  Unshared(const Unshared&) {}
  Unshared& operator=(const Unshared&) { return *this; }
};

}  // namespace mechshift
