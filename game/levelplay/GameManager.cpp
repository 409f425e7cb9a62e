/*
 * Runs one level from loading to its result. awake makes sure there is a UI and settles levelNo,
 * start copies the target counts and sets up the first form, and StartLevel raises the opening
 * events. Pause, resume and game start arrive as static UIManager events, heard between onEnable
 * and onDisable. Each ending runs two timed sequences side by side: one hides the HUD, the later
 * one pays the coins and brings up the result. C_Player is the current form's index in Players and
 * may be out of range, so its users check it first.
 */
#include "game/levelplay/GameManager.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Localize.h"
#include "engine/ui/Text.h"
#include "game/enemies/AimAssist.h"
#include "game/enemies/MapCanvasController.h"
#include "game/levelplay/GlobalValue.h"
#include "game/levelplay/Outcalls.h"
#include "game/levelplay/Shown.h"
#include "game/levelplay/UIManager.h"
#include "game/player/BasicBehaviour.h"
#include "game/player/FlyControllerC.h"
#include "game/player/HealthController.h"
#include "game/sound/GlobalAudioPlayer.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

engine::Handle<GameManager> GameManager::ins;
bool GameManager::levelUpInProgress = false;
bool GameManager::levelFailInProgress = false;
int GameManager::levelNo = 0;
int GameManager::pId = 0;
int GameManager::levelScore = 0;
int GameManager::countLevelFail = 0;

namespace {
// These repeat the initial values above. A static added there needs a line here too, or its value
// survives the reset.
const engine::ProcessState::Registration kResetStatics{[] {
  GameManager::ins = {};
  GameManager::levelUpInProgress = false;
  GameManager::levelFailInProgress = false;
  GameManager::levelNo = 0;
  GameManager::pId = 0;
  GameManager::levelScore = 0;
  GameManager::countLevelFail = 0;
}};
}  // namespace

