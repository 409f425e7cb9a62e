#include "game/scenes/UiManagerTemplate.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/Localize.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/InterstitialPlacement.h"
#include "game/ads/ShowNativeBanner.h"
#include "game/ads/adAvailable.h"
#include "game/levelplay/UIManager.h"
#include "game/scenes/BackButton.h"
#include "game/scenes/ButtonRow.h"
#include "game/scenes/MenuNavigator.h"
#include "game/scenes/Notice.h"
#include "game/scenes/PanelDim.h"
#include "game/scenes/PanelSwitch.h"
#include "game/scenes/SceneLink.h"
#include "game/scenes/SceneWidgets.h"
#include "game/scenes/SettingsScreen.h"
#include "game/scenes/UiNames.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

namespace {

constexpr glm::vec4 kBackdrop{0.06f, 0.08f, 0.14f, 1.0f};
constexpr glm::vec4 kPanel{0.10f, 0.12f, 0.20f, 0.94f};
constexpr glm::vec4 kButton{0.20f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec4 kPlay{0.20f, 0.70f, 0.30f, 1.0f};
constexpr glm::vec4 kWarn{0.85f, 0.30f, 0.20f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.15f, 1.0f};
// The UI manager draws over the level's own canvases.
constexpr int kSortOrder = 10;

engine::Object& panel(engine::Object& parent, const std::string& name, glm::vec2 size, const std::string& title) {
  engine::Object& object = widgets::image(parent, name, {0.0f, 0.0f}, size, kPanel).object();
  widgets::localizedLabel(object, "Title", {0.0f, size.y / 2 - 45.0f}, {size.x - 40.0f, 60.0f}, title, 36);
  object.setActive(false);
  return object;
}

// A button that calls the UI manager's operation.
engine::Button& action(engine::Object& parent, engine::Object& ui, const std::string& name, glm::vec2 position,
                       glm::vec2 size, glm::vec4 colour, const std::string& term, const std::string& operation) {
  engine::Button& button = widgets::button(parent, name, position, size, colour, term);
  button.onClick.addCall(ui, operation);
  return button;
}

// Opens the settings panel over whatever screen holds the button.
void settingsButton(engine::Object& parent, engine::Object& root, glm::vec2 position, glm::vec2 size) {
  engine::Button& button = widgets::button(parent, "btnSettings", position, size, kButton, "Settings");
  button.onClick.addCall(root, "ButtonSound");
  button.onClick.addCall(root, std::string("Show ") + uinames::kSettingsPanel);
}

void buildMainMenu(engine::Object& menu, engine::Object& root) {
  // The backdrop covers the whole screen, whatever its shape; the menu itself keeps to the middle.
  widgets::fill(menu, "Backdrop").object().addComponent<engine::Image>().setColour(kBackdrop);
  // The game's emblem beside the buttons.
  widgets::image(menu, "EmblemRing", {280.0f, -60.0f}, {400.0f, 400.0f}, {0.20f, 0.45f, 0.85f, 0.18f}, "circle")
      .setRaycastTarget(false);
  widgets::image(menu, "Emblem", {280.0f, -60.0f}, {260.0f, 260.0f}, {0.85f, 0.9f, 1.0f, 0.9f}, "robot")
      .setRaycastTarget(false);
  widgets::label(menu, "Title", {0.0f, 250.0f}, {800.0f, 100.0f}, "MECHSHIFT", 72);
  action(menu, root, "btnPlay", {-300.0f, 110.0f}, {320.0f, 90.0f}, kPlay, "Play", "MM_PlayLevel");
  engine::Button& store = widgets::button(menu, "btnStore", {-300.0f, 10.0f}, {320.0f, 76.0f}, kButton, "Store");
  store.object().addComponent<SceneLink>().sceneName = "Store";
  store.onClick.addCall(root, "ButtonSound");
  store.onClick.addCall(store.object(), "Load");
  settingsButton(menu, root, {-300.0f, -80.0f}, {320.0f, 76.0f});
  action(menu, root, "btnMore", {-300.0f, -170.0f}, {320.0f, 76.0f}, kButton, "More", "More");
  action(menu, root, "btnExit", {-300.0f, -260.0f}, {320.0f, 76.0f}, kWarn, "Exit", "Exit");
}

engine::Image& bar(engine::Object& hud, const std::string& name, glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
  widgets::image(hud, name + "Back", position, size, {0.0f, 0.0f, 0.0f, 0.6f}).setRaycastTarget(false);
  engine::Image& fill = widgets::image(hud, name, position, size, colour);
  fill.setFilled(true);
  fill.setFillMethod(engine::FillMethod::Horizontal);
  fill.setRaycastTarget(false);
  return fill;
}

// One target counter of the row across the top: the kind's icon, its count and its name below.
engine::Text& counter(engine::Object& hud, const std::string& name, float x, const std::string& term,
                      const std::string& icon, glm::vec4 colour) {
  widgets::image(hud, name + "Back", {x, 318.0f}, {140.0f, 64.0f}, {0.0f, 0.0f, 0.0f, 0.45f}).setRaycastTarget(false);
  widgets::image(hud, name + "Icon", {x - 42.0f, 324.0f}, {36.0f, 36.0f}, colour, icon).setRaycastTarget(false);
  widgets::localizedLabel(hud, name + "Label", {x, 296.0f}, {130.0f, 20.0f}, term, 15);
  return widgets::label(hud, name, {x + 22.0f, 326.0f}, {90.0f, 34.0f}, "0 / 0", 24);
}

// A reference-sized group pinned to a corner (or edge middle) of the canvas: what it holds keeps its
// place at 16:9 and follows that corner on wider and narrower screens.
engine::Object& pinned(engine::Object& hud, const std::string& name, glm::vec2 corner) {
  engine::RectTransform& rect = widgets::box(hud, name, {0.0f, 0.0f}, engine::UiScreen::kReferenceResolution, corner);
  rect.setPivot(corner);
  return rect.object();
}

void buildHud(engine::Object& hud, engine::Object& root, UIManager& ui) {
  engine::Object& left = pinned(hud, "TopLeft", {0.0f, 1.0f});
  engine::Object& middle = pinned(hud, "TopMiddle", {0.5f, 1.0f});
  engine::Button& pause = action(left, root, "btnPause", {-590.0f, 315.0f}, {64.0f, 64.0f}, kButton, "", "Pause");
  pause.object().addComponent<BackButton>().pausesPlay = true;
  widgets::image(pause.object(), "Caption", {0.0f, 0.0f}, {34.0f, 34.0f}, glm::vec4(1.0f), "pause").setRaycastTarget(false);
  widgets::image(left, "HealthIcon", {-532.0f, 326.0f}, {22.0f, 22.0f}, {1.0f, 0.35f, 0.35f, 1.0f}, "heart")
      .setRaycastTarget(false);
  ui.imgHealthBar = bar(left, "imgHealthBar", {-360.0f, 326.0f}, {300.0f, 22.0f}, {0.85f, 0.15f, 0.15f, 1.0f});
  widgets::image(left, "StaminaIcon", {-532.0f, 298.0f}, {20.0f, 20.0f}, kGold, "bolt").setRaycastTarget(false);
  ui.imgStaminaBar = bar(left, "imgStaminaBar", {-360.0f, 298.0f}, {300.0f, 14.0f}, kGold);
  ui.txtPlayerName = widgets::label(left, "txtPlayerName", {-380.0f, 268.0f}, {300.0f, 30.0f}, "", 20);
  ui.txtTime = widgets::label(middle, "txtTime", {0.0f, 262.0f}, {200.0f, 40.0f}, "", 28);
  ui.txtRoboTargets = counter(middle, "txtRoboTargets", -100.0f, "hud_robots", "robot", {0.8f, 0.82f, 0.9f, 1.0f});
  ui.txtCarsTargets = counter(middle, "txtCarsTargets", 50.0f, "hud_cars", "car", {0.35f, 0.7f, 1.0f, 1.0f});
  ui.txtTanksTargets = counter(middle, "txtTanksTargets", 200.0f, "hud_tanks", "tank", {0.55f, 0.8f, 0.3f, 1.0f});
  ui.txtJetsTargets = counter(middle, "txtJetsTargets", 350.0f, "hud_jets", "jet", {1.0f, 0.6f, 0.2f, 1.0f});
}

void buildPanels(engine::Object& gameplay, engine::Object& root, UIManager& ui, std::vector<engine::Object*>& panels) {
  engine::Object& instruction = panel(gameplay, uinames::kInstructionPanel, {760.0f, 340.0f}, "");
  engine::Text& ins = widgets::label(instruction, "txtIns", {0.0f, 30.0f}, {700.0f, 180.0f}, "", 30);
  ins.object().addComponent<engine::Localize>();
  ui.txtIns = ins;
  action(instruction, root, "btnOk", {0.0f, -120.0f}, {220.0f, 70.0f}, kPlay, "Ok", "Ok");

  engine::Object& paused = panel(gameplay, uinames::kPausePanel, {520.0f, 500.0f}, "Pause");
  action(paused, root, "btnResume", {0.0f, 100.0f}, {300.0f, 70.0f}, kPlay, "Resume", "Resume")
      .object()
      .addComponent<BackButton>();
  settingsButton(paused, root, {0.0f, 15.0f}, {300.0f, 70.0f});
  action(paused, root, "btnRestart", {0.0f, -70.0f}, {300.0f, 70.0f}, kButton, "Restart", "Restart");
  action(paused, root, "btnMainMenu", {0.0f, -155.0f}, {300.0f, 70.0f}, kButton, "MainMenu", "MainMenu")
      .onClick.addCall(root, "InterstitialOnLeave");

  engine::Object& over = panel(gameplay, uinames::kGameOverPanel, {640.0f, 400.0f}, "LevelFailed");
  widgets::image(over, "CoinIcon", {-60.0f, 30.0f}, {40.0f, 40.0f}, kGold, "coin");
  ui.txtFailCash = widgets::label(over, "txtFailCash", {40.0f, 30.0f}, {200.0f, 60.0f}, "", 40);
  ui.btnSkipLevel =
      action(over, root, "btnSkipLevel", {-150.0f, -110.0f}, {260.0f, 70.0f}, kGold, "SkipLevel", "SkipLevel").object();
  // Offered only while a network has a video ready, like the multiplied coins.
  ui.btnSkipLevel->addComponent<adAvailable>();
  engine::Object& retry =
      action(over, root, "btnRetry", {150.0f, -110.0f}, {260.0f, 70.0f}, kButton, "Restart", "Restart").object();
  over.addComponent<ButtonRow>().buttons = {ui.btnSkipLevel, retry};

  engine::Object& complete = panel(gameplay, uinames::kLevelCompletePanel, {640.0f, 400.0f}, "LevelComplete");
  widgets::image(complete, "CoinIcon", {-60.0f, 30.0f}, {40.0f, 40.0f}, kGold, "coin");
  ui.txtSuccessTotalCash = widgets::label(complete, "txtSuccessTotalCash", {40.0f, 30.0f}, {200.0f, 60.0f}, "", 40);
  ui.btn2xCoins =
      action(complete, root, "btn2xCoins", {-150.0f, -110.0f}, {280.0f, 70.0f}, kGold, "Coins2x", "Coin2XWatchVideo")
          .object();
  // The click already asks for the video through the UI manager; this only keeps the button off while
  // no network has one ready.
  ui.btn2xCoins->addComponent<adAvailable>();
  engine::Object& next =
      action(complete, root, "btnNext", {150.0f, -110.0f}, {260.0f, 70.0f}, kPlay, "Next", "NextLevel").object();
  complete.addComponent<ButtonRow>().buttons = {ui.btn2xCoins, next};

  engine::Object& rating = panel(gameplay, uinames::kRatingPanel, {640.0f, 340.0f}, "RateUs");
  action(rating, root, "btnRateNow", {-140.0f, -80.0f}, {240.0f, 70.0f}, kPlay, "RateNow", "RateNow");
  action(rating, root, "btnCloseRate", {140.0f, -80.0f}, {240.0f, 70.0f}, kButton, "Later", "CloseNativeRate");

  // The result screens carry a banner (and the cross-promotion pop-up) while they are up.
  for (engine::Object* result : {&over, &complete}) result->addComponent<ShowNativeBanner>();

  panels = {&instruction, &paused, &over, &complete, &rating};
}

// What each wired event of the UI manager shows or hides.
void wireEvents(UIManager& ui, engine::Object& root, const std::vector<engine::Object*>& panels) {
  auto show = [&root](engine::WiredEvent& event, const std::string& name) { event.addCall(root, "Show " + name); };
  auto hide = [&root](engine::WiredEvent& event, const std::string& name) { event.addCall(root, "Hide " + name); };
  // The UI manager outlives the level: a new level (a restart, the next one) starts from a clean HUD.
  for (engine::Object* p : panels) hide(ui.EventBeforeStart, p->name());
  hide(ui.EventBeforeStart, ui.MainPnl->name());
  show(ui.EventBeforeStart, ui.btn2xCoins->name());
  show(ui.EventInstruction, uinames::kInstructionPanel);
  hide(ui.EventGameStart, uinames::kInstructionPanel);
  show(ui.EventGamePause, uinames::kPausePanel);
  hide(ui.EventGameResume, uinames::kPausePanel);
  show(ui.EventGameOver, uinames::kGameOverPanel);
  hide(ui.EventLevelUp, uinames::kRatingPanel);
  show(ui.EventLevelUp, uinames::kLevelCompletePanel);
  show(ui.EventLevelUpRate, uinames::kRatingPanel);
  // An interstitial comes after the result is on screen. The rating prompt's close raises EventLevelUp
  // again; the minute between interstitials keeps that from showing a second one.
  ui.EventGameOver.addCall(root, "InterstitialOnFailure");
  ui.EventLevelUp.addCall(root, "InterstitialOnSuccess");
  ui.EventLevelUpRate.addCall(root, "InterstitialOnSuccess");
}

}  // namespace

void buildUiManagerTemplate(engine::Object& root) {
  root.addComponent<engine::Canvas>().setSortOrder(kSortOrder);
  root.addComponent<engine::RectTransform>();
  UIManager& ui = root.addComponent<UIManager>();
  root.addComponent<InterstitialPlacement>();

  ui.AudioMaster = std::make_shared<engine::AudioMixer>("Master");
  ui.AudioMaster->exposeParameter("MusicVol", 0.0f);
  ui.AudioMaster->exposeParameter("SoundVol", 0.0f);
  ui.AudioMaster->bindGroupVolume(AudioPlayer::kEffectsGroup, "SoundVol");
  ui.AudioMaster->bindGroupVolume(AudioPlayer::kMusicGroup, "MusicVol");
  // The click is a menu sound: it is heard while the game is paused and follows the sound slider.
  auto& click = root.addComponent<engine::AudioSource>();
  click.clip = engine::AudioClips::get(sounds::kClick);
  click.outputMixer = ui.AudioMaster;
  click.outputGroup = AudioPlayer::kEffectsGroup;
  click.ignoreListenerPause = true;
  ui.Buttonsound = click;

  engine::Object& menu = widgets::fill(root, uinames::kMainMenuRoot).object();
  menu.setActive(false);
  menu.addComponent<ShowNativeBanner>();
  ui.rootMainMenu = menu;
  buildMainMenu(menu, root);

  engine::Object& gameplay = widgets::fill(root, uinames::kGameplayRoot).object();
  gameplay.setActive(false);
  // The shade is the gameplay root's own picture: drawn under the HUD and the panels, over the level.
  engine::Image& shade = gameplay.addComponent<engine::Image>();
  shade.setColour({0.02f, 0.03f, 0.06f, 0.55f});
  shade.setRaycastTarget(false);
  shade.setEnabled(false);
  ui.rootGameplay = gameplay;
  engine::Object& hud = widgets::fill(gameplay, "MainPnl").object();
  ui.MainPnl = hud;
  buildHud(hud, root, ui);
  std::vector<engine::Object*> panels;
  buildPanels(gameplay, root, ui, panels);
  auto& dim = gameplay.addComponent<PanelDim>();
  dim.shade = shade;
  for (engine::Object* p : panels) dim.panels.push_back(p);
  // Above both roots, so the main menu and the pause panel open the same one.
  engine::Object& settings = buildSettingsPanel(root, root, ui);

  root.addComponent<MenuNavigator>().frame = MenuNavigator::buildFrame(root);
  // Last, so it shows over every panel.
  auto& notice = root.addComponent<Notice>();
  notice.text = widgets::label(root, "txtNotice", {0.0f, -320.0f}, {1100.0f, 48.0f}, "", 26);
  notice.text->setRaycastTarget(false);

  auto& switcher = root.addComponent<PanelSwitch>();
  switcher.targets.push_back(&settings);
  for (engine::Object* p : panels) switcher.targets.push_back(p);
  switcher.targets.push_back(hud);
  switcher.targets.push_back(ui.btn2xCoins);
  wireEvents(ui, root, panels);
}

}  // namespace mechshift
