/*
 * Assembles UI objects from layers: box() makes the rectangle, image() and label() add a graphic
 * to it, and button() and localizedLabel() build on those two. Each builder returns the component
 * a caller is likely to adjust next, whose object() leads back to the element. pin() is applied
 * afterwards, to an element already placed from the centre.
 */
#include "game/scenes/SceneWidgets.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localize.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScreen.h"

namespace mechshift::widgets {

engine::Object& canvas(engine::Scene& scene, const std::string& name, int sortOrder) {
  auto& root = scene.createObject(name);
  root.addComponent<engine::Canvas>().setSortOrder(sortOrder);
  root.addComponent<engine::RectTransform>();
  return root;
}

engine::RectTransform& box(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                           glm::vec2 anchor) {
  auto& object = parent.scene().createObject(name, &parent);
  auto& rect = object.addComponent<engine::RectTransform>();
  // Both anchors are the same point, so the size delta is the full size of the rectangle and the
  // position is counted from that point.
  rect.setAnchors(anchor, anchor);
  rect.setAnchoredPosition(position);
  rect.setSizeDelta(size);
  return rect;
}

engine::RectTransform& fill(engine::Object& parent, const std::string& name) {
  auto& rect = box(parent, name, glm::vec2(0.0f), glm::vec2(0.0f));
  // The anchors now span the parent from corner to corner, and the zero size delta left by box()
  // means no margin is added or cut.
  rect.setAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  return rect;
}

engine::RectTransform& pin(engine::RectTransform& rect, glm::vec2 corner) {
  // Works out the position from the centre, then subtracts the offset of the new corner. An
  // element at (470, 310) pinned to the corner (1, 1) of the 1280x720 canvas gets (470 - 640, 310
  // - 360) = (-170, -50). The old anchor has to be read before setAnchors() replaces it.
  glm::vec2 fromCentre =
      rect.anchoredPosition() + (rect.anchorMin() - glm::vec2(0.5f)) * engine::UiScreen::kReferenceResolution;
  rect.setAnchors(corner, corner);
  rect.setAnchoredPosition(fromCentre - (corner - glm::vec2(0.5f)) * engine::UiScreen::kReferenceResolution);
  return rect;
}

engine::RectTransform& pin(engine::Object& object, glm::vec2 corner) {
  // The object must already have a RectTransform, as the result of the lookup is dereferenced
  // directly.
  return pin(*object.getComponent<engine::RectTransform>(), corner);
}

engine::Image& image(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                     glm::vec4 colour, const std::string& sprite) {
  auto& image = box(parent, name, position, size).object().addComponent<engine::Image>();
  image.setColour(colour);
  image.setSprite(sprite);
  return image;
}

engine::Text& label(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                    const std::string& text, int fontSize) {
  auto& label = box(parent, name, position, size).object().addComponent<engine::Text>();
  label.setText(text);
  label.setFontSize(fontSize);
  return label;
}

engine::Text& localizedLabel(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                             const std::string& term, int fontSize) {
  auto& text = label(parent, name, position, size, "", fontSize);
  text.object().addComponent<engine::Localize>(term);
  return text;
}

engine::Button& button(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                       glm::vec4 colour, const std::string& term) {
  auto& background = image(parent, name, position, size, colour);
  // The button shares the object of its image, so the caption added below becomes a child of both.
  auto& button = background.object().addComponent<engine::Button>();
  if (!term.empty()) {
    auto& caption = localizedLabel(background.object(), "Caption", glm::vec2(0.0f), size, term);
    caption.setAlignment(engine::TextAlignment::MiddleCenter);
  }
  return button;
}

}  // namespace mechshift::widgets
