/*
 * Builds the store scene in code: a lit stage with one robot per appearance on a turntable, and a
 * canvas over it with the coin total, the stepping arrows and the play, home and stats buttons.
 * The inappurchase component is the hub: buildStage() fills its list of models, the canvas gives
 * it the coin text and the play button, and most buttons call its operations by name. The
 * statistics block works apart from it, through a Player component on its own panel.
 */
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/Inappurchase.h"
#include "game/progression/Player.h"
#include "game/scenes/BackButton.h"
#include "game/scenes/ProgressionScenes.h"
#include "game/scenes/SceneSound.h"
#include "game/scenes/ModelDrivers.h"
#include "game/scenes/SceneWidgets.h"

namespace mechshift {

namespace {

constexpr glm::vec4 kPanel{0.10f, 0.12f, 0.20f, 0.92f};
constexpr glm::vec4 kButton{0.20f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec4 kPlay{0.20f, 0.70f, 0.30f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.15f, 1.0f};

// One display model per appearance, in the order of the level's texture and paint lists. The names are
// the preference keys that mark an appearance as owned.
struct Appearance {
  const char* name;
  glm::vec4 paint;
};
// The order fixes the index of each model in the store's list, so entries must keep step with the
// level's lists. The name also becomes that of the model object.
constexpr Appearance kAppearances[] = {
    {"SkinClassic", {0.75f, 0.78f, 0.82f, 1.0f}},
    {"SkinCrimson", {0.80f, 0.12f, 0.14f, 1.0f}},
    {"SkinCobalt", {0.15f, 0.35f, 0.85f, 1.0f}},
};

void buildStage(engine::Scene& scene, inappurchase& store) {
  auto& cameraObject = scene.createObject("StoreCamera");
  cameraObject.setTag(engine::Camera::kMainCameraTag);
  cameraObject.transform().setPosition({0.0f, 1.6f, -6.0f});
  cameraObject.addComponent<engine::Camera>().setBackgroundColor({0.12f, 0.14f, 0.22f, 1.0f});
  auto& light = scene.createObject("StoreLight");
  light.transform().setEulerAngles({50.0f, 30.0f, 0.0f});
  light.addComponent<engine::Light>();

  // A round plinth the preview stands and turns on.
  auto& plinth = scene.createObject("StorePlinth");
  auto plinthLook = std::make_shared<engine::Material>("StorePlinth");
  plinthLook->setColor({0.22f, 0.26f, 0.38f, 1.0f});
  plinth.addComponent<engine::MeshRenderer>(
      std::make_shared<const engine::Mesh>(engine::Mesh::cylinder(1.5f, 0.2f, 40)), plinthLook);
  plinth.transform().setPosition({0.0f, -0.1f, 0.0f});

  auto& stage = scene.createObject("StoreStage");
  // The preview turns slowly so the whole paint job shows; it starts facing the camera.
  stage.transform().setEulerAngles({0.0f, 160.0f, 0.0f});
  // The turntable sits on the parent of all the models, so a newly shown one takes over the
  // current angle instead of starting afresh.
  stage.addComponent<Turntable>().degreesPerSecond = 25.0f;
  // Emptied first because the loop below uses the emptiness of the list to recognise the first
  // model.
  store.PlayerData.clear();
  for (const auto& appearance : kAppearances) {
    auto& model = scene.createObject(appearance.name, &stage);
    // One material per model, since each carries its own paint while all use the same robot.
    auto material = std::make_shared<engine::Material>(std::string(appearance.name) + "Paint");
    material->setColor(appearance.paint);
    sceneModels::attach(model, "Robot", ModelClipDriver::Kind::Humanoid, material);
    model.transform().setLocalScale(glm::vec3(1.55f));
    // Only the first one shows when the store opens.
    model.setActive(store.PlayerData.empty());
    store.PlayerData.push_back({&model});
  }
}

// A statistics block behind the store's stats button.
void buildStatsPanel(engine::Object& canvas, engine::Button& open) {
  // Clear of the play button beneath it.
  auto& panel = widgets::image(canvas, "PlayerStats", {0.0f, 10.0f}, {700.0f, 500.0f}, kPanel);
  // The Player lives on the panel object itself, which is why the save and load buttons further
  // down name the panel as their target.
  auto& player = panel.object().addComponent<Player>();
  // Listeners run long after this function has returned, so they keep a handle and check it on
  // every click.
  const engine::Handle<Player> stats(&player);
  widgets::localizedLabel(panel.object(), "Title", {0.0f, 220.0f}, {600.0f, 60.0f}, "PlayerStats", 36);

  struct Row {
    const char* term;
    const char* text;
    // Pointers to members let one loop serve four different statistics: `field` says which text of
    // Player to fill and `change` which method the two buttons call.
    engine::Handle<engine::Text> Player::*field;
    void (Player::*change)(int);
    // The amount of one click, passed as a positive number by the plus button and negated by the
    // minus button.
    int step;
    const char* down;
    const char* up;
  };
  const Row rows[] = {
      {"StatLevel", "txtLevel", &Player::txtLevel, &Player::ChangeLevel, 1, "btnLevelDown", "btnLevelUp"},
      {"StatHealth", "txtHealth", &Player::txtHealth, &Player::ChangeHealth, 10, "btnHealthDown", "btnHealthUp"},
      {"StatXp", "txtXp", &Player::txtXp, &Player::ChangeXp, 5, "btnXpDown", "btnXpUp"},
      {"StatStamina", "txtStamina", &Player::txtStamina, &Player::Changestamina, 10, "btnStaminaDown", "btnStaminaUp"},
  };
  // Rows stand 75 apart, at 130, 55, -20 and -95. The last one reaches down to -125, clear of the
  // save and load buttons, whose upper edge is at -165.
  float y = 130.0f;
  for (const auto& row : rows) {
    widgets::localizedLabel(panel.object(), std::string(row.text) + "Name", {-200.0f, y}, {220.0f, 60.0f}, row.term);
    // Gives Player the text to write its value into; the label stays empty until it does.
    player.*row.field = &widgets::label(panel.object(), row.text, {20.0f, y}, {160.0f, 60.0f}, "");
    // Copied into locals so the lambdas can capture them by value. `rows` is a local array, and a
    // captured reference to a row would dangle once the function returns.
    const auto change = row.change;
    const int step = row.step;
    widgets::button(panel.object(), row.down, {160.0f, y}, {70.0f, 60.0f}, kButton, "Minus")
        .onClick.addListener([stats, change, step] {
          // A click on the minus button in the health row calls ChangeHealth(-10).
          if (auto* target = stats.get()) (target->*change)(-step);
        });
    widgets::button(panel.object(), row.up, {250.0f, y}, {70.0f, 60.0f}, kButton, "Plus")
        .onClick.addListener([stats, change, step] {
          if (auto* target = stats.get()) (target->*change)(step);
        });
    y -= 75.0f;
  }
  widgets::button(panel.object(), "btnSavePlayer", {-110.0f, -200.0f}, {200.0f, 70.0f}, kPlay, "Save")
      .onClick.addCall(panel.object(), "SavePlayer");
  widgets::button(panel.object(), "btnLoadPlayer", {110.0f, -200.0f}, {200.0f, 70.0f}, kButton, "LoadSave")
      .onClick.addCall(panel.object(), "LoadPalyer");
  const engine::Handle<engine::Object> panelObject(&panel.object());
  auto& close = widgets::button(panel.object(), "btnCloseStats", {300.0f, 220.0f}, {70.0f, 60.0f}, kButton, "Close");
  close.onClick.addListener([panelObject] {
    if (auto* shown = panelObject.get()) shown->setActive(false);
  });
  close.object().addComponent<BackButton>();
  // This button lies on the canvas outside the panel, so it can still be clicked while the panel
  // is hidden.
  open.onClick.addListener([panelObject] {
    if (auto* hidden = panelObject.get()) hidden->setActive(true);
  });
  panel.object().setActive(false);
}

}  // namespace

void buildStoreScene(engine::Scene& scene) {
  // Comes first so that the set-up object exists before the store manager is created.
  sceneSound::addLevelInit(scene, sceneSound::kMenuMusic);
  auto& store = scene.createObject("StoreManager").addComponent<inappurchase>();
  // The store must exist by now, as the stage writes its models into it.
  buildStage(scene, store);

  auto& canvas = widgets::canvas(scene, "Store");
  widgets::pin(widgets::localizedLabel(canvas, "Title", {0.0f, 310.0f}, {600.0f, 70.0f}, "Store", 44).object(),
               {0.5f, 1.0f});
  // The coin total sits in the top right corner, the way home in the top left, whatever the screen's shape.
  widgets::pin(widgets::image(canvas, "CoinIcon", {470.0f, 310.0f}, {48.0f, 48.0f}, kGold, "coin").object(),
               {1.0f, 1.0f});
  // The icon ends at 494 and this text begins at 502. Both are pinned to the same corner, so the
  // gap of 8 holds on every screen shape.
  auto& coins = widgets::label(canvas, "txtCoins", {562.0f, 310.0f}, {120.0f, 60.0f}, "0", 34);
  coins.setAlignment(engine::TextAlignment::MiddleLeft);
  widgets::pin(coins.object(), {1.0f, 1.0f});
  store.scoretxt = &coins;

  // Returns the button's object, because the store keeps the play button in `playbtn`; the other
  // callers ignore the result.
  const auto bind = [&](engine::Button& button, const char* operation) {
    button.onClick.addCall(store.object(), operation);
    return &button.object();
  };
  // Stepping through the appearances: arrows either side of the preview, named beneath.
  const auto stepper = [&](const char* name, float x, const char* term, float turn) -> engine::Button& {
    engine::Button& button = widgets::button(canvas, name, {x, 0.0f}, {110.0f, 110.0f}, kButton);
    engine::Image& arrow =
        widgets::image(button.object(), "Icon", {0.0f, 12.0f}, {52.0f, 52.0f}, glm::vec4(1.0f), "arrow");
    // The arrow covers part of the button and would otherwise catch the pointer in its place.
    arrow.setRaycastTarget(false);
    // One sprite serves both directions: the two buttons differ only in the sign of the turn, 90
    // and -90.
    arrow.object().getComponent<engine::RectTransform>()->setRotation(turn);
    widgets::localizedLabel(button.object(), "Caption", {0.0f, -34.0f}, {104.0f, 26.0f}, term, 19);
    return button;
  };
  bind(stepper("btnPreviousPlayer", -450.0f, "Previous", 90.0f), "PreviousPlayer");
  bind(stepper("btnNextPlayer", 450.0f, "Next", -90.0f), "NextPlayer");
  engine::Button& play = widgets::button(canvas, "btnPlayStore", {0.0f, -280.0f}, {260.0f, 90.0f}, kPlay, "Play");
  // Tied to the middle of the bottom edge, the position (0, -280) becomes (0, 80), counted upwards
  // from that edge.
  widgets::pin(play.object(), {0.5f, 0.0f});
  store.playbtn = bind(play, "play");
  auto& home = widgets::button(canvas, "btnHome", {-540.0f, 310.0f}, {160.0f, 70.0f}, kButton, "MainMenu");
  // In the top left corner (-540, 310) turns into (100, -50).
  widgets::pin(home.object(), {0.0f, 1.0f});
  bind(home, "GotoHome");
  home.object().addComponent<BackButton>();
  auto& stats = widgets::button(canvas, "btnStats", {540.0f, -280.0f}, {160.0f, 70.0f}, kButton, "Stats");
  widgets::pin(stats.object(), {1.0f, 0.0f});
  // Needs the finished stats button, to which it adds the listener that opens the panel.
  buildStatsPanel(canvas, stats);
}

}  // namespace mechshift
