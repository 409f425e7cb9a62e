#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Button;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace mechshift::widgets {

// Small builders for menu screens. Positions are canvas units from the parent's centre (the reference
// canvas is 1280x720), so a screen stays centred whatever the window's shape.

// A root canvas spanning the screen.
engine::Object& canvas(engine::Scene& scene, const std::string& name, int sortOrder = 0);
// A rectangle under `parent`, anchored at the parent's centre unless `anchor` says otherwise.
engine::RectTransform& box(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                           glm::vec2 anchor = glm::vec2(0.5f));
// A rectangle stretched over the whole parent.
engine::RectTransform& fill(engine::Object& parent, const std::string& name);
engine::Image& image(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                     glm::vec4 colour, const std::string& sprite = "");
engine::Text& label(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                    const std::string& text, int fontSize = 28);
// A label showing the translation of `term`.
engine::Text& localizedLabel(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                             const std::string& term, int fontSize = 28);
// Keeps an element where it stands on the reference canvas (its position counted from the parent's
// centre) but ties it to a corner or edge of the parent, so on wider or narrower screens it follows that
// corner instead of staying with the middle.
engine::RectTransform& pin(engine::RectTransform& rect, glm::vec2 corner);
engine::RectTransform& pin(engine::Object& object, glm::vec2 corner);
// A coloured button; with a term, a localised caption on it.
engine::Button& button(engine::Object& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                       glm::vec4 colour, const std::string& term = "");

}  // namespace mechshift::widgets
