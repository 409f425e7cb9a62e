#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace mechshift {

class CameraShake;
class GameManager;

// The show between two forms: the playable form vanishes, the transformation rig takes its pose, the
// old form's model plays "Switch", the new one's plays "Reverse" under a camera shake, and only then
// does the game manager make the new form current.
class PlayerTransformation : public engine::Component {
 public:
  // Before the new model shows, after it shows until the old one goes, until the effect goes, until the
  // hand-over (game seconds).
  static constexpr double kEffectDelay = 0.2;
  static constexpr double kHiddenNewModel = 0.5;
  static constexpr double kBothModels = 0.5;
  static constexpr double kEffectTail = 2.5;
  static constexpr double kNewModelTail = 1.0;

  engine::Handle<engine::Object> Switcher;
  engine::Handle<engine::Object> switchEffect;
  std::vector<engine::Handle<engine::Object>> PlayersObj;
  std::vector<engine::Handle<engine::Object>> MainPlayers;
  engine::Handle<GameManager> GM;
  int OldPlayer = 0;
  int NewPlayer = 0;
  static inline engine::Handle<PlayerTransformation> ins;
  engine::Handle<CameraShake> CamShaker;

  void awake() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;

  void TransformPlayer(int ToPlayer);
  void SwitchNow();

  // Where the show is: the form-switch controls and the animation event may only move it forward.
  enum class Stage { Idle, Leaving, Entering };
  Stage stage() const { return stage_; }

 private:
  engine::Sequence TransfromStart();
  engine::Sequence TransformEnd();
  // The entry of `models` for `index`, or null when the scene left it out.
  static engine::Object* at(const std::vector<engine::Handle<engine::Object>>& models, int index);
  // Shows or hides the first skinned mesh of a transformation model.
  static void showSkin(engine::Object* model, bool shown);

  Stage stage_ = Stage::Idle;
};

}  // namespace mechshift
