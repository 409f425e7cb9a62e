#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/levelplay/Unshared.h"

namespace engine {
class Canvas;
class Image;
class Material;
class Text;
}  // namespace engine

namespace mechshift {

class HealthController;
class MapCanvasController;

// Runs one level of the level scene: the level table and the character's forms, the start of the level,
// form switching and the HUD, the kill counters, the level's outcome and its coins.
class GameManager : public engine::Component {
 public:
  // One entry of the level table, indexed by level number minus one.
  struct Levels {
    std::string levelDesc;
    engine::Handle<engine::Object> item;
    // Fills `item` with the level's enemies; only the level that is played needs them.
    std::function<void()> buildEnemies;
    void ensureEnemies() {
      if (buildEnemies) std::exchange(buildEnemies, {})();
    }
    int playerNo = 0;
    // The start point: the starting form takes this object's world position and rotation.
    engine::Handle<engine::Object> playerPos;
    int RoboTargets = 0;
    int CarTargets = 0;
    int JetTargets = 0;
    int TankTargets = 0;
    bool hasPreCutScene = false;
    engine::Handle<engine::Object> cutScene;
    bool hasEvent = false;
    engine::WiredEvent EventLevelStart;
    bool hasIns = false;
    // Localisation term of the instruction.
    std::string instruction;
  };

  // A material of a form that takes the chosen appearance: a paint colour or a texture per index.
  struct PlayerModifications {
    std::shared_ptr<engine::Material> MaterialVal;
    bool useColor = false;
    std::vector<glm::vec4> ColorVal;
    std::vector<std::string> TextureVal;
  };

  // One playable form of the character, indexed by form index.
  struct Players {
    engine::Handle<engine::Object> player;
    engine::Handle<engine::Object> PlayerCam;
    engine::Handle<engine::Object> PlayerControls;
    engine::Handle<engine::Object> SwitchBtn;
    engine::Handle<engine::Object> ExtraControls;
    std::vector<PlayerModifications> PlayerData;
  };

  static constexpr float kLetterSeconds = 0.025f;
  static constexpr float kLevelUpDelay = 2.5f;
  static constexpr float kLevelFailDelay = 2.0f;

  // Live for the whole process; defined beside their reset in the source file.
  static engine::Handle<GameManager> ins;
  static bool levelUpInProgress;
  static bool levelFailInProgress;
  static int levelNo;
  static int pId;
  static int levelScore;
  static int countLevelFail;

  bool TestingData = false;
  int lvl_no = 1;
  std::vector<Levels> levels = std::vector<Levels>(2);
  bool isComplete = false;
  bool timeStop = true;
  int RoboTargetsLeft = 0;
  int CarTargetsLeft = 0;
  int TankTargetsLeft = 0;
  int JetTargetsLeft = 0;
  std::vector<struct Players> Players;
  engine::Handle<engine::Object> MainCamera;
  engine::Handle<MapCanvasController> Map;
  int C_Player = 0;
  engine::Handle<engine::Object> btnSkipLevel;
  engine::Handle<engine::Image> imgHealthBar;
  engine::Handle<engine::Image> imgStaminaBar;
  engine::Handle<engine::Text> txtSuccessTotalCash;
  engine::Handle<engine::Text> txtFailCash;
  engine::Handle<engine::Text> txtIns;
  engine::Handle<engine::Text> txtTime;
  engine::Handle<engine::Text> txtRoboTargets;
  engine::Handle<engine::Text> txtCarsTargets;
  engine::Handle<engine::Text> txtTanksTargets;
  engine::Handle<engine::Text> txtJetsTargets;
  engine::Handle<engine::Object> MainControls;
  engine::Handle<engine::Canvas> CanvasHUD;
  engine::Handle<engine::Object> NPC_Cars;
  engine::Handle<engine::Object> NPC_Humans;
  engine::Handle<engine::Object> TutorialPanel;
  engine::Handle<HealthController> HC;
  engine::Handle<HealthController> HC_old;
  std::string Message;

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;

  // The record of the level being played, or null when the table has none.
  Levels* currentLevel();

  void StartLevel();
  void ActivePlayer(int NewPlayer);
  void ReadyPlayer(int x);
  void ToggleCanvasHUD(bool toggle);
  void OnPlayerDead();
  // Available to scene controls; they have no effect.
  void SprintButton(bool toggle);
  void FightControls(bool toggle);

  void OnEnemyDead();
  void LevelUP(float time);
  void LevelFail(float time);
  void CalculateStats();

  void onPause();
  void onResume();
  void onGameStart();
  void onLevelSkip();
  void onCoins4X();

 private:
  void UIReferences();
  void PlayerInit();
  void writeTargetCounters();
  void setSwitchInteractable(const struct Players& form, bool interactable);
  void setExtraControlsCanvas(const struct Players& form, bool enabled);
  void registerOperations();
  engine::Sequence Wait_String(std::string s);
  engine::Sequence LevelEnd(float time, std::string sfx);
  engine::Sequence ILevelUp(float time);
  engine::Sequence ILevelFailed(float time);

  // The UI manager's static events this manager listens to while it is enabled.
  Unshared<std::vector<std::pair<engine::StaticEvent*, engine::StaticEvent::Token>>> handlers_;
};

}  // namespace mechshift
