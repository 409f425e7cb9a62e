/*
 * The scene is loaded from a coroutine begun in start(), which reads `nextScene` only after the
 * wait.
 */
#include "game/scenes/Splash.h"

#include "engine/core/Engine.h"

namespace mechshift {

void Splash::start() { startSequence(goOn()); }

engine::Sequence Splash::goOn() {
  co_await engine::WaitRealSeconds{seconds};
  engine::Engine::current().scenes().loadScene(nextScene);
}

}  // namespace mechshift
