/*
 * Builds animator controllers, either through chained calls or from JSON, and checks the parameter
 * names they refer to. Loading goes from a file to parsed JSON to the same add calls that code
 * would use, so both ways follow the same rules. States and parameters are kept by index:
 * transitions store state indices, and a hash of the name leads to a parameter's index, so states
 * must exist before transitions that name them. Conditions and root motion refer to parameters by
 * name and hash and may come before the parameter; a separate pass reports the ones that match
 * nothing. Unknown states and clashing parameters are logged and building goes on, while malformed
 * JSON makes the whole load return null.
 */
#include "engine/anim/AnimatorController.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

const char* typeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  // Reached only by a value outside the named cases, so the messages built from this always get a
  // valid string.
  return "?";
}

// If and IfNot need a bool or a trigger; the other modes compare numbers and need a float or an
// int. So Greater on a trigger is unsuitable, as is If on a float.
bool conditionSuits(AnimatorConditionMode mode, AnimatorParameterType type) {
  bool logical = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
  switch (mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
      return logical;
    default:
      return !logical;
  }
}

}  // namespace

// Keeps the name beside its hash: problems() looks the parameter up by name and quotes it in its
// messages. Whether the parameter exists is not checked here, so conditions can be written before
// it is added.
AnimatorTransition& AnimatorTransition::when(std::string_view parameter, AnimatorConditionMode mode, float threshold) {
  conditions.push_back({std::string(parameter), Animator::stringToHash(parameter), mode, threshold});
  return *this;
}

AnimatorTransition& AnimatorTransition::atExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime;
  return *this;
}

