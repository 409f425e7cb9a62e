#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace mechshift::testing {

// Small builders for UI test scenes: a canvas at the root and boxes placed by centre and size in
// canvas units (bottom-left origin), anchored at the canvas's bottom-left corner.
inline engine::Object& makeCanvas(engine::Scene& scene, const std::string& name, int sortOrder = 0) {
  engine::Object& root = scene.createObject(name);
  root.addComponent<engine::Canvas>().setSortOrder(sortOrder);
  root.addComponent<engine::RectTransform>();
  return root;
}

inline engine::RectTransform& makeBox(engine::Scene& scene, engine::Object& parent, const std::string& name,
                                      glm::vec2 centre, glm::vec2 size) {
  engine::Object& box = scene.createObject(name, &parent);
  auto& rect = box.addComponent<engine::RectTransform>();
  rect.setAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
  rect.setAnchoredPosition(centre);
  rect.setSizeDelta(size);
  return rect;
}

}  // namespace mechshift::testing
