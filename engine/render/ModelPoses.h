#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace engine {

class ModelAnimation;

// Where models are posed for whoever looks at them. A frame only advances a model's clips; its parts are
// written when someone is about to look at them: the window before it draws, the state hash, a reader of
// one model's parts through ModelAnimation::pose(). A headless level of ten thousand enemies would
// otherwise write every part of every model each frame for nobody. What a pose writes is what posing
// every frame would have left there, bit for bit (ModelAnimation says why).
class ModelPoses : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kModelPoses;

  // Set where every frame is drawn (a window): models then pose in their own update, in the one pass over
  // them the frame makes anyway, instead of a second pass before the drawing. The poses are the same.
  bool poseInUpdate = false;

  // Takes in a model whose clips play, once: from then on poseAll() brings it up to date when it is behind.
  void add(ModelAnimation& model);
  // Brings every model's parts up to date with its clips.
  void poseAll();
  // The same for the running engine's models.
  static void poseAllNow();
  std::size_t size() const { return models_.size(); }

 private:
  std::vector<Handle<ModelAnimation>> models_;
  // The list's length after the last sweep of destroyed models: in a run nobody looks at, the list is
  // swept whenever it has doubled, so it never holds more than about twice the models there are.
  std::size_t swept_ = 0;
};

}  // namespace engine
