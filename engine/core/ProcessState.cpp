#include "engine/core/ProcessState.h"

namespace engine {

std::vector<ProcessState::Reset>& ProcessState::resets() {
  // Built on first use: registrations run during static initialisation, in no fixed order.
  static std::vector<Reset> list;
  return list;
}

ProcessState::Registration::Registration(Reset reset) { resets().push_back(reset); }

void ProcessState::reset() {
  for (Reset reset : resets()) reset();
}

}  // namespace engine