namespace {
void setText(const engine::Handle<engine::Text>& text, const std::string& value) {
  // Without a UI the text handles stay empty and the write is dropped.
  if (text) text->setText(value);
}

// Coins are stored as 32-bit integers; a sum that would not fit stops at the limit instead of wrapping.
int addCoins(int a, long long b) {
  long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string counterText(int required, int left) {
  // Shows what is done, not what is left: 5 required with 3 left reads "2 / 5".
  return std::to_string(required - left) + " / " + std::to_string(required);
}

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for anything malformed).
std::size_t utf8Length(unsigned char lead) {
  // Only the lead byte is looked at: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3, and a stray
  // continuation byte such as 0x82 gives 1. The result is at least 1, so a loop that steps by it
  // moves forward.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}
// The change is made on the shared material, so every renderer drawn with it shows the new look.
void applyAppearance(const GameManager::PlayerModifications& modification, int appearance) {
  engine::Material* material = modification.MaterialVal.get();
  if (!material) return;
  // The limit comes from the table that is indexed below; the colour and texture tables can differ
  // in length.
  const std::size_t size = modification.useColor ? modification.ColorVal.size() : modification.TextureVal.size();
  // The store only offers valid indexes; a hand-edited preference must not read past the table.
  if (appearance < 0 || static_cast<std::size_t>(appearance) >= size) {
    engine::Log::warning("Appearance " + std::to_string(appearance) + " is not offered for material " +
                         material->name());
    return;
  }
  if (modification.useColor)
    material->setColor("_CarColor", modification.ColorVal[appearance]);
  else
    material->setMainTexture(modification.TextureVal[appearance]);
}
}  // namespace

GameManager::Levels* GameManager::currentLevel() {
  // Null stands for an empty table or an index outside it, so callers test the result before using
  // the entry.
  if (levelNo < 0 || levelNo >= static_cast<int>(levels.size())) return nullptr;
  return &levels[levelNo];
}

void GameManager::registerOperations() {
  // Arguments arrive as floats: a form index is cut to an int, and a toggle is on for any value
  // but 0.
  registerOperation("StartLevel", [this] { StartLevel(); });
  registerOperation("ActivePlayer", [this](float form) { ActivePlayer(static_cast<int>(form)); });
  registerOperation("ToggleCanvasHUD", [this](float toggle) { ToggleCanvasHUD(toggle != 0.0f); });
  registerOperation("OnPlayerDead", [this] { OnPlayerDead(); });
  registerOperation("OnEnemyDead", [this] { OnEnemyDead(); });
  registerOperation("SprintButton", [this](float toggle) { SprintButton(toggle != 0.0f); });
  registerOperation("FightControls", [this](float toggle) { FightControls(toggle != 0.0f); });
}

void GameManager::awake() {
  // Set before the UI is created and its event raised, so that whatever those run can already
  // reach the manager through ins.
  ins = this;
  registerOperations();
  if (!UIManager::ins) {
    if (engine::Object* stored = engine::Engine::current().templates().find("UIManager"))
      engine::Templates::instantiate(*stored);
    else
      engine::Log::warning("No UIManager template is stored; the level runs without its UI");
  }
  if (UIManager* ui = UIManager::ins.get()) ui->EventBeforeStart.raise();

  levelNo = GlobalValue::CurrentLevel();
  pId = GlobalValue::PlayerId();
  // The stored number counts from 1 and the table from 0, so a stored 3 selects levels[2]. A
  // stored 0 becomes -1 and is caught by the check below.
  levelNo = levelNo - 1;
  // The stored number comes from the preference store; a damaged one must not index past the table.
  if (!currentLevel() && !levels.empty()) {
    engine::Log::warning("Level " + std::to_string(levelNo + 1) + " is not in the level table (1 to " +
                         std::to_string(levels.size()) + "); playing level 1");
    levelNo = 0;
  }
  if (levels.empty()) engine::Log::error("The level table is empty");
  setShown(MainControls, false);
}

void GameManager::onEnable() {
  auto& handlers = handlers_.value;
  auto listen = [&handlers](engine::StaticEvent& event, std::function<void()> handler) {
    // The token is kept beside its event so that onDisable can remove exactly this handler. The
    // handlers capture this and the events are static, so one left behind could be called after
    // the manager is gone.
    handlers.emplace_back(&event, event.add(std::move(handler)));
  };
  listen(UIManager::pause, [this] { onPause(); });
  listen(UIManager::resume, [this] { onResume(); });
  listen(UIManager::gameStart, [this] { onGameStart(); });
  listen(UIManager::skipLevel, [this] { onLevelSkip(); });
  listen(UIManager::coin4x, [this] { onCoins4X(); });
}

void GameManager::onDisable() {
  for (auto& [event, token] : handlers_.value) event->remove(token);
  // Emptied so that the next disable does not remove old tokens a second time.
  handlers_.value.clear();
}

void GameManager::start() {
  engine::Time::setTimeScale(1.0f);
  levelScore = 0;
  timeStop = true;
  levelUpInProgress = false;
  levelFailInProgress = false;
  if (Levels* level = currentLevel()) {
    // The counters start at the level's full totals and have to be set before PlayerInit writes
    // them to the screen.
    RoboTargetsLeft = level->RoboTargets;
    CarTargetsLeft = level->CarTargets;
    TankTargetsLeft = level->TankTargets;
    JetTargetsLeft = level->JetTargets;
  }
  // Comes before PlayerInit, which writes into the text handles fetched here.
  UIReferences();
  PlayerInit();
  // Only a stored 1 skips the tutorial. Otherwise the panel comes up and StartLevel has to be
  // called from outside, for example through its registered operation.
  if (engine::Prefs::getInt("Tutorial", 0) == 1)
    StartLevel();
  else
    setShown(TutorialPanel, true);
}

void GameManager::UIReferences() {
  UIManager* ui = UIManager::ins.get();
  if (!ui) return;
  txtTime = ui->txtTime;
  txtIns = ui->txtIns;
  txtSuccessTotalCash = ui->txtSuccessTotalCash;
  txtFailCash = ui->txtFailCash;
  txtCarsTargets = ui->txtCarsTargets;
  txtRoboTargets = ui->txtRoboTargets;
  txtTanksTargets = ui->txtTanksTargets;
  txtJetsTargets = ui->txtJetsTargets;
  imgHealthBar = ui->imgHealthBar;
  imgStaminaBar = ui->imgStaminaBar;
  btnSkipLevel = ui->btnSkipLevel;
}

void GameManager::PlayerInit() {
  Levels* level = currentLevel();
  if (!level) return;
  C_Player = level->playerNo;
  // C_Player keeps the bad value on this path, which is why later code checks its range again
  // before indexing Players.
  if (C_Player < 0 || C_Player >= static_cast<int>(Players.size())) {
    engine::Log::error("Level " + std::to_string(levelNo + 1) + " starts with form " + std::to_string(C_Player) +
                       ", which the character does not have");
    writeTargetCounters();
    return;
  }
  // The struct keyword is needed because the member Players hides the type of the same name.
  struct Players& form = Players[C_Player];
  setShown(form.player, true);
  setShown(form.PlayerControls, true);
  setExtraControlsCanvas(form, true);
  // The switch button of the form in use is locked; ActivePlayer moves the lock along with the
  // form.
  setSwitchInteractable(form, false);
  MainCamera = form.PlayerCam;
  if (Map) Map->playerTransform = form.player;
  ReadyPlayer(0);
  if (form.player) {
    if (HealthController* health = form.player->getComponent<HealthController>()) HC = health;
    if (engine::Object* start = level->playerPos.get()) {
      form.player->transform().setPosition(start->transform().position());
      form.player->transform().setRotation(start->transform().rotation());
    }
  }
  writeTargetCounters();
}

void GameManager::writeTargetCounters() {
  Levels* level = currentLevel();
  if (!level) return;
  setText(txtCarsTargets, counterText(level->CarTargets, CarTargetsLeft));
  setText(txtRoboTargets, counterText(level->RoboTargets, RoboTargetsLeft));
  setText(txtTanksTargets, counterText(level->TankTargets, TankTargetsLeft));
  setText(txtJetsTargets, counterText(level->JetTargets, JetTargetsLeft));
}

void GameManager::StartLevel() {
  setShown(MainCamera, true);
  Levels* level = currentLevel();
  if (!level) return;
  if (level->hasEvent) level->EventLevelStart.raise();
  if (NPC_Cars && !TestingData) NPC_Cars->setActive(true);
  if (NPC_Humans && !TestingData) NPC_Humans->setActive(true);
  UIManager* ui = UIManager::ins.get();
  // With an instruction, only EventInstruction is raised here and timeStop stays set. Without one,
  // gameStart reaches onGameStart, which clears timeStop and shows the HUD.
  if (level->hasIns && !level->instruction.empty()) {
    if (ui) ui->EventInstruction.raise();
    startSequence(Wait_String(level->instruction));
  } else {
    if (ui) ui->EventGameStart.raise();
    UIManager::gameStart.raise();
  }
}

// Types a message into the instruction label. The string is taken by value because the sequence
// runs on after its caller has returned, when a reference could dangle.
engine::Sequence GameManager::Wait_String(std::string s) {
  engine::Text* text = txtIns.get();
  if (!text) co_return;
  if (auto* localize = text->object().getComponent<engine::Localize>())
    localize->setTerm(s);
  else
    text->setText(engine::Localization::translate(s));
  // Read back from the label so that Message holds the translated text; the label is emptied only
  // afterwards.
  Message = text->text();
  text->setText("");
  // One wait per character (not per byte), so translated texts type out as evenly as English ones.
  // The shown text is rebuilt from the message, so a refresh of the label in between cannot double it.
  for (std::size_t end = 0; end < Message.size();) {
    // A character led by 0xC3 moves end by two bytes, so it is never shown half. The min stops a
    // sequence cut off at the end of the message from running past it.
    end = std::min(Message.size(), end + utf8Length(static_cast<unsigned char>(Message[end])));
    // Goes through the handle again because the label may have gone during a wait; the raw pointer
    // is used only before the first one.
    setText(txtIns, Message.substr(0, end));
    co_await engine::WaitSeconds{kLetterSeconds};
  }
}

void GameManager::setSwitchInteractable(const struct Players& form, bool interactable) {
  if (!form.SwitchBtn) return;
  if (auto* button = form.SwitchBtn->getComponent<engine::Button>()) button->setInteractable(interactable);
}

void GameManager::setExtraControlsCanvas(const struct Players& form, bool enabled) {
  if (!form.ExtraControls) return;
  if (auto* canvas = form.ExtraControls->getComponent<engine::Canvas>()) canvas->setEnabled(enabled);
}

// Switches to another form and carries over health, stamina and place. A bad index changes
// nothing.
void GameManager::ActivePlayer(int NewPlayer) {
  if (NewPlayer < 0 || NewPlayer >= static_cast<int>(Players.size())) {
    engine::Log::error("ActivePlayer: the character has no form " + std::to_string(NewPlayer));
    return;
  }
  struct Players& next = Players[NewPlayer];
  MainCamera = next.PlayerCam;
  setShown(MainCamera, true);
  // Every form is reset first, and the new one alone is then switched on, so it does not matter
  // which was active before.
  for (auto& form : Players) {
    setShown(form.PlayerControls, false);
    setExtraControlsCanvas(form, false);
    setSwitchInteractable(form, true);
  }
  bool hasOld = C_Player >= 0 && C_Player < static_cast<int>(Players.size());
  engine::Object* old = hasOld ? Players[C_Player].player.get() : nullptr;
  // Has to come before the new form is shown: if both are the same object, the reverse order would
  // leave it hidden.
  if (old) old->setActive(false);
  setSwitchInteractable(next, false);
  setShown(next.player, true);
  setShown(next.PlayerControls, true);
  setExtraControlsCanvas(next, true);

  HealthController* health = next.player ? next.player->getComponent<HealthController>() : nullptr;
  if (health) {
    HC_old = old ? old->getComponent<HealthController>() : nullptr;
    HC = health;
    // A form without health of its own hands nothing over, but the new form is still placed.
    if (HC_old) {
      HC->CurrentHealth = HC_old->CurrentHealth;
      HC->MaxHealth = HC_old->MaxHealth;
    }
    if (old) {
      auto* oldWalker = old->getComponent<BasicBehaviour>();
      auto* oldFlyer = old->getComponent<FlyControllerC>();
      auto* newWalker = next.player->getComponent<BasicBehaviour>();
      auto* newFlyer = next.player->getComponent<FlyControllerC>();
      // Stamina passes only between a walking and a flying form, in either direction. Two walkers
      // or two flyers keep their own values.
      if (oldWalker && newFlyer) {
        newFlyer->maxStamina = oldWalker->MaxStamina;
        newFlyer->Stamina = oldWalker->c_Stamina;
      } else if (newWalker && oldFlyer) {
        newWalker->MaxStamina = oldFlyer->maxStamina;
        newWalker->c_Stamina = oldFlyer->Stamina;
      }
      // The new form appears five units above the old one, so a y of 2 becomes 7.
      next.player->transform().setPosition(old->transform().position() + glm::vec3(0.0f, 5.0f, 0.0f));
      next.player->transform().setRotation(old->transform().rotation());
    }
  }
  // Changed only here because the old form was looked up through it above, yet before
  // ToggleCanvasHUD, which acts on the form it points to.
  C_Player = NewPlayer;
  if (Map) Map->playerTransform = next.player;
  ReadyPlayer(0);
  ToggleCanvasHUD(true);
}

void GameManager::ReadyPlayer(int /*x*/) {
  if (TestingData) return;
  // One stored index serves the materials of all forms. Where a table is too short for it, that
  // material keeps its look.
  int appearance = engine::Prefs::getInt("setTexture", 0);
  for (auto& form : Players)
    for (auto& modification : form.PlayerData) applyAppearance(modification, appearance);
}

void GameManager::ToggleCanvasHUD(bool toggle) {
  if (CanvasHUD) CanvasHUD->setEnabled(toggle);
  setShown(MainControls, toggle);
  // Extra controls and crosshair belong to a form, so only those of the current one are toggled.
  if (C_Player >= 0 && C_Player < static_cast<int>(Players.size())) {
    struct Players& form = Players[C_Player];
    setExtraControlsCanvas(form, toggle);
    if (form.player)
      if (auto* aim = form.player->getComponent<AimAssist>(); aim && aim->aimCrosshair)
        aim->aimCrosshair->setEnabled(toggle);
  }
  if (UIManager* ui = UIManager::ins.get()) setShown(ui->MainPnl, toggle);
}

void GameManager::OnPlayerDead() { LevelFail(kLevelFailDelay); }

void GameManager::SprintButton(bool /*toggle*/) {}

void GameManager::FightControls(bool /*toggle*/) {}

void GameManager::OnEnemyDead() {
  // The caller has to lower the matching counter first; this method only shows the counters and
  // tests them.
  writeTargetCounters();
  // A kind the level does not ask for starts at 0 and counts as done. The flag keeps another death
  // during the delay from starting the ending, and its payout, a second time.
  if (JetTargetsLeft <= 0 && CarTargetsLeft <= 0 && RoboTargetsLeft <= 0 && TankTargetsLeft <= 0 && !levelUpInProgress)
    LevelUP(kLevelUpDelay);
}

void GameManager::LevelUP(float time) {
  levelUpInProgress = true;
  // Both sequences count from the same moment: the HUD goes after `time` seconds and the result
  // follows one second later.
  startSequence(LevelEnd(time, ""));
  startSequence(ILevelUp(time));
}

void GameManager::LevelFail(float time) {
  levelFailInProgress = true;
  startSequence(LevelEnd(time, ""));
  startSequence(ILevelFailed(time));
}

engine::Sequence GameManager::LevelEnd(float time, std::string /*sfx*/) {
  // Set ahead of the wait, while the HUD stays up until the delay is over.
  timeStop = true;
  co_await engine::WaitSeconds{time};
  ToggleCanvasHUD(false);
}

engine::Sequence GameManager::ILevelUp(float time) {
  co_await engine::WaitSeconds{time + 1.0};
  CalculateStats();
  GlobalAudioPlayer::PlaySFX(sounds::kLevelWon);
  if (UIManager* ui = UIManager::ins.get()) {
    // levelNo counts from 0, so the odd values are levels 2, 4 and so on.
    if (levelNo % 2 != 0)
      ui->EventLevelUpRate.raise();
    else
      ui->EventLevelUp.raise();
  }
  setShown(NPC_Cars, false);
  setShown(NPC_Humans, false);
}

engine::Sequence GameManager::ILevelFailed(float time) {
  // The count is static, so it carries over from one GameManager to the next, and the skip button
  // shows from the second failure on.
  countLevelFail = countLevelFail + 1;
  co_await engine::WaitSeconds{time + 1.5};
  CalculateStats();
  GlobalAudioPlayer::PlaySFX(sounds::kLevelLost);
  setShown(btnSkipLevel, countLevelFail >= 2);
  if (UIManager* ui = UIManager::ins.get()) ui->EventGameOver.raise();
  setShown(NPC_Cars, false);
  setShown(NPC_Humans, false);
}

// Turns the kills into coins and adds the level's whole score to the stored total, so a second
// call in the same level would pay again.
void GameManager::CalculateStats() {
  long long killed = 0;
  if (Levels* level = currentLevel())
    killed = static_cast<long long>(level->RoboTargets - RoboTargetsLeft) + (level->CarTargets - CarTargetsLeft) +
             (level->TankTargets - TankTargetsLeft) + (level->JetTargets - JetTargetsLeft);
  // Three kills give 296. No kills give -4, which the test below drops, so the score does not
  // sink.
  long long reward = killed * 100 - 4;
  if (reward > 0) levelScore = addCoins(levelScore, reward);
  engine::Prefs::setInt("Score", addCoins(engine::Prefs::getInt("Score", 0), levelScore));
  setText(txtSuccessTotalCash, std::to_string(levelScore));
  setText(txtFailCash, std::to_string(levelScore));
}

void GameManager::onPause() {
  engine::Log::debug("onPause");
  // Only the flag and the HUD change here; the time scale is left alone.
  timeStop = true;
  ToggleCanvasHUD(false);
}

void GameManager::onResume() {
  engine::Log::debug("onResume");
  timeStop = false;
  ToggleCanvasHUD(true);
}

void GameManager::onGameStart() {
  engine::Log::debug("onGameStart");
  timeStop = false;
  ToggleCanvasHUD(true);
}

void GameManager::onLevelSkip() {
  engine::Log::debug("onLevelSkip");
  // After a skip it takes two new failures to bring the button back.
  countLevelFail = 0;
  outcalls::levelCompleted(3);
}

void GameManager::onCoins4X() {
  engine::Log::debug("onCoins2X");
  // Multiplied in 64 bits and then limited by addCoins: 600000000 times 4 would not fit and
  // becomes 2147483647.
  levelScore = addCoins(0, static_cast<long long>(levelScore) * 4);
  setText(txtSuccessTotalCash, std::to_string(levelScore));
  engine::Prefs::setInt("Score", addCoins(engine::Prefs::getInt("Score", 0), levelScore));
}

}  // namespace mechshift
