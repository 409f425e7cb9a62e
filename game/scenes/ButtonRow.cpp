/*
 * Lays out the shown buttons in two passes: the first adds up widths and gaps, the second places
 * the centres from the left edge.
 */
#include "game/scenes/ButtonRow.h"

#include "engine/ui/RectTransform.h"

namespace mechshift {

void ButtonRow::lateUpdate() {
  shown_.clear();
  float width = 0.0f;
  for (const auto& button : buttons)
    if (engine::Object* b = button.get(); b && b->activeSelf())
      if (auto* rect = b->getComponent<engine::RectTransform>()) {
        width += rect->size().x + (shown_.empty() ? 0.0f : gap);
        shown_.push_back(rect);
      }
  // Two buttons 100 wide with a gap of 40 make 240: the row starts at -120 and the centres land on
  // -70 and 70.
  float left = -width * 0.5f;
  for (engine::RectTransform* rect : shown_) {
    glm::vec2 at = rect->anchoredPosition();
    rect->setAnchoredPosition({left + rect->size().x * 0.5f, at.y});
    left += rect->size().x + gap;
  }
}

}  // namespace mechshift
