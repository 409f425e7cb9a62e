#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

class Button;
class Object;
class Slider;

// Clicks on the screen UI, from the front end's pointer, a replay or a test.
class UiInput {
 public:
  // Clicks whatever is topmost under the point (screen pixels, origin bottom left): the nearest
  // Button or Slider at or above the topmost hit element. A non-interactable button, an image or a
  // touch control on top absorbs the click. A slider takes the value under the point. Returns whether
  // a button was clicked or a slider moved.
  static bool clickAt(glm::vec2 screenPoint);
  // Clicks the button directly if it is interactable and active and enabled.
  static bool click(Button& button);
  // Clicks the button the way a pointer would, at its screen centre through the same hit test as
  // clickAt: a button that is hidden, covered by another element or on no shown canvas is not clicked.
  static bool clickAsPointer(Button& button);

  // Told of every click a button accepts (pointer, replay, bot), just before its listeners run, so a
  // recorder can name the button while it still exists. One observer at a time; empty for none.
  static void setClickObserver(std::function<void(Button&)> observer);

  // The topmost element hit at the point, or null.
  static Object* objectAt(glm::vec2 screenPoint);
  // The screen centre of the object's RectTransform (for clicking it by path), if it has one.
  static std::optional<glm::vec2> screenCenter(const Object& object);
  // An object of the running scenes by its path from a root ("MainMenu/btnPlay"), or else by a name
  // that exactly one object carries; null when there is none (or the name is ambiguous).
  static Object* findObject(std::string_view pathOrName);
};

}  // namespace engine