AnimatorTransition& AnimatorTransition::fade(float seconds) {
  // Negative values and NaN both fail the comparison and become 0.
  duration = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

AnimatorState& AnimatorState::moveWith(glm::vec3 localVelocity, std::string_view scaleParameter) {
  // An empty scale name means unscaled motion. Its id is then set to 0 without hashing, and
  // problems() tests the name, not the id, to tell whether there is a scale.
  rootMotion = RootMotion{localVelocity, std::string(scaleParameter),
                          scaleParameter.empty() ? 0 : Animator::stringToHash(scaleParameter)};
  return *this;
}

AnimatorState& AnimatorLayer::addState(std::string name, const AnimationClip& clip, float speed) {
  AnimatorState state{name, Animator::stringToHash(name), clip.sanitized(), speed, std::nullopt};
  // Written as a negated test so that NaN is caught too: a speed of -1 and a speed of NaN both end
  // up as 0.
  if (!(speed >= 0.0f)) {
    Log::warning("Animator state '" + name + "' has a negative speed; it plays at 0");
    state.speed = 0.0f;
  }
  int existing = stateIndex(name);
  // Adding a name again overwrites the state in its slot. Its index stays the same, so transitions
  // and the default state that refer to it by index remain valid.
  if (existing >= 0) return states_[existing] = std::move(state);
  states_.push_back(std::move(state));
  // The first state added becomes the default until setDefaultState picks another.
  if (defaultState_ < 0) defaultState_ = 0;
  return states_.back();
}

// Always returns a stored transition, even when a name is unknown, so that chained when() and
// fade() calls have something to work on. With either end unknown, its target is kInvalid, which
// is the mark problems() skips.
AnimatorTransition& AnimatorLayer::addTransition(std::string_view from, std::string_view to) {
  int source = stateIndex(from);
  if (source < 0) {
    Log::error("Animator transition from unknown state '" + std::string(from) + "' in layer '" + name_ + "'");
    source = AnimatorTransition::kInvalid;
  }
  AnimatorTransition& t = addTransitionFrom(source, to);
  // The target may well have been found, so it is overwritten here; otherwise a transition with a
  // bad source would look usable by its target.
  if (source == AnimatorTransition::kInvalid) t.to = AnimatorTransition::kInvalid;
  return t;
}

AnimatorTransition& AnimatorLayer::addAnyStateTransition(std::string_view to) {
  return addTransitionFrom(AnimatorTransition::kAnyState, to);
}

AnimatorTransition& AnimatorLayer::addTransitionFrom(int from, std::string_view to) {
  AnimatorTransition t;
  t.from = from;
  t.to = stateIndex(to);
  if (t.to < 0) {
    Log::error("Animator transition to unknown state '" + std::string(to) + "' in layer '" + name_ + "'");
    t.to = AnimatorTransition::kInvalid;
  }
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

// On an unknown name the earlier default stays in place.
bool AnimatorLayer::setDefaultState(std::string_view name) {
  int index = stateIndex(name);
  if (index < 0) {
    Log::error("Animator layer '" + name_ + "' has no state '" + std::string(name) + "' to start in");
    return false;
  }
  defaultState_ = index;
  return true;
}

// A linear search by exact name. Names are unique within a layer because addState replaces
// duplicates, so the first match is the only one.
int AnimatorLayer::stateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimatorState* AnimatorLayer::state(std::string_view name) const {
  int index = stateIndex(name);
  return index < 0 ? nullptr : &states_[index];
}

AnimatorState* AnimatorLayer::state(std::string_view name) {
  int index = stateIndex(name);
  return index < 0 ? nullptr : &states_[index];
}

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {
  // The base layer exists from the start, so added layers begin at index 1.
  layers_.emplace_back("Base Layer");
}

const AnimatorParameter* AnimatorController::addFloat(std::string name, float defaultValue) {
  // The id of 0 is a placeholder that addParameter replaces with the hash of the name.
  AnimatorParameter p{std::move(name), 0, AnimatorParameterType::Float};
  p.defaultFloat = defaultValue;
  return addParameter(std::move(p));
}

const AnimatorParameter* AnimatorController::addInt(std::string name, int defaultValue) {
  AnimatorParameter p{std::move(name), 0, AnimatorParameterType::Int};
  p.defaultInt = defaultValue;
  return addParameter(std::move(p));
}

const AnimatorParameter* AnimatorController::addBool(std::string name, bool defaultValue) {
  AnimatorParameter p{std::move(name), 0, AnimatorParameterType::Bool};
  p.defaultBool = defaultValue;
  return addParameter(std::move(p));
}

const AnimatorParameter* AnimatorController::addTrigger(std::string name) {
  return addParameter({std::move(name), 0, AnimatorParameterType::Trigger});
}

// Adding the same name with the same type again returns the existing parameter and keeps its first
// default: addFloat("speed", 1) and then addFloat("speed", 5) leaves 1. The same name with another
// type, or a different name with the same hash, is logged and gives null.
const AnimatorParameter* AnimatorController::addParameter(AnimatorParameter parameter) {
  parameter.id = Animator::stringToHash(parameter.name);
  if (int index = parameterIndex(parameter.id); index >= 0) {
    const AnimatorParameter& existing = parameters_[index];
    if (existing.name == parameter.name && existing.type == parameter.type) return &existing;
    Log::error("Animator parameter '" + parameter.name + "' clashes with '" + existing.name + "' (" +
               typeName(existing.type) + ") in controller '" + name_ + "'");
    return nullptr;
  }
  // The size before the push is the index the parameter is about to get: with two already stored,
  // the third is mapped to 2. Swapping these two steps would need the index lowered by one, and
  // the id would have to be read before the move.
  parameterById_.emplace(parameter.id, static_cast<int>(parameters_.size()));
  parameters_.push_back(std::move(parameter));
  return &parameters_.back();
}

int AnimatorController::parameterIndex(int id) const {
  auto it = parameterById_.find(id);
  return it == parameterById_.end() ? -1 : it->second;
}

const AnimatorParameter* AnimatorController::parameter(std::string_view name) const {
  int index = parameterIndex(Animator::stringToHash(name));
  // The name is compared as well as the hash, so an unknown name that happens to share a hash with
  // a parameter is not taken for it.
  return index >= 0 && parameters_[index].name == name ? &parameters_[index] : nullptr;
}

AnimatorLayer& AnimatorController::addLayer(std::string name) { return layers_.emplace_back(std::move(name)); }

std::vector<std::string> AnimatorController::problems() const {
  std::vector<std::string> out;
  auto check = [&](const std::string& parameterName, const std::string& where) {
    if (!parameter(parameterName))
      out.push_back(where + " uses parameter '" + parameterName + "', which does not exist");
  };
  for (const auto& layer : layers_) {
    for (const auto& state : layer.states())
      if (state.rootMotion && !state.rootMotion->scaleParameter.empty()) {
        check(state.rootMotion->scaleParameter, "Root motion of state '" + state.name + "'");
        const AnimatorParameter* p = parameter(state.rootMotion->scaleParameter);
        if (p && p->type != AnimatorParameterType::Float)
          out.push_back("Root motion of state '" + state.name + "' is scaled by " + typeName(p->type) + " '" + p->name +
                        "'; only a float scales it");
      }
    for (const auto& t : layer.transitions()) {
      // Its target is no valid index into states(), and the mistake was already logged when the
      // transition was added.
      if (t.to == AnimatorTransition::kInvalid) continue;
      std::string where = "A transition to '" + layer.states()[t.to].name + "'";
      for (const auto& c : t.conditions) {
        const AnimatorParameter* p = parameter(c.parameter);
        if (!p)
          check(c.parameter, where);
        else if (!conditionSuits(c.mode, p->type))
          out.push_back(where + " tests " + typeName(p->type) + " '" + p->name + "' in a way that never holds");
      }
    }
  }
  return out;
}

void AnimatorController::reportProblemsOnce() const {
  if (problemsReported_) return;
  // Settable in a const method, so one shared controller reports once however many users ask.
  // Anything added after the first call is not reported.
  problemsReported_ = true;
  for (const auto& problem : problems()) Log::warning("Animator controller '" + name_ + "': " + problem);
}

namespace {

AnimatorParameterType parseType(const std::string& text) {
  if (text == "float") return AnimatorParameterType::Float;
  if (text == "int") return AnimatorParameterType::Int;
  if (text == "bool") return AnimatorParameterType::Bool;
  if (text == "trigger") return AnimatorParameterType::Trigger;
  // Unlike an unknown state name, an unknown type or mode throws, which fromJson turns into a
  // failed load.
  throw std::runtime_error("unknown parameter type '" + text + "'");
}

AnimatorConditionMode parseMode(const std::string& text) {
  static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
      {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
  for (auto& [name, mode] : kModes)
    if (text == name) return mode;
  throw std::runtime_error("unknown condition mode '" + text + "'");
}

glm::vec3 parseVec3(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error("a vector needs three numbers");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Length defaults to 1 and the clip name to the state's name. An event must have a time and an
// operation: at() throws when either is missing, while the argument may be left out.
AnimationClip parseClip(const nlohmann::json& j, const std::string& stateName) {
  AnimationClip clip;
  clip.name = j.value("name", stateName);
  clip.length = j.value("length", 1.0f);
  clip.loop = j.value("loop", false);
  for (const auto& e : j.value("events", nlohmann::json::array())) {
    AnimationEvent event{e.at("time").get<float>(), e.at("operation").get<std::string>()};
    if (e.contains("argument")) event.argument = e["argument"].get<float>();
    clip.events.push_back(std::move(event));
  }
  return clip;
}

// States come first because the default state and the transitions are resolved by name as they are
// read.
void parseLayer(const nlohmann::json& j, AnimatorLayer& layer) {
  for (const auto& s : j.value("states", nlohmann::json::array())) {
    std::string name = s.at("name").get<std::string>();
    AnimatorState& state =
        layer.addState(name, parseClip(s.value("clip", nlohmann::json::object()), name), s.value("speed", 1.0f));
    if (s.contains("rootMotion")) {
      const auto& r = s["rootMotion"];
      state.moveWith(parseVec3(r.at("velocity")), r.value("scaleParameter", std::string()));
    }
  }
  if (j.contains("defaultState")) layer.setDefaultState(j["defaultState"].get<std::string>());
  for (const auto& t : j.value("transitions", nlohmann::json::array())) {
    std::string to = t.at("to").get<std::string>();
    // A transition without "from" can start from any state.
    AnimatorTransition& transition =
        t.contains("from") ? layer.addTransition(t["from"].get<std::string>(), to) : layer.addAnyStateTransition(to);
    // The mode defaults to "if", which suits only bools and triggers. A condition on a float or an
    // int that leaves the mode out still loads, but problems() lists it.
    for (const auto& c : t.value("conditions", nlohmann::json::array()))
      transition.when(c.at("parameter").get<std::string>(), parseMode(c.value("mode", std::string("if"))),
                      c.value("threshold", 0.0f));
    if (t.contains("exitTime")) transition.atExitTime(t["exitTime"].get<float>());
    transition.fade(t.value("duration", 0.0f));
    transition.canTransitionToSelf = t.value("canTransitionToSelf", true);
  }
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const nlohmann::json& json) {
  // Read before the try block so that the catch can name the controller. value() throws on
  // anything but an object, hence the check first.
  std::string name = json.is_object() ? json.value("name", std::string("Controller")) : std::string();
  try {
    if (!json.is_object()) throw std::runtime_error("not a JSON object");
    auto controller = std::make_shared<AnimatorController>(name);
    for (const auto& p : json.value("parameters", nlohmann::json::array())) {
      std::string pname = p.at("name").get<std::string>();
      // A missing type means float. A clash between two entries is only logged, and the first one
      // stays.
      switch (parseType(p.value("type", std::string("float")))) {
        case AnimatorParameterType::Float:
          controller->addFloat(pname, p.value("default", 0.0f));
          break;
        case AnimatorParameterType::Int:
          controller->addInt(pname, p.value("default", 0));
          break;
        case AnimatorParameterType::Bool:
          controller->addBool(pname, p.value("default", false));
          break;
        case AnimatorParameterType::Trigger:
          controller->addTrigger(pname);
          break;
      }
    }
    if (json.contains("layers")) {
      bool first = true;
      for (const auto& l : json["layers"]) {
        std::string lname = l.value("name", std::string("Layer"));
        AnimatorLayer& layer = first ? controller->baseLayer() : controller->addLayer(lname);
        // The constructor already made the base layer, so the first entry replaces it to take the
        // name from the file instead of adding a second layer. Two entries therefore give two
        // layers, not three.
        if (first) layer = AnimatorLayer(lname);
        first = false;
        parseLayer(l, layer);
      }
    } else {
      // Without "layers", the states and transitions stand at the top level and fill the base
      // layer, which keeps its built-in name.
      parseLayer(json, controller->baseLayer());
    }
    return controller;
  } catch (const std::exception& e) {
    Log::error("Animator controller '" + name + "' could not be read: " + e.what());
    return nullptr;
  }
}

std::shared_ptr<AnimatorController> AnimatorController::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    Log::error("Animator controller file '" + file.filename().string() + "' could not be opened");
    return nullptr;
  }
  // The last argument turns exceptions off, so bad syntax comes back as a discarded value, tested
  // next.
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded()) {
    Log::error("Animator controller file '" + file.filename().string() + "' is not valid JSON");
    return nullptr;
  }
  return fromJson(json);
}

}  // namespace engine
