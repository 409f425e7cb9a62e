#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace engine {

class Canvas;

// Every canvas that has woken, so the UI is found from its canvases instead of by walking whole scenes:
// a level's town and models are thousands of objects without any UI, and the UI is drawn every frame.
class CanvasRegistry : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kCanvases;

  static CanvasRegistry& get();

  void add(Canvas& canvas);
  // The canvases with no canvas above them, on objects active in a running scene, in the order a walk of
  // the running scenes meets them (scene by scene, roots and children depth first). Enabled or not.
  std::vector<Canvas*> outermost();

 private:
  std::vector<Handle<Canvas>> canvases_;
};

}  // namespace engine
