#include "game/levelplay/CutSceneManager.h"

#include "engine/core/Object.h"

namespace mechshift {

void CutSceneManager::awake() {
  registerOperation("Complete", [this](float delay) { Complete(delay); });
}

void CutSceneManager::start() {
  OnStart.raise();
  if (timeBased) startEndTimer(time);
}

void CutSceneManager::Complete(float delay) { startEndTimer(delay); }

void CutSceneManager::onDisable() {
  // Any switch-off counts as the end, including the one the scene unload causes.
  if (completeOnDisable) OnComplete.raise();
}

void CutSceneManager::startEndTimer(float delay) {
  // With completeOnDisable the end event comes from the switch-off itself, so the timer only switches off.
  if (completeOnDisable)
    startSequence(Deactivate(delay));
  else
    startSequence(Completed(delay));
}

engine::Sequence CutSceneManager::Deactivate(float delay) {
  co_await engine::WaitRealSeconds{delay};
  object().setActive(false);
}

engine::Sequence CutSceneManager::Completed(float delay) {
  co_await engine::WaitRealSeconds{delay};
  OnComplete.raise();
}

}  // namespace mechshift
