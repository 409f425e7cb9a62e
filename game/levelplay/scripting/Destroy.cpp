/*
 * Hands the engine a delayed destroy on awake; later lifetime changes don't count.
 */
#include "game/levelplay/scripting/Destroy.h"

#include "engine/core/Object.h"

namespace mechshift {

void Destroy::awake() { engine::Object::destroy(&object(), lifetime); }

}  // namespace mechshift
