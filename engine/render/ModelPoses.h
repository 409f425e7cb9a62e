#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace engine {

class ModelAnimation;

// The models whose clips moved on since their parts were last written. A frame only advances a model's
// clips; its parts are written when someone is about to look at them: the window before it draws, the
// state hash, a reader of one model's parts through ModelAnimation::pose(). A headless level of ten
// thousand enemies would otherwise write every part of every model each frame for nobody. What a pose
// writes is what posing every frame would have left there, bit for bit (ModelAnimation says why).
class ModelPoses : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kModelPoses;

  // Notes a model whose parts are behind its clips; it is posed once, at the next poseAll().
  void add(ModelAnimation& model);
  // Brings every waiting model's parts up to date.
  void poseAll();
  // The same for the running engine's models, if any wait.
  static void poseAllNow();
  std::size_t waiting() const { return waiting_.size(); }

 private:
  std::vector<Handle<ModelAnimation>> waiting_;
  // The list's length after the last sweep of models destroyed while they waited: in a run nobody draws,
  // the list is swept whenever it has doubled, so it never holds more than twice the models there are.
  std::size_t swept_ = 0;
};

}  // namespace engine
