/*
 * Lays out the children as a centred grid computed from their number. lateUpdate compares that
 * number with arranged_, so a change of columns, spacing or order at the same count needs a direct
 * call to arrange.
 */
#include "game/progression/LevelButtonGrid.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace mechshift {

void LevelButtonGrid::lateUpdate() {
  if (object().childCount() != arranged_) arrange();
}

void LevelButtonGrid::arrange() {
  const auto& self = object();
  arranged_ = self.childCount();
  // At least one column, since the divisions below would fail on zero.
  const int perRow = std::max(columns, 1);
  const int count = static_cast<int>(arranged_);
  // Rounds up: 12 buttons in rows of 5 give 16 / 5 = 3 rows.
  const int rows = (count + perRow - 1) / perRow;
  const int usedColumns = std::min(count, perRow);
  const glm::vec2 pitch = cellSize + spacing;
  // Centred on the grid's own rectangle, first row at the top.
  const glm::vec2 origin{-0.5f * pitch.x * static_cast<float>(usedColumns - 1),
                         0.5f * pitch.y * static_cast<float>(rows - 1)};
  for (int i = 0; i < count; ++i) {
    auto* rect = self.child(static_cast<std::size_t>(i)).getComponent<engine::RectTransform>();
    // A child without a rectangle still uses up its cell.
    if (rect == nullptr) continue;
    const int column = i % perRow;
    const int row = i / perRow;
    const float drop = column % 2 == 1 ? zigzagOffset : 0.0f;
    rect->setAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rect->setAnchoredPosition(origin + glm::vec2(pitch.x * static_cast<float>(column), -pitch.y * static_cast<float>(row) - drop));
    rect->setSizeDelta(cellSize);
  }
}

}  // namespace mechshift
