/*
 * Turns button presses, slider moves, scene changes and finished ads into events and scene loads.
 * Scene controls reach the methods through operations registered by name; the methods then raise
 * static events for code and wired events for the scene. A rewarded video takes two steps: the
 * request stores its purpose in watchVideoType, and the completion callback picks the event to
 * raise from it. Listeners are added in start and removed in onDestroy, with their tokens kept in
 * registrations_.
 */
#include "game/levelplay/UIManager.h"

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdsSequence.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/GlobalValue.h"
#include "game/levelplay/Outcalls.h"
#include "game/levelplay/Shown.h"

namespace mechshift {

namespace {
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
}  // namespace

void UIManager::awake() {
  if (!ins)
    ins = this;
  else
    engine::Object::destroy(&object());
  engine::Object::dontDestroyOnLoad(object());
  registerOperations();
  // The scene listeners are added only in start, so the root of the scene that is already active
  // has to be switched on here.
  showRootFor(engine::Engine::current().scenes().activeScene().name(), true);
  engine::Time::setTimeScale(1.0f);
}

void UIManager::start() {
  auto& scenes = engine::Engine::current().scenes();
  registrations_.value.sceneLoaded = scenes.addLoadedListener([this](const engine::Scene& s) { OnSceneLoaded(s); });
  registrations_.value.sceneUnloaded =
      scenes.addUnloadedListener([this](const engine::Scene& s) { OnSceneUnloaded(s); });
  registrations_.value.rewardedVideo =
      AdsSequence::onRewardedVideoAdCompletedEvent.add([this] { onRewardedVideoCompleted(); });
  if (AudioMaster) {
    if (musicSlider) musicSlider->setValue(engine::Prefs::getFloat("Music", 0.0f));
    if (soundSlider) soundSlider->setValue(engine::Prefs::getFloat("Sound", 0.0f));
    // The mixer takes its level from the slider, not from the preference, so both agree on the
    // value in use. Without a slider its mixer parameter is left untouched.
    if (musicSlider) AudioMaster->setFloat("MusicVol", musicSlider->value());
    if (soundSlider) AudioMaster->setFloat("SoundVol", soundSlider->value());
  }
}

void UIManager::onDestroy() {
  // A zero token means start never registered anything, as when the object is destroyed before its
  // first start. The engine itself may already be gone at shutdown, so it is asked for only if it
  // exists.
  if (registrations_.value.sceneLoaded != 0 && engine::Engine::exists()) {
    auto& scenes = engine::Engine::current().scenes();
    scenes.removeListener(registrations_.value.sceneLoaded);
    scenes.removeListener(registrations_.value.sceneUnloaded);
  }
  if (registrations_.value.rewardedVideo != 0)
    AdsSequence::onRewardedVideoAdCompletedEvent.remove(registrations_.value.rewardedVideo);
}

void UIManager::registerOperations() {
  registerOperation("ButtonSound", [this] { ButtonSound(); });
  registerOperation("MainMenu", [this] { MainMenu(); });
  registerOperation("More", [this] { More(); });
  registerOperation("Exit", [this] { Exit(); });
  registerOperation("ChangeMusicVolume", [this](float level) { ChangeMusicVolume(level); });
  registerOperation("ChangeSoundVolume", [this](float level) { ChangeSoundVolume(level); });
  registerOperation("MM_PlayLevel", [this] { MM_PlayLevel(); });
  registerOperation("Pause", [this] { Pause(); });
  registerOperation("Resume", [this] { Resume(); });
  registerOperation("Restart", [this] { Restart(); });
  registerOperation("NextLevel", [this] { NextLevel(); });
  // Wired arguments arrive as floats and are truncated: 2.0 becomes 2, which is Coin2X. A number
  // outside the enum is still stored and ends in the default branch of onRewardedVideoCompleted.
  registerOperation("WatchRewardedVideo",
                    [this](float type) { WatchRewardedVideo(static_cast<WatchVideoType>(static_cast<int>(type))); });
  registerOperation("Coin2XWatchVideo", [this] { Coin2XWatchVideo(); });
  registerOperation("SkipLevel", [this] { SkipLevel(); });
  registerOperation("CloseNativeRate", [this] { CloseNativeRate(); });
  registerOperation("Ok", [this] { Ok(); });
  registerOperation("RateNow", [this] { RateNow(); });
}

// Matches by substring, so a name such as "MainScene2" selects the gameplay root. A scene that
// matches neither, such as "LevelSelection", leaves both roots as they are.
void UIManager::showRootFor(const std::string& sceneName, bool show) {
  if (contains(sceneName, "MainMenu"))
    setShown(rootMainMenu, show);
  else if (contains(sceneName, "MainScene"))
    setShown(rootGameplay, show);
}

void UIManager::OnSceneLoaded(const engine::Scene& scene) {
  engine::Log::debug("loaded" + scene.name());
  showRootFor(scene.name(), true);
}

void UIManager::OnSceneUnloaded(const engine::Scene& scene) { showRootFor(scene.name(), false); }

void UIManager::ButtonSound() {
  if (Buttonsound) Buttonsound->play();
}

void UIManager::MainMenu() {
  ButtonSound();
  engine::Engine::current().scenes().loadScene(0);
}

void UIManager::More() {
  ButtonSound();
  engine::UrlOpener::open(moreGamesLink);
}

void UIManager::Exit() {
  ButtonSound();
  engine::Application::quit();
}

void UIManager::ChangeMusicVolume(float soundLevel) {
  // Without a mixer the level is not saved either.
  if (!AudioMaster) return;
  AudioMaster->setFloat("MusicVol", soundLevel);
  engine::Prefs::setFloat("Music", soundLevel);
}

void UIManager::ChangeSoundVolume(float soundLevel) {
  if (!AudioMaster) return;
  AudioMaster->setFloat("SoundVol", soundLevel);
  engine::Prefs::setFloat("Sound", soundLevel);
}

void UIManager::MM_PlayLevel() {
  ButtonSound();
  engine::Engine::current().scenes().loadScene(levelToLoad);
}

void UIManager::Pause() {
  ButtonSound();
  // At this scale one second of game time takes about 1010 real seconds, so a delayed step in
  // progress is all but frozen, not cancelled. Resume sets the scale back to 1.
  engine::Time::setTimeScale(kPausedTimeScale);
  pause.raise();
  EventGamePause.raise();
}

void UIManager::Resume() {
  ButtonSound();
  engine::Time::setTimeScale(1.0f);
  resume.raise();
  EventGameResume.raise();
}

// Counts as a failed attempt in analytics, under the level number held in the preferences.
void UIManager::Restart() {
  ButtonSound();
  auto& scenes = engine::Engine::current().scenes();
  scenes.loadScene(scenes.activeScene().buildIndex());
  outcalls::logLevelFail("Level" + std::to_string(GlobalValue::CurrentLevel()), engine::Prefs::getInt("Score", 0));
}

void UIManager::NextLevel() {
  ButtonSound();
  setShown(rootGameplay, false);
  // Recording the level also requests a reload of the level scene, so this has to come before the
  // request for level selection; swapped, the player would land back in the level.
  outcalls::levelCompleted(3);
  // The later request wins: level selection is what the player sees next.
  engine::Engine::current().scenes().loadScene("LevelSelection");
  outcalls::logLevelSuccess("Level" + std::to_string(GlobalValue::CurrentLevel()), engine::Prefs::getInt("Score", 0));
}

void UIManager::WatchRewardedVideo(WatchVideoType type) {
  ButtonSound();
  // Stored before the request because the completion event carries no argument and its handler can
  // tell the purpose only from this field.
  watchVideoType = type;
  outcalls::showRewardedVideo(kRewardedPlacementSlot);
}

void UIManager::Coin2XWatchVideo() { WatchRewardedVideo(WatchVideoType::Coin2X); }

void UIManager::SkipLevel() { WatchRewardedVideo(WatchVideoType::SkipLevel); }

void UIManager::CloseNativeRate() {
  ButtonSound();
  // Raised only while a level-up is under way, so closing the rating panel at another time does
  // not bring up the level-up screen.
  if (GameManager::levelUpInProgress) EventLevelUp.raise();
}

// Starts play in a fixed order: wired start event, HUD, the level's enemies and objects, then the
// static event, whose listeners therefore find the level already active. Without a level manager
// only the two events are raised.
void UIManager::Ok() {
  EventGameStart.raise();
  if (GameManager* manager = GameManager::ins.get()) {
    manager->ToggleCanvasHUD(true);
    if (GameManager::Levels* level = manager->currentLevel(); level && level->item) {
      // Enemies are built before their parent is switched on, so they come alive together with it.
      // The builder is emptied on first use, so a second call builds nothing more.
      level->ensureEnemies();
      level->item->setActive(true);
    }
    outcalls::logLevelStart("Level" + std::to_string(GameManager::levelNo));
  }
  gameStart.raise();
}

// Maps the stored purpose to one static event; granting the reward is left to whoever listens to
// it.
void UIManager::onRewardedVideoCompleted() {
  switch (watchVideoType) {
    case WatchVideoType::Coins:
      engine::Log::debug("Coin");
      watchVideoCoin.raise();
      break;
    case WatchVideoType::SkipLevel:
      engine::Log::debug("SkipLevel");
      skipLevel.raise();
      break;
    case WatchVideoType::Coin2X:
      engine::Log::debug("Coin4X");
      // The button goes first, so it is already hidden when the coin listeners run.
      setShown(btn2xCoins, false);
      coin4x.raise();
      break;
    default:
      // A purpose the game does not know grants nothing; play goes on.
      engine::Log::error("Rewarded video completed with an unknown purpose " +
                         std::to_string(static_cast<int>(watchVideoType)) + ": watchVideoType is out of range");
      return;
  }
  engine::Log::debug("Sample: Event received : Rewarded Videos Complete");
}

void UIManager::RateNow() { engine::UrlOpener::open(rateLink); }

}  // namespace mechshift
