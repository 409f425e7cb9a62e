#pragma once

#include "engine/core/Component.h"

namespace engine {

class Object;

// Root of a piece of screen UI. Everything below it draws and takes input only while the canvas is
// enabled (the object can stay active, so its scripts keep running). Canvases draw in ascending sort
// order; a canvas nested in another one follows its parent's order unless it overrides sorting.
class Canvas : public Component {
 public:
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { sortOrder_ = order; }
  bool overrideSorting() const { return overrideSorting_; }
  void setOverrideSorting(bool value) { overrideSorting_ = value; }

  void awake() override;

  // Whether any object above this one (not the object itself) carries a canvas.
  static bool anyAbove(const Object& object);

 private:
  int sortOrder_ = 0;
  bool overrideSorting_ = false;
};

}  // namespace engine
