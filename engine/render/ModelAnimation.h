#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Model.h"

namespace engine {

class ModelPoses;
class Object;

// Plays a model's node clips on the objects built for its nodes, with a short cross-fade from one
// clip to the next so a walk turning into a run does not snap. Nodes the clip before moved and this one
// does not go back to their rest pose; a node no clip moves is never written, which leaves it to whoever
// else turns it (a tank's turret follows the player).
//
// A frame only moves the clips on; the nodes are written when someone looks at them (see ModelPoses),
// unless `posedEveryFrame` says the game itself reads them. A late pose writes what posing every frame
// would have left: a pose is a function of the clips' clocks alone, and what a frame would have written
// but no later frame overwrote is, by then, what the clips say anyway. Changing clips (or whether one
// loops) poses first, so the fade and the nodes written after it are the same as they would have been.
// Nothing else may write a node some clip moves.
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

  // For a model whose nodes the game reads as it plays (what enemies aim at, effects hanging from a
  // part): its update poses it at once, so its nodes are up to date at any point of the frame.
  bool posedEveryFrame = false;
  // Writes the nodes for the clips' current times, if they do not show them yet.
  void pose();

  void awake() override;
  void update() override;

 private:
  // The clock first: it is what every frame touches.
  struct Playing {
    const ModelClip* clip = nullptr;
    float time = 0.0f;
    bool loop = true;
    std::string name;
  };
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  // What a frame reads and writes for one model node, in one cache line.
  struct alignas(64) Part {
    Pose now;  // the current clip's pose: rest wherever it leaves the node alone
    bool driven = false;
    bool changed = false;  // `now` differs from what the node was last given
    Handle<Object> node;
  };
  float clipTime(const Playing& playing) const;
  // Puts a track's sample at `time` into its field of `pose`; says whether that changed it.
  static bool put(Pose& pose, const ModelTrack& track, float time, std::uint32_t& key);
  // Writes what the clip's tracks say into the parts' `now`, noting the parts that change, or for the
  // clip being faded out of into `before_`.
  void sample(const Playing& playing, bool fadingOut);
  void addDriven(const ModelClip& clip);
  // Poses the nodes for the clips' current times without advancing them.
  void apply();
  void list();

  // What a frame that nobody looks at reads and writes (the clocks, and whether the nodes are behind
  // them) comes first, next to `speed`: a level of thousands of models touches two lines of each.
  float fade_ = 0.0f;
  float fadeLength_ = 0.0f;
  // The clips moved on since the nodes were last posed; and whether ModelPoses holds this model.
  bool behind_ = false;
  bool listed_ = false;
  // The engine's list, found when the model wakes (it lives as long as the engine).
  ModelPoses* poses_ = nullptr;
  Playing current_;
  Playing previous_;
  std::shared_ptr<const Model> model_;
  std::vector<Part> parts_;
  // The pose of the clip being faded out of, node by node: rest wherever it leaves a node alone.
  std::vector<Pose> before_;
  // Where each track of the current clip (and of the one faded out of) found its keys last frame.
  std::vector<std::uint32_t> keysNow_, keysBefore_;
  // The parts written each frame: those the playing clips move, and after a clip change also the ones
  // the clip before moved, until they are back at rest. Room for every node is kept from the start.
  std::vector<int> driven_;
  bool pruneDriven_ = false;
  // The clip and clip time the nodes show, to skip a frame that would pose them the same.
  const ModelClip* posedClip_ = nullptr;
  float posedTime_ = 0.0f;
};

}  // namespace engine
