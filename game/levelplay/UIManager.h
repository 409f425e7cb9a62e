#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/levelplay/Unshared.h"

namespace engine {
class AudioMixer;
class AudioSource;
class Image;
class Scene;
class Slider;
class Text;
}  // namespace engine

namespace mechshift {

// The user interface that outlives scene loads: the main-menu and level-play roots, the HUD widgets the
// level writes to, the volume sliders and the panel buttons. It is also the hub through which menus,
// ads and level play talk without holding references to each other: static events for code, wired
// events for what the scene shows.
class UIManager : public engine::Component {
 public:
  using GameStartEvent = std::function<void()>;
  using PauseEvent = std::function<void()>;
  using ResumeEvent = std::function<void()>;
  using SkipLevelEvent = std::function<void()>;
  using GameOverEvent = std::function<void()>;
  using LevelUpEvent = std::function<void()>;
  using WatchVideCoins = std::function<void()>;
  using Coin2XEvent = std::function<void()>;

  // What a requested rewarded video is for.
  enum class WatchVideoType : std::int32_t { Coins = 0, SkipLevel = 1, Coin2X = 2 };

  // The game's pause is a near-stop: game-time waits still advance, a thousand times slower.
  static constexpr float kPausedTimeScale = 0.00099f;
  static constexpr int kRewardedPlacementSlot = 3;

  static inline engine::Handle<UIManager> ins;
  static inline engine::StaticEvent gameStart;
  static inline engine::StaticEvent pause;
  static inline engine::StaticEvent resume;
  static inline engine::StaticEvent skipLevel;
  static inline engine::StaticEvent gameOver;
  static inline engine::StaticEvent levelUp;
  static inline engine::StaticEvent watchVideoCoin;
  static inline engine::StaticEvent coin4x;

  WatchVideoType watchVideoType = WatchVideoType::Coins;
  engine::Handle<engine::Object> rootMainMenu;
  engine::Handle<engine::Object> rootGameplay;
  engine::Handle<engine::AudioSource> Buttonsound;
  engine::Handle<engine::Slider> musicSlider;
  engine::Handle<engine::Slider> soundSlider;
  std::string levelToLoad = "LevelSelection";
  engine::Handle<engine::Image> imgHealthBar;
  engine::Handle<engine::Image> imgStaminaBar;
  engine::Handle<engine::Object> btnSkipLevel;
  engine::Handle<engine::Object> btn2xCoins;
  engine::Handle<engine::Object> MainPnl;
  engine::Handle<engine::Text> txtSuccessTotalCash;
  engine::Handle<engine::Text> txtFailCash;
  engine::Handle<engine::Text> txtIns;
  engine::Handle<engine::Text> txtTime;
  engine::Handle<engine::Text> txtPlayerName;
  engine::Handle<engine::Text> txtRoboTargets;
  engine::Handle<engine::Text> txtCarsTargets;
  engine::Handle<engine::Text> txtTanksTargets;
  engine::Handle<engine::Text> txtJetsTargets;
  engine::WiredEvent EventBeforeStart;
  engine::WiredEvent EventInstruction;
  engine::WiredEvent EventGameStart;
  engine::WiredEvent EventGamePause;
  engine::WiredEvent EventGameResume;
  engine::WiredEvent EventGameOver;
  engine::WiredEvent EventLevelUp;
  engine::WiredEvent EventLevelUpRate;
  // Mixer with the exposed parameters "MusicVol" and "SoundVol"; shared with the sources routed into it.
  std::shared_ptr<engine::AudioMixer> AudioMaster;

  // Store pages opened by More and RateNow.
  std::string moreGamesLink = "https://mechshift.example/games";
  std::string rateLink = "https://mechshift.example/rate";

  void awake() override;
  void start() override;
  void onDestroy() override;

  void OnSceneLoaded(const engine::Scene& scene);
  void OnSceneUnloaded(const engine::Scene& scene);
  void ButtonSound();
  void MainMenu();
  void More();
  void Exit();
  void ChangeMusicVolume(float soundLevel);
  void ChangeSoundVolume(float soundLevel);
  void MM_PlayLevel();
  void Pause();
  void Resume();
  void Restart();
  void NextLevel();
  void WatchRewardedVideo(WatchVideoType type);
  void Coin2XWatchVideo();
  void SkipLevel();
  void CloseNativeRate();
  void Ok();
  void onRewardedVideoCompleted();
  void RateNow();

 private:
  void showRootFor(const std::string& sceneName, bool show);
  void registerOperations();

  // What this instance registered with the engine and the ad sequencer.
  struct Registrations {
    int sceneLoaded = 0;
    int sceneUnloaded = 0;
    engine::StaticEvent::Token rewardedVideo = 0;
  };
  Unshared<Registrations> registrations_;
};

}  // namespace mechshift
