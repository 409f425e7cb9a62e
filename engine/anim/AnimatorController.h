#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int id = 0;  // Animator::stringToHash(name)
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If / IfNot test a bool or trigger; Greater / Less a float or int; Equals / NotEqual an int or float.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  int parameterId = 0;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

// Moves the animated object while the state plays: `velocity` in the object's local frame, units per
// second, multiplied by the float parameter `scaleParameter` when one is named (a locomotion state whose
// pace follows "Speed").
struct RootMotion {
  glm::vec3 velocity{0.0f};
  std::string scaleParameter;
  int scaleParameterId = 0;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  AnimationClip clip;
  float speed = 1.0f;
  std::optional<RootMotion> rootMotion;

  // Gives the state root motion; chainable while building.
  AnimatorState& moveWith(glm::vec3 localVelocity, std::string_view scaleParameter = {});
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  static constexpr int kInvalid = -2;

  int from = kAnyState;  // state index, or kAnyState
  int to = kInvalid;     // kInvalid: the transition named a state that does not exist and never fires
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;            // normalized time of the source state
  float duration = 0.0f;            // cross-fade, seconds
  bool canTransitionToSelf = true;  // any-state transitions only

  // Adds a condition; chainable while building.
  AnimatorTransition& when(std::string_view parameter, AnimatorConditionMode mode = AnimatorConditionMode::If,
                           float threshold = 0.0f);
  AnimatorTransition& atExitTime(float normalizedTime);
  AnimatorTransition& fade(float seconds);
};

// One state machine. Most characters have only the base layer; further layers play alongside it on the
// same parameters (an upper-body attack over the legs' locomotion). Only the base layer moves the object.
class AnimatorLayer {
 public:
  explicit AnimatorLayer(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // The first state added is the default until another is chosen. A state of an existing name is
  // replaced.
  AnimatorState& addState(std::string name, const AnimationClip& clip, float speed = 1.0f);
  AnimatorTransition& addTransition(std::string_view from, std::string_view to);
  AnimatorTransition& addAnyStateTransition(std::string_view to);
  bool setDefaultState(std::string_view name);

  int stateIndex(std::string_view name) const;
  const AnimatorState* state(std::string_view name) const;
  AnimatorState* state(std::string_view name);
  const std::deque<AnimatorState>& states() const { return states_; }
  const std::deque<AnimatorTransition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }

 private:
  AnimatorTransition& addTransitionFrom(int from, std::string_view to);

  std::string name_;
  // Deques, so references handed out while building stay valid as more is added.
  std::deque<AnimatorState> states_;
  std::deque<AnimatorTransition> transitions_;
  int defaultState_ = -1;
};

// The animation set-up of a character, shared by every animator that plays it: parameters, layers of
// states with their clips, transitions, root motion and animation events. Built by scene code or read
// from JSON; parts are only ever added, so animators already playing it stay valid.
class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Controller");

  const std::string& name() const { return name_; }

  // A name already declared with the same type returns the existing parameter; a clash of names or
  // hashes is logged and refused (nullptr).
  const AnimatorParameter* addFloat(std::string name, float defaultValue = 0.0f);
  const AnimatorParameter* addInt(std::string name, int defaultValue = 0);
  const AnimatorParameter* addBool(std::string name, bool defaultValue = false);
  const AnimatorParameter* addTrigger(std::string name);
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  // Index into parameters(), or -1.
  int parameterIndex(int id) const;
  const AnimatorParameter* parameter(std::string_view name) const;

  AnimatorLayer& baseLayer() { return layers_.front(); }
  AnimatorLayer& addLayer(std::string name);
  std::size_t layerCount() const { return layers_.size(); }
  const AnimatorLayer& layer(std::size_t index) const { return layers_[index]; }
  AnimatorLayer& layer(std::size_t index) { return layers_[index]; }

  // Shorthands for the base layer.
  AnimatorState& addState(std::string name, const AnimationClip& clip, float speed = 1.0f) {
    return baseLayer().addState(std::move(name), clip, speed);
  }
  AnimatorTransition& addTransition(std::string_view from, std::string_view to) {
    return baseLayer().addTransition(from, to);
  }
  AnimatorTransition& addAnyStateTransition(std::string_view to) { return baseLayer().addAnyStateTransition(to); }

  // Set-up mistakes that cannot be caught while building (a condition on a parameter declared nowhere,
  // a test that does not suit the parameter's type), one line each.
  std::vector<std::string> problems() const;
  // Logs problems() the first time any animator plays this controller, not once per character.
  void reportProblemsOnce() const;

  // Reads the JSON form; logs and returns nullptr when it cannot be read:
  //   {"name": "Robot",
  //    "parameters": [{"name": "Speed", "type": "float", "default": 0}, {"name": "Hit", "type": "trigger"}],
  //    "layers": [{"name": "Base", "defaultState": "Idle",
  //      "states": [{"name": "Walk", "speed": 1,
  //                  "clip": {"name": "walk", "length": 1.2, "loop": true,
  //                           "events": [{"time": 0.3, "operation": "Step", "argument": 1}]},
  //                  "rootMotion": {"velocity": [0, 0, 1.5], "scaleParameter": "Speed"}}],
  //      "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed",
  //                       "mode": "greater", "threshold": 0.1}], "exitTime": 0.9, "duration": 0.2}]}]}
  // A transition without "from" leaves from any state. Without "layers", the object itself is the base
  // layer ("states", "transitions", "defaultState" at the top).
  static std::shared_ptr<AnimatorController> fromJson(const nlohmann::json& json);
  static std::shared_ptr<AnimatorController> load(const std::filesystem::path& file);

 private:
  const AnimatorParameter* addParameter(AnimatorParameter parameter);

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::unordered_map<int, int> parameterById_;
  std::deque<AnimatorLayer> layers_;
  mutable bool problemsReported_ = false;
};

}  // namespace engine
