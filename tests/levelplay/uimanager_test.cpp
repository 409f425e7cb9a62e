/*
 * Builds UI managers in test scenes and checks how they follow scene loads, pause the game, hand
 * out video rewards, apply volumes and answer their buttons. The first manager moves to the
 * persistent scene and outlives later loads, while a duplicate removes itself. Rewards take two
 * steps: a button records a purpose, and the static completion event then raises the event that
 * belongs to it. These events, the URL handler and the level-up flag are shared beyond a single
 * test, so tests that change them put them back before they end.
 */
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdsSequence.h"
#include "tests/levelplay/LevelFixture.h"

namespace {

using mechshift::GameManager;
using mechshift::UIManager;
using Type = mechshift::UIManager::WatchVideoType;

class UIManagerTest : public mechshift::testing::LevelTest {
 protected:
  // The builder callback has to run before createScene() returns, as the pointer is dereferenced
  // right after. The reference is good only while that manager lives; for a duplicate that is
  // until the next frame.
  UIManager& sceneWithUi(const std::string& sceneName) {
    UIManager* made = nullptr;
    engine.scenes().createScene(sceneName, [&](engine::Scene& s) { made = &buildUi(s); });
    return *made;
  }
};

TEST_F(UIManagerTest, SecondManagerDestroysItselfButStillResetsTheTimeScale) {
  UIManager& first = sceneWithUi("MainMenu");
  frames(1);
  EXPECT_EQ(UIManager::ins.get(), &first);
  EXPECT_TRUE(first.rootMainMenu->activeSelf());
  EXPECT_EQ(&first.object().scene(), &engine.scenes().persistentScene());

  engine::Time::setTimeScale(0.5f);
  UIManager& second = sceneWithUi("MainScene");
  // Taken while the duplicate still exists. After the frame the handle reads as empty, whereas the
  // reference named second may no longer be used.
  engine::Handle<engine::Object> secondObject(second.object());
  // Checked before any frame runs: the reset from 0.5 to 1 already happens while the duplicate is
  // being created.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(UIManager::ins.get(), &first);
  // The survivor reacted to the level scene load; the duplicate registered nothing before it went.
  EXPECT_TRUE(first.rootGameplay->activeSelf());
  EXPECT_EQ(log.count("loadedMainScene"), 1);
  EXPECT_EQ(mechshift::AdsSequence::onRewardedVideoAdCompletedEvent.listenerCount(), 1u);
}

TEST_F(UIManagerTest, RootsFollowTheMenuAndLevelScenesOnly) {
  UIManager& ui = sceneWithUi("MainMenu");
  frames(1);
  EXPECT_TRUE(ui.rootMainMenu->activeSelf());
  EXPECT_FALSE(ui.rootGameplay->activeSelf());

  engine.scenes().createScene("LevelSelection");
  EXPECT_FALSE(ui.rootMainMenu->activeSelf());  // the menu scene unloaded
  // Switched on by hand so that one root is off and the other on when "Loading" arrives; a change
  // to either would then show.
  ui.rootGameplay->setActive(true);
  engine.scenes().createScene("Loading");
  // Neither name: both roots stay as they were.
  EXPECT_FALSE(ui.rootMainMenu->activeSelf());
  EXPECT_TRUE(ui.rootGameplay->activeSelf());

  engine.scenes().createScene("MainScene");
  EXPECT_TRUE(ui.rootGameplay->activeSelf());
  engine.scenes().createScene("Other");
  EXPECT_FALSE(ui.rootGameplay->activeSelf());
}

TEST_F(UIManagerTest, PauseSlowsGameTimeAThousandfoldAndResumeRestoresIt) {
  UIManager& ui = sceneWithUi("MainScene");
  frames(1);
  ui.Pause();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.00099f);
  EXPECT_EQ(raisedCount("EventGamePause"), 1);
  double before = engine::Time::time();
  seconds(10.0);
  // Game time creeps on instead of stopping: 10 s at 0.00099 gives 0.0099 s. The tolerance of
  // 0.0001 is about a hundredth of that, so a complete standstill would fail as well.
  EXPECT_NEAR(engine::Time::time() - before, 10.0 * 0.00099, 1e-4);
  ui.Resume();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(raisedCount("EventGameResume"), 1);
  before = engine::Time::time();
  seconds(1.0);
  EXPECT_NEAR(engine::Time::time() - before, 1.0, 1e-4);
}

