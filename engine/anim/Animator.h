#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayhead.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;
  int nameHash = 0;
  // Passes completed plus the fraction of the current one (past 1 for a clip that has ended).
  float normalizedTime = 0.0f;
  float length = 0.0f;
  bool loop = false;
  bool isName(std::string_view stateName) const { return name == stateName; }
};

// Plays an AnimatorController on its object: parameter values, the current state of each layer, the
// animation events of the clips being played, and root motion. Evaluated once a frame after the
// per-frame steps and sequences, before the late steps, so the state that a frame's code asked for is
// what its late steps see.
class Animator : public Component {
 public:
  // Stable hash of a parameter or state name (the same in every run and on every machine).
  static int stringToHash(std::string_view name);

  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);
  // A copy plays the same controller with the same settings, from its default states.
  Animator(const Animator& other);
  ~Animator() override;

  void setController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // Parameters, by name or by id. Unknown names and type mismatches are logged once per parameter and
  // ignored; reading them gives 0 / false.
  void setFloat(std::string_view name, float value);
  void setFloat(int id, float value);
  // Eases toward `value`: after `dampTime` seconds the remaining gap has shrunk to about a third.
  void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void setFloat(int id, float value, float dampTime, float deltaTime);
  float getFloat(std::string_view name) const;
  float getFloat(int id) const;
  void setBool(std::string_view name, bool value);
  void setBool(int id, bool value);
  // A trigger reads as true while it is set.
  bool getBool(std::string_view name) const;
  bool getBool(int id) const;
  void setInteger(std::string_view name, int value);
  void setInteger(int id, int value);
  int getInteger(std::string_view name) const;
  int getInteger(int id) const;
  // A trigger stays set until a transition that tests it fires, which clears it.
  void setTrigger(std::string_view name);
  void setTrigger(int id);
  void resetTrigger(std::string_view name);
  void resetTrigger(int id);
  bool hasParameter(std::string_view name) const;
  bool hasParameter(int id) const;

  // State. While a transition fades, the current state is the one being faded to.
  AnimatorStateInfo currentStateInfo(int layer = 0) const;
  // Only the current state's name (empty without one), for code that asks every frame.
  std::string_view currentStateName(int layer = 0) const;
  bool isInTransition(int layer = 0) const;
  // Jumps to a state at once, without a transition.
  bool play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);

  // Playback rate of every state (>= 0).
  float speed() const { return speed_; }
  void setSpeed(float speed);
  // Follows real time instead of game time (menus animating while the game is paused).
  bool unscaledTime() const { return unscaledTime_; }
  void setUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

  // With root motion applied, the base layer's state moves the object by velocity x time: a dynamic
  // body on the object through its velocity (a flat motion keeps the body's fall), a kinematic one
  // through movePosition, a character controller through move(), otherwise the transform.
  bool applyRootMotion() const { return applyRootMotion_; }
  void setApplyRootMotion(bool apply) { applyRootMotion_ = apply; }
  // World velocity of the base layer's root motion, last evaluation (whether or not it is applied).
  glm::vec3 velocity() const { return velocity_; }

  // One evaluation over `seconds` of animation time. The animation system calls it once a frame.
  void evaluate(float seconds);

  void onEnable() override;
  void onDisable() override;

 private:
  friend class AnimationSystem;
  static constexpr std::size_t kHotLines = 4;

  // A parameter's value, in the member its type reads (bools and triggers in `b`): four bytes, so that
  // a controller's parameters share a cache line.
  union Value {
    float f;
    int i;
    bool b;
  };
  struct LayerRun {
    int state = -1;
    ClipPlayhead playhead;
    // Cross-fade in progress: the state faded from keeps playing (and firing its events) until it ends.
    int fadingFrom = -1;
    ClipPlayhead fadingPlayhead;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
  };

  // Grows the run-time data to match the controller, which only ever gains parameters and layers.
  void bind() const;
  // The state a layer plays (its default before the first evaluation); null without one.
  const AnimatorState* currentState(int layer) const;
  void reset();
  // The value of the parameter, or nullptr after logging (once) why it cannot be used as `type`; `name`
  // is only for the log line and may be empty.
  Value* value(int id, std::string_view name, AnimatorParameterType type, bool forWrite) const;
  void dampFloat(int id, std::string_view name, float target, float dampTime, float deltaTime);
  void warnOnce(int key, const std::string& text) const;
  bool conditionHolds(const AnimatorCondition& condition) const;
  // The transition of the layer that fires now, or nullptr.
  const AnimatorTransition* findTransition(const AnimatorLayer& layer, const LayerRun& run, double from,
                                           double to) const;
  void enter(std::size_t layer, int state, float normalizedTime, const AnimatorTransition* via);
  bool fireEvent(const AnimationEvent& event);
  glm::vec3 stateVelocity(const AnimatorState& state) const;
  // Local root velocity of the base layer and whether any of its playing states has root motion.
  bool rootVelocityLocal(glm::vec3& out) const;
  // `flat`: the state's own motion has no vertical part.
  void moveRoot(glm::vec3 worldVelocity, bool flat, float seconds);

  // The run of a layer: the base layer's sits in the animator (most have only that one), the others each
  // in a block of its own. Either way a run stays put while its events run code that may touch the animator.
  LayerRun& run(std::size_t layer) const { return layer == 0 ? baseRun_ : *upperRuns_[layer - 1]; }

  // What a frame's evaluation reads comes first, so that it spans the fewest cache lines (kHotLines, with
  // the component's own).
  std::shared_ptr<const AnimatorController> controller_;
  float speed_ = 1.0f;
  bool unscaledTime_ = false;
  bool applyRootMotion_ = true;
  glm::vec3 velocity_{0.0f};
  // Changes whenever the run-time data is replaced, so an evaluation can tell that an event did so.
  std::uint64_t epoch_ = 0;
  mutable std::vector<Value> values_;
  mutable std::size_t runCount_ = 0;
  mutable LayerRun baseRun_;
  std::size_t systemSlot_ = 0;  // where the animation system keeps it, from its first enable on
  bool registered_ = false;

  mutable std::vector<std::unique_ptr<LayerRun>> upperRuns_;
  std::optional<glm::vec3> kinematicTarget_;
  double kinematicTargetStep_ = -1.0;
  mutable std::unordered_set<int> warned_;
};

}  // namespace engine
