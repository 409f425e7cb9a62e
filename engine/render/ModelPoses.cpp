#include "engine/render/ModelPoses.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/ModelAnimation.h"

namespace engine {

void ModelPoses::add(ModelAnimation& model) {
  if (waiting_.size() >= 2 * swept_ + 64) {
    std::erase_if(waiting_, [](const Handle<ModelAnimation>& h) { return !h; });
    swept_ = waiting_.size();
  }
  waiting_.emplace_back(model);
}

void ModelPoses::poseAll() {
  // Posing writes transforms only: no model joins the list while it is walked.
  for (const Handle<ModelAnimation>& handle : waiting_)
    if (ModelAnimation* model = handle.get()) {
      model->listed_ = false;
      model->pose();
    }
  waiting_.clear();
  swept_ = 0;
}

void ModelPoses::poseAllNow() {
  if (ModelPoses* poses = Engine::current().findSystem<ModelPoses>()) poses->poseAll();
}

}  // namespace engine
