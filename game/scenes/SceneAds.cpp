#include "game/scenes/SceneAds.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsSequence.h"
#include "game/ads/DestroyNativeBanner.h"
#include "game/ads/LoadRewarded.h"
#include "game/ads/Promo_Image.h"
#include "game/ads/Reader.h"
#include "game/scenes/SceneWidgets.h"

namespace mechshift::sceneAds {

namespace {

// Over the menus (the UI manager draws at 10), under the test adverts.
constexpr int kPopUpSortOrder = 20;

// The cross-promotion pop-up: a picture of another game, tapped to open its store page, with a close
// button that also takes the banner away. Hidden until a banner screen (the main menu) asks for it and
// the configuration has supplied pictures.
void addPromotionPopUp() {
  engine::Scene& persistent = engine::Engine::current().scenes().persistentScene();
  engine::Object& root = widgets::canvas(persistent, "PromoPopUp", kPopUpSortOrder);
  auto& promo = root.addComponent<Promo_Image>();
  engine::Image& picture = widgets::image(root, "promoImage", {330.0f, -40.0f}, {440.0f, 250.0f}, glm::vec4(1.0f));
  picture.object().addComponent<engine::Button>().onClick.addCall(root, "playLink");
  promo.promoImage = picture;
  engine::Button& close =
      widgets::button(picture.object(), "btnClosePromo", {205.0f, 110.0f}, {44.0f, 44.0f}, {0.1f, 0.1f, 0.1f, 0.85f});
  widgets::label(close.object(), "Caption", glm::vec2(0.0f), {44.0f, 44.0f}, "X", 24)
      .setAlignment(engine::TextAlignment::MiddleCenter);
  close.object().addComponent<DestroyNativeBanner>();
}

}  // namespace

void addAdvertising(engine::Scene& scene) {
  if (AdsSequence::instance) return;
  engine::Object& ads = scene.createObject("AdsManager");
  // The sequencer first: it claims the single instance before the reader's request can come back.
  ads.addComponent<AdsSequence>();
  // Started before the reader's answer can arrive, so the promotion lists find it.
  addPromotionPopUp();
  ads.addComponent<Reader>();
  // Videos that failed to load are asked for again every few seconds for as long as the sequencer lives.
  ads.addComponent<LoadRewarded>();
}

}  // namespace mechshift::sceneAds
