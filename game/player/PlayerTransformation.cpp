/*
 * Plays the timed change from one form to another as a small state machine. TransformPlayer checks
 * the request, moves from Idle to Leaving and starts TransfromStart; SwitchNow moves on to
 * Entering and starts TransformEnd, which returns to Idle and hands the new form to GameManager.
 * OldPlayer and NewPlayer are set once at the beginning and index the models in both sequences.
 * Calls that come in the wrong stage are logged and ignored.
 */
#include "game/player/PlayerTransformation.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/Shown.h"
#include "game/levelplay/UIManager.h"
#include "game/player/CameraShake.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

namespace {
void trigger(engine::Object* model, const char* name) {
  if (!model) return;
  if (auto* animator = model->getComponent<engine::Animator>()) animator->setTrigger(name);
}

void showGameplayUi(bool shown) {
  if (UIManager* ui = UIManager::ins.get()) setShown(ui->rootGameplay.get(), shown);
}
}  // namespace

engine::Object* PlayerTransformation::at(const std::vector<engine::Handle<engine::Object>>& models, int index) {
  if (index < 0 || index >= static_cast<int>(models.size())) return nullptr;
  return models[index].get();
}

// Hides only the mesh, so the model stays active and its animator can already play.
void PlayerTransformation::showSkin(engine::Object* model, bool shown) {
  if (!model) return;
  if (auto* skin = model->getComponentInChildren<engine::SkinnedMeshRenderer>(true)) skin->setEnabled(shown);
}

void PlayerTransformation::awake() {
  // The form-switch controls and the old model's animation event reach the show by name.
  registerOperation("TransformPlayer", [this](float form) { TransformPlayer(static_cast<int>(form)); });
  registerOperation("SwitchNow", [this] { SwitchNow(); });
}

void PlayerTransformation::start() {
  GM = GameManager::ins;
  ins = this;
  if (!CamShaker && Switcher) CamShaker = Switcher->getComponentInChildren<CameraShake>(true);
}

// Switching the component off stops its sequences; a show cut short must not block the next one.
void PlayerTransformation::onDisable() { stage_ = Stage::Idle; }

void PlayerTransformation::onDestroy() {
  // Another instance may have taken ins since start, and the end of this one must not clear it.
  if (ins.get() == this) ins.reset();
}

void PlayerTransformation::TransformPlayer(int ToPlayer) {
  if (stage_ != Stage::Idle) {
    engine::Log::warning("TransformPlayer: a transformation is already in progress");
    return;
  }
  GameManager* gm = GM.get();
  // Without a manager the index is -1, for which at returns null, so the check below covers that
  // case too.
  engine::Object* leaving = at(MainPlayers, gm ? gm->C_Player : -1);
  // Without its level, its rig or the form being left, a started show could never hand over and would
  // leave the player with no form and no controls.
  if (!gm || !Switcher || !leaving || !at(PlayersObj, gm->C_Player) || !at(PlayersObj, ToPlayer) || ToPlayer < 0 ||
      ToPlayer >= static_cast<int>(gm->Players.size())) {
    engine::Log::error("TransformPlayer: cannot change to form " + std::to_string(ToPlayer));
    return;
  }
  OldPlayer = gm->C_Player;
  NewPlayer = ToPlayer;
  stage_ = Stage::Leaving;
  setShown(gm->MainCamera.get(), false);
  gm->ToggleCanvasHUD(false);
  Switcher->setActive(true);
  showGameplayUi(false);
  leaving->setActive(false);
  Switcher->transform().setPosition(leaving->transform().position());
  Switcher->transform().setRotation(leaving->transform().rotation());
  startSequence(TransfromStart());
}

// Does not advance the stage: once the effect shows, the change waits in Leaving until SwitchNow
// is called.
engine::Sequence PlayerTransformation::TransfromStart() {
  engine::Object* oldModel = at(PlayersObj, OldPlayer);
  setShown(oldModel, true);
  if (oldModel) GlobalAudioPlayer::PlaySFXAtPosition(sounds::kTransform, oldModel->transform().position(), nullptr);
  trigger(oldModel, "Switch");
  co_await engine::WaitSeconds{kEffectDelay};
  setShown(switchEffect.get(), true);
}

void PlayerTransformation::SwitchNow() {
  // A repeated animation event (a looping "Switch" clip) must not hand over twice.
  if (stage_ != Stage::Leaving) {
    engine::Log::warning("SwitchNow: no transformation is waiting for the new form");
    return;
  }
  stage_ = Stage::Entering;
  engine::Object* newModel = at(PlayersObj, NewPlayer);
  setShown(newModel, true);
  // The new model begins its "Reverse" animation unseen; TransformEnd shows the mesh
  // kHiddenNewModel seconds later.
  showSkin(newModel, false);
  trigger(newModel, "Reverse");
  if (CameraShake* shake = CamShaker.get()) shake->Play();
  startSequence(TransformEnd());
}

// Counted from SwitchNow, the new mesh shows at 0.5 s, the old model goes at 1.0 s, the effect at
// 3.5 s, and the hand-over comes at 4.5 s.
engine::Sequence PlayerTransformation::TransformEnd() {
  co_await engine::WaitSeconds{kHiddenNewModel};
  showSkin(at(PlayersObj, NewPlayer), true);
  co_await engine::WaitSeconds{kBothModels};
  setShown(at(PlayersObj, OldPlayer), false);
  co_await engine::WaitSeconds{kEffectTail};
  setShown(switchEffect.get(), false);
  co_await engine::WaitSeconds{kNewModelTail};
  // The show's own model goes before ActivePlayer makes the playable form current, so the two do
  // not overlap.
  setShown(at(PlayersObj, NewPlayer), false);
  if (CameraShake* shake = CamShaker.get()) shake->Reset();
  setShown(Switcher.get(), false);
  showGameplayUi(true);
  stage_ = Stage::Idle;
  if (GameManager* gm = GM.get()) gm->ActivePlayer(NewPlayer);
  stopAllSequences();
}

}  // namespace mechshift
