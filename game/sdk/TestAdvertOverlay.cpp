/*
 * Builds a labelled canvas that stands in for an advert and hands its root back to the caller.
 * Banners and full-screen adverts share the canvas and caption, then part ways: a banner is a
 * coloured strip without a button, the others get a backdrop, a note and a close button wired to
 * the callback.
 */
#include "game/sdk/TestAdvertOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/SceneWidgets.h"

namespace mechshift::sdk {
namespace {

// Above every screen the game builds.
constexpr int kOverlaySortOrder = 10'000;

const char* formatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded video";
    case AdFormat::Banner: return "banner";
  }
  return "advert";
}

}  // namespace

engine::Object* showTestAdvert(const std::string& network, AdFormat format, const std::optional<BannerRect>& banner,
                               std::function<void()> onClose) {
  // Without an engine there is no scene to build in, and `onClose` is dropped uncalled.
  if (!engine::Engine::exists()) return nullptr;
  // The persistent scene: an advert stays up while the game changes screens behind it.
  auto& root = widgets::canvas(engine::Engine::current().scenes().persistentScene(), "TestAdvert", kOverlaySortOrder);
  std::string caption = "Test advert: " + network + " " + formatName(format);

  if (format == AdFormat::Banner) {
    BannerRect rect = banner.value_or(BannerRect{});
    // A given rect counts y downwards from the top left, so y is negated: position (10, 20) is
    // placed at (10, -20).
    auto& strip = widgets::box(root, "Banner", glm::vec2(rect.position.x, -rect.position.y), rect.size,
                               glm::vec2(0.0f, 1.0f));
    // Without a rect, the anchors and the pivot below both move to the top centre, so a zero
    // offset hangs the strip from the middle of the top edge.
    if (!banner) {
      strip.setAnchors(glm::vec2(0.5f, 1.0f), glm::vec2(0.5f, 1.0f));
      strip.setAnchoredPosition(glm::vec2(0.0f));
    }
    strip.setPivot(banner ? glm::vec2(0.0f, 1.0f) : glm::vec2(0.5f, 1.0f));
    widgets::image(strip.object(), "Background", glm::vec2(0.0f), rect.size, glm::vec4(0.95f, 0.85f, 0.2f, 1.0f));
    widgets::label(strip.object(), "Caption", glm::vec2(0.0f), rect.size, caption, 22);
    return &root;
  }

  auto& backdrop = widgets::fill(root, "Backdrop");
  backdrop.object().addComponent<engine::Image>().setColour(glm::vec4(0.05f, 0.05f, 0.1f, 0.95f));
  widgets::label(root, "Caption", glm::vec2(0.0f, 40.0f), glm::vec2(900.0f, 80.0f), caption, 40);
  widgets::label(root, "Note", glm::vec2(0.0f, -30.0f), glm::vec2(900.0f, 50.0f), "This is a test advert", 26);
  auto& close = widgets::button(root, "btnCloseAdvert", glm::vec2(-60.0f, -60.0f), glm::vec2(80.0f, 80.0f),
                                glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
  // Anchoring to the top right corner makes the offset of (-60, -60) count inwards from there.
  if (auto* rect = close.object().getComponent<engine::RectTransform>())
    rect->setAnchors(glm::vec2(1.0f), glm::vec2(1.0f));
  widgets::label(close.object(), "X", glm::vec2(0.0f), glm::vec2(80.0f), "X", 40);
  // A click only runs the callback; the canvas is not removed here.
  close.onClick.addListener(std::move(onClose));
  return &root;
}

}  // namespace mechshift::sdk
