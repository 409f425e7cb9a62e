#include "game/player/GenericBehaviour.h"

#include <cstdint>
#include <typeinfo>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "game/player/BasicBehaviour.h"

namespace mechshift {

void GenericBehaviour::awake() {
  behaviourManager = object().getComponent<BasicBehaviour>();
  speedFloat = engine::Animator::stringToHash("Speed");
  canSprint = true;
  behaviourCode = codeOf(*this);
}

int GenericBehaviour::codeOf(const GenericBehaviour& behaviour) {
  // FNV-1a of the type's name, kept to 31 bits so a held lock always reads as a positive code.
  std::uint32_t hash = 2166136261u;
  for (const char* c = typeid(behaviour).name(); *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  hash &= 0x7fffffffu;
  return hash == 0 ? 1 : static_cast<int>(hash);
}

}  // namespace mechshift
