/*
 * Lays out the loading screen on one canvas: backdrop, title, tip panel and progress bar. The
 * Loading component on that canvas receives the tip labels and the bar's fill image, so the
 * builder only sets their starting state, with tips hidden and the bar empty. A second canvas
 * carries loadingPanel.
 */
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsSceneObjects.h"
#include "game/progression/Loading.h"
#include "game/progression/LoadingPanel.h"
#include "game/scenes/ProgressionScenes.h"
#include "game/scenes/SceneSound.h"
#include "game/scenes/SceneWidgets.h"

namespace mechshift {

namespace {
constexpr int kTipCount = 5;
constexpr glm::vec4 kBackground{0.05f, 0.06f, 0.10f, 1.0f};
constexpr glm::vec4 kPanel{0.12f, 0.15f, 0.24f, 0.9f};
constexpr glm::vec4 kBarBack{0.20f, 0.20f, 0.22f, 1.0f};
constexpr glm::vec4 kBarFill{0.25f, 0.75f, 0.35f, 1.0f};
}  // namespace

void buildLoadingScene(engine::Scene& scene) {
  sceneSound::addLevelInit(scene);
  analyticsScene::addScreenName(scene, SceneType::Loading);
  auto& canvas = widgets::canvas(scene, "Loading");
  widgets::fill(canvas, "Background").object().addComponent<engine::Image>().setColour(kBackground);
  widgets::localizedLabel(canvas, "Title", {0.0f, 200.0f}, {600.0f, 80.0f}, "Loading", 48);

  auto& loading = canvas.addComponent<Loading>();
  auto& tips = widgets::image(canvas, "TipPanel", {0.0f, 20.0f}, {1000.0f, 160.0f}, kPanel);
  // Counts from 1 because the number becomes part of both the object name and the localisation
  // term, "Tip1" to "Tip5".
  for (int i = 1; i <= kTipCount; ++i) {
    auto& tip = widgets::localizedLabel(tips.object(), "Tip" + std::to_string(i), {0.0f, 0.0f}, {960.0f, 140.0f},
                                        "Tip" + std::to_string(i), 30);
    // All tips share the same spot in the panel, so any left active together would overlap.
    tip.object().setActive(false);
    loading.Tips.push_back(&tip);
  }

  auto& bar = widgets::image(canvas, "LoadingBar", {0.0f, -200.0f}, {900.0f, 36.0f}, kBarBack);
  // Same size as its parent bar and centred on it, so an amount of 0.5 covers 450 of the 900
  // units.
  auto& fill = widgets::image(bar.object(), "imgLoadingFill", {0.0f, 0.0f}, {900.0f, 36.0f}, kBarFill);
  fill.setFilled(true);
  fill.setFillMethod(engine::FillMethod::Horizontal);
  fill.setFillAmount(0.0f);
  loading.imgLoadingFill = &fill;

  // Clear, over everything: it only brings a level left while paused back to normal speed.
  auto& cover = widgets::canvas(scene, "LoadingCover", 10);
  cover.addComponent<loadingPanel>();
}

}  // namespace mechshift
