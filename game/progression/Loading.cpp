/*
 * Runs two tracks side by side: a sequence that loads the scene in the background but holds it
 * back, and a bar that update fills by time. They meet when the full bar lets the scene take over.
 */
#include "game/progression/Loading.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace mechshift {

namespace {
// At the default speed of 0.1 a second the bar gets here after about 9.9 seconds, then jumps to
// full.
constexpr float kFull = 0.99f;
}  // namespace

void Loading::start() {
  if (!Tips.empty()) {
    x = engine::Random::range(0, static_cast<int>(Tips.size()));
    if (auto* tip = Tips[static_cast<std::size_t>(x)].get()) tip->object().setActive(true);
  }
  startSequence(StartLoading());
  setFill(0.0f);
}

void Loading::setFill(float amount) {
  fill_ = amount;
  if (auto* bar = imgLoadingFill.get()) bar->setFillAmount(amount);
}

engine::Sequence Loading::StartLoading() {
  co_await engine::EndOfFrame{};
  async = engine::Engine::current().scenes().loadSceneAsync(sceneName);
  // Without this a quick load would switch scenes before the bar is full.
  async->allowSceneActivation = false;
}

void Loading::update() {
  if (fill_ < kFull) {
    setFill(fill_ + engine::Time::deltaTime() * fillSpeed);
    return;
  }
  setFill(1.0f);
  // The load starts at the end of the first frame; until then there is nothing to allow.
  if (async) async->allowSceneActivation = true;
}

}  // namespace mechshift