TEST_F(UIManagerTest, RewardedVideoCompletionGrantsTheRecordedPurpose) {
  UIManager& ui = sceneWithUi("MainScene");
  frames(1);
  int coins = 0, skips = 0, multiplied = 0;
  // The listeners capture local counters by reference and must be gone before the test returns. No
  // token is kept for this one, so clear() empties the whole event at the end; the other two are
  // removed by token.
  UIManager::watchVideoCoin.add([&] { ++coins; });
  auto skipToken = UIManager::skipLevel.add([&] { ++skips; });
  auto coinToken = UIManager::coin4x.add([&] { ++multiplied; });

  ui.Coin2XWatchVideo();
  EXPECT_EQ(ui.watchVideoType, Type::Coin2X);
  EXPECT_EQ(multiplied, 0);  // nothing until the video is watched
  // Raising the event by hand plays the part of a video watched to its end.
  mechshift::AdsSequence::onRewardedVideoAdCompletedEvent.raise();
  EXPECT_EQ(multiplied, 1);
  EXPECT_FALSE(ui.btn2xCoins->activeSelf());
  EXPECT_TRUE(log.contains("Coin4X"));
  EXPECT_TRUE(log.contains("Sample: Event received : Rewarded Videos Complete"));
  // The purpose is not reset: a later completion repeats it.
  mechshift::AdsSequence::onRewardedVideoAdCompletedEvent.raise();
  EXPECT_EQ(multiplied, 2);

  ui.SkipLevel();
  mechshift::AdsSequence::onRewardedVideoAdCompletedEvent.raise();
  EXPECT_EQ(skips, 1);
  ui.WatchRewardedVideo(Type::Coins);
  mechshift::AdsSequence::onRewardedVideoAdCompletedEvent.raise();
  EXPECT_EQ(coins, 1);
  UIManager::watchVideoCoin.clear();
  UIManager::skipLevel.remove(skipToken);
  UIManager::coin4x.remove(coinToken);
}

TEST_F(UIManagerTest, UnknownRewardPurposeIsLoggedAndGrantsNothing) {
  UIManager& ui = sceneWithUi("MainScene");
  frames(1);
  int granted = 0;
  auto a = UIManager::skipLevel.add([&] { ++granted; });
  auto b = UIManager::coin4x.add([&] { ++granted; });
  // A scene binding hands the purpose over as a number.
  ui.object().callOperation("WatchRewardedVideo", 7.0f);
  mechshift::AdsSequence::onRewardedVideoAdCompletedEvent.raise();
  EXPECT_EQ(granted, 0);
  // The number passed through the binding reaches the handler unchanged, and an unknown purpose
  // gets this line in place of the usual completion line.
  EXPECT_TRUE(log.containsPrefix("Rewarded video completed with an unknown purpose 7"));
  EXPECT_FALSE(log.contains("Sample: Event received : Rewarded Videos Complete"));
  frames(1);  // the game goes on
  UIManager::skipLevel.remove(a);
  UIManager::coin4x.remove(b);
}

