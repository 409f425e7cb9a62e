#include "engine/render/ModelPoses.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/render/ModelAnimation.h"

namespace engine {

void ModelPoses::add(ModelAnimation& model) {
  if (models_.size() >= 2 * swept_ + 64) {
    std::erase_if(models_, [](const Handle<ModelAnimation>& h) { return !h; });
    swept_ = models_.size();
  }
  models_.emplace_back(model);
}

void ModelPoses::poseAll() {
  // Posing writes transforms only: no model joins the list while it is walked. The destroyed ones are
  // left out on the way.
  std::size_t kept = 0;
  for (Handle<ModelAnimation>& handle : models_) {
    ModelAnimation* model = handle.get();
    if (!model) continue;
    model->pose();
    if (&models_[kept] != &handle) models_[kept] = std::move(handle);
    ++kept;
  }
  models_.resize(kept);
  swept_ = kept;
}

void ModelPoses::poseAllNow() {
  if (ModelPoses* poses = Engine::current().findSystem<ModelPoses>()) poses->poseAll();
}

}  // namespace engine
