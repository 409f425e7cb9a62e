#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Model.h"

namespace engine {

class Object;

// Plays a model's node clips on the objects built for its nodes, with a short cross-fade from one
// clip to the next so a walk turning into a run does not snap. Nodes a clip does not move keep their
// rest pose.
class ModelAnimation : public Component {
 public:
  ModelAnimation() = default;
  ModelAnimation(std::shared_ptr<const Model> model, std::vector<Handle<Object>> nodes);

  // Switches to the clip of that name (no change if it is already playing); a clip the model lacks
  // leaves the current one playing and returns false.
  bool play(std::string_view clip, bool loop = true, float fadeSeconds = 0.15f);
  const std::string& current() const { return current_.name; }
  float speed = 1.0f;
  // Time into the current clip; a clip that does not loop holds its last pose once over.
  float time() const { return current_.time; }
  const Model* model() const { return model_.get(); }

  void update() override;
  // Poses the nodes for the clips' current times without advancing them.
  void apply();

 private:
  struct Playing {
    std::string name;
    const ModelClip* clip = nullptr;
    float time = 0.0f;
    bool loop = true;
  };
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  void pose(const Playing& playing, std::vector<Pose>& out) const;

  std::shared_ptr<const Model> model_;
  std::vector<Handle<Object>> nodes_;
  Playing current_;
  Playing previous_;
  float fade_ = 0.0f;
  float fadeLength_ = 0.0f;
  std::vector<Pose> a_, b_;
};

}  // namespace engine