TEST_F(UIManagerTest, VolumesComeFromThePreferencesAndGoToTheMixer) {
  // Only the music volume is stored, so the sound volume shows the default for a missing
  // preference.
  engine::Prefs::setFloat("Music", 0.25f);
  auto mixer = std::make_shared<engine::AudioMixer>();
  // Starting at -80, a value neither check expects, proves that the manager wrote both parameters.
  mixer->exposeParameter("MusicVol", -80.0f);
  mixer->exposeParameter("SoundVol", -80.0f);
  UIManager* made = nullptr;
  engine.scenes().createScene("MainMenu", [&](engine::Scene& s) {
    made = &buildUi(s);
    made->AudioMaster = mixer;
    auto& music = s.createObject("musicSlider", &made->object()).addComponent<engine::Slider>();
    auto& sound = s.createObject("soundSlider", &made->object()).addComponent<engine::Slider>();
    // Set before the change calls are attached below; in the other order, moving the slider to 0.9
    // could overwrite the stored 0.25.
    music.setValue(0.9f);
    sound.setValue(0.9f);
    made->musicSlider = music;
    made->soundSlider = sound;
    music.onValueChanged.addCall(made->object(), "ChangeMusicVolume");
    sound.onValueChanged.addCall(made->object(), "ChangeSoundVolume");
  });
  frames(1);
  EXPECT_FLOAT_EQ(made->musicSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(made->soundSlider->value(), 0.0f);  // fresh install: 0.0
  // The mixer receives the slider's number as it is, without conversion to decibels: 0.25 stays
  // 0.25.
  EXPECT_FLOAT_EQ(*mixer->getFloat("MusicVol"), 0.25f);
  EXPECT_FLOAT_EQ(*mixer->getFloat("SoundVol"), 0.0f);

  // Moving the slider runs the whole chain: its change call invokes ChangeSoundVolume, which sets
  // the mixer and stores the preference.
  made->soundSlider->setValue(0.6f);
  EXPECT_FLOAT_EQ(*mixer->getFloat("SoundVol"), 0.6f);
  EXPECT_FLOAT_EQ(engine::Prefs::getFloat("Sound", -1.0f), 0.6f);

  // Without a mixer the call stores nothing either, so the preference keeps 0.25 instead of taking
  // 0.1. The fallback of -1 would reveal a missing entry.
  made->AudioMaster.reset();
  made->ChangeMusicVolume(0.1f);
  EXPECT_FLOAT_EQ(engine::Prefs::getFloat("Music", -1.0f), 0.25f);
}

TEST_F(UIManagerTest, ButtonsPlayTheClickSoundExceptOkAndRateNow) {
  UIManager& ui = sceneWithUi("MainScene");
  auto& click = make("click").addComponent<engine::AudioSource>();
  click.clip = engine::AudioClip::make("click", 0.1f);
  ui.Buttonsound = click;
  std::vector<std::string> opened;
  // Collects the links instead of opening them. The handler refers to the local vector, so it is
  // replaced with an empty one before the test ends.
  engine::UrlOpener::setHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  frames(1);
  ui.Pause();
  ui.Resume();
  ui.CloseNativeRate();
  ui.More();
  EXPECT_EQ(click.playCount(), 4);
  ui.Ok();
  ui.RateNow();
  ui.ChangeMusicVolume(0.5f);
  // Still the four clicks from above: neither these two buttons nor a volume change adds one.
  EXPECT_EQ(click.playCount(), 4);
  EXPECT_EQ(opened, (std::vector<std::string>{ui.moreGamesLink, ui.rateLink}));
  // Outside a level-up the rating prompt's close button only clicks.
  EXPECT_EQ(raisedCount("EventLevelUp"), 0);
  // A static flag, so it is set back below to keep it from leaking into later tests.
  GameManager::levelUpInProgress = true;
  ui.CloseNativeRate();
  EXPECT_EQ(raisedCount("EventLevelUp"), 1);
  GameManager::levelUpInProgress = false;
  engine::UrlOpener::setHandler({});
}

TEST_F(UIManagerTest, NavigationButtonsLoadTheirScenes) {
  engine.scenes().registerScene("Start", 0, [](engine::Scene&) {});
  engine.scenes().registerScene("MainScene", 4, [this](engine::Scene& s) { buildUi(s); });
  engine.scenes().loadSceneNow("MainScene");
  // The registered builder made this manager and returned nothing to the test, so it is fetched
  // through the static handle.
  UIManager& ui = *UIManager::ins;
  frames(1);

  ui.NextLevel();
  EXPECT_FALSE(ui.rootGameplay->activeSelf());
  frames(1);
  // The level reload that the completion asks for loses to the later request.
  EXPECT_EQ(engine.scenes().activeScene().name(), "LevelSelection");

  ui.MM_PlayLevel();
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "LevelSelection");
  ui.MainMenu();
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Start");

  // This builds a second UI. The frame lets the duplicate destroy itself, and ui still refers to
  // the surviving first manager.
  engine.scenes().loadSceneNow("MainScene");
  frames(1);
  ui.Restart();
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "MainScene");
  EXPECT_EQ(engine.scenes().activeScene().buildIndex(), 4);

  // Exit only records the request, so the test process keeps running and can check it.
  ui.Exit();
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
